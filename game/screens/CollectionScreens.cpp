#include "game/screens/CollectionScreens.h"

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "game/board/LevelManager.h"
#include "game/config/GameAssets.h"
#include "game/foundation/GameHelper.h"
#include "game/screens/PopupParts.h"
#include "game/screens/ScreenSeams.h"
#include "game/screens/ScreenTypes.h"
#include "game/screens/UICardItem.h"
#include "game/screens/UIPopupCollection.h"
#include "game/screens/UIPopupWin.h"
#include "game/screens/UIRevealEffects.h"
#include "game/screens/UISkinClaimed.h"
#include "game/session/GameManager.h"
#include "game/ui/GameUI.h"

namespace fruitcup {
namespace {

/// The cup the last won level added to the collection, 0 when it added none.
int wonAtLastWin = 0;

/// The reveal of cup `cupId` when the last win added it (none otherwise, or without the
/// reveal's template), with the cup's picture.
UISkinClaimed* RevealOf(int cupId, const engine::Sprite*& icon) {
    // The popup asks on the level that reaches a cup; a cup owned already is no new cup.
    if (wonAtLastWin == 0 || cupId != wonAtLastWin) return nullptr;
    UISkinClaimed* reveal = GameUI::Get<UISkinClaimed>();
    if (!reveal) {
        engine::LogError("no cup reveal (UI/UISkinClaimed): the cup is in the collection unrevealed");
        return nullptr;
    }
    const std::string name = GameHelper::CreateText("Thumbnail_Cup_{0}", cupId);
    icon = GameAssets::Current().GetSprite(name);
    if (!icon) engine::LogError("no sprite " + name + " for the cup reveal");
    return reveal;
}

}  // namespace

void InstallCollection(GameManager& session) {
    RegisterScreenTypes();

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
    ScreenSeams::Current().showNewCup = [](engine::Object* rewardPoint, int cupId) {
        const engine::Sprite* icon = nullptr;
        UISkinClaimed* reveal = RevealOf(cupId, icon);
        if (!reveal) return false;
        reveal->Show(rewardPoint, icon);
        return true;
    };
    // Left by Home, the win's cup is revealed over the home screen on arrival, once: the reveal
    // then leads on to the cup tutorial as after Continue, or stays home.
    ScreenSeams::Current().showNewCupAtHome = [](int cupId) {
        const engine::Sprite* icon = nullptr;
        UISkinClaimed* reveal = RevealOf(cupId, icon);
        if (!reveal) return false;
        wonAtLastWin = 0;
        reveal->ShowAtHome(icon);
        return true;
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
