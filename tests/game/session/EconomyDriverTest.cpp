// The driver's economy and audio commands and the state fields they add.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/driver/Driver.h"
#include "engine/audio/HeadlessAudioBackend.h"
#include "engine/data/Template.h"

#include "tests/common/ResourceRoot.h"

using engine::Json;
using fruitcup::Driver;

namespace {

// The fixture starts the driver's clock half a second past this second, so the first frames stay
// inside it and the stamps can be compared exactly.
constexpr int kNow = 1700000000;

// Talks to the driver as a script does, one command line in and one JSON answer out. The members
// are destroyed in reverse order, so the sound backend goes last.
struct EconomyDriverTest : ::testing::Test {
    engine::HeadlessAudioBackend backend;  // outlives the driver's game
    engine::ScopedAudioBackend use{backend};
    fruitcup::test::ResourceRoot root{FRUITCUP_TEST_DATA_DIR};
    std::unique_ptr<Driver> driver;

    EconomyDriverTest() {
        fruitcup::DriverOptions options;
        options.now = kNow + 0.5;
        options.tzOffset = 0;
        options.dataDir = FRUITCUP_TEST_DATA_DIR;
        options.bare = true;  // the economy needs only the session and the services
        driver = std::make_unique<Driver>(options);
    }
    ~EconomyDriverTest() override { driver.reset(); }
    Json Run(const std::string& line) { return Json::parse(driver->Execute(line)); }
    // Asking for the state also empties its lists of toasts and sounds, so each call reports just
    // what came since the one before.
    Json State() { return Run("state"); }
};

}  // namespace

TEST_F(EconomyDriverTest, BadArgumentsAreRefusedAndChangeNothing) {
    ASSERT_TRUE(driver->Ok()) << driver->Error();
    // The lines cover missing, non-numeric, fractional, too large and surplus arguments. A name
    // made of spaces alone counts as missing.
    for (const char* line : {"lives", "lives x", "lives 1.5", "lives 99999999999", "lives 1 2", "coins",
                             "coins 5", "coins x win", "coins 5.5 win", "freelives", "freelives soon",
                             "freelives 1e3", "sound", "sound   ", "music", "music Music twice"}) {
        Json a = Run(line);
        EXPECT_EQ(a["ok"], false) << line;
        EXPECT_FALSE(a.value("error", std::string()).empty()) << line;
    }
    // These are a new player's values, so no refused line was carried out in part.
    Json s = State();
    EXPECT_EQ(s["gameData"]["currencies"]["lives"], 5);
    EXPECT_EQ(s["gameData"]["currencies"]["coin"], 0);
    EXPECT_EQ(s["gameData"]["currencies"]["freeLiveTime"], 0);
}

TEST_F(EconomyDriverTest, LivesAndCoinsAnswerWhatTheOperationReturned) {
    ASSERT_TRUE(driver->Ok()) << driver->Error();
    struct Case {
        const char* line;
        bool result;
    };
    // The order matters, because each line works on what the one before left: lives go 5, 4,
    // refused, 5, and coins go 30, refused, 0, 0.
    const Case cases[] = {{"lives -1", true},          {"lives -9", false},
                          {"lives +1", true},          {"coins 30 win", true},
                          {"coins -31 revive", false}, {"coins -30 getLives", true},
                          {"coins 0 dailyQuest", true}};
    for (const Case& c : cases) {
        // `ok` says the command was understood and `result` whether the game accepted the change,
        // so a refused spend still answers `ok` true.
        Json a = Run(c.line);
        EXPECT_EQ(a, (Json{{"ok", true}, {"result", c.result}})) << c.line;
    }
    Json s = State();
    EXPECT_EQ(s["gameData"]["currencies"]["lives"], 5);
    EXPECT_EQ(s["gameData"]["currencies"]["coin"], 0);
}

TEST_F(EconomyDriverTest, APatchedRecordOwedTwoLivesGetsThemAtTheNextFrame) {
    ASSERT_TRUE(driver->Ok()) << driver->Error();
    // 1000 s hold two whole periods of 360 s, so 2 lives become 4, and the 280 s left over are
    // dropped.
    ASSERT_EQ(Run("patch {\"currencies\":{\"lives\":2,\"cooldownTime\":" + std::to_string(kNow - 1000) +
                  "}}")["ok"],
              true);
    Run("step 1");
    Json c = State()["gameData"]["currencies"];
    EXPECT_EQ(c["lives"], 4);
    EXPECT_EQ(c["cooldownTime"], kNow) << "the next period starts at that frame";
    // `clock` only moves the time; the life is paid by the frame that `step` runs. At 359 s the
    // period is still one second short.
    Run("clock 359");
    Run("step 1");
    EXPECT_EQ(State()["gameData"]["currencies"]["lives"], 4);
    Run("clock 1");
    Run("step 1");
    EXPECT_EQ(State()["gameData"]["currencies"]["lives"], 5);
}

TEST_F(EconomyDriverTest, ToastsAndSoundsAreReportedOnceEachInOrder) {
    ASSERT_TRUE(driver->Ok()) << driver->Error();
    Run("run 1");  // past the spacing of every sound, which counts from the start of the run
    // Discards whatever the start-up showed or played, so that the lists read below come from the
    // commands alone.
    State();
    // A new player has no coins, so this spend is refused, which brings both the toast and the
    // sound named Toast.
    Run("coins -5 revive");
    Run("sound Button");
    Run("sound Button");  // held back: Button's spacing is 0.1 s
    Run("sound Pickup");
    EXPECT_EQ(Run("sound Nope"), (Json{{"ok", true}, {"known", false}}));
    Json s = State();
    EXPECT_EQ(s["toasts"], Json::array({"Not enough coin"}));
    EXPECT_EQ(s["sounds"], Json::array({"Toast", "Button", "Pickup"}));
    s = State();
    EXPECT_EQ(s["toasts"], Json::array());
    EXPECT_EQ(s["sounds"], Json::array());
}

TEST_F(EconomyDriverTest, TheMusicAndTheMutesFollowThePlayersSwitches) {
    ASSERT_TRUE(driver->Ok()) << driver->Error();
    Json s = State();
    EXPECT_EQ(s["music"]["clip"], nullptr);
    Run("step 1");  // the first frame applies the switches: a new player has music off, sound on
    s = State();
    EXPECT_EQ(s["music"]["muted"], true);
    EXPECT_EQ(s["soundMuted"], false);
    EXPECT_EQ(Run("music Music"), (Json{{"ok", true}, {"known", true}}));
    EXPECT_EQ(Run("music Nope"), (Json{{"ok", true}, {"known", false}}));
    Run("run 3");
    // The clip is still Music, so the unknown name did not replace it, and choosing a clip left
    // the mute alone.
    s = State();
    EXPECT_EQ(s["music"], (Json{{"clip", "Music"}, {"volume", 0.5}, {"muted", true}}));
}

TEST_F(EconomyDriverTest, FreeLivesAnswerWhenTheyEnd) {
    ASSERT_TRUE(driver->Ok()) << driver->Error();
    EXPECT_EQ(Run("freelives 100"), (Json{{"ok", true}, {"freeLiveTime", kNow + 100}}));
    // The clock now stands at kNow + 101.5, past the end at kNow + 100, but the field is cleared
    // only when a frame runs.
    Run("clock 101");
    Run("step 1");
    EXPECT_EQ(State()["gameData"]["currencies"]["freeLiveTime"], 0) << "ended and cleared at the next frame";
}
