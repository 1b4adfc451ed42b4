/*
 * Fills the session's win and lose seams with callbacks that fetch their popup when the level
 * ends. A missing popup is logged, and for a loss the end is reported through `hide` instead.
 */
#include "game/screens/LevelEndPopups.h"

#include "engine/core/Log.h"
#include "engine/data/Template.h"
#include "game/screens/ScreenTypes.h"
#include "game/screens/UIPopupConfirm.h"
#include "game/screens/UIPopupGetLives.h"
#include "game/screens/UIPopupLose.h"
#include "game/screens/UIPopupWin.h"
#include "game/session/GameManager.h"
#include "game/ui/GameUI.h"

namespace fruitcup {
void InstallLevelEndPopups(GameManager& session) {
    RegisterScreenTypes();
    LevelFlowSeams& seams = session.levelSeams;
    seams.showWin = [] {
        if (UIPopupWin* win = GameUI::Get<UIPopupWin>())
            win->Show();
        else
            engine::LogError("no win popup (UI/UIPopupWin)");
    };
    // Both callbacks are moved into the popup. Without one, only `hide` runs and `revived` is
    // discarded, so the loss stands and no revival is reported.
    seams.showLose = [](int orderLeft, std::function<void()> revived, std::function<void()> hide) {
        if (UIPopupLose* lose = GameUI::Get<UIPopupLose>()) {
            lose->Show(orderLeft, std::move(revived), std::move(hide));
            return;
        }
        // Without the popup the level's end is still reported.
        engine::LogError("no lose popup (UI/UIPopupLose)");
        if (hide) hide();
    };
}

}  // namespace fruitcup
