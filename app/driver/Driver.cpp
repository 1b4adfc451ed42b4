/*
 * Runs the game without a window under text commands, answering each command line with one line of
 * JSON. The constructor builds the clock, the preference store, the engine, the headless backend
 * and the scene in that order, and stops at the first failure with the reason in error_, which
 * Execute then gives as its answer. Execute cuts a line into a name and arguments and calls the
 * handler registered under that name; handlers read their arguments through CommandArgs and return
 * an Answer. Other files add commands and state fields through the same registration, where a
 * later entry replaces an earlier one of the same name. Once `quit` has run, no further command
 * reaches a handler.
 */
#include "app/driver/Driver.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "engine/core/Log.h"
#include "game/foundation/GameExtensions.h"
#include "game/foundation/GameHelper.h"
#include "game/screens/Screens.h"
#include "game/services/ServicesSetup.h"
#include "game/session/GameManager.h"
#include "game/session/MainScene.h"

namespace fruitcup {
namespace {

// The carriage return counts as blank so that lines ending in CR LF work once the line feed is
// gone.
bool Blank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// The result points into the caller's text, so it is valid only as long as that text is.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && Blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && Blank(s.back())) s.remove_suffix(1);
    return s;
}

// Compares characters directly because std::isdigit is undefined for negative char values, which
// bytes outside ASCII can have.
bool Digit(char c) {
    return c >= '0' && c <= '9';
}

// One optional sign, then digits, then (when `real`) an optional fraction and exponent.
bool IsDecimal(std::string_view s, bool real) {
    // Checks the form before std::from_chars sees the word, since from_chars alone would take
    // "inf" and "nan" as numbers and stop quietly at trailing letters.
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < s.size() && Digit(s[i])) ++i, ++digits;
    if (real && i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && Digit(s[i])) ++i, ++digits;
    }
    // Digits on both sides of the point are counted together, so "5." and ".5" pass while "." and
    // "+" do not.
    if (digits == 0) return false;
    if (real && i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        std::size_t exponent = 0;
        while (i < s.size() && Digit(s[i])) ++i, ++exponent;
        // An exponent mark needs digits after it: "2e3" passes, "2e" and "2e+" do not.
        if (exponent == 0) return false;
    }
    return i == s.size();
}

// The longest run or step one command may ask for, so a typo cannot hang a test for hours.
constexpr std::uint64_t kMaxFrames = 10'000'000;

}  // namespace

// ---- CommandArgs ----

std::optional<std::string_view> CommandArgs::Word() {
    std::string_view rest = Left();
    if (rest.empty()) return std::nullopt;
    std::size_t end = 0;
    while (end < rest.size() && !Blank(rest[end])) ++end;
    // What is left begins with the blank that ended the word: from "key  two", the word is "key"
    // and "  two" remains. Text relies on this.
    left_ = rest.substr(end);
    afterWord_ = true;
    return rest.substr(0, end);
}

// The word is used up even when it is refused, so a caller cannot try it again as another type;
// the same goes for Count and Number.
std::optional<std::int64_t> CommandArgs::Integer(std::int64_t min, std::int64_t max) {
    std::optional<std::string_view> word = Word();
    if (!word || !IsDecimal(*word, false)) return std::nullopt;
    std::string_view digits = *word;
    if (digits.front() == '+') digits.remove_prefix(1);  // from_chars takes a minus only
    std::int64_t v = 0;
    auto r = std::from_chars(digits.data(), digits.data() + digits.size(), v);
    // from_chars reports a value too large for 64 bits through ec, so 9223372036854775808 is
    // refused here and never wraps round.
    if (r.ec != std::errc() || r.ptr != digits.data() + digits.size() || v < min || v > max)
        return std::nullopt;
    return v;
}

