// The driver's connectivity, toast and vibration: --network and `network` decide what the
// operating system is taken to answer, the no-internet cover comes and goes with it over a level
// that keeps its state, the try-again wait, and the `network`, `toast` and `vibrations` fields of
// `state`; in process and through the built program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/driver/Driver.h"
#include "engine/data/Record.h"
#include "tests/app/DriverProcess.h"
#include "tests/common/DriverSession.h"

using engine::Json;
using fruitcup::Driver;
using fruitcup::DriverOptions;
using fruitcup::test::DriverTestOptions;

namespace {

// The answer is fixed before the Driver is built, so it holds from the first frame on: `true`
// shows up in the state as "on" and `false` as "off".
DriverOptions Options(std::optional<bool> network) {
    DriverOptions o = DriverTestOptions(false);
    o.network = network;
    o.consent = "not-required";  // no consent form waits at the start
    return o;
}

// GoogleTest builds a new fixture for every test, so each one starts with its own Driver that is
// online, and a test may end offline or with changed settings without touching the next.
struct NetworkCommands : ::testing::Test {
    Driver d{Options(true)};
    // Leaves "ok" unchecked, for commands that are expected to be refused; Ok below adds that
    // check, and as it is an EXPECT the test carries on after a failure.
    Json Run(const std::string& line) { return Json::parse(d.Execute(line)); }
    Json Ok(const std::string& line) {
        Json a = Run(line);
        EXPECT_EQ(a["ok"], true) << line << " -> " << a.dump();
        return a;
    }
    Json State() { return Ok("state"); }
    // What a player sees of the board, without its running play time.
    static Json Board(const Json& state) {
        Json b = state["board"];
        // Builds an object of copies, so a board kept from an earlier state can be compared whole
        // with a later one. Play time has to stay out, since it would make two otherwise equal
        // boards differ.
        return Json{{"fruits", b["fruits"]},
                    {"orders", b["orders"]},
                    {"queue", b["queue"]},
                    {"pending", b["pending"]}};
    }
    static bool Covered(const Json& state) {
        for (const Json& s : state["screens"])
            if (s == "UINoInternet") return true;
        return false;
    }
};

}  // namespace

TEST_F(NetworkCommands, OnlineByDefaultWithNoCover) {
    EXPECT_EQ(Ok("start-wait ended")["reached"], true) << "the start waits for no network";
    Json s = State();
    EXPECT_EQ(s["network"], (Json{{"answer", "on"}, {"hasInternet", true}, {"tryingAgain", false}}));
    EXPECT_FALSE(Covered(s));
    EXPECT_TRUE(s["toast"].is_null());
    EXPECT_EQ(s["vibrations"], 0);
}

TEST_F(NetworkCommands, GoingOfflineMidLevelCoversTheBoardWhichKeepsItsState) {
    Ok("load");
    Ok("tap-fruit 0");
    Ok("run 2");  // the fruit has landed
    // Taken only once the tapped fruit has landed: with a fruit still in flight the board could
    // change by itself and the comparisons below would prove nothing.
    const Json before = Board(State());
    EXPECT_EQ(Ok("network off")["network"], "off");
    Ok("run 3.1");  // the next check
    Json s = State();
    EXPECT_TRUE(Covered(s)) << s["screens"].dump();
    EXPECT_EQ(s["network"]["hasInternet"], false);
    EXPECT_EQ(Board(s), before);
    // The same command took a fruit before the cover came and does so again at the end, so an
    // unchanged board here is down to the cover.
    Ok("tap-fruit 0");  // the cover takes the touch
    Ok("run 2");
    EXPECT_EQ(Board(State()), before) << "nothing below the cover was pressed";
    Ok("network on");
    Ok("run 3.1");
    s = State();
    EXPECT_FALSE(Covered(s));
    EXPECT_EQ(Board(s), before);
    Ok("tap-fruit 0");
    Ok("run 2");
    // One tap takes exactly one fruit. The size is unsigned, so `before` must hold at least one
    // fruit or the subtraction would wrap round.
    EXPECT_EQ(State()["board"]["fruits"].size(), before["fruits"].size() - 1) << "play goes on";
}

TEST_F(NetworkCommands, TryAgainWaitsWithTheSpinnerAndPulses) {
    Ok("network off");
    Ok("run 3.1");
    // Each `state` reports the pulses since the one before it, so this read sets the count to zero
    // and the 1 expected below belongs to the button press alone.
    State();  // forgets earlier vibrations
    Json a = Ok("click UINoInternet buttonTryAgain");
    EXPECT_EQ(a["clicked"], true);
    Json s = State();
    EXPECT_EQ(s["network"]["tryingAgain"], true);
    EXPECT_EQ(s["vibrations"], 1) << "a button press asks for a pulse";
    // Uses Run because only "clicked" matters here; it must be present as a boolean, or the
    // conversion throws.
    EXPECT_FALSE(Run("click UINoInternet buttonTryAgain")["clicked"]) << "the button is gone during the wait";
    // Long enough for the wait to end. The network is still off, so the cover stays and its button
    // can be pressed a second time.
    Ok("run 6.1");
    EXPECT_EQ(State()["network"]["tryingAgain"], false);
    Ok(R"(patch {"settings":{"vibrate":false}})");
    EXPECT_EQ(Ok("click UINoInternet buttonTryAgain")["clicked"], true);
    // The read after the wait already cleared the count, so 0 speaks for the second press only,
    // which did click.
    EXPECT_EQ(State()["vibrations"], 0) << "the switch is off";
}

