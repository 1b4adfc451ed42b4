/*
 * Connects the session's daily hooks to the screens that answer them. InstallDailyFeatures only
 * stores callbacks; each screen is looked up when its callback runs, and a failed lookup is logged
 * instead of stopping the game.
 */
#include "game/screens/DailyScreens.h"

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "game/screens/ScreenTypes.h"
#include "game/screens/UIDailyRewards.h"
#include "game/screens/UIPopupDailyQuest.h"
#include "game/screens/UIQuestNotice.h"
#include "game/screens/UIRewardReceived.h"
#include "game/session/GameManager.h"
#include "game/ui/GameUI.h"

namespace fruitcup {
void InstallDailyFeatures(GameManager& session) {
    RegisterScreenTypes();

    // The callback keeps a reference to the session that holds it, so that session must stay at
    // the same address while the callback can run.
    session.levelSeams.addDailyQuest = [&session](std::initializer_list<int> ids) {
        session.AddDailyQuest(ids);
    };
    session.levelSeams.updateDailyFeatures = [&session] { session.UpdateDailyFeatures(); };
    session.dailySeams.showQuestNotice = [](const std::string& description) {
        if (UIQuestNotice* notice = GameUI::Get<UIQuestNotice>())
            notice->Show(description);
        else
            engine::LogError("no quest notice (UI/UIQuestNotice)");
    };
    session.dailySeams.showDailyRewards = [] { ShowDailyRewards(); };
}

void ShowDailyQuestPopup(std::function<void()> onHide) {
    if (UIPopupDailyQuest* popup = GameUI::Get<UIPopupDailyQuest>()) {
        popup->ShowThen(std::move(onHide));
        return;
    }
    engine::LogError("no daily quest popup (UI/UIPopupDailyQuest)");
    // A caller waiting for the popup to close still gets its callback when there is none to show.
    // The test matters because calling an empty std::function throws.
    if (onHide) onHide();
}

void ShowDailyRewards() {
    if (UIDailyRewards* popup = GameUI::Get<UIDailyRewards>())
        popup->Show();
    else
        engine::LogError("no gift calendar (UI/UIDailyRewards)");
}

}  // namespace fruitcup