std::optional<std::uint64_t> CommandArgs::Count(std::uint64_t max) {
    std::optional<std::string_view> word = Word();
    // The first character must be a digit, which rules out both signs: "+5" and "-1" are refused,
    // though Integer could take them.
    if (!word || word->empty() || !Digit(word->front()) || !IsDecimal(*word, false)) return std::nullopt;
    std::uint64_t v = 0;
    auto r = std::from_chars(word->data(), word->data() + word->size(), v);
    if (r.ec != std::errc() || r.ptr != word->data() + word->size() || v > max) return std::nullopt;
    return v;
}

std::optional<double> CommandArgs::Number(double min, double max) {
    std::optional<std::string_view> word = Word();
    if (!word || !IsDecimal(*word, true)) return std::nullopt;
    std::string_view text = *word;
    if (text.front() == '+') text.remove_prefix(1);
    double v = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    // A number beyond a double's range, such as 1e999, comes back with an error in ec and is
    // refused.
    if (r.ec != std::errc() || r.ptr != text.data() + text.size() || !std::isfinite(v) || v < min || v > max)
        return std::nullopt;
    return v;
}

// Takes everything left, with blanks inside it kept and those in front dropped. Use Text where the
// leading blanks matter.
std::optional<std::string_view> CommandArgs::Rest() {
    std::string_view rest = Left();
    left_ = {};
    if (rest.empty()) return std::nullopt;
    return rest;
}

std::optional<std::string_view> CommandArgs::Text() {
    // Works on left_ itself and not on Left(), which would drop the leading blanks. After the word
    // "key" in "key  two" only the one separating blank goes, and the text is " two".
    std::string_view rest = left_;
    if (afterWord_ && !rest.empty()) rest.remove_prefix(1);  // the blank that ended the word
    left_ = {};
    if (rest.empty()) return std::nullopt;
    return rest;
}

// Trailing blanks count as the end, and asking uses nothing up.
bool CommandArgs::AtEnd() const {
    return Left().empty();
}

std::string_view CommandArgs::Left() const {
    std::string_view rest = left_;
    while (!rest.empty() && Blank(rest.front())) rest.remove_prefix(1);
    return rest;
}

void RegisterScreenshotCommands(Driver& driver);  // ScreenshotCommands.cpp
void RegisterCollectionCommands(Driver& driver);  // CollectionCommands.cpp
void RegisterGuideCommands(Driver& driver);       // GuideCommands.cpp
void RegisterLanguageCommands(Driver& driver);    // LanguageCommands.cpp

Driver::Driver(DriverOptions options) : options_(std::move(options)) {
    // The system clock gives at most the starting time and offset. From then on the game reads the
    // manual clock, so a run with both options set does not depend on the time of day.
    double start = options_.now ? *options_.now : engine::SystemClock().UtcSeconds();
    int offset = options_.tzOffset ? *options_.tzOffset : engine::SystemClock().StandardOffsetSeconds();
    clock_ = std::make_unique<engine::ManualClock>(start, offset);
    // Seeded before the scene is built, so that random choices made while building it repeat too.
    if (options_.seed) GameExtensions::Seed(*options_.seed);

    // A store maker wins over a path. With neither, the record is held in memory.
    if (options_.makeStore) {
        prefs_ = options_.makeStore();
        if (!prefs_) {
            error_ = "no preference store could be made";
            return;
        }
    } else if (options_.prefsPath.empty()) {
        prefs_ = std::make_unique<engine::MemoryPrefStore>();
    } else {
        auto store = std::make_unique<engine::SqlitePrefStore>(options_.prefsPath);
        if (!store->Ok()) {
            error_ = store->InUse()
                         ? store->Error() + "; only one copy of the game may use it at a time"
                         : "cannot open the preference store " + options_.prefsPath + ": " + store->Error();
            return;
        }
        prefs_ = std::move(store);
    }
    engine_ = std::make_unique<engine::Engine>();
    // The engine gets plain pointers to the clock and the store, which this object owns, so both
    // must outlive the engine; the destructor sees to that.
    engine_->SetClock(clock_.get());
    engine_->SetPrefs(prefs_.get());
    backend_ =
        std::make_unique<engine::HeadlessBackend>(*engine_, options_.screenWidth, options_.screenHeight);
    backend_->AdvanceClockWithFrames(clock_.get());
    engine_->platform.languages = options_.languages;
    if (DataReport data = LoadDesignerData(options_.dataDir); !data.Ok()) {
        error_ = "the designer data in " + options_.dataDir + " has " + std::to_string(data.Count()) +
                 " problem(s):\n" + data.Text();
        return;
    }
    SceneOptions scene;
    scene.bare = options_.bare;
    scene.consentAnswer = options_.consent;
    // The folder of the store stands for the per-user data folder: the event file goes beside it.
    if (!options_.prefsPath.empty())
        scene.eventsFile = (std::filesystem::path(options_.prefsPath).parent_path() / EVENTS_FILE).string();
    BuildMainScene(*engine_, scene);
    // Can run only after the scene is built, because the levels are checked against its board.
    if (DataReport fits = CheckLevelsFit(); !fits.Ok()) {
        error_ = "the designer data in " + options_.dataDir + " has " + std::to_string(fits.Count()) +
                 " problem(s):\n" + fits.Text();
        return;
    }
    InstallScreens(GameManager::Instance());
    // Comes last, so a driver that failed to start has no commands; Execute reports error_ before
    // it looks for one.
    RegisterCoreCommands();
}

