// What the game asks of the device: screen, frame-rate target, screen sleep, identity, URLs,
// whether a network can be reached.
// The calls that differ between operating systems sit in one file per system (SystemCalls.h).
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Current.h"
#include "engine/core/Math.h"

namespace engine {

/// The screen in pixels and the part of it that is safe from notches and rounded corners.
struct Screen {
    int width = 720;
    int height = 1280;
    float safeX = 0, safeY = 0, safeWidth = 720, safeHeight = 1280;  // pixels from the bottom-left
    void Set(int w, int h) {
        width = w;
        height = h;
        safeX = safeY = 0;
        safeWidth = static_cast<float>(w);
        safeHeight = static_cast<float>(h);
    }
};

/// Never-sleep value for Platform::sleepTimeout.
inline constexpr int kSleepNever = -1;

class Platform {
  public:
    /// The current engine's platform (see engine/core/Current.h), or none.
    [[nodiscard]] static Platform* TryCurrent() { return CurrentScope<Platform>::Get(); }

    Screen screen;
    /// Frames per second the backend aims at; -1 = the platform's default.
    int targetFrameRate = -1;
    /// Seconds before the screen dims; kSleepNever keeps it on while the app runs.
    int sleepTimeout = -2;

    /// A stable id of this device (machine id on desktops).
    [[nodiscard]] std::string DeviceId() const;
    /// A line describing the operating system, like "Linux 6.1.0 x86_64".
    [[nodiscard]] std::string OperatingSystem() const;

    /// Asks the system to open `url` in the browser; the backend sets how. Returns false when
    /// there is no way to, or the address is not an http(s) address.
    bool OpenUrl(const std::string& url) const;
    std::function<bool(const std::string&)> urlOpener;

    /// Whether the device reports a way to the internet (a route, mobile data or a local network),
    /// as opposed to none. Asks `reachability` when it is set, else the system
    /// (system::NetworkReachable). Nothing is sent over the network, and nothing is allocated.
    [[nodiscard]] bool InternetReachable() const;
    /// When set, answers for the system in InternetReachable: a run that must not depend on the
    /// machine's network (the driver, tests) or that is told what to take (--network on|off).
    std::function<bool()> reachability;

    /// The device's vibrator, when the backend has one (a browser with navigator.vibrate): runs
    /// a pattern of off / on durations in milliseconds, starting with an off time, once. Unset on
    /// a device without one; the game then asks for nothing.
    std::function<void(std::span<const std::int64_t>)> vibrator;

    /// The languages the player's system asks for, most wanted first, as locales or tags
    /// ("de_DE.UTF-8", "fr-CA"): set by a backend that knows them (a browser's
    /// navigator.languages); else PreferredLanguages reads the desktop's locale variables.
    std::vector<std::string> languages;
    /// `languages` when set, else LANGUAGE (a colon list), LC_ALL, LC_MESSAGES and LANG, in the
    /// order the C library consults them.
    [[nodiscard]] std::vector<std::string> PreferredLanguages() const;
};

/// The per-user folder for the application's files: a folder named after AppName() in the
/// system's per-user data folder ($XDG_DATA_HOME, else ~/.local/share, on Linux). Made (open to
/// its owner only) when missing. Empty when no application name is set, or when no such folder
/// can be found or made.
std::string UserDataFolder();

}  // namespace engine
