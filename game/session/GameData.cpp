#include "game/session/GameData.h"

#include "engine/core/Engine.h"
#include "game/foundation/GameHelper.h"

namespace fruitcup {

void Statistics::UpdateToday() {
    int now = GameHelper::NowSeconds();
    // `today` is always a midnight, so this holds once per new calendar day however many passed.
    if (static_cast<long long>(now) - today > 86399) {
        day = CountUp(day);
        today = (now / 86400) * 86400;
    }
}

void Statistics::UpdateUserState() {
    userState = userState >= 0 ? 1 : 0;
    session = CountUp(session);
}

void Statistics::UpdateTimePlay() {
    timePlay += engine::Engine::Current().time.deltaTime;
}

}  // namespace fruitcup
