// fruitcup-driver: the headless game, driven by one command per line on standard input.
#include <CLI/CLI.hpp>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <string>

#include "app/driver/Driver.h"

int main(int argc, char** argv) {
    CLI::App app{"Fruit Cup headless driver: reads one command per line, answers one JSON line each"};
    fruitcup::DriverOptions options;
    options.dataDir = FRUITCUP_DEFAULT_DATA_DIR;
    double now = 0;
    int tz = 0;
    std::uint32_t seed = 0;
    app.add_option("--prefs", options.prefsPath, "SQLite preference store file (default: in memory)");
    auto* nowOpt =
        app.add_option("--now", now, "wall clock at start, UTC seconds since 1970 (default: real time)")
            ->check(CLI::Validator(
                [](std::string& text) -> std::string {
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
    CLI11_PARSE(app, argc, argv);
    if (*nowOpt) options.now = now;
    if (*tzOpt) options.tzOffset = tz;
    if (*seedOpt) options.seed = seed;

    std::ios::sync_with_stdio(false);
    fruitcup::Driver driver(options);
    if (!driver.Ok()) {
        std::cout << driver.Execute("state") << std::endl;
        return 2;
    }
    std::string line;
    while (std::getline(std::cin, line)) {
        std::cout << driver.Execute(line) << std::endl;
        if (driver.Finished()) return driver.QuitUnsaved() ? fruitcup::Driver::EXIT_NOT_SAVED : 0;
    }
    // End of input: stop at once, as if the process were killed; nothing is saved.
    return 0;
}
