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
#include "engine/data/Record.h"
#include "engine/runtime/Engine.h"

namespace fruitcup {

class GameManager;

/// A command's arguments, read one word at a time. Every command reads its arguments through
/// this one reader, so that numbers and words mean the same in all of them:
/// - words are separated by spaces and tabs;
/// - numbers are decimal: digits with at most one sign, and for a real number an optional
///   fraction and exponent (`-7200.5`, `1e3`, `.5`); no hex, no `inf` or `nan`, nothing after;
/// - a command refuses any word past the last one it takes (check AtEnd()).
/// A failed read still uses up its word.
class CommandArgs {
  public:
    explicit CommandArgs(std::string_view args) : left_(args) {}

    /// The next word, or none when nothing is left.
    std::optional<std::string_view> Word();
    /// The next word as a whole number from `min` to `max`, with at most one sign; none otherwise.
    std::optional<std::int64_t> Integer(std::int64_t min, std::int64_t max);
    /// The next word as a count from 0 to `max`: digits only, no sign; none otherwise.
    std::optional<std::uint64_t> Count(std::uint64_t max);
    /// The next word as a finite decimal number from `min` to `max`; none otherwise.
    std::optional<double> Number(double min, double max);
    /// Everything left, spaces inside kept, without the blanks before it; none when nothing is left.
    std::optional<std::string_view> Rest();
    /// Everything after the one blank that ended the last word read, as written (blanks after
    /// that one are part of it); none when nothing is there.
    std::optional<std::string_view> Text();
    /// Whether every word has been read.
    [[nodiscard]] bool AtEnd() const;
    /// What is still unread, without the blanks before it.
    [[nodiscard]] std::string_view Left() const;

  private:
    std::string_view left_;
    bool afterWord_ = false;
};

struct DriverOptions {
    std::string prefsPath;  ///< SQLite store file; empty = in-memory store
    /// When set, makes the store to use instead of the above (the browser's page storage).
    std::function<std::unique_ptr<engine::PrefStore>()> makeStore;
    std::optional<double> now;          ///< wall clock UTC seconds at start; none = the real time
    std::optional<int> tzOffset;        ///< standard offset in seconds; none = the machine's
    std::optional<std::uint32_t> seed;  ///< seeds every random generator
    std::string dataDir;                ///< designer data folder
    int screenWidth = 720;              ///< the screen in pixels (--screen WxH)
    int screenHeight = 1280;
    bool bare = false;  ///< no start-up screens, no network wait; the services answer at once
    /// What the operating system is taken to answer when asked whether the internet can be
    /// reached: true (online) or false (offline); none asks the machine itself.
    std::optional<bool> network = true;
    /// The languages the device asks for, most wanted first (locales or tags like "de" or
    /// "pt_BR.UTF-8"); English unless told. Empty: ask the machine's locale variables.
    std::vector<std::string> languages = {"en"};
    /// The consent service's answer in place of the services settings' (empty: the settings').
    std::string consent;
    /// How "system" asks whether the internet can be reached; none: the engine asks the machine
    /// (the browser build asks the page).
    std::function<bool()> systemReachability;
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
    /// The app has quit (after `quit`); the process should exit, 0 unless QuitUnsaved().
    [[nodiscard]] bool Finished() const { return finished_; }
    /// The app quit but its last save failed; the process should exit 3.
    [[nodiscard]] bool QuitUnsaved() const { return quitUnsaved_; }
    /// Exit code of the driver when the app quit without its record saved.
    static constexpr int EXIT_NOT_SAVED = 3;

    /// The furthest the wall clock may be from 1970, in seconds either way (about 3,000 years).
    static constexpr double MAX_CLOCK_SECONDS = 1e11;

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
    /// Adds (or replaces) a command; it reads its arguments with CommandArgs.
    void Register(std::string name, Handler handler);
    /// Adds (or replaces) a command that takes no arguments: any word after its name is refused
    /// with "NAME takes no arguments (got "...")".
    void Register(std::string name, std::function<Answer()> handler);
    /// The refusal of a word a command does not take, worded alike for every command.
    static Answer ExtraWords(std::string_view name, std::string_view extra);
    /// Adds (or replaces) a field of the `state` answer, made by `field` each time `state` runs,
    /// after the fields the driver itself reports.
    void RegisterStateField(std::string name, std::function<engine::Json()> field);
    /// The command `name` as registered, or none; for a group that extends another's command.
    [[nodiscard]] Handler Command(std::string_view name) const;
    /// The `state` field `name` as registered, or none.
    [[nodiscard]] std::function<engine::Json()> StateField(std::string_view name) const;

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
    bool quitUnsaved_ = false;
};

/// Adds the commands and state fields of lives, coins, toasts and audio (EconomyCommands.cpp).
void RegisterEconomyCommands(Driver& driver);
/// Adds the commands that play a level (load, taps) and the board's state fields (BoardCommands.cpp).
void RegisterBoardCommands(Driver& driver);
/// Adds the commands and state fields of the screens (UiCommands.cpp).
void RegisterUiCommands(Driver& driver);
/// Adds the commands and state fields of the outside services (ServiceCommands.cpp); after the UI
/// commands, whose `click` and `screens` it extends with the ad screen.
void RegisterServiceCommands(Driver& driver);
/// Puts the operating system's network answer of Options().network in place, starts the
/// connectivity watch, and adds the commands and state fields of connectivity, toasts and
/// vibration (NetworkCommands.cpp).
void RegisterNetworkCommands(Driver& driver);
/// Adds the commands of the daily quests and the gift calendar, and `scroll` (DailyCommands.cpp).
void RegisterDailyCommands(Driver& driver);
/// Adds the command that waits for the start-up and the `startUp` state field (StartUpCommands.cpp).
void RegisterStartUpCommands(Driver& driver);

}  // namespace fruitcup
