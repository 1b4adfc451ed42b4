// Driver commands for the daily quests and the gift calendar: the day check, a quest report, the
// two popups as the home screen opens them, and scrolling a list of a shown screen.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/driver/Driver.h"
#include "engine/ui/ScrollRect.h"
#include "game/screens/DailyScreens.h"
#include "game/session/GameManager.h"
#include "game/ui/GameUI.h"

namespace fruitcup {
namespace {

// The lookup happens after the command has done its work, so the answer tells whether the screen
// is up now, not whether this command opened it. One that was already open reads true as well.
engine::Json Shown(std::string_view typeName) {
    return engine::Json{{"shown", GameUI::FindShown(typeName) != nullptr}};
}

}  // namespace

void RegisterDailyCommands(Driver& driver) {
    driver.Register("daily-update", [] {
        GameManager::Instance().UpdateDailyFeatures();
        return Driver::Answer::Ok(Shown("UIDailyRewards"));
    });
    driver.Register("quest", [](std::string_view args) {
        CommandArgs a(args);
        // The lower bound is the smallest 32-bit int, written as a subtraction because 2147483648
        // does not fit an int. With both bounds checked here, the cast to int below loses nothing.
        const std::optional<std::int64_t> id = a.Integer(-2147483647 - 1, 2147483647);
        if (!id || !a.AtEnd())
            return Driver::Answer::Fail("quest takes the id of a daily quest (a whole number)");
        GameManager::Instance().AddDailyQuest(static_cast<int>(*id));
        return Driver::Answer::Ok(Shown("UIQuestNotice"));
    });
    driver.Register("daily-quests", [] {
        ShowDailyQuestPopup(nullptr);
        return Driver::Answer::Ok(Shown("UIPopupDailyQuest"));
    });
    driver.Register("daily-rewards", [] {
        ShowDailyRewards();
        return Driver::Answer::Ok(Shown("UIDailyRewards"));
    });
    driver.Register("scroll", [](std::string_view args) {
        CommandArgs a(args);
        const std::optional<std::string_view> screenName = a.Word();
        const std::optional<std::string_view> field = a.Word();
        const std::optional<double> position = a.Number(0, 1);
        // All three reads come before this one test, which works because a read with no word left
        // gives none. "scroll A b 0.5 x" fails on AtEnd(), and "scroll A b 2" fails on the range.
        if (!screenName || !field || !position || !a.AtEnd())
            return Driver::Answer::Fail(
                "scroll takes a screen, its list field and a position from 1 (the top) to 0 (the bottom)");
        UILayer* screen = GameUI::FindShown(*screenName);
        if (!screen) return Driver::Answer::Fail("no shown screen " + std::string(*screenName));
        // A field that holds no object and an object without a ScrollRect both end as a null list,
        // so they share one refusal.
        engine::Object* node = screen->FieldObject(*field);
        engine::ScrollRect* list = node ? node->GetComponent<engine::ScrollRect>() : nullptr;
        if (!list)
            return Driver::Answer::Fail(std::string(*screenName) + "." + std::string(*field) +
                                        " is no scrolling list");
        list->SetVerticalNormalizedPosition(static_cast<float>(*position));
        // Both values are read back from the list after the move, so a test sees where it really
        // stands rather than the fraction it sent.
        return Driver::Answer::Ok({{"scroll", engine::ToJsonValue(list->ScrollPosition())},
                                   {"max", engine::ToJsonValue(list->MaxScroll())}});
    });
}

}  // namespace fruitcup
