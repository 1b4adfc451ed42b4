#include "game/screens/Screens.h"

#include <typeinfo>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "game/board/LevelManager.h"
#include "game/screens/CollectionScreens.h"
#include "game/screens/DailyScreens.h"
#include "game/screens/GuideScreens.h"
#include "game/screens/LevelEndPopups.h"
#include "game/screens/ScreenSeams.h"
#include "game/screens/ScreenTypes.h"
#include "game/screens/UICardItem.h"
#include "game/screens/UIGamePlay.h"
#include "game/screens/UIGuide.h"
#include "game/screens/UIHome.h"
#include "game/screens/UILoading.h"
#include "game/screens/UIPopupCollection.h"
#include "game/screens/UIPopupDailyQuest.h"
#include "game/screens/UIPopupExtra.h"
#include "game/screens/UIPopupWarning.h"
#include "game/screens/UISkinClaimed.h"
#include "game/services/NativeBanner.h"
#include "game/session/GameManager.h"
#include "game/ui/GameUI.h"

namespace fruitcup {
void InstallScreens(GameManager& session) {
    RegisterScreenTypes();

    LevelFlowSeams& seams = session.levelSeams;
    seams.showGamePlay = [] {
        UIGamePlay* hud = GameUI::Get<UIGamePlay>();
        if (!hud) {
            engine::LogError("the gameplay screen (UI/UIGamePlay) cannot be shown");
            return;
        }
        hud->Show();  // a hard level's banner comes when the level is on screen (InstallGuide)
    };
    seams.hideGamePlay = [] {
        if (UIGamePlay* hud = GameUI::Get<UIGamePlay>()) hud->Hide();
    };
    seams.shuffleGatheringPoint = []() -> engine::Object* {
        auto* hud = static_cast<UIGamePlay*>(GameUI::Registered(typeid(UIGamePlay)));
        return hud ? hud->ShuffleGatheringPoint() : nullptr;
    };
    seams.reopenGamePlay = [] {
        if (UIGamePlay* hud = GameUI::Get<UIGamePlay>()) hud->ReOpen();
    };
    seams.hideTopUnlessGamePlay = [] {
        if (UILayer* top = GameUI::Get(); top && !top->IsType<UIGamePlay>()) top->Hide();
    };
    seams.setInteractable = [](bool on) { GameUI::Interactable(on); };
    // The home screen, and every way back to it (the HUD's, the level-end popups').
    UIHome::Install(session);
    // The win, lose and confirm popups and the lives offer: showWin and showLose.
    InstallLevelEndPopups(session);
    // The cup collection: the unlock at a win, its reveal after the win popup, the popup.
    InstallCollection(session);
    ScreenSeams& links = ScreenSeams::Current();
    links.openCollection = ShowCollectionPopup;
    // The daily quests and the seven-day gifts: the counting, the day change and their popups.
    InstallDailyFeatures(session);
    links.openDailyQuest = ShowDailyQuestPopup;
    links.openDailyRewards = ShowDailyRewards;
    links.playLevel = [] {
        if (UIHome* home = GameUI::Get<UIHome>()) home->OnButtonPlayClick();
    };
    // The loading screen of the start-up, with the no-internet popup.
    InstallLoading(session);
    // The tutorials, the idle hint and the hard-level banner: checkHardAlertDisplay.
    InstallGuide(session);
    // The cup tutorial: after the first cup's reveal, home with the Cups button pointed at; in
    // the collection, the new cup pointed at.
    links.showCollectionGuide = [] {
        UIHome* home = GameUI::Get<UIHome>();
        UIGuide* guide = GameUI::Get<UIGuide>();
        const engine::RectTransform* target =
            home && home->buttonCollection
                ? home->buttonCollection->Owner().GetComponent<engine::RectTransform>()
                : nullptr;
        if (!guide || !target) {
            engine::LogError("the cup tutorial's first step cannot be shown (no home screen or guide)");
            return;
        }
        guide->ShowCollectionGuide(*target, [] { ShowCollectionPopup(); });
    };
    links.showSelectCupGuide = [] {
        UIPopupCollection* popup = GameUI::Get<UIPopupCollection>();
        UIGuide* guide = GameUI::Get<UIGuide>();
        UICardItem* card = popup ? popup->NewCupCard() : nullptr;
        const engine::RectTransform* target =
            card ? card->Owner().GetComponent<engine::RectTransform>() : nullptr;
        if (!guide || !target) {
            engine::LogError("the cup tutorial's choice cannot be shown (no collection card or guide)");
            return;
        }
        engine::Ref<UIPopupCollection> shown = popup;
        popup->ShowSubtitle(false);  // the guide's caption takes its place
        guide->ShowSelectCupGuide(*target, [shown] {
            if (UIPopupCollection* p = shown.Get()) {
                p->ShowSubtitle(true);
                p->OnCardItemGuideClick();
            }
        });
    };
}

}  // namespace fruitcup
