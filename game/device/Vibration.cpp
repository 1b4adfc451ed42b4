#include "game/device/Vibration.h"

#include <array>

#include "engine/runtime/Engine.h"

namespace fruitcup {
namespace {

std::uint64_t requested = 0;

// The backend's vibrator (the browser's on a phone), when it has one.
void Run(std::span<const std::int64_t> pattern) {
    engine::Engine* engine = engine::Engine::TryCurrent();
    if (engine && engine->platform.vibrator) engine->platform.vibrator(pattern);
}

}  // namespace

// Every call below would reach the vibrator service on a phone (docs/android.md); on the desktop
// each only counts what was asked for, and in a browser that has a vibrator it reaches that.

void Vibration::Initialise() {}

int Vibration::AndroidVersion() {
    return 0;
}

bool Vibration::HasVibrator() {
    return false;
}

void Vibration::Vibrate(std::int64_t milliseconds) {
    ++requested;
    const std::array<std::int64_t, 2> pulse{0, milliseconds};
    Run(pulse);
}

void Vibration::Vibrate(std::span<const std::int64_t> pattern, int /*repeat*/) {
    ++requested;
    Run(pattern);  // the game repeats none of its patterns
}

void Vibration::Pop() {
    Vibrate(50);
}

void Vibration::Peek() {
    Vibrate(100);
}

void Vibration::Nope() {
    static constexpr std::array<std::int64_t, 4> kPattern{0, 50, 50, 50};
    Vibrate(kPattern, -1);
}

void Vibration::Cancel() {}

std::uint64_t Vibration::Requested() {
    return requested;
}

int Vibration::ApiLevelFromDescription(std::string_view description) {
    constexpr std::string_view kMarker = "API-";
    const std::size_t at = description.find(kMarker);
    if (at == std::string_view::npos) return 0;
    // The digits that follow, not just two: a level of one or three digits reads whole.
    int level = 0;
    std::size_t digits = 0;
    for (std::size_t i = at + kMarker.size(); i < description.size() && digits < 3; ++i, ++digits) {
        const char c = description[i];
        if (c < '0' || c > '9') break;
        level = level * 10 + (c - '0');
    }
    return digits == 0 ? 0 : level;
}

}  // namespace fruitcup
