// The headless game driven by text commands, one JSON answer per command.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/backends/headless/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "engine/data/Record.h"

namespace fruitcup {

class GameManager;

struct DriverOptions {
    std::string prefsPath;              ///< SQLite store file; empty = in-memory store
    std::optional<double> now;          ///< wall clock UTC seconds at start; none = the real time
    std::optional<int> tzOffset;        ///< standard offset in seconds; none = the machine's
    std::optional<std::uint32_t> seed;  ///< seeds every random generator
    std::string dataDir;                ///< designer data folder
    /// What the operating system is taken to answer when asked whether the internet can be
    /// reached: true (online) or false (offline); none asks the machine itself.
    std::optional<bool> network = true;
};

class Driver {
  public:
    explicit Driver(DriverOptions options);
    ~Driver();

    /// False when the game could not start; Error() says why.
    [[nodiscard]] bool Ok() const { return error_.empty(); }
    [[nodiscard]] const std::string& Error() const { return error_; }

    /// Runs one command line and returns its one-line JSON answer.
    std::string Execute(std::string_view line);
    /// The app has quit (after `quit`); the process should exit 0.
    [[nodiscard]] bool Finished() const { return finished_; }

    [[nodiscard]] const DriverOptions& Options() const { return options_; }
    [[nodiscard]] engine::Engine& GetEngine() { return *engine_; }
    [[nodiscard]] engine::HeadlessBackend& Backend() { return *backend_; }

    /// A command's answer: its fields (ok is added), or an error message.
    struct Answer {
        engine::Json fields = engine::Json::object();
        std::string error;
        static Answer Ok(engine::Json fields = engine::Json::object()) { return {std::move(fields), {}}; }
        static Answer Fail(std::string message) { return {engine::Json::object(), std::move(message)}; }
    };
    using Handler = std::function<Answer(std::string_view args)>;
    /// Adds (or replaces) a command.
    void Register(std::string name, Handler handler);
    /// Adds (or replaces) a field of the `state` answer, made by `field` each time `state` runs,
    /// after the fields the driver itself reports.
    void RegisterStateField(std::string name, std::function<engine::Json()> field);

  private:
    void RegisterCoreCommands();
    engine::Json State();

    DriverOptions options_;
    std::string error_;
    std::unique_ptr<engine::ManualClock> clock_;
    std::unique_ptr<engine::PrefStore> prefs_;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<engine::HeadlessBackend> backend_;
    std::map<std::string, Handler, std::less<>> commands_;
    std::vector<std::pair<std::string, std::function<engine::Json()>>> stateFields_;
    bool finished_ = false;
};

/// Adds the commands and state fields of lives, coins, toasts and audio (EconomyCommands.cpp).
void RegisterEconomyCommands(Driver& driver);
/// Adds the commands that play a level (load, taps) and the board's state fields (BoardCommands.cpp).
void RegisterBoardCommands(Driver& driver);
/// Adds the commands and state fields of the screens (UiCommands.cpp).
void RegisterUiCommands(Driver& driver);
/// Puts the operating system's network answer of Options().network in place, starts the
/// connectivity watch, and adds the commands and state fields of connectivity, toasts and
/// vibration (NetworkCommands.cpp).
void RegisterNetworkCommands(Driver& driver);

}  // namespace fruitcup
