// fruitcup-fuzz: throws random and mutated input at the three doors hostile input comes in by,
// and checks what must hold whatever comes in. Any sanitizer report, crash or broken rule stops
// the run with the input that caused it (written to fuzz-finding-TARGET.txt).
//
//   records  stored GameData texts: loading never fails, and what it leaves can be played
//            (level, cups, coins, lives), saved and read back to the same text
//   driver   command lines: one JSON answer each ("ok" first; an error has only ok and error),
//            the clock stays finite, nothing hangs
//   data     designer data folders with one file damaged: the check never crashes, its report
//            stays short, and data that passes it starts and loads every level of its table
//
//   fruitcup-fuzz --target all --runs 100000 --seed 7
#include <CLI/CLI.hpp>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "app/driver/Driver.h"
#include "engine/core/Log.h"
#include "engine/data/Json.h"
#include "engine/data/Record.h"
#include "engine/data/Template.h"
#include "game/audio/AudioManager.h"
#include "game/config/ConfigTypes.h"
#include "game/config/DataValidation.h"
#include "game/config/GameAssets.h"
#include "game/config/GameConfig.h"
#include "game/session/GameManager.h"
#include "game/session/MainScene.h"
#include "tests/fuzz/FuzzChecks.h"
#include "tests/fuzz/FuzzHarness.h"

namespace fs = std::filesystem;
using engine::Json;
using fruitcup::Driver;
using fruitcup::DriverOptions;
using fruitcup::GameData;
using fruitcup::GameManager;
using fruitcup::fuzz::CheckAnswer;
using fruitcup::fuzz::CheckClock;
using fruitcup::fuzz::CheckPlayable;
using fruitcup::fuzz::CheckReadsBack;
using fruitcup::fuzz::CheckReport;
using fruitcup::fuzz::Expect;
using fruitcup::fuzz::Finding;
using fruitcup::fuzz::TooSlow;

