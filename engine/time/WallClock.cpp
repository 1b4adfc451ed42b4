#include "engine/time/WallClock.h"

#include <chrono>
#include <ctime>

namespace engine {

double SystemClock::UtcSeconds() const {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

int SystemClock::StandardOffsetSeconds() const {
    using namespace std::chrono;
    double now = duration<double>(steady_clock::now().time_since_epoch()).count();
    if (!offsetRead_ || now - offsetReadAt_ >= kZoneCheckSeconds) {
        // POSIX keeps the standard-time offset in `timezone` (seconds west of UTC) after tzset().
        tzset();
        offset_ = static_cast<int>(-timezone);
        offsetReadAt_ = now;
        offsetRead_ = true;
    }
    return offset_;
}

}  // namespace engine