Driver::~Driver() {
    // The backend was made with a reference to the engine, so it goes first.
    backend_.reset();
    engine_.reset();  // the scene goes before the store and clock it uses
}

void Driver::Register(std::string name, Handler handler) {
    // Assigning replaces a command already there. ConsentCommands.cpp uses this to wrap `ui`,
    // after fetching the old handler with Command.
    commands_[std::move(name)] = std::move(handler);
}

void Driver::Register(std::string name, std::function<Answer()> handler) {
    // Copied before `name` is moved away, because the wrapper needs the name for its message.
    std::string label = name;
    Register(std::move(name), [label, handler = std::move(handler)](std::string_view args) {
        if (!Trim(args).empty()) return ExtraWords(label, args);
        return handler();
    });
}

Driver::Answer Driver::ExtraWords(std::string_view name, std::string_view extra) {
    return Answer::Fail(std::string(name) + " takes no arguments (got \"" + std::string(Trim(extra)) + "\")");
}

void Driver::RegisterStateField(std::string name, std::function<engine::Json()> field) {
    // A field registered again is replaced where it stands, so no name appears twice in the list.
    for (auto& [existing, fn] : stateFields_)
        if (existing == name) {
            fn = std::move(field);
            return;
        }
    stateFields_.emplace_back(std::move(name), std::move(field));
}

Driver::Handler Driver::Command(std::string_view name) const {
    auto it = commands_.find(name);
    // Returns a copy, which stays usable after the entry is replaced. An unknown name gives an
    // empty handler, which the caller must test before calling.
    return it == commands_.end() ? Handler{} : it->second;
}

std::function<engine::Json()> Driver::StateField(std::string_view name) const {
    for (const auto& [existing, fn] : stateFields_)
        if (existing == name) return fn;
    return {};
}

std::string Driver::Execute(std::string_view line) {
    engine::Json answer = engine::Json::object();
    line = Trim(line);
    // No command takes a NUL: a path or a key with one would be cut short where it is used.
    if (line.find('\0') != std::string_view::npos) {
        answer["ok"] = false;
        answer["error"] = "a command line may not hold a NUL byte";
        return answer.dump(-1, ' ', false, engine::Json::error_handler_t::replace);
    }
    // Only a space ends the name. With a tab, as in "step", tab, "5", the whole line is taken as
    // the name and the command is unknown.
    auto space = line.find(' ');
    std::string_view name = line.substr(0, space);
    // Trimmed at both ends, so blanks at the end of a line never reach a handler, not even as part
    // of a prefs-set text.
    std::string_view args =
        space == std::string_view::npos ? std::string_view{} : Trim(line.substr(space + 1));
    auto fail = [&](const std::string& message) {
        answer["ok"] = false;
        answer["error"] = message;
        // The replace mode swaps invalid UTF-8 for a replacement character. Without it dump would
        // throw when a message quotes such bytes from the command line.
        return answer.dump(-1, ' ', false, engine::Json::error_handler_t::replace);
    };
    if (!Ok()) return fail(error_);
    if (name.empty()) return fail("empty command");
    if (finished_) return fail("the game has quit");
    auto it = commands_.find(name);
    if (it == commands_.end()) return fail("unknown command: " + std::string(name));
    Answer a = it->second(args);
    // An error drops the handler's fields but undoes nothing: a `pause` whose save failed still
    // leaves the game paused.
    if (!a.error.empty()) return fail(a.error);
    answer["ok"] = true;
    // Fields land beside "ok" in the same object, so a handler must not name one of its own fields
    // "ok".
    for (auto& [k, v] : a.fields.items()) answer[k] = v;
    return answer.dump(-1, ' ', false, engine::Json::error_handler_t::replace);
}