namespace {

// Source of every random choice here, including the seed handed to each Driver in Options. main
// reseeds it before each target, so one extra or missing draw anywhere shifts all inputs after it,
// and an old seed then no longer leads to the same finding.
std::mt19937_64 g_rng;

// Gives an index from 0 to n - 1. With n of 0 it returns 0 without drawing, because n - 1 would
// wrap to the largest size_t; the caller must still not index an empty list with that 0. The
// standard leaves the distribution's algorithm to the library, so a seed repeats its inputs with
// the same standard library, not necessarily with another.
std::size_t Pick(std::size_t n) {
    return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(g_rng);
}
// Pick(100) gives 0 to 99, so Chance(3) is true for 0, 1 and 2, Chance(0) never and Chance(100)
// always. It draws one number whatever the outcome.
bool Chance(int percent) {
    return static_cast<int>(Pick(100)) < percent;
}
// The length comes from the array's type, so a list can grow without a count to update, and a
// plain pointer does not compile. The result refers into the list, which must outlive its use.
template <class T, std::size_t N>
const T& OneOf(const T (&list)[N]) {
    return list[Pick(N)];
}

// Set by main before a target runs, since ReportFinding builds the file name from it.
std::string g_target;
// Must be set before the check that may fail. Expect does not touch it, so a finding in a
// follow-up command such as "step 2" is reported with the record, line or data file that led up to
// it.
std::string g_input;  // the input being tried, for the report

// How a finding is told here: the input that caused it goes to a file named for the target.
void ReportFinding(const std::string& what) {
    // A relative name, so the file lands in the working directory, and a later finding for the
    // same target replaces it.
    const std::string file = "fuzz-finding-" + g_target + ".txt";
    // The unnamed stream is closed at the end of this statement. That matters because Finding
    // calls abort right after the report, and abort runs no destructors that would flush a stream
    // still open. Binary mode keeps the input's bytes exactly as they were tried.
    std::ofstream(file, std::ios::binary) << g_input;
    std::cerr << "fruitcup-fuzz: " << g_target << ": " << what << "\n(the input is in " << file << ")\n";
}

// ---- inputs ----

const char* const kNumbers[] = {"0",
                                "1",
                                "-1",
                                "2",
                                "3",
                                "7",
                                "40",
                                "41",
                                "2147483647",
                                "-2147483648",
                                "2147483648",
                                "-2147483649",
                                "4294967296",
                                "1e9",
                                "1000000000",
                                "1e308",
                                "-1e308",
                                "1e400",
                                "1e-400",
                                "-0",
                                "0.5",
                                "-0.0",
                                "3.4028235e38",
                                "1e39",
                                "9007199254740993",
                                "18446744073709551616",
                                "00",
                                "01",
                                "1.",
                                ".5",
                                "+1",
                                "0x10",
                                "NaN",
                                "Infinity",
                                "1e",
                                "--1",
                                "1e+5"};
// These are pieces of JSON source, not C++ values: the quotes and the backslash escapes belong to
// the text and are left for the parser under test to read.
const char* const kAtoms[] = {"true",      "false",       "null",        "\"\"",        "\"x\"",
                              "[]",        "{}",          "\"\\u0000\"", "\"\\ud800\"", "\"\xff\xfe\"",
                              "\"Fruit\"", "\"Order_1\"", "[1,2,3]"};
// Shared by RandomJson, for the keys of its objects, and by Mutate, for the pairs it inserts. A
// key missing here is reached only through the seed texts.
const char* const kKeys[] = {
    "level",        "lastUpdateDaily", "guide",      "settings",     "currencies",   "coin",
    "lives",        "magnet",          "shuffle",    "cooldownTime", "freeLiveTime", "collection",
    "id",           "unlocked",        "statistics", "day",          "today",        "session",
    "timePlay",     "userState",       "dailyQuest", "tasks",        "quantity",     "isClaimed",
    "dailyRewards", "received",        "intro",      "music",        "sound",        "vibrate",
    "name",         "children",        "components", "type",         "orderNumber",  "colorNumber"};

// Nest(3, true) gives "[[[]]]", which is valid JSON; Nest(3, false) gives "[[[", which ends while
// the parser is still inside.
std::string Nest(std::size_t depth, bool closed) {
    std::string s(depth, '[');
    if (closed) s += std::string(depth, ']');
    return s;
}

// A random JSON value over the record's own keys, so that it often reaches the readers.
Json RandomJson(int depth) {
    // At depth 0 only the four scalar cases can be drawn, which is what ends the recursion. Above
    // that, 4 draws in 7 give a scalar, 1 an array and 2 an object, as 5 and 6 both fall to the
    // default.
    switch (depth <= 0 ? Pick(4) : Pick(7)) {
        case 0:
            // The random shift spreads the sizes: a shift of 0 keeps a full 64-bit number, while
            // 63 leaves only 0 or -1. Without it nearly all the numbers would be huge.
            return Json(static_cast<std::int64_t>(g_rng()) >> Pick(64));
        case 1:
            return Json::parse(OneOf(kNumbers), nullptr, false, false).is_discarded()
                       ? Json(0)
                       : Json::parse(OneOf(kNumbers), nullptr, false, false);
        case 2:
            return Json(Chance(50));
        case 3:
            return Json(std::string(Pick(5), 'a'));
        case 4: {
            Json a = Json::array();
            for (std::size_t i = Pick(5); i > 0; --i) a.push_back(RandomJson(depth - 1));
            return a;
        }
        default: {
            Json o = Json::object();
            // A key drawn twice overwrites its earlier value, so the object may end up with fewer
            // entries than were counted out.
            for (std::size_t i = Pick(6); i > 0; --i) o[OneOf(kKeys)] = RandomJson(depth - 1);
            return o;
        }
    }
}

// One to six edits of `text`: bytes, numbers and strings swapped for awkward ones, nesting.
std::string Mutate(std::string text) {
    for (std::size_t edits = 1 + Pick(6); edits > 0; --edits) {
        // Drawn anew for each edit because the length changes. It may equal the size, which
        // insert, erase and substr accept as the end, so an empty text can be edited too.
        const std::size_t at = Pick(text.size() + 1);
        switch (Pick(11)) {
            case 0:
                if (!text.empty()) text[Pick(text.size())] = static_cast<char>(Pick(256));
                break;
            case 1:
                text.insert(at, 1, static_cast<char>(Pick(256)));
                break;
            case 2:
                // The count is cut off at the end of the text, and a count of 0 or a position at
                // the end removes nothing.
                text.erase(at, Pick(16));
                break;
            case 3: {
                const std::size_t from = Pick(text.size() + 1);
                // substr makes a copy first, so the text can be inserted into itself. Up to 31
                // bytes are repeated, which can double a key, a bracket or part of a number.
                text.insert(at, text.substr(from, Pick(32)));
                break;
            }
            case 4:
            case 5: {
                // A number of the text swapped for an awkward one.
                std::size_t d = text.find_first_of("0123456789", at);
                // No digit from the chosen position on, so the search starts again from the front;
                // a text with no digits is left alone by this edit.
                if (d == std::string::npos) d = text.find_first_of("0123456789");
                if (d == std::string::npos) break;
                std::size_t e = d;
                while (e < text.size() &&
                       (std::isdigit(static_cast<unsigned char>(text[e])) || text[e] == '.'))
                    ++e;
                // Takes the sign along, so that -12.5 is replaced whole and does not leave a stray
                // minus before the new number. If the search began inside a number only its tail
                // goes: 1700 entered at the 7 keeps the 1 in front of the replacement.
                if (d > 0 && text[d - 1] == '-') --d;
                text.replace(d, e - d, OneOf(kNumbers));
                break;
            }
            case 6:
                // Cuts the text off at the position, as a half-written record would be; position 0
                // empties it.
                text.resize(at);
                break;
            case 7: {
                // The deepest closed nesting adds 200000 bytes in one edit, so a reader that
                // recurses without a limit would run out of stack here.
                const std::size_t depths[] = {10, 63, 64, 65, 200, 5000, 100000};
                text.insert(at, Nest(OneOf(depths), Chance(70)));
                break;
            }
            case 8:
                text.insert(at, OneOf(kAtoms));
                break;
            case 9: {
                // A value after a key swapped for another kind of value.
                std::size_t colon = text.find(':', at);
                if (colon == std::string::npos) break;
                // The value is taken to end at the next comma or closing brace, without regard to
                // nesting. In "unlocked":[1,3,2] only "[1" is replaced, which may leave
                // "unlocked":null,3,2] and so broken text; a plain number or word is swapped
                // cleanly.
                std::size_t end = text.find_first_of(",}", colon);
                if (end == std::string::npos) break;
                text.replace(colon + 1, end - colon - 1, Chance(50) ? OneOf(kAtoms) : OneOf(kNumbers));
                break;
            }
            default:
                // Inserts a whole pair such as "coin":7, with its comma. Placed just after an
                // opening brace that has members it can keep the text valid, and it may then
                // repeat a key the object already has.
                text.insert(at, "\"" + std::string(OneOf(kKeys)) + "\":" + OneOf(kNumbers) + ",");
                break;
        }
    }
    return text;
}

// ---- what must hold ----

// Sends one line (kept as the input of a finding) and checks the answer's shape.
void Send(Driver& driver, const std::string& line) {
    // Stored before the line is executed, so that a fault in the answer is reported with this line
    // and not the one before it.
    g_input = line;
    CheckAnswer(line, driver.Execute(line));
}

// The clock and time zone are fixed so that a run does not depend on when or where it is made. The
// driver's own seed is drawn from g_rng, so it varies from driver to driver yet repeats with
// --seed.
DriverOptions Options(const std::string& dataDir) {
    DriverOptions o;
    o.now = 1700000000.0;
    o.tzOffset = 0;
    o.seed = static_cast<std::uint32_t>(g_rng());
    o.dataDir = dataDir;
    return o;
}

// ---- the targets ----

std::vector<std::string> RecordSeeds() {
    std::vector<std::string> seeds;
    GameData fresh;
    seeds.push_back(engine::ToJson(fresh));
    GameData player;
    player.level = 17;
    player.guide = {true, true, true, false};
    player.currencies = {1234, 3, 2, 0, 1700000123, 1700003600};
    player.collection.id = 3;
    player.collection.unlocked = {1, 3, 2};
    player.statistics = {12, 1699920000, 40, 1234.5f, 1};
    player.dailyQuest.tasks = {fruitcup::DailyQuest::Task(2), fruitcup::DailyQuest::Task(5)};
    player.dailyRewards = {4, true};
    seeds.push_back(engine::ToJson(player));
    player.level = 40;
    player.collection = {6, {1, 2, 3, 4, 5, 6}};
    seeds.push_back(engine::ToJson(player));
    return seeds;
}

// Each input is put in the prefs under the game's own key and then read by LoadData, the way a
// stored record comes in. The driver is there for its engine and prefs, and to play what was
// loaded.
std::uint64_t FuzzRecords(std::uint64_t runs, const std::string& dataDir) {
    const std::vector<std::string> seeds = RecordSeeds();
    std::unique_ptr<Driver> driver;
    for (std::uint64_t i = 0; i < runs; ++i) {
        if (!driver || i % 2000 == 0) {
            // Takes the old driver down first; assigning the new one alone would construct it
            // while the old one is still alive. A fresh start every 2000 inputs limits what
            // earlier ones can leave behind.
            driver.reset();
            driver = std::make_unique<Driver>(Options(dataDir));
            if (!driver->Ok()) Finding("the driver does not start: " + driver->Error());
        }
        std::string text;
        // About 20 inputs in 100 are random JSON. The second chance is drawn only for the other
        // 80, so 2.4 in 100 are raw bytes and the remaining 77.6 are mutated seeds.
        if (Chance(20)) {
            text = RandomJson(4).dump();
        } else if (Chance(3)) {
            text.resize(Pick(64));
            for (char& c : text) c = static_cast<char>(Pick(256));
        } else {
            text = Mutate(seeds[Pick(seeds.size())]);
        }
        g_input = text;
        engine::Engine& engine = driver->GetEngine();
        engine.Prefs().SetString(GameData::kStoreKey, text);
        GameManager& game = GameManager::Instance();
        game.LoadData();
        CheckPlayable(game.gameData());
        CheckReadsBack(game.gameData(), "the loaded record");
        // Playing costs far more than loading, so it is done for one input in ten, starting with
        // the first. Expect requires each command to be accepted, not merely answered, whatever
        // record was loaded.
        if (i % 10 == 0) {
            // What loaded can be played and saved.
            Expect(*driver, "load");
            Expect(*driver, "step 2");
            Expect(*driver, "tap-fruit 0");
            Expect(*driver, "pause");
            Expect(*driver, "resume");
        }
    }
    return runs;
}

// Lines: the commands there are (and some there are not), with words, numbers, JSON and bytes
// that awkward callers send.
const char* const kCommands[] = {
    "step",      "run",       "clock",     "pause",      "resume",    "quit",      "state",      "prefs",
    "prefs-set", "patch",     "lives",     "coins",      "freelives", "sound",     "music",      "load",
    "tap",       "tap-world", "tap-fruit", "magnet",     "shuffle",   "extra-cup", "extra-dish", "revive",
    "click",     "toggle",    "back",      "screenshot", "STEP",      "jump",      "",           "state\t"};
const char* const kWords[] = {"Music",
                              "Button",
                              "Toast",
                              "loop",
                              "once",
                              "win",
                              "revive",
                              "GameData",
                              "GameData.unreadable",
                              "UIHome",
                              "buttonPlay",
                              "toggleSound",
                              "UITransition",
                              "x",
                              "",
                              "\t",
                              "  ",
                              "\r",
                              "now",
                              "junk",
                              "\xc3\x28",
                              "\xf0\x9f\x8d\x92"};

std::string RandomArgument(const std::vector<std::string>& records) {
    switch (Pick(8)) {
        case 0:
        case 1:
            return OneOf(kNumbers);
        case 2:
            return std::to_string(Pick(30));
        case 3:
            return OneOf(kWords);
        case 4:
            return Mutate(records[Pick(records.size())]);
        case 5:
            return RandomJson(3).dump();
        case 6:
            return std::string(1, static_cast<char>(Pick(256)));
        default:
            return std::to_string(static_cast<double>(Pick(2000)) / 7.0 - 100.0);
    }
}

std::string RandomLine(const std::vector<std::string>& records, const std::vector<std::string>& earlier) {
    // Mutating a line already sent stays near commands the driver knows, where a wholly random
    // line would mostly be refused at the name. The list is empty before the first line, so that
    // one is built from scratch.
    if (!earlier.empty() && Chance(25)) return Mutate(earlier[Pick(earlier.size())]);
    std::string line = OneOf(kCommands);
    for (std::size_t n = Pick(4); n > 0; --n)
        line += std::string(Chance(85) ? " " : "\t") + RandomArgument(records);
    if (Chance(10)) line = " " + line + " \r";
    return line;
}

// One driver takes line after line, so that commands meet the state left by earlier ones. A
// finding may therefore depend on lines before the one reported; the same seed and data bring them
// all back.
std::uint64_t FuzzDriverLines(std::uint64_t runs, const std::string& dataDir) {
    const std::vector<std::string> records = RecordSeeds();
    std::vector<std::string> earlier;
    std::unique_ptr<Driver> driver;
    std::uint64_t sent = 0;
    for (std::uint64_t i = 0; i < runs; ++i) {
        // A line such as "quit" can finish the driver, and the next round then starts another and
        // loads a game. The earlier lines are kept across drivers.
        if (!driver || driver->Finished()) {
            driver.reset();
            driver = std::make_unique<Driver>(Options(dataDir));
            if (!driver->Ok()) Finding("the driver does not start: " + driver->Error());
            Expect(*driver, "load");
        }
        std::string line = RandomLine(records, earlier);
        // A line left out uses up a run but is not counted in sent, so the total printed may be
        // below --runs. It is also kept out of the earlier lines.
        if (TooSlow(line)) continue;
        // Holds at most 200 lines; after that each new one takes the place of a random old one, so
        // memory stays bounded while some old lines survive for long.
        if (earlier.size() < 200)
            earlier.push_back(line);
        else
            earlier[Pick(earlier.size())] = line;
        Send(*driver, line);
        ++sent;
        if (!driver->Finished() && i % 50 == 0) {
            const Json state = Expect(*driver, "state");
            g_input = line;
            CheckClock(state);
        }
    }
    return sent;
}

std::uint64_t FuzzDesignerData(std::uint64_t runs, const std::string& dataDir) {
    // A copy of the game's data with one file damaged at a time.
    const fruitcup::fuzz::DataCopy copy(dataDir, "fruitcup-fuzz");
    const std::string folder = copy.dir.string();
    std::uint64_t started = 0;
    for (std::uint64_t i = 0; i < runs; ++i) {
        const std::size_t file = Pick(copy.files.size());
        std::string text = copy.texts[file];
        // Sets the kind of damage: 0 replaces the file with random JSON, 1 to 4 edit its text, 5
        // to 7 put in simple values, 8 puts in a random JSON value and 9 removes an entry. A file
        // that does not parse also takes the first way, since the later kinds need the parsed
        // value.
        const std::size_t kind = Pick(10);
        std::optional<Json> j = engine::ParseJson(text);
        if (kind == 0 || !j) {
            text = RandomJson(4).dump();
        } else if (kind < 5) {
            text = Mutate(text);  // mostly text that no longer parses
        } else {
            // Whole values swapped inside the parsed file: these reach the checks behind the parser.
            std::vector<Json*> values;
            // Collects a pointer to each value, the root first, so the list is never empty and the
            // whole file can be picked as well. Once 4000 are held, further children are still
            // listed but no longer descended into.
            std::function<void(Json&)> gather = [&](Json& v) {
                values.push_back(&v);
                if (v.is_structured() && values.size() < 4000)
                    for (auto& child : v) gather(child);
            };
            for (std::size_t n = 1 + Pick(2); n > 0; --n) {
                // Gathered afresh each time: a change to one value frees those inside it.
                values.clear();
                gather(*j);
                Json* v = values[Pick(values.size())];
                if (kind < 8) {
                    *v = engine::ParseJson(Chance(30) ? OneOf(kAtoms) : "0").value_or(Json(0));
                    // These lines overrule one another in turn: 20 times in 100 the value ends as
                    // 1000000000, 48 times as a number from -1 to 3, and 32 times as what was
                    // parsed above. An atom that does not parse becomes 0.
                    if (Chance(60)) *v = Json(static_cast<std::int64_t>(Pick(5)) - 1);
                    if (Chance(20)) *v = Json(1000000000);
                } else if (kind == 8) {
                    *v = RandomJson(2);
                } else if (v->is_object() && !v->empty()) {
                    v->erase(v->begin());  // a key left out
                } else if (v->is_array() && !v->empty()) {
                    v->erase(v->begin() + static_cast<std::ptrdiff_t>(Pick(v->size())));
                }
            }
            // Half the files are written indented and half on one line, so the layout varies along
            // with the values.
            text = j->dump(Chance(50) ? 2 : -1);
        }
        // The file's name on the first line and its text after it, the same form the DesignerData
        // libFuzzer target splits its input into.
        g_input = copy.files[file] + "\n" + text;
        copy.Write(file, text);
        {
            // The check at start, as the programs run it: in a scene of its own.
            const fruitcup::fuzz::CheckScene scene;
            CheckReport(fruitcup::LoadDesignerData(folder));
        }
        // Starting a driver and loading every level is slow, so one folder in eight gets it. The
        // check's scene has ended with its block by now, so the driver does not start inside it.
        if (i % 8 == 0) {
            // Data the check lets through starts, and every level of its table loads.
            Driver driver(Options(folder));
            if (driver.Ok()) {
                ++started;
                // Read after the driver has started, so the count comes from the damaged folder's
                // own table and not from the original data.
                const std::size_t levels = fruitcup::GameConfig::Current().LevelBases().size();
                for (std::size_t level = 1; level <= levels; ++level) {
                    Expect(driver, "patch {\"level\":" + std::to_string(level) + "}");
                    Expect(driver, "load");
                    if (level == 1) Expect(driver, "step 30");
                }
                Expect(driver, "quit");
            } else {
                // A driver that refused the data must still answer in the usual shape; whether it
                // answers ok is not asked. The word "start" only labels the fault in the report.
                CheckAnswer("start", driver.Execute("state"));
            }
        }
        // Puts the original text back, so that the next input again has a single damaged file. The
        // driver above is already destroyed at this point.
        copy.Write(file, copy.texts[file]);
    }
    std::cerr << "  (" << started << " damaged folders passed the check and played every level)\n";
    return runs;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Fruit Cup fuzzing: random and mutated stored records, driver lines and designer data"};
    std::string target = "all";
    std::uint64_t runs = 1000;
    std::uint64_t seed = 1;
    std::string dataDir = FRUITCUP_DEFAULT_DATA_DIR;
    app.add_option("--target", target, "records, driver, data or all")
        ->check(CLI::IsMember({"records", "driver", "data", "all"}))
        ->capture_default_str();
    app.add_option("--runs", runs, "inputs per target")->capture_default_str();
    app.add_option("--seed", seed, "seed of the inputs; a run repeats with the same seed")
        ->capture_default_str();
    app.add_option("--data", dataDir, "the designer data folder the inputs start from")
        ->capture_default_str();
    // The macro returns from main by itself after --help or a bad option, so nothing below runs
    // then.
    CLI11_PARSE(app, argc, argv);

    // The game's log lines about the damage are expected by the thousand.
    engine::SetLogSink([](engine::LogLevel, std::string_view) {});
    fruitcup::fuzz::SetFindingReport(ReportFinding);
    fruitcup::RegisterGameTypes();
    struct Target {
        const char* name;
        std::uint64_t (*run)(std::uint64_t, const std::string&);
    };
    // With "all" the targets run in this order, and a finding in one stops the program before the
    // next. The names must match those --target accepts, or a target could be reached only through
    // "all".
    const Target targets[] = {
        {"records", FuzzRecords}, {"driver", FuzzDriverLines}, {"data", FuzzDesignerData}};
    std::uint64_t total = 0;
    for (const Target& t : targets) {
        if (target != "all" && target != t.name) continue;
        g_target = t.name;
        // Reseeded for each target, so that --target driver --seed 7 tries the same lines as the
        // driver part of --target all --seed 7 does.
        g_rng.seed(seed);
        const auto start = std::chrono::steady_clock::now();
        const std::uint64_t ran = t.run(runs, dataDir);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Reached only if the target ran to its end, because Finding never returns; that is why
        // the line can say nothing was found without looking at a result.
        std::cout << t.name << ": " << ran << " inputs, nothing found (" << seconds << " s)" << std::endl;
        total += ran;
    }
    std::cout << total << " inputs in all, nothing found" << std::endl;
    return 0;
}
