// Vibration: short pulses of the phone's vibrator, through the operating system's vibrator
// service. The game calls Initialise once at start-up and Pop on button presses while the
// player's vibration switch is on (GameManager::Vibrate).
//
// Only a phone has a vibrator. On the desktop (and in the headless driver and tests) there is
// none: HasVibrator is false, AndroidVersion is 0 and every call does nothing for the player; the
// calls are only counted (Requested), so that tests can see what the game asked for. How an
// Android port maps these calls onto the platform is written down in docs/android.md.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace fruitcup {

class Vibration {
  public:
    /// Whether the game runs on a phone with the operating system's vibrator service (never in
    /// this build: only an Android port would answer true).
    static constexpr bool kMobile = false;

    /// Obtains the operating system's handles; called once at start-up. Nothing on the desktop.
    static void Initialise();
    /// The Android API level, 0 when not on Android.
    [[nodiscard]] static int AndroidVersion();
    /// Whether the device has a vibrator; false when not on a mobile device.
    [[nodiscard]] static bool HasVibrator();
    /// One pulse of `milliseconds`.
    static void Vibrate(std::int64_t milliseconds);
    /// A pattern of off / on durations in milliseconds, starting with an off time; `repeat` is the
    /// index to repeat from, −1 = once.
    static void Vibrate(std::span<const std::int64_t> pattern, int repeat);
    /// One pulse of 50 ms.
    static void Pop();
    /// One pulse of 100 ms.
    static void Peek();
    /// The pattern 0, 50, 50, 50 ms (on 50, off 50, on 50), once.
    static void Nope();
    /// Stops any vibration.
    static void Cancel();

    /// How many vibrations (pulses and patterns) were asked for in this process, whether or not
    /// the device has a vibrator.
    [[nodiscard]] static std::uint64_t Requested();

    /// The API level an Android operating-system description gives after its marker "API-" (the
    /// decimal digits that follow it, at most three, as in "Android OS 8.1.0 / API-27 (...)"); 0
    /// when there is no marker or no digit follows it.
    [[nodiscard]] static int ApiLevelFromDescription(std::string_view description);
};

}  // namespace fruitcup
