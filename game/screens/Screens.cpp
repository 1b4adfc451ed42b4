#include "game/screens/Screens.h"

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "game/board/LevelManager.h"
#include "game/screens/LevelEndPopups.h"
#include "game/screens/UIGamePlay.h"
#include "game/screens/UIPopupExtra.h"
#include "game/screens/UIPopupWarning.h"
#include "game/services/NativeBanner.h"
#include "game/session/GameManager.h"
#include "game/ui/GameUI.h"

namespace fruitcup {
namespace {

template <class T>
void RegisterOnce() {
    if (!engine::ComponentRegistry::Has(T::kTypeName)) engine::ComponentRegistry::Register<T>();
}

}  // namespace

void InstallScreens(GameManager& session) {
    RegisterOnce<UIGamePlay>();
    RegisterOnce<UIPopupWarning>();
    RegisterOnce<UIPopupExtra>();
    NativeBanner::Install();

    LevelFlowSeams& seams = session.levelSeams;
    seams.showGamePlay = [] {
        UIGamePlay* hud = GameUI::Get<UIGamePlay>();
        if (!hud) {
            engine::LogError("the gameplay screen (UI/UIGamePlay) cannot be shown");
            return;
        }
        hud->Show();
        if (const LevelManager* board = LevelManager::TryInstance(); board && board->IsHardLevel())
            hud->ShowAlert();
    };
    seams.hideGamePlay = [] {
        if (UIGamePlay* hud = GameUI::Get<UIGamePlay>()) hud->Hide();
    };
    seams.reopenGamePlay = [] {
        if (UIGamePlay* hud = GameUI::Get<UIGamePlay>()) hud->ReOpen();
    };
    seams.hideTopUnlessGamePlay = [] {
        if (UILayer* top = GameUI::Get(); top && !top->IsType<UIGamePlay>()) top->Hide();
    };
    seams.setInteractable = [](bool on) { GameUI::Interactable(on); };
    // Until the home screen comes, home is the player's level again, behind the transition.
    UIGamePlay::showHome = [] {
        if (GameManager* s = GameManager::TryInstance(); s && !s->LoadLevel())
            engine::LogError("the level could not be loaded again");
    };
    // The win, lose and confirm popups and the lives offer: showWin and showLose.
    InstallLevelEndPopups(session);
}

}  // namespace fruitcup
