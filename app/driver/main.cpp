// fruitcup-driver: the headless game, driven by one command per line on standard input.
#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "app/common/DataFolder.h"
#include "app/driver/Driver.h"
#include "engine/core/AppName.h"
#include "engine/render/FrameList.h"
#include "game/config/Constant.h"

namespace {

// The --screen check returns this text for a bad value; to CLI11 a non-empty string from a check
// means refusal.
const std::string kScreenHelp =
    "takes WIDTHxHEIGHT in pixels, each a whole number from 1 to 4096, like 720x1600";

// "720x1600" as (720, 1600): decimal digits on both sides of one 'x', each from 1 to 4096.
std::optional<std::pair<int, int>> ReadScreenSize(std::string_view text) {
    // At most four digits means at most 9999, so from_chars cannot overflow and its result is not
    // looked at. Leading zeros count: "0720" gives 720, "00720" is refused.
    auto side = [](std::string_view digits) -> std::optional<int> {
        if (digits.empty() || digits.size() > 4) return std::nullopt;
        for (char c : digits)
            if (c < '0' || c > '9') return std::nullopt;
        int value = 0;
        std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (value < 1 || value > 4096) return std::nullopt;
        return value;
    };
    // Splits at the first 'x'; a second one stays in the height's text and fails the digit test,
    // so "720x16x9" is refused.
    auto x = text.find('x');
    if (x == std::string_view::npos) return std::nullopt;
    auto width = side(text.substr(0, x));
    auto height = side(text.substr(x + 1));
    if (!width || !height) return std::nullopt;
    return std::make_pair(*width, *height);
}

}  // namespace

// Parses the options, builds the driver from them, then answers each input line in turn. The exit
// code is CLI11's when parsing ends the run, 2 when the driver did not start, EXIT_NOT_SAVED when
// it reports an unsaved quit, else 0.
int main(int argc, char** argv) {
    engine::SetAppName(fruitcup::Constant::APP_NAME);
    CLI::App app{"Fruit Cup headless driver: reads one command per line, answers one JSON line each"};
    fruitcup::DriverOptions options;
    options.dataDir = fruitcup::FindDataFolder(FRUITCUP_DEFAULT_DATA_DIR);
    double now = 0;
    int tz = 0;
    std::uint32_t seed = 0;
    // The check on --screen sees only what the command line gives, and the result is dereferenced
    // without a test below, so this default must itself be well formed.
    std::string screen = "720x1280";
    app.add_option("--prefs", options.prefsPath, "SQLite preference store file (default: in memory)");
    auto* nowOpt =
        app.add_option("--now", now, "wall clock at start, UTC seconds since 1970 (default: real time)")
            ->check(CLI::Validator(
                [](std::string& text) -> std::string {
                    // The text must start with a number, have nothing after it ("12s" fails) and
                    // lie within the limit. NaN fails the last test because its comparisons are
                    // false; infinity fails it too.
                    char* end = nullptr;
                    const double v = std::strtod(text.c_str(), &end);
                    const bool ok = end != text.c_str() && *end == '\0' &&
                                    std::fabs(v) <= fruitcup::Driver::MAX_CLOCK_SECONDS;
                    return ok ? std::string() : "must be a number of seconds within 1e11 of 1970";
                },
                "SECONDS"));
    auto* tzOpt =
        app.add_option("--tz-offset", tz, "standard-time offset in seconds (default: the machine's)");
    auto* seedOpt = app.add_option("--seed", seed, "seed for every random generator");
    app.add_option("--data", options.dataDir, "designer data folder");
    app.add_option("--screen", screen,
                   "screen size in pixels, WIDTHxHEIGHT, each 1 to 4096 (default: 720x1280)")
        ->check([](const std::string& text) { return ReadScreenSize(text) ? std::string() : kScreenHelp; });
    app.add_flag("--bare", options.bare,
                 "no start-up screens: the services start on the first frames and answer at once, and "
                 "nothing loads a level by itself");
    std::string network = "on";
    app.add_option("--network", network,
                   "what the operating system is taken to answer when asked for the internet: on, off, or "
                   "system (ask this machine)")
        ->check(CLI::IsMember({"on", "off", "system"}))
        ->capture_default_str();
    app.add_option("--consent", options.consent,
                   "what the consent service answers at start-up: required (the form is shown unless this "
                   "store holds an answer), not-required, or error (default: the services settings')")
        ->check(CLI::IsMember({"required", "not-required", "error"}));
    bool frameCheck = false;
    app.add_flag("--frame-check", frameCheck,
                 "check every frame that nothing drawn changed without the scene saying so, and stop with "
                 "the names of what did (for testing; FRUITCUP_FRAME_CHECK=1 does the same)");
    std::string language = "en";
    app.add_option("--language", language,
                   "the language the device asks for (a code or locale such as de, pt-BR or fr_CA.UTF-8; "
                   "system: the machine's locale). A first start shows it when the game speaks it, else "
                   "English; a language the player picked and the game stored wins")
        ->capture_default_str();
    // Returns from main on a parse error or --help; past this line the given values have passed
    // their checks.
    CLI11_PARSE(app, argc, argv);
    if (frameCheck) engine::FrameList::SetCheckingByDefault(true);
    options.languages =
        language == "system" ? std::vector<std::string>{} : std::vector<std::string>{language};
    // Empty asks the machine; "on" gives true and "off" false, the only other words IsMember lets
    // through.
    options.network = network == "system" ? std::nullopt : std::optional<bool>(network == "on");
    // Copied only when given, because 0 is a valid value for all three: "--now 0" starts at 1970,
    // no --now leaves the default.
    if (*nowOpt) options.now = now;
    if (*tzOpt) options.tzOffset = tz;
    if (*seedOpt) options.seed = seed;
    std::tie(options.screenWidth, options.screenHeight) = *ReadScreenSize(screen);

    std::ios::sync_with_stdio(false);
    fruitcup::Driver driver(options);
    // A failed start still answers one line, the reply to "state", and reads no input.
    if (!driver.Ok()) {
        std::cout << driver.Execute("state") << std::endl;
        return 2;
    }
    std::string line;
    while (std::getline(std::cin, line)) {
        // std::endl flushes each answer, so a program talking over a pipe gets it before it sends
        // the next line.
        std::cout << driver.Execute(line) << std::endl;
        if (driver.Finished()) return driver.QuitUnsaved() ? fruitcup::Driver::EXIT_NOT_SAVED : 0;
    }
    // End of input: stop at once, as if the process were killed; nothing is saved.
    return 0;
}
