/*
 * Reads the game clock, runs delayed tasks on cached waits and tests whether a screen point hits
 * the UI. NowSeconds is derived from Now, so whole and fractional times come from one clock.
 * DoTask takes its wait from one of two caches that last as long as the process. The clock needs a
 * current engine, while the UI test has an answer even without a raycaster.
 */
#include "game/foundation/GameHelper.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/core/Object.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/UiRaycast.h"

namespace fruitcup {

double GameHelper::Now() {
    auto& e = engine::Engine::Current();
    double t = e.Clock().UtcSeconds();
    double r1 = e.time.realtimeSinceStartup;
    double off = e.Clock().StandardOffsetSeconds();
    double r2 = e.time.realtimeSinceStartup;
    // Comes to UTC plus the offset, plus any real time passed between the two readings. With t =
    // 1000, off = 3600 and r1 = r2 = 50: 50 + (1000 - (50 - 3600)) = 4600.
    return r2 + (t - (r1 - off));
}

std::int64_t GameHelper::NowSeconds() {
    const double n = Now();
    // No clock comes near 2^63 seconds; the bounds only keep the conversion defined.
    constexpr double kLimit = 9.2e18;
    // std::clamp would let a NaN through, and converting one to an integer is undefined.
    if (std::isnan(n)) return 0;
    return static_cast<std::int64_t>(std::clamp(n, -kLimit, kLimit));  // truncates towards zero
}

std::int64_t GameHelper::SecondsBetween(std::int64_t from, std::int64_t to) noexcept {
    std::int64_t d = 0;
    if (!__builtin_sub_overflow(to, from, &d)) return d;
    // The subtraction overflows only when the signs differ, so the larger operand tells which
    // limit was passed: the maximum minus -1 is held at the maximum.
    return to > from ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

const engine::WaitSeconds& GameHelper::GetWait(float seconds) {
    // References to an unordered_map's elements survive rehashing, so waits already handed out
    // stay valid as others are added.
    static std::unordered_map<float, engine::WaitSeconds> waits;
    auto it = waits.find(seconds);
    if (it == waits.end()) it = waits.emplace(seconds, engine::WaitSeconds{seconds}).first;
    return it->second;
}

const engine::WaitRealtime& GameHelper::GetWaitRealtime(float seconds) {
    static std::unordered_map<float, engine::WaitRealtime> waits;
    auto it = waits.find(seconds);
    if (it == waits.end()) it = waits.emplace(seconds, engine::WaitRealtime{seconds}).first;
    return it->second;
}

// `task` is taken by value so that the coroutine frame owns it during the wait, after the caller
// has returned.
engine::Routine GameHelper::DoTask(float seconds, bool unscaledTime, std::function<void()> task) {
    if (unscaledTime) {
        co_await GetWaitRealtime(seconds);
    } else {
        co_await GetWait(seconds);
    }
    if (task) task();
}

bool GameHelper::IsPointerOverUI(engine::Vec2 screen) {
    return IsPointerOverUI(screen, {});
}

bool GameHelper::IsPointerOverUI(engine::Vec2 screen, std::string_view ignoreLayer) {
    engine::UiRaycaster* events = engine::UiRaycaster::Current();
    if (!events) return true;  // no UI event system: treat the point as over the UI
    static std::vector<engine::Object*> hits;
    hits.clear();
    events->RaycastAll(screen, hits);
    // True for empty text as well, so the overload without a layer counts every hit.
    bool blank = std::all_of(ignoreLayer.begin(), ignoreLayer.end(),
                             [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
    if (!blank && !hits.empty()) {
        int layer = engine::NameToLayer(ignoreLayer);
        // Only hits on that layer go; with another element also under the point the answer is
        // still true.
        std::erase_if(hits, [layer](engine::Object* o) { return o->Layer() == layer; });
    }
    return !hits.empty();
}

}  // namespace fruitcup
