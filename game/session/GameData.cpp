#include "game/session/GameData.h"

#include <algorithm>

#include "engine/runtime/Engine.h"
#include "game/foundation/GameHelper.h"

namespace fruitcup {

void Statistics::UpdateToday() {
    const std::int64_t now = GameHelper::NowSeconds();
    const std::int64_t midnight = (now / 86400) * 86400;
    // `today` is always a midnight, so this holds once per new calendar day however many passed.
    if (GameHelper::SecondsBetween(today, now) > 86399) {
        day = CountUp(day);
        today = midnight;
    } else if (today > midnight) {
        // The clock has gone back to an earlier day: that day is taken, not counted again, and
        // the next one comes at the clock's next midnight.
        today = midnight;
    }
}

void Statistics::UpdateUserState() {
    // The first load turns -1 into 0; later loads give 1.
    userState = userState >= 0 ? 1 : 0;
    session = CountUp(session);
}

void Statistics::UpdateTimePlay() {
    timePlay += engine::Engine::Current().time.deltaTime;
}

DailyQuest::Task& DailyQuest::GetTask(int id) {
    const auto find = [this, id]() -> Task* {
        for (Task& t : tasks)
            if (t.id == id) return &t;
        return nullptr;
    };
    if (Task* t = find()) return *t;
    tasks.emplace_back(id);
    std::stable_sort(tasks.begin(), tasks.end(), [](const Task& a, const Task& b) { return a.id < b.id; });
    // Searched again because adding and sorting move the tasks, and a later insertion likewise
    // invalidates the returned reference.
    return *find();
}

void DailyQuest::ResetNewDay() {
    tasks.clear();
}

void DailyRewards::ResetNewDay() {
    received = false;
    // Only a finished week wraps; day 3 stays 3.
    if (day == 7) day = 0;
}

void DailyRewards::RewardReceived() {
    received = true;
    day = CountUp(day);
}

}  // namespace fruitcup