engine::Json Driver::State() {
    auto& e = *engine_;
    engine::Json s = engine::Json::object();
    s["frame"] = e.time.frameCount;
    s["time"] = e.time.time;
    s["unscaledTime"] = e.time.unscaledTime;
    s["now"] = GameHelper::Now();
    s["gameData"] = engine::ToJsonValue(GameManager::Instance().gameData());
    // Registered fields come after the built-in ones, so one named "frame" or "time" would
    // overwrite that value.
    for (auto& [name, field] : stateFields_) s[name] = field();
    return s;
}

namespace {

// The session controller's saves so far, and, after a pause or quit, why the save it asked for
// failed (if one was asked for and failed). The controller is held by reference across the quit,
// which unregisters it.
struct SaveWatch {
    // Declared ahead of `before`, whose initial value reads it; members are initialized in this
    // order.
    engine::Ref<GameManager> game = GameManager::TryInstance();
    std::uint64_t before = game ? game->SaveCount() : 0;
    [[nodiscard]] std::optional<std::string> Failure() const {
        const GameManager* g = game.Get();
        // An unchanged count means that no save was asked for, so an older failure is not reported
        // again. With 4 saves before, a count still at 4 gives nothing, while 5 with a failed last
        // save gives the reason.
        if (!g || g->SaveCount() == before || g->LastSaveOk()) return std::nullopt;
        return std::string(
            "the record could not be saved (the store refused the write; the previous stored record "
            "stays)");
    }
};

}  // namespace

