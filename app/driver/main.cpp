// fruitcup-driver: the headless game, driven by one command per line on standard input.
#include <CLI/CLI.hpp>
#include <iostream>
#include <string>

#include "app/driver/Driver.h"
#include "engine/core/AppName.h"
#include "game/config/Constant.h"

int main(int argc, char** argv) {
    engine::SetAppName(fruitcup::Constant::APP_NAME);
    CLI::App app{"Fruit Cup headless driver: reads one command per line, answers one JSON line each"};
    fruitcup::DriverOptions options;
    options.dataDir = FRUITCUP_DEFAULT_DATA_DIR;
    double now = 0;
    int tz = 0;
    std::uint32_t seed = 0;
    app.add_option("--prefs", options.prefsPath, "SQLite preference store file (default: in memory)");
    auto* nowOpt =
        app.add_option("--now", now, "wall clock at start, UTC seconds since 1970 (default: real time)");
    auto* tzOpt =
        app.add_option("--tz-offset", tz, "standard-time offset in seconds (default: the machine's)");
    auto* seedOpt = app.add_option("--seed", seed, "seed for every random generator");
    app.add_option("--data", options.dataDir, "designer data folder");
    std::string network = "on";
    app.add_option("--network", network,
                   "what the operating system is taken to answer when asked for the internet: on, off, or "
                   "system (ask this machine)")
        ->check(CLI::IsMember({"on", "off", "system"}))
        ->capture_default_str();
    CLI11_PARSE(app, argc, argv);
    options.network = network == "system" ? std::nullopt : std::optional<bool>(network == "on");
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
        if (driver.Finished()) return 0;
    }
    // End of input: stop at once, as if the process were killed; nothing is saved.
    return 0;
}