TEST_F(NetworkCommands, TheToastOnScreenIsInTheState) {
    // A spend that the balance does not cover, which raises the toast instead.
    Ok("coins -5 revive");
    Ok("run 0.3");
    Json s = State();
    EXPECT_EQ(s["toasts"], (Json{"Not enough coin"}));
    ASSERT_TRUE(s["toast"].is_object()) << s.dump();
    EXPECT_EQ(s["toast"]["message"], "Not enough coin");
    EXPECT_EQ(s["toast"]["alpha"], 1.0);
    // With the 0.3 above this makes 1.6 seconds since the command, by which time the toast has
    // gone and the field is null again.
    Ok("run 1.3");
    EXPECT_TRUE(State()["toast"].is_null());
}

TEST_F(NetworkCommands, BadArgumentsAreRefusedAndChangeNothing) {
    // No argument, an unknown word, one word too many and the wrong case: the command wants
    // exactly one known word in lower case.
    for (const char* line : {"network", "network maybe", "network on off", "network ON"}) {
        Json a = Run(line);
        EXPECT_EQ(a["ok"], false) << line;
        EXPECT_TRUE(a["error"].is_string()) << line;
    }
    EXPECT_EQ(State()["network"]["answer"], "on");
    // Extra spaces between and after the words are accepted. This comes after the check for "on"
    // because it does change the answer.
    EXPECT_EQ(Ok("network  system ")["network"], "system");
}

TEST(NetworkCommandsOffline, StartingOfflineHoldsTheLoadingBarBeforeItsLastStopUnderTheCoverUntilOnline) {
    // A plain TEST with its own Driver, since the fixture's one starts online.
    Driver d{Options(false)};
    auto state = [&] { return Json::parse(d.Execute("state")); };
    Json s = state();
    EXPECT_EQ(s["screens"], Json::array()) << "nothing before the first frame";
    EXPECT_EQ(s["network"]["answer"], "off");
    // The three service tasks and their bar stops, then the connectivity task finds no network.
    d.Execute("run 3");
    s = state();
    EXPECT_EQ(s["screens"], (Json{"UILoading", "UINoInternet"})) << "the cover over the loading screen";
    EXPECT_EQ(s["network"]["hasInternet"], false);
    EXPECT_EQ(s["startUp"]["loading"], 0.75) << "held at the stop before the last task";
    d.Execute("run 20");
    s = state();
    EXPECT_EQ(s["screens"], (Json{"UILoading", "UINoInternet"})) << "no timeout";
    EXPECT_EQ(s["startUp"]["loading"], 0.75);
    EXPECT_EQ(s["startUp"]["started"], false);
    d.Execute("network on");
    // Time for a check to find the network, yet short enough that the loading screen is still the
    // first one listed.
    d.Execute("run 3.05");
    s = state();
    EXPECT_EQ(s["network"]["hasInternet"], true);
    // The size is tested first so that an empty list fails the expectation instead of being
    // indexed.
    EXPECT_EQ(s["screens"].size() > 0 && s["screens"][0] == "UILoading", true) << s["screens"].dump();
    for (const Json& screen : s["screens"]) EXPECT_NE(screen, "UINoInternet") << "the cover went";
    // Only compared as greater, because the bar is on the move at this moment and has no settled
    // value.
    EXPECT_GT(s["startUp"]["loading"].get<double>(), 0.75) << "the bar goes on";
    EXPECT_EQ(Json::parse(d.Execute("start-wait ended"))["reached"], true) << "and the start after it";
    s = state();
    EXPECT_EQ(s["screens"], (Json{"UIGamePlay", "UIGuide"})) << "a new player's level 1 and its tutorial";
    EXPECT_FALSE(s["board"]["fruits"].empty());
}

TEST(NetworkCommandsProgram, TheNetworkOptionSetsTheAnswer) {
    struct Case {
        std::vector<std::string> args;
        const char* answer;
        bool covered;
    };
    const Case cases[] = {
        {{}, "on", false},
        {{"--network", "on"}, "on", false},
        {{"--network", "off"}, "off", true},
        {{"--network", "system"}, "system", false},  // the popup only comes at a report of offline
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"--now", "1700000000", "--tz-offset", "0", "--consent", "not-required"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        DriverProcess p(args, "");
        ASSERT_TRUE(p.Started());
        // The network is asked from the loading screen's last task on: its bar stops at 0.75.
        ASSERT_TRUE(p.Send("run 3").has_value());
        auto line = p.Send("state");
        ASSERT_TRUE(line.has_value());
        Json s = Json::parse(*line);
        EXPECT_EQ(s["network"]["answer"], c.answer);
        // With "system" the machine running the test decides, so neither the connection nor the
        // cover can be foretold and just the answer's name is checked.
        if (std::string(c.answer) != "system") {
            EXPECT_EQ(s["network"]["hasInternet"], !c.covered);
            // Compares two booleans: offline the screens must be exactly this pair, online they
            // must be anything else. The brackets round the Json keep the macro from splitting at
            // its comma.
            EXPECT_EQ(s["screens"] == (Json{"UILoading", "UINoInternet"}), c.covered) << s["screens"].dump();
        }
        p.CloseInput();
        EXPECT_EQ(p.Wait(), 0);
    }
    DriverProcess bad({"--network", "sometimes"}, "");
    ASSERT_TRUE(bad.Started());
    // If the option were wrongly accepted, the end of input would make the program exit with 0, as
    // in the cases above, so the test would fail rather than hang.
    bad.CloseInput();
    EXPECT_NE(bad.Wait(), 0);
}