void Driver::RegisterCoreCommands() {
    Register("step", [this](std::string_view args) {
        CommandArgs a(args);
        std::optional<std::uint64_t> n = a.Count(kMaxFrames);
        if (!n || !a.AtEnd()) return Answer::Fail("step takes a frame count from 0 to 10000000");
        backend_->RunFrames(*n);
        return Answer::Ok({{"frame", engine_->time.frameCount}});
    });
    Register("run", [this](std::string_view args) {
        CommandArgs a(args);
        // The frame limit turned into seconds: at a step of 0.02 s it would be 200000 seconds.
        std::optional<double> seconds = a.Number(0, static_cast<double>(kMaxFrames) * backend_->Step());
        if (!seconds || !a.AtEnd())
            return Answer::Fail("run takes a number of seconds from 0 to " +
                                std::to_string(static_cast<long long>(kMaxFrames * backend_->Step())));
        backend_->RunFor(*seconds);
        return Answer::Ok({{"frame", engine_->time.frameCount}});
    });
    Register("clock", [this](std::string_view args) {
        CommandArgs a(args);
        std::optional<double> seconds = a.Number(-2 * MAX_CLOCK_SECONDS, 2 * MAX_CLOCK_SECONDS);
        if (!seconds || !a.AtEnd())
            return Answer::Fail("clock takes a number of seconds, at most 1e11 either way");
        const double after = clock_->UtcSeconds() + *seconds;
        // The resulting time is tested, not just the jump, and before the clock moves, so a
        // refused command changes nothing. The negated test would also refuse a NaN.
        if (!(std::fabs(after) <= MAX_CLOCK_SECONDS))
            return Answer::Fail("clock would leave the wall clock more than 1e11 seconds from 1970");
        clock_->Advance(*seconds);
        return Answer::Ok({{"now", GameHelper::Now()}});
    });
    Register("pause", [this]() {
        // Must be made before the pause, since it notes the save count to compare with afterwards.
        const SaveWatch watch;
        engine_->SetPaused(true);
        if (auto failure = watch.Failure())
            return Answer::Fail("paused, but " + *failure + "; the next pause or quit tries again");
        return Answer::Ok();
    });
    Register("resume", [this]() {
        engine_->SetPaused(false);
        return Answer::Ok();
    });
    Register("quit", [this]() {
        const SaveWatch watch;
        engine_->Quit();
        // Set before the save is judged, so the game counts as over even when the answer is a
        // failure.
        finished_ = true;
        if (auto failure = watch.Failure()) {
            quitUnsaved_ = true;
            return Answer::Fail("quit, but " + *failure);
        }
        return Answer::Ok();
    });
    Register("state", [this]() { return Answer::Ok(State()); });
    Register("prefs", [this](std::string_view args) {
        CommandArgs a(args);
        // The rest of the line is the key, so a key with blanks can be read, whereas prefs-set
        // takes its key as a single word.
        std::optional<std::string_view> key = a.Rest();
        if (!key) return Answer::Fail("prefs takes a key");
        auto v = prefs_->GetString(*key);
        return Answer::Ok({{"value", v ? engine::Json(*v) : engine::Json(nullptr)}});
    });
    Register("prefs-set", [this](std::string_view args) {
        CommandArgs a(args);
        std::optional<std::string_view> key = a.Word();
        // Read after the key, and with Text, so that leading blanks of the value survive. An empty
        // text counts as missing and is refused.
        std::optional<std::string_view> text = a.Text();
        if (!key || !text) return Answer::Fail("prefs-set takes a key and a text");
        if (!prefs_->SetString(*key, *text)) return Answer::Fail("the preference store refused the write");
        return Answer::Ok();
    });
    Register("patch", [this](std::string_view args) {
        CommandArgs a(args);
        std::optional<std::string_view> text = a.Rest();
        std::string error;
        std::optional<engine::Json> patch = text ? engine::ParseJson(*text, &error) : std::nullopt;
        // Valid JSON that is not an object, such as [1], is refused too; there is then no parser
        // message to add in brackets.
        if (!patch || !patch->is_object())
            return Answer::Fail("patch takes a JSON object" + (error.empty() ? "" : " (" + error + ")"));
        GameData& data = GameManager::Instance().gameData();
        engine::Json merged = engine::ToJsonValue(data);
        // Follows JSON merge patch: objects merge key by key, arrays are replaced whole, and a
        // null removes the key.
        merged.merge_patch(*patch);
        // The patch is read into a copy, so one value of the wrong type leaves the whole running
        // record as it was.
        GameData next = data;
        engine::ReadResult r;
        engine::FromJsonValue(merged, next, "", r);
        if (!r.Clean()) {
            std::string keys;
            for (auto& p : r.problems) keys += (keys.empty() ? "" : ", ") + p;
            return Answer::Fail("patch has values of the wrong type: " + keys);
        }
        // `data` refers to the session controller's own record, so the running game sees the
        // change at once.
        data = std::move(next);
        return Answer::Ok();
    });
    // The order matters where two of these use one name, since the later registration replaces the
    // earlier.
    RegisterEconomyCommands(*this);
    RegisterBoardCommands(*this);
    RegisterUiCommands(*this);
    RegisterServiceCommands(*this);
    RegisterNetworkCommands(*this);
    RegisterStartUpCommands(*this);
    RegisterScreenshotCommands(*this);
    RegisterCollectionCommands(*this);
    RegisterDailyCommands(*this);
    RegisterGuideCommands(*this);
    RegisterLanguageCommands(*this);
}

}  // namespace fruitcup
