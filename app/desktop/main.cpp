// fruitcup: the desktop game in an SDL2 window.
#include <CLI/CLI.hpp>

#include "app/common/DataFolder.h"
#include "app/desktop/DesktopApp.h"
#include "engine/core/AppName.h"
#include "engine/render/FrameList.h"
#include "game/config/Constant.h"

int main(int argc, char** argv) {
    engine::SetAppName(fruitcup::Constant::APP_NAME);
    CLI::App app{"Fruit Cup: serve the customers' cups with the fruits on the board"};
    fruitcup::DesktopOptions options;
    // Looked up before the options are declared, so that the help text can show the folder found
    // as the default and --data simply overwrites it.
    options.dataDir = fruitcup::FindDataFolder(FRUITCUP_DEFAULT_DATA_DIR);
    app.add_option("--data", options.dataDir, "designer data folder")->capture_default_str();
    app.add_option(
        "--prefs", options.prefsPath,
        "saved-game file (default: prefs.sqlite in $XDG_DATA_HOME/fruitcup or ~/.local/share/fruitcup; "
        "a screenshot run keeps its record in memory unless this is given)");
    app.add_option("--width", options.width, "window width in pixels")
        ->check(CLI::Range(90, 8192))
        ->capture_default_str();
    app.add_option("--height", options.height, "window height in pixels")
        ->check(CLI::Range(160, 8192))
        ->capture_default_str();
    // The option is kept because --frames needs it: --frames without --screenshot is a parse
    // error.
    auto* shot =
        app.add_option("--screenshot", options.screenshot,
                       "draw offscreen (no display needed), write the picture to this PNG file and stop");
    app.add_option("--frames", options.frames, "frames to run before the screenshot")
        ->check(CLI::Range(std::uint64_t{1}, std::uint64_t{1'000'000}))
        ->needs(shot)
        ->capture_default_str();
    // The seed is read into a plain number, and the option itself tells later whether it was
    // given. So `--seed 0` seeds with 0, while no --seed leaves options.seed empty.
    std::uint32_t seed = 0;
    auto* seedOpt = app.add_option("--seed", seed, "seed for every random generator, for repeatable runs");
    std::string network = "system";
    app.add_option("--network", network,
                   "what the operating system is taken to answer when asked for the internet: system (ask "
                   "it), on or off")
        ->check(CLI::IsMember({"on", "off", "system"}))
        ->capture_default_str();
    app.add_option("--consent", options.consent,
                   "what the consent service answers at start-up: required (the form is shown unless the "
                   "saved game holds an answer), not-required, or error (default: the services settings')")
        ->check(CLI::IsMember({"required", "not-required", "error"}));
    app.add_flag("--play", options.play,
                 "open straight on the saved game's level, with no loading screen, start transition, "
                 "app-open ad or home screen (the start-up's services and consent question still run)");
    bool frameCheck = false;
    app.add_flag("--frame-check", frameCheck,
                 "check every frame that nothing drawn changed without the scene saying so, and stop with "
                 "the names of what did (for testing; FRUITCUP_FRAME_CHECK=1 does the same)");
    // The macro returns from main on --help or a bad option, with CLI11's own exit code, so
    // everything below sees only checked values.
    CLI11_PARSE(app, argc, argv);
    // This only switches the check on; without the flag the default stays as it was. It has to
    // come before RunDesktop, which builds the engine and draws the first frame.
    if (frameCheck) engine::FrameList::SetCheckingByDefault(true);
    if (*seedOpt) options.seed = seed;
    // Three words go into an optional bool: "system" leaves it empty, "on" gives true and "off"
    // gives false.
    if (network != "system") options.network = network == "on";
    return fruitcup::RunDesktop(options);
}
