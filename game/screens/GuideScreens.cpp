/*
 * Links the board's tutorial and hint callbacks to the guide overlay and the HUD, and the
 * session's hard-level check back to the board. InstallGuide writes into the board that exists
 * when it runs, so the scene must have one by then. The callbacks capture nothing and look up the
 * session and screens afresh at each call.
 */
#include "game/screens/GuideScreens.h"

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "game/board/LevelManager.h"
#include "game/screens/ScreenTypes.h"
#include "game/screens/UIGamePlay.h"
#include "game/screens/UIGuide.h"
#include "game/session/GameManager.h"
#include "game/ui/GameUI.h"

namespace fruitcup {
namespace {

UIGuide* GuideScreen() {
    UIGuide* guide = GameUI::Get<UIGuide>();
    if (!guide) engine::LogError("the tutorial guide (UI/UIGuide) cannot be shown");
    return guide;
}

}  // namespace

void InstallGuide(GameManager& session) {
    RegisterScreenTypes();

    // Set before the board is looked for, so the session has this seam even when the function
    // returns early below.
    session.levelSeams.checkHardAlertDisplay = [] {
        if (LevelManager* board = LevelManager::TryInstance()) board->CheckHardAlertDisplay();
    };

    LevelManager* board = LevelManager::TryInstance();
    if (!board) {
        engine::LogError("the scene has no board: the level tutorials and hints stay off");
        return;
    }
    LevelManager::Hints& hints = board->hints;
    // Read from the session's game data at each call, so a guide flag or level changed after
    // installation is seen. Without a session the board gets a default GuideProgress.
    hints.progress = [] {
        const GameManager* s = GameManager::TryInstance();
        if (!s) return LevelManager::GuideProgress{};
        const GameData& record = s->gameData();
        return LevelManager::GuideProgress{.level = record.level,
                                           .intro = record.guide.intro,
                                           .magnet = record.guide.magnet,
                                           .shuffle = record.guide.shuffle};
    };
    hints.showAlert = [] {
        if (UIGamePlay* hud = GameUI::Get<UIGamePlay>()) hud->ShowAlert();
    };
    // Without the overlay, `match` is dropped uncalled and only the error is logged.
    hints.showMatchGuide = [](engine::Vec3 at, std::function<void()> match) {
        if (UIGuide* guide = GuideScreen()) guide->ShowMatchGuide(at, std::move(match));
    };
    hints.showMagnetGuide = [] {
        if (UIGuide* guide = GuideScreen()) guide->ShowMagnetGuide();
    };
    hints.showShuffleGuide = [] {
        if (UIGuide* guide = GuideScreen()) guide->ShowShuffleGuide();
    };
    // The result tells the board whether the request is finished: false means ask again, true
    // means stop. Having no top screen at all does not count as covered.
    hints.setCursorPosition = [](engine::Vec3 at) {
        // Not over a popup, the transition's cover or another screen over the board: the board
        // asks again next frame, and the hand comes once the board is in view again.
        if (const UILayer* top = GameUI::Get(); top && !top->IsType<UIGamePlay>() && !top->IsType<UIGuide>())
            return false;
        if (UIGuide* guide = GuideScreen()) guide->SetCursorPosition(at);
        return true;  // without the overlay (its error logged once) the board does not ask again
    };
    // Uses GameUI directly instead of GuideScreen, so having nothing to hide logs no error.
    hints.hideGuide = [] {
        if (UIGuide* guide = GameUI::Get<UIGuide>()) guide->Hide();
    };
}

}  // namespace fruitcup
