#include "game/screens/CollectionScreens.h"

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "game/board/LevelManager.h"
#include "game/config/GameAssets.h"
#include "game/foundation/GameHelper.h"
#include "game/screens/PopupParts.h"
#include "game/screens/UICardItem.h"
#include "game/screens/UIPopupCollection.h"
#include "game/screens/UIPopupWin.h"
#include "game/screens/UIRevealEffects.h"
#include "game/screens/UISkinClaimed.h"
#include "game/session/GameManager.h"
#include "game/ui/GameUI.h"
#include "game/ui/RegisterOnce.h"

namespace fruitcup {
namespace {

/// The cup the last won level added to the collection, 0 when it added none.
int wonAtLastWin = 0;

/// The win popup's Continue for a win that completed no cup: the next level, as after any win.
void NextLevel() {
    popup::Transition(
        [] {
            if (!GameManager::Instance().LoadLevel()) engine::LogError("the next level could not be loaded");
        },
        [] {
            if (GameManager* s = GameManager::TryInstance(); s && s->levelSeams.checkHardAlertDisplay)
                s->levelSeams.checkHardAlertDisplay();
        });
}

}  // namespace

void InstallCollection(GameManager& session) {
    RegisterUiTypes();
    RegisterOnce<UICardItem, UIPopupCollection, UISkinClaimed, UISpinGlow, UIBurst>();

    LevelFlowSeams& seams = session.levelSeams;
    seams.nearestUnlockOrder = [&session] {
        wonAtLastWin = 0;  // asked once at every win, before any cup is added
        return session.GetNearestUnlockOrder();
    };
    seams.addUnlockId = [&session](int cupId) {
        Collection& collection = session.gameData().collection;
        const bool isNew = cupId > 0 && !collection.IsUnlocked(cupId);
        collection.AddUnlockId(cupId);
        if (isNew) wonAtLastWin = cupId;
    };
    UIPopupWin::showNewCup = [](engine::Object* rewardPoint, int cupId) {
        // The popup asks on the level that reaches a cup; a cup owned already is no new cup.
        if (wonAtLastWin == 0 || cupId != wonAtLastWin) {
            NextLevel();
            return;
        }
        UISkinClaimed* reveal = GameUI::Get<UISkinClaimed>();
        if (!reveal) {
            engine::LogError("no cup reveal (UI/UISkinClaimed): on to the next level");
            NextLevel();
            return;
        }
        const std::string name = GameHelper::CreateText("Thumbnail_Cup_{0}", cupId);
        const engine::Sprite* icon = GameAssets::Current().GetSprite(name);
        if (!icon) engine::LogError("no sprite " + name + " for the cup reveal");
        reveal->Show(rewardPoint, icon);
    };
}

void ShowCollectionPopup() {
    if (UIPopupCollection* popup = GameUI::Get<UIPopupCollection>())
        popup->Show();
    else
        engine::LogError("no collection popup (UI/UIPopupCollection)");
}

void SelectCupFromGuide() {
    if (UILayer* shown = GameUI::FindShown(UIPopupCollection::kTypeName))
        static_cast<UIPopupCollection*>(shown)->OnCardItemGuideClick();
}

}  // namespace fruitcup
