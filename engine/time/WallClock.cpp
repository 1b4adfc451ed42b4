#include "engine/time/WallClock.h"

#include <chrono>
#include <ctime>

namespace engine {

double SystemClock::UtcSeconds() const {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

int SystemClock::StandardOffsetSeconds() const {
    // POSIX keeps the standard-time offset in `timezone` (seconds west of UTC) after tzset().
    tzset();
    return static_cast<int>(-timezone);
}

}  // namespace engine
