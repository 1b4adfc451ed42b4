// The desktop game: start-up checks, the window, the main scene and the frame loop.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace fruitcup {

struct DesktopOptions {
    std::string dataDir;    ///< the designer data folder
    std::string prefsPath;  ///< the preference store; empty = the per-user default
    int width = 450, height = 800;
    std::string screenshot;             ///< when set: render offscreen, write this PNG and stop
    std::uint64_t frames = 120;         ///< frames to run before the screenshot
    std::optional<std::uint32_t> seed;  ///< seeds every random generator (repeatable runs)
    /// What the operating system is taken to answer when asked for the internet: true (online),
    /// false (offline); none asks the system, as the game does.
    std::optional<bool> network;
    /// The consent service's answer in place of the services settings' (empty: the settings').
    std::string consent;
    /// Opens straight on the saved game's level, as the web page does: the loading screen and the
    /// start transition are left out (their tasks, the consent question and the connectivity wait
    /// among them, still run), and so are the start's app-open ad and the home screen.
    bool play = false;
};

/// Exit codes of the desktop game.
enum DesktopExit : int {
    EXIT_OK = 0,
    EXIT_BAD_DATA = 2,       ///< the designer data is missing or broken
    EXIT_STORE_IN_USE = 2,   ///< another copy of the game has the saved game open
    EXIT_NO_FONTS = 3,       ///< a DejaVu font is missing
    EXIT_NO_WINDOW = 4,      ///< SDL could not open a window or renderer
    EXIT_NO_PREFS = 5,       ///< the preference store cannot be opened
    EXIT_NO_SCREENSHOT = 6,  ///< the screenshot could not be written
    EXIT_NOT_SAVED = 7,      ///< the game ran and quit, but its last save failed
};

/// Runs the game until the player closes it (or, with a screenshot asked for, for the given
/// frames); the record is saved on the way out. Returns one of DesktopExit; every failure is
/// explained on standard error first.
int RunDesktop(const DesktopOptions& options);

}  // namespace fruitcup
