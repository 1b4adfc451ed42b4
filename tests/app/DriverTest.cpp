// The headless driver: its commands and answers, in process and through the built program.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "app/driver/Driver.h"
#include "engine/core/Log.h"
#include "engine/data/PrefStore.h"
#include "engine/data/Record.h"
#include "game/session/GameData.h"
#include "game/session/GameManager.h"
#include "tests/app/DriverProcess.h"
#include "tests/common/LogLines.h"
#include "tests/common/StoredRecords.h"
#include "tests/common/TempDir.h"

using engine::Json;
using fruitcup::Driver;
using fruitcup::DriverOptions;

using fruitcup::test::TempDir;

namespace {

// Equal to the --now value that Args passes to the built program, so the in-process tests and the
// program tests can measure their clocks from the same number.
constexpr double kStart = 1700000000.0;
// One frame at 60 frames a second. The tests multiply it by a frame count to get the wall clock
// they expect, so 33 frames add 0.55 s.
constexpr double kStep = 1.0 / 60.0;

// A first session that started at kStart in UTC and quit before any frame ran stores this.
const std::string& kFirstSessionRecord = fruitcup::test::kNewRecordStored;

// A fixed clock and a zero zone offset keep the expected times and days the same on whatever
// machine the tests run.
DriverOptions Options() {
    DriverOptions o;
    o.now = kStart;
    o.tzOffset = 0;
    o.dataDir = FRUITCUP_TEST_DATA_DIR;
    return o;
}

/// Parses one answer: exactly one JSON object on one line, "ok" its first key.
Json Parse(const std::string& line) {
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    Json j = Json::parse(line, nullptr, false);
    // The order of these tests matters: a discarded or empty value has no first key to read, so
    // both are ruled out before begin() is used. In an error answer "error" sorts before "ok", so
    // the check on the first key also relies on Json keeping keys in the order they were written.
    if (j.is_discarded() || !j.is_object() || j.empty() || j.begin().key() != "ok" || !j["ok"].is_boolean()) {
        ADD_FAILURE() << "not an answer: " << line;
        // The failure is already recorded, so callers get a well-formed error answer to go on with
        // instead of a value whose fields would throw when read.
        return Json{{"ok", false}, {"error", "unparsable answer"}};
    }
    return j;
}

// The ASSERT inside returns from this helper only, so the calling test goes on to its next line.
// An answer with no "ok" at all counts as true here and therefore fails.
void ExpectError(const Json& a, const std::string& line) {
    EXPECT_EQ(a.value("ok", true), false) << line;
    ASSERT_TRUE(a.contains("error") && a["error"].is_string()) << line;
    EXPECT_FALSE(a["error"].get<std::string>().empty()) << line;
    EXPECT_EQ(a.size(), 2u) << "an error answer has only ok and error: " << a.dump();
}

// GoogleTest builds a new fixture for each test, so the driver of one test starts at frame 0
// whatever the test before it did.
struct InProcess : ::testing::Test {
    Driver d{Options()};
    Json Run(const std::string& line) { return Parse(d.Execute(line)); }
    // A refused command is a non-fatal failure and its answer is still returned. A field it lacks
    // then reads as null, so the caller's own comparison normally fails too and shows which value
    // was wanted.
    Json Ok(const std::string& line) {
        Json a = Run(line);
        EXPECT_TRUE(a.value("ok", false)) << line << " -> " << a.dump();
        return a;
    }
    Json State() { return Ok("state"); }
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// In process

TEST_F(InProcess, EveryCommandAnswersWithItsFields) {
    ASSERT_TRUE(d.Ok()) << d.Error();
    Json s = State();
    EXPECT_EQ(s["frame"], 0);
    EXPECT_EQ(s["time"], 0.0);
    EXPECT_EQ(s["unscaledTime"], 0.0);
    EXPECT_DOUBLE_EQ(s["now"].get<double>(), kStart);
    EXPECT_EQ(s["gameData"], engine::ToJsonValue(fruitcup::GameManager::Instance().gameData()));
    EXPECT_EQ(s["gameData"]["statistics"]["session"], 1);

    // Frames add up across commands: 3 from the first step, none from step 0, then 0.5 s at 60
    // frames a second gives 30 more, 33 in all. A zero count is accepted and runs nothing.
    EXPECT_EQ(Ok("step 3")["frame"], 3);
    EXPECT_EQ(Ok("step 0")["frame"], 3);
    EXPECT_EQ(Ok("run 0.5")["frame"], 33);
    EXPECT_EQ(Ok("run 0")["frame"], 33);
    // The wall clock has moved by the 100 s asked for here and by the 33 frames already run, about
    // 100.55 s in all.
    EXPECT_NEAR(Ok("clock 100")["now"].get<double>(), kStart + 100 + 33 * kStep, 1e-3);

    // Pausing is the save point: the key is empty before it and holds the whole record after it.
    EXPECT_TRUE(Ok("prefs GameData")["value"].is_null()) << "nothing saved before the first pause";
    EXPECT_EQ(Ok("pause").size(), 1u);
    Json saved = Ok("prefs GameData")["value"];
    ASSERT_TRUE(saved.is_string());
    // The stored value is a string that itself contains JSON, so it needs a second parse before it
    // can be compared with the live record.
    EXPECT_EQ(Json::parse(saved.get<std::string>()), State()["gameData"]);
    EXPECT_EQ(Ok("resume").size(), 1u);

    EXPECT_TRUE(Ok("prefs Note")["value"].is_null());
    // All that follows the key is the value, taken as it stands: the double space and the braces
    // must come back unchanged.
    EXPECT_EQ(Ok("prefs-set Note two words  and a {brace}").size(), 1u);
    EXPECT_EQ(Ok("prefs Note")["value"], "two words  and a {brace}");

    EXPECT_EQ(Ok(R"(patch {"currencies":{"coin":42},"guide":{"intro":true}})").size(), 1u);
    Json g = State()["gameData"];
    EXPECT_EQ(g["currencies"]["coin"], 42);
    EXPECT_EQ(g["currencies"]["lives"], 5) << "a patch merges, it does not replace";
    EXPECT_EQ(g["guide"]["intro"], true);

    EXPECT_EQ(Ok("quit").size(), 1u);
    EXPECT_TRUE(d.Finished());
    // A finished driver still answers, but with an error, so a caller that sends one line too many
    // gets a reply.
    Json saidAfter = Run("state");
    ExpectError(saidAfter, "state after quit");
}

TEST_F(InProcess, BadCommandsAnswerAnErrorAndChangeNothing) {
    // Some patches mix a valid field with a bad one, such as level 5 beside a coin count of "x".
    // They check that a patch is applied whole or not at all, since level must not change when the
    // coin is refused.
    const char* lines[] = {
        "",
        "   ",
        "jump",
        "STEP 1",
        "step",
        "step x",
        "step -1",
        "step 1.5",
        "step 1 2",
        "step 10000001",
        "run",
        "run -1",
        "run x",
        "run nan",
        "run inf",
        "run 1e300",
        "run 2s",
        "clock",
        "clock x",
        "clock nan",
        "clock inf",
        "prefs",
        "prefs-set",
        "prefs-set OnlyAKey",
        "patch",
        "patch [1]",
        "patch 5",
        "patch {",
        R"(patch {"level":"x"})",
        R"(patch {"level":5,"currencies":{"coin":"x"}})",
        R"(patch {"collection":{"unlocked":[1,"a"]}})",
        R"(patch {"statistics":{"timePlay":"long"}})",
    };
    // Two frames are run first so that a refused line which reset the driver would show as well as
    // one which moved it on.
    Ok("step 2");
    const Json before = State();
    for (const char* line : lines) {
        ExpectError(Run(line), line);
        // The whole state is compared, frame and clock included, which also requires that asking
        // for the state changes nothing itself.
        EXPECT_EQ(State(), before) << "after " << line;
    }
    EXPECT_FALSE(d.Finished());
    EXPECT_EQ(Ok("step 1")["frame"], 3) << "the driver goes on";
}

TEST_F(InProcess, RunAndStepMoveTheWallClockByUnscaledFrameTime) {
    // At half speed scaled and unscaled time drift apart, so the checks can tell which one a value
    // follows: 60 frames give 1 s unscaled and 0.5 s scaled, and the wall clock moves by the full
    // second.
    d.GetEngine().time.timeScale = 0.5f;
    Json a = Ok("step 60");
    Json s = State();
    EXPECT_EQ(s["frame"], 60);
    EXPECT_NEAR(s["unscaledTime"].get<double>(), 1.0, 1e-5);
    EXPECT_NEAR(s["time"].get<double>(), 0.5, 1e-5);
    EXPECT_NEAR(s["now"].get<double>(), kStart + 1.0, 1e-4);

    // The length of a run is counted in unscaled seconds: 2 s is 120 frames even at half speed,
    // which makes 180. The play time in the record follows scaled time, so it reads 1.5 s and not
    // 3 s.
    Ok("run 2");
    s = State();
    EXPECT_EQ(s["frame"], 180);
    EXPECT_NEAR(s["unscaledTime"].get<double>(), 3.0, 1e-4);
    EXPECT_NEAR(s["time"].get<double>(), 1.5, 1e-4);
    EXPECT_NEAR(s["now"].get<double>(), kStart + 3.0, 1e-4);
    EXPECT_NEAR(s["gameData"]["statistics"]["timePlay"].get<double>(), 1.5, 1e-3);

    // 0.001 s is only 0.06 of a frame, so plain rounding would run nothing.
    EXPECT_EQ(Ok("run 0.001")["frame"], 181) << "any positive run is at least one frame";
}

TEST_F(InProcess, ClockMovesOnlyTheWallClock) {
    Ok("step 5");
    const Json before = State();
    Json a = Ok("clock 3600");
    EXPECT_NEAR(a["now"].get<double>(), before["now"].get<double>() + 3600, 1e-6);
    Json after = State();
    EXPECT_EQ(after["frame"], before["frame"]);
    EXPECT_EQ(after["time"], before["time"]);
    EXPECT_EQ(after["unscaledTime"], before["unscaledTime"]);
    // Moves are relative and may go backwards: +3600 and then -7200.5 leave the clock 3600.5 s
    // before where it began.
    EXPECT_NEAR(Ok("clock -7200.5")["now"].get<double>(), before["now"].get<double>() - 3600.5, 1e-6);
}

// Besides the ends of the line, the gap between the command and its number may hold several
// spaces. The second answer is 5 because the 3 frames follow the 2 already run.
TEST_F(InProcess, LinesAreTrimmedOfSpacesTabsAndCarriageReturns) {
    EXPECT_EQ(Ok("  step 2 \r")["frame"], 2);
    EXPECT_EQ(Ok("\tstep    3\t")["frame"], 5);
}

TEST(Driver, AStoreThatCannotBeOpenedMakesEveryCommandAnError) {
    TempDir dir;
    DriverOptions o = Options();
    // SQLite creates a missing file but not missing folders, so opening this path has to fail.
    o.prefsPath = dir.File("no/such/folder/prefs.sqlite");
    fruitcup::test::LogLines quiet;
    Driver d(o);
    quiet.Stop();
    EXPECT_FALSE(d.Ok());
    EXPECT_FALSE(d.Error().empty());
    for (const char* line : {"state", "step 1", "quit"}) ExpectError(Parse(d.Execute(line)), line);
}

// ---------------------------------------------------------------------------------------------
// The built program

namespace {

struct Program : ::testing::Test {
    // Declared first because the two paths below are built from it, and members are initialised in
    // the order they are declared.
    TempDir dir;
    std::string prefs = dir.File("prefs.sqlite");
    std::string errors = dir.File("stderr.txt");
    // Programs started with these arguments in one test share a store, so starting a second one
    // after the first has quit plays the next session of the same player.
    std::vector<std::string> Args() { return {"--now", "1700000000", "--tz-offset", "0", "--prefs", prefs}; }
    // A missing answer, after end of output or 30 s of silence, is recorded as a failure and
    // turned into a refusal, so the test goes on without touching an empty optional.
    Json Answer(DriverProcess& p, const std::string& line) {
        auto got = p.Send(line);
        if (!got) {
            ADD_FAILURE() << "no answer to " << line;
            return Json{{"ok", false}};
        }
        return Parse(*got);
    }
    // Opens the store from the test's own process. Call it only once the program has exited,
    // because a running copy keeps the store to itself and a second opener is refused.
    std::optional<std::string> StoredRecord() {
        engine::SqlitePrefStore store(prefs);
        EXPECT_TRUE(store.Ok()) << store.Error();
        return store.GetString(fruitcup::GameData::kStoreKey);
    }
};

}  // namespace

TEST_F(Program, AnswersEveryLineWithOneJsonObjectAndGoesOnAfterErrors) {
    DriverProcess p(Args(), errors);
    ASSERT_TRUE(p.Started());
    struct Step {
        const char* line;
        bool ok;
    };
    const Step script[] = {
        {"state", true},
        {"step 2", true},
        {"bogus", false},
        {"", false},
        {"step two", false},
        {"run 0.25\r", true},
        {"clock 60", true},
        {"patch {oops", false},
        {R"(patch {"level":7})", true},
        {"prefs-set A b c", true},
        {"prefs A", true},
        {"pause", true},
        {"resume", true},
        {"state", true},
    };
    for (const Step& s : script) {
        Json a = Answer(p, s.line);
        // The fallback is the opposite of what is expected, so an answer without "ok" fails for
        // both kinds of line.
        EXPECT_EQ(a.value("ok", !s.ok), s.ok) << s.line << " -> " << a.dump();
        if (!s.ok) ExpectError(a, s.line);
    }
    Json s = Answer(p, "state");
    // Only the accepted lines count: 2 frames from the step and 15 from the 0.25 s run make 17.
    // The carriage return after 0.25 must not spoil the number.
    EXPECT_EQ(s["frame"], 17);
    EXPECT_EQ(s["gameData"]["level"], 7);
    EXPECT_NEAR(s["now"].get<double>(), kStart + 60 + 17 * kStep, 1e-3);
    EXPECT_EQ(Answer(p, "prefs A")["value"], "b c");
    EXPECT_EQ(Answer(p, "quit")["ok"], true);
    // Rest reads until the program closes its output and gives up after 20 s of silence. It comes
    // before Wait, which has no time limit.
    EXPECT_EQ(p.Rest(), "") << "nothing after the answer to quit";
    EXPECT_EQ(p.Wait(), 0);
}

TEST_F(Program, EndOfInputExitsWithoutSaving) {
    {
        DriverProcess p(Args(), errors);
        ASSERT_TRUE(p.Started());
        EXPECT_EQ(Answer(p, "step 30")["ok"], true);
        EXPECT_EQ(Answer(p, R"(patch {"currencies":{"coin":77}})")["ok"], true);
        // Closing the pipe is the program's end of input. It must leave with code 0, yet without
        // the save that quit would make, so the 77 coins are lost.
        p.CloseInput();
        EXPECT_EQ(p.Rest(), "");
        EXPECT_EQ(p.Wait(), 0);
    }
    EXPECT_FALSE(StoredRecord().has_value()) << "the app did not quit, so nothing was saved";
}

TEST_F(Program, AFirstSessionThatQuitsStoresTheNewRecord) {
    {
        DriverProcess first(Args(), errors);
        ASSERT_TRUE(first.Started());
        EXPECT_EQ(Answer(first, "quit")["ok"], true);
        EXPECT_EQ(first.Wait(), 0);
    }
    DriverProcess second(Args(), errors);
    ASSERT_TRUE(second.Started());
    // The stored text is still the one the first session wrote, while the live state read below
    // already counts session 2. Loading a record does not write it back.
    Json a = Answer(second, "prefs GameData");
    EXPECT_EQ(a["ok"], true);
    EXPECT_EQ(a["value"], kFirstSessionRecord);
    Json s = Answer(second, "state");
    EXPECT_EQ(s["gameData"]["statistics"]["session"], 2);
    EXPECT_EQ(s["gameData"]["statistics"]["userState"], 1);
    EXPECT_EQ(s["gameData"]["statistics"]["day"], 1);
    // Ending the input instead of sending quit keeps this session from saving, so the check on the
    // store afterwards must find the first session's record unchanged.
    second.CloseInput();
    EXPECT_EQ(second.Wait(), 0);
    EXPECT_EQ(StoredRecord().value_or(""), kFirstSessionRecord) << "the second session did not save";
}

TEST_F(Program, ADamagedStoredRecordIsKeptAndLogsOnlyToStandardError) {
    {
        DriverProcess p(Args(), errors);
        ASSERT_TRUE(p.Started());
        // prefs-set writes to the store at once, so the broken record stays there although this
        // program ends without a save.
        EXPECT_EQ(Answer(p, "prefs-set GameData {\"level\":")["ok"], true);
        p.CloseInput();
        EXPECT_EQ(p.Wait(), 0);
    }
    DriverProcess p(Args(), errors);
    ASSERT_TRUE(p.Started());
    // The text that could not be parsed is kept under a key of its own, and the session goes on
    // with a new record.
    EXPECT_EQ(Answer(p, "prefs GameData.unreadable")["value"], "{\"level\":");
    EXPECT_EQ(Answer(p, "state")["gameData"]["statistics"]["session"], 1) << "a new record";
    EXPECT_EQ(Answer(p, "quit")["ok"], true);
    EXPECT_EQ(p.Wait(), 0);
    // Answer has already checked that each reply was a single JSON line, so a log line on standard
    // output would have failed there. Here the log must have reached the error file.
    EXPECT_GT(std::filesystem::file_size(errors), 0u) << "the damage is logged";
}

TEST_F(Program, AStoreThatCannotBeOpenedAnswersOneErrorAndExits2) {
    DriverProcess p({"--now", "1700000000", "--prefs", dir.File("missing/prefs.sqlite")}, errors);
    ASSERT_TRUE(p.Started());
    // The error comes unasked, before any command, so it is read without sending a line.
    auto line = p.ReadLine();
    ASSERT_TRUE(line.has_value());
    ExpectError(Parse(*line), "start");
    EXPECT_EQ(p.Wait(), 2);
}

TEST_F(Program, BadOptionsAreRefused) {
    for (std::vector<std::string> args :
         {std::vector<std::string>{"--now", "soon"}, std::vector<std::string>{"--now", "nan"},
          std::vector<std::string>{"--now", "1e300"}, std::vector<std::string>{"--now", "inf"},
          std::vector<std::string>{"--tz-offset", "east"}, std::vector<std::string>{"--seed", "-1x"},
          std::vector<std::string>{"--no-such-option"}}) {
        DriverProcess p(args, errors);
        ASSERT_TRUE(p.Started());
        // If an option were wrongly accepted, the program would meet the end of its input and exit
        // with 0. The check below then fails, where an open pipe would leave Wait blocked for
        // good.
        p.CloseInput();
        EXPECT_NE(p.Wait(), 0) << args[0];
    }
}

TEST_F(Program, TheScreenOptionSetsTheScreenSize) {
    // The camera's centre, world point (0, 0), lies at the middle of the screen.
    for (auto [screen, x, y] : {std::tuple{"720x1280", 360.0, 640.0}, std::tuple{"600x1600", 300.0, 800.0}}) {
        // Appended to the usual arguments, so only the screen differs between the two rounds. The
        // expected point is half of each side: 720x1280 gives (360, 640).
        std::vector<std::string> args = Args();
        args.insert(args.end(), {"--screen", screen});
        DriverProcess p(args, errors);
        ASSERT_TRUE(p.Started());
        Json a = Answer(p, "tap-world 0 0");
        EXPECT_DOUBLE_EQ(a.value("x", 0.0), x) << screen << ": " << a.dump();
        EXPECT_DOUBLE_EQ(a.value("y", 0.0), y) << screen << ": " << a.dump();
        p.CloseInput();
        EXPECT_EQ(p.Wait(), 0) << screen;
    }
    // Zero sides, a side of 4097, missing or extra parts, a capital X, signs, exponents, spaces
    // and an empty value are all refused. "0x1280" stands for a width of zero here, not for a
    // hexadecimal number.
    for (const char* screen :
         {"0x1280", "720x0", "4097x1280", "720", "720x", "x1280", "720x1280x2", "720X1280", "+720x1280",
          "720x-1280", "7e2x1280", " 720x1280", "720 x1280", ""}) {
        DriverProcess p({"--screen", screen}, errors);
        ASSERT_TRUE(p.Started());
        p.CloseInput();
        EXPECT_NE(p.Wait(), 0) << "--screen '" << screen << "'";
    }
}

TEST_F(Program, TheOptionsSetTheClockZoneAndSeed) {
    DriverProcess p({"--now", "1700000000.5", "--tz-offset", "-18000", "--seed", "42", "--prefs", prefs},
                    errors);
    ASSERT_TRUE(p.Started());
    Json s = Answer(p, "state");
    // The reported clock is local time, the start plus the zone offset: 1700000000.5 - 18000 =
    // 1699982000.5.
    EXPECT_DOUBLE_EQ(s["now"].get<double>(), kStart + 0.5 - 18000);
    // Today is the start of the local day in seconds: 1699982000 holds 19675 whole days of 86400
    // s, and 19675 * 86400 = 1699920000.
    EXPECT_EQ(s["gameData"]["statistics"]["today"], 1699920000);
    p.CloseInput();
    EXPECT_EQ(p.Wait(), 0);
}

// ---------------------------------------------------------------------------------------------
// Hostile input

TEST_F(InProcess, LinesThatMeanNothingAreRefusedAlikeAndChangeNothing) {
    // Several lines sit just past a limit: 2147483648 is one more than a 32-bit int can hold, and
    // 1e12 is finite but beyond the range the clock accepts.
    const char* lines[] = {
        // One sign at most, decimal only.
        "lives +-1",
        "lives -+1",
        "lives ++1",
        "lives 0x10",
        "lives 1e3",
        "lives 2147483648",
        "coins +-5 win",
        "coins 0x5 win",
        "freelives +-100",
        "freelives 1.5",
        "run 0x10",
        "run 1e",
        "run .",
        "run +-1",
        "clock 0x1p4",
        "clock 1e308",
        "clock -1e308",
        "clock 1e12",
        "clock infinity",
        "step +5",
        "tap 1e300 1e300",
        "tap 0x10 5",
        "tap-world 1 nan",
        "tap-fruit -0",
        "extra-dish +0",
        // Extra words, refused by every command alike.
        "pause junk",
        "resume 42",
        "quit now",
        "state please",
        "back again",
        "load 3",
        "magnet x",
        "revive now",
        "step 1 2",
        "run 1 2",
        "clock 1 2",
        "lives 1 2",
        "freelives 60 s",
        "tap 1 2 3",
        "tap-fruit 0 1",
        "music Music loop forever",
        "click UIHome buttonPlay now",
        // The services' commands read their words the same way.
        "ad-script rewarded fill 0x10",
        "ad-script rewarded fill 1 0.5 now",
        "ad-script banner fail 1e9",
        "analytics-check available +-1",
        "analytics-check available 1 2",
        "ad-display rewarded fail now",
        "events please",
        "remote-url http://127.0.0.1:1/a http://127.0.0.1:1/b",
        "click AdScreen buttonClose now",
        "network on off",
    };
    Ok("step 2");
    const Json before = State();
    for (const char* line : lines) {
        ExpectError(Run(line), line);
        EXPECT_EQ(State(), before) << "after " << line;
    }
    EXPECT_FALSE(d.Finished()) << "quit now did not quit";
    // The words are the same for every command: each refusal of an extra word reads alike.
    EXPECT_EQ(Run("pause junk")["error"], "pause takes no arguments (got \"junk\")");
    EXPECT_EQ(Run("load 3")["error"], "load takes no arguments (got \"3\")");
    // What the protocol allows still reads.
    EXPECT_EQ(Ok("lives -1")["result"], true);
    EXPECT_EQ(Ok("lives +1")["result"], true);
    EXPECT_EQ(Ok("coins +5 win")["result"], true);
    // The 2 frames stepped at the top plus 30 for half a second make 32, which also shows that no
    // refused line ran a frame.
    EXPECT_EQ(Ok("run .5")["frame"], 32);
    // Seconds may have an exponent, although the whole number in "lives 1e3" may not. The half
    // second just run is part of the sum: +0.5 - 1500.
    EXPECT_NEAR(Ok("clock -1.5e3")["now"].get<double>(), before["now"].get<double>() + 0.5 - 1500, 1e-3);
}

TEST_F(InProcess, TheClockStaysFiniteWhateverItIsTold) {
    // A move past 1e11 s from 1970 is refused, so the clock can never be sent to infinity.
    for (int i = 0; i < 3; ++i) ExpectError(Run("clock 1e308"), "clock 1e308");
    // From 1.7e9 the first move reaches 9.17e10, and a second would pass 1e11 and is refused. The
    // answers differ between rounds, so they are not checked here.
    for (int i = 0; i < 5; ++i) Run("clock 90000000000");
    const Json s = State();
    // JSON has no infinity and the library writes it as null, so a clock that had run away would
    // show up as something other than a number.
    ASSERT_TRUE(s["now"].is_number()) << s["now"].dump();
    EXPECT_LE(s["now"].get<double>(), Driver::MAX_CLOCK_SECONDS + 86400);
    EXPECT_TRUE(Ok("clock -90000000000")["now"].is_number()) << "the clock can always be brought back";
}

TEST_F(InProcess, ALineWithANulIsRefusedWholeAndWritesNothing) {
    TempDir dir;
    // This is what the screenshot path below would become if it were cut at its NUL, so a file of
    // this name would betray a partly read line.
    const std::string file = dir.File("a");
    const std::string lines[] = {
        "screenshot " + file + std::string("\0b.png", 6),
        std::string("prefs-set K a\0b", 15),
        std::string("prefs K\0", 8),
        std::string("sound Button\0", 13),
    };
    for (const std::string& line : lines) {
        Json a = Run(line);
        ExpectError(a, "a line with a NUL");
        EXPECT_NE(a["error"].get<std::string>().find("NUL"), std::string::npos);
    }
    EXPECT_FALSE(std::filesystem::exists(file)) << "the path was not cut at the NUL";
    // A value cut at the NUL would have stored "a" under this key.
    EXPECT_TRUE(Ok("prefs K")["value"].is_null());
}

TEST_F(InProcess, APatchNestedTooDeepIsRefusedNotACrash) {
    // The depths run from just over the limit to far beyond it, where a parser that calls itself
    // for each level could exhaust the stack.
    for (std::size_t depth : {std::size_t{100}, std::size_t{5000}, std::size_t{100000}}) {
        const std::string line =
            "patch {\"level\":2,\"x\":" + std::string(depth, '[') + std::string(depth, ']') + "}";
        Json a = Run(line);
        ExpectError(a, "deep patch");
        EXPECT_NE(a["error"].get<std::string>().find("nested deeper than 64"), std::string::npos) << a.dump();
    }
    // The refused patches also set level 2, so a level still at 1 shows that nothing was taken
    // from them.
    EXPECT_EQ(State()["gameData"]["level"], 1);
    Ok(R"(patch {"level":2,"x":[[[[1]]]]})");
    EXPECT_EQ(State()["gameData"]["level"], 2);
}

namespace {

// The store's file damaged as a disk or a careless copy might leave it.
void CutEnd(const std::string& file, std::uintmax_t bytes) {
    // The count is unsigned, so it must not be larger than the file: the subtraction would wrap
    // round to a huge size.
    std::filesystem::resize_file(file, std::filesystem::file_size(file) - bytes);
}
// SQLite numbers its pages from 1, so page 3 begins at byte 8192 when pages are 4096 bytes.
// Opening for both reading and writing keeps the rest of the file, where writing alone would empty
// it.
void ZeroPage(const std::string& file, int page) {
    std::fstream io(file, std::ios::in | std::ios::out | std::ios::binary);
    io.seekp(static_cast<std::streamoff>(page - 1) * 4096);
    const std::string zeros(4096, '\0');
    io.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
}

}  // namespace

TEST_F(Program, ADamagedStoreIsMovedAsideAndThePlayerKeptWhenTheRecordCanStillBeRead) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> damage;
        bool kept;
    };
    // The last field tells whether the player's record can still be read: it survives losing the
    // end of the file or the index page, but not the page that holds the record itself.
    const Case cases[] = {
        {"the last byte cut", [](const std::string& f) { CutEnd(f, 1); }, true},
        {"the last 100 bytes cut", [](const std::string& f) { CutEnd(f, 100); }, true},
        {"the last page cut", [](const std::string& f) { CutEnd(f, 4096); }, true},
        {"the index page zeroed", [](const std::string& f) { ZeroPage(f, 3); }, true},
        {"the record's page zeroed", [](const std::string& f) { ZeroPage(f, 2); }, false},
        {"a one-byte file", [](const std::string& f) { std::ofstream(f, std::ios::trunc) << "x"; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The folder also holds the error log, which is appended to, and the files moved aside.
        // Left in place, those of an earlier case could satisfy this one's checks.
        std::filesystem::remove_all(dir.path);
        std::filesystem::create_directories(dir.path);
        {
            DriverProcess p(Args(), errors);
            EXPECT_EQ(Answer(p, R"(patch {"level":7,"currencies":{"coin":321}})")["ok"], true);
            EXPECT_EQ(Answer(p, "quit")["ok"], true);
            EXPECT_EQ(p.Wait(), 0);
        }
        // The first program has exited by now, so the damage is done to a closed store and is met
        // at the next start.
        c.damage(prefs);
        {
            DriverProcess p(Args(), errors);
            Json s = Answer(p, "state");
            // A record that was read back goes on with level 7, 321 coins and session 2. A lost
            // one starts again with level 1, no coins and session 1.
            EXPECT_EQ(s["gameData"]["level"], c.kept ? 7 : 1);
            EXPECT_EQ(s["gameData"]["currencies"]["coin"], c.kept ? 321 : 0);
            EXPECT_EQ(s["gameData"]["statistics"]["session"], c.kept ? 2 : 1);
            Json q = Answer(p, "quit");
            EXPECT_EQ(q["ok"], true) << q.dump();
            EXPECT_EQ(p.Wait(), 0);
        }
        EXPECT_TRUE(std::filesystem::exists(prefs + ".unreadable-1")) << "the damaged file is kept";
        std::ifstream err(errors);
        const std::string logged((std::istreambuf_iterator<char>(err)), std::istreambuf_iterator<char>());
        EXPECT_NE(logged.find("kept as " + prefs + ".unreadable-1"), std::string::npos) << logged;
        EXPECT_NE(logged.find(c.kept ? "read back into a new one: GameData" : "nothing could be read back"),
                  std::string::npos)
            << logged;
        // The next start finds one sound record: the one the second session saved.
        DriverProcess p(Args(), errors);
        // The second session saved at its quit, so the count is one higher again: 3 if the record
        // was kept, 2 if it was lost.
        Json s = Answer(p, "state");
        EXPECT_EQ(s["gameData"]["level"], c.kept ? 7 : 1);
        EXPECT_EQ(s["gameData"]["statistics"]["session"], c.kept ? 3 : 2);
        p.CloseInput();
        EXPECT_EQ(p.Wait(), 0);
        EXPECT_FALSE(std::filesystem::exists(prefs + ".unreadable-2")) << "the new store is sound";
    }
}

TEST_F(Program, ASecondCopyOnTheSameStoreExits2AndTheFirstGoesOn) {
    DriverProcess first(Args(), errors);
    ASSERT_TRUE(first.Started());
    EXPECT_EQ(Answer(first, R"(patch {"level":5})")["ok"], true);
    DriverProcess second(Args(), errors);
    ASSERT_TRUE(second.Started());
    // The second copy reports the busy store by itself at its start, while the first still holds
    // it open.
    auto line = second.ReadLine();
    ASSERT_TRUE(line.has_value());
    Json a = Parse(*line);
    ExpectError(a, "second copy");
    const std::string error = a.value("error", "");
    EXPECT_NE(error.find(prefs), std::string::npos) << error;
    EXPECT_NE(error.find("another copy of the game has"), std::string::npos) << error;
    EXPECT_EQ(second.Wait(), 2);
    EXPECT_FALSE(std::filesystem::exists(prefs + ".unreadable-1")) << "a busy store is never moved aside";
    EXPECT_EQ(Answer(first, "quit")["ok"], true);
    EXPECT_EQ(first.Wait(), 0);
    // The first copy's quit must still be able to save, so the refused copy has not disturbed its
    // store.
    EXPECT_NE(StoredRecord().value_or("").find(R"("level":5)"), std::string::npos);
}

TEST_F(Program, ASaveThatFailsIsReportedByPauseAndQuitAndRetriedAtTheNextSavePoint) {
    // No file may grow past 64 KiB: a record of 4000 tasks (about 180 KB) cannot be written.
    std::string tasks;
    // The comma goes before each task but the first, which keeps the list valid JSON.
    for (int i = 0; i < 4000; ++i) tasks += std::string(i ? "," : "") + R"({"id":1,"quantity":1})";
    const std::string big = R"(patch {"dailyQuest":{"tasks":[)" + tasks + "]}}";
    {
        // The limit is set in the child process alone, so the test can still write its own files
        // freely.
        DriverProcess p(Args(), errors, {}, rlim_t{64 * 1024});
        ASSERT_TRUE(p.Started());
        EXPECT_EQ(Answer(p, R"(patch {"level":4})")["ok"], true);
        EXPECT_EQ(Answer(p, "pause")["ok"], true) << "a small record fits";
        EXPECT_EQ(Answer(p, "resume")["ok"], true);
        // The patch succeeds because it changes only the record in memory. The size matters first
        // at the pause that follows.
        EXPECT_EQ(Answer(p, big)["ok"], true);
        Json a = Answer(p, "pause");
        ExpectError(a, "pause with a failed save");
        EXPECT_NE(a.value("error", "").find("could not be saved"), std::string::npos) << a.dump();
        EXPECT_EQ(Answer(p, "resume")["ok"], true);
        // An empty list replaces the 4000 tasks instead of merging with them, so the record is
        // small again and the next pause can write it with level 6.
        EXPECT_EQ(Answer(p, R"(patch {"level":6,"dailyQuest":{"tasks":[]}})")["ok"], true);
        EXPECT_EQ(Answer(p, "pause")["ok"], true) << "the next save point tries again";
        EXPECT_EQ(Answer(p, "resume")["ok"], true);
        EXPECT_EQ(Answer(p, big)["ok"], true);
        // A failed save does not stop the quit: the answer reports it, the output ends, and the
        // exit code tells a caller that the record was not written.
        a = Answer(p, "quit");
        ExpectError(a, "quit with a failed save");
        EXPECT_NE(a.value("error", "").find("quit, but the record could not be saved"), std::string::npos)
            << a.dump();
        EXPECT_EQ(p.Rest(), "");
        EXPECT_EQ(p.Wait(), Driver::EXIT_NOT_SAVED);
    }
    // Level 6 was saved at the last pause that succeeded. Finding it here shows that the two
    // oversized saves neither replaced nor damaged the stored record.
    EXPECT_NE(StoredRecord().value_or("").find(R"("level":6)"), std::string::npos)
        << "the last good save stays";
}
