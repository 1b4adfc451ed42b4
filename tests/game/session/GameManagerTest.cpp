// The session controller before any screen exists: creation, the frame tick, and when the
// record reaches the store.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/data/PrefStore.h"
#include "engine/data/Record.h"
#include "engine/data/Template.h"
#include "game/board/LevelManager.h"
#include "game/config/GameConfig.h"
#include "game/device/Vibration.h"
#include "game/services/Analytics.h"
#include "game/session/GameManager.h"
#include "game/session/MainScene.h"
#include "game/ui/UIButton.h"
#include "tests/common/LogLines.h"
#include "tests/common/ServicesReady.h"
#include "tests/common/TestWorld.h"

using fruitcup::GameData;
using fruitcup::GameManager;
using fruitcup::test::TestWorld;

namespace {

/// A memory store that counts the writes of each key.
class CountingStore final : public engine::PrefStore {
  public:
    std::optional<std::string> GetString(std::string_view key) override { return inner_.GetString(key); }
    // The count goes up before the refusal check, so a refused write still counts as an attempt
    // although nothing reaches inner_.
    bool SetString(std::string_view key, std::string_view value) override {
        if (key == GameData::kStoreKey) ++recordWrites;
        if (refuse) return false;
        return inner_.SetString(key, value);
    }
    bool DeleteKey(std::string_view key) override { return inner_.DeleteKey(key); }
    int recordWrites = 0;
    bool refuse = false;  // every write fails, as on a damaged or full disk

  private:
    engine::MemoryPrefStore inner_;
};

// The store is declared before the world, so it is destroyed after it. The engine holds a plain
// pointer to the store, and this order keeps that pointer valid while the world is torn down.
struct GameManagerTest : ::testing::Test {
    CountingStore store;
    TestWorld w;
    // The preferences are set before any test body runs, because the controller loads its record
    // when it is created. A test may therefore call GameManager::Instance() as its first step and
    // still read from this store.
    GameManagerTest() {
        w.clock.Set(1700000000.0);
        w.engine.SetPrefs(&store);
    }
    // A visible marker instead of an empty string keeps "no record was written" apart from "an
    // empty record was written".
    std::string Stored() { return store.GetString(GameData::kStoreKey).value_or("<absent>"); }
};

constexpr float kStep = 1.0f / 60.0f;

}  // namespace

TEST_F(GameManagerTest, CreationSetsTheFrameRateAndScreenSleepAndLoadsTheRecord) {
    // These two checks make sure the values differ beforehand; otherwise the later comparisons
    // would pass even if creation set nothing.
    ASSERT_NE(w.engine.platform.targetFrameRate, 60);
    ASSERT_NE(w.engine.platform.sleepTimeout, engine::kSleepNever);
    GameData stored;
    stored.level = 12;
    stored.statistics.session = 4;
    stored.statistics.userState = 1;
    store.SetString(GameData::kStoreKey, engine::ToJson(stored));
    // Seeding the record went through the counting store and counted as one write. Without this
    // reset the final check would see 1 instead of 0.
    store.recordWrites = 0;

    engine::Object* root = fruitcup::BuildMainScene(w.engine);
    GameManager* gm = root->GetComponent<GameManager>();
    ASSERT_NE(gm, nullptr);
    EXPECT_EQ(&GameManager::Instance(), gm);
    EXPECT_EQ(w.engine.platform.targetFrameRate, 60);
    EXPECT_EQ(w.engine.platform.sleepTimeout, engine::kSleepNever);
    EXPECT_EQ(gm->gameData().level, 12) << "loaded at creation, before any frame";
    // Loading raises the session number from the stored 4 to 5. The rise stays in memory until the
    // next save, which is why the write count is still 0.
    EXPECT_EQ(gm->gameData().statistics.session, 5);
    EXPECT_EQ(gm->gameData().statistics.userState, 1);
    EXPECT_EQ(store.recordWrites, 0) << "loading does not write the record";
}

TEST_F(GameManagerTest, EachFrameInvokesOnUpdateEventOnceAndThenAddsTheScaledFrameTime) {
    GameManager& gm = GameManager::Instance();
    std::vector<float> seen;  // timePlay as the event sees it
    // The callback copies timePlay at the moment the event fires, so the order within a frame can
    // be read from the values: an event fired after the addition would make seen[0] a half step
    // instead of 0.
    auto sub = gm.onUpdateEvent.Subscribe([&] { seen.push_back(gm.gameData().statistics.timePlay); });
    w.time().timeScale = 0.5f;
    w.Frames(120);
    ASSERT_EQ(seen.size(), 120u);
    EXPECT_FLOAT_EQ(seen[0], 0.0f) << "the event comes first in the frame";
    EXPECT_NEAR(seen[1], 0.5f * kStep, 1e-6);
    // 120 frames of 1/60 s at half scale add up to 120 * 0.5 / 60 = 1.0. The tolerance covers the
    // rounding of 120 float additions.
    EXPECT_NEAR(gm.gameData().statistics.timePlay, 1.0f, 1e-4);

    w.time().timeScale = 0.0f;  // frozen game time adds nothing
    w.Frames(30);
    EXPECT_NEAR(gm.gameData().statistics.timePlay, 1.0f, 1e-4);
    // 120 earlier frames plus 30 frozen ones: a time scale of zero stops the played time but not
    // the event.
    EXPECT_EQ(seen.size(), 150u);

    sub.Unsubscribe();
    w.Frames(5);
    EXPECT_EQ(seen.size(), 150u);
}

TEST_F(GameManagerTest, TheRecordIsSavedOnPauseAndQuitOnly) {
    GameManager& gm = GameManager::Instance();
    w.Frames(600);
    gm.gameData().currencies.coin = 99;
    gm.gameData().level = 3;
    w.Frames(60);
    EXPECT_EQ(store.recordWrites, 0) << "frames and changes write nothing";
    EXPECT_EQ(Stored(), "<absent>");

    w.engine.SetPaused(true);
    EXPECT_EQ(store.recordWrites, 1);
    // No frame runs between the save and this comparison, so the live record, played time
    // included, still serialises to the same text.
    EXPECT_EQ(Stored(), engine::ToJson(gm.gameData()));
    const std::string atPause = Stored();

    w.engine.SetPaused(false);
    EXPECT_EQ(store.recordWrites, 1) << "coming back writes nothing";
    // Changed after the save on pause, so the store must keep the old text through the next 60
    // frames; only the quit below carries the 5 into it.
    gm.gameData().currencies.coin = 5;
    w.Frames(60);
    EXPECT_EQ(Stored(), atPause);

    w.engine.Quit();
    EXPECT_EQ(store.recordWrites, 2);
    GameData back;
    ASSERT_TRUE(engine::FromJson(Stored(), back).Clean());
    EXPECT_EQ(back.currencies.coin, 5);
    EXPECT_EQ(back.level, 3);
    EXPECT_EQ(GameManager::TryInstance(), nullptr) << "quitting clears the instance";
}

TEST_F(GameManagerTest, ARecordSavedOnPauseIsWhatTheNextSessionLoads) {
    {
        // The reference lives in its own block because clearing the scene destroys the controller
        // it refers to.
        GameManager& gm = GameManager::Instance();
        gm.gameData().level = 8;
        w.Frames(10);
        w.engine.SetPaused(true);
        gm.gameData().level = 9;  // after the save: lost when the app is killed in the background
    }
    w.scene().Clear();  // killed in the background: nothing more is saved
    EXPECT_EQ(GameManager::TryInstance(), nullptr);
    const std::string saved = Stored();
    // The next session: a fresh engine on the same store.
    TestWorld next;
    // The fixture prepares only its own world, so this one needs its clock and store set by hand,
    // and before Instance() creates the controller that loads from them.
    next.clock.Set(1700000000.0 + 3600);
    next.engine.SetPrefs(&store);
    GameManager& again = GameManager::Instance();
    // Shows that the instance belongs to the new world and is not a survivor of the cleared scene.
    EXPECT_NE(&again.Owner().GetScene(), &w.scene());
    EXPECT_EQ(again.gameData().level, 8);
    // The first session saved its number as 1, and this load raises it to 2. The store still holds
    // 1, as the unchanged text below confirms.
    EXPECT_EQ(again.gameData().statistics.session, 2);
    EXPECT_EQ(again.gameData().statistics.userState, 1);
    EXPECT_EQ(Stored(), saved);
}

TEST_F(GameManagerTest, ADuplicateControllerNeverWritesTheRecord) {
    GameManager& gm = GameManager::Instance();
    gm.gameData().level = 20;
    w.scene().CreateObject("Second GameManager")->AddComponent<GameManager>();
    // The duplicate is on its way out; the app goes to the background before the frame ends.
    w.engine.SetPaused(true);
    GameData back;
    ASSERT_TRUE(engine::FromJson(Stored(), back).Clean());
    EXPECT_EQ(back.level, 20) << "the duplicate's blank record replaced the player's";
    // Two controllers exist when the pause arrives, yet one write is counted. Checking the level
    // alone would miss a duplicate that wrote first and was then overwritten.
    EXPECT_EQ(store.recordWrites, 1);
    w.engine.SetPaused(false);
    // One full frame lets the duplicate's removal finish, so the quit below tests the save with
    // the first controller alone.
    w.Frames(1);
    EXPECT_EQ(&GameManager::Instance(), &gm);
    w.engine.Quit();
    ASSERT_TRUE(engine::FromJson(Stored(), back).Clean());
    EXPECT_EQ(back.level, 20);
}

TEST_F(GameManagerTest, AButtonPressPulsesOnlyWhileTheVibrationSwitchIsOn) {
    GameManager& gm = GameManager::Instance();
    w.Frames(1);  // the first frame prepares the vibrator
    // The request count is static and may already include pulses from earlier tests, so the checks
    // compare against this starting value rather than zero.
    const std::uint64_t before = fruitcup::Vibration::Requested();
    fruitcup::UIFeedback::Vibrate();  // what every UIButton and UIToggle press calls
    EXPECT_EQ(fruitcup::Vibration::Requested(), before + 1);
    gm.gameData().settings.vibrate = false;
    fruitcup::UIFeedback::Vibrate();
    gm.Vibrate();
    EXPECT_EQ(fruitcup::Vibration::Requested(), before + 1) << "the switch is off: no pulse is asked for";
    // The object goes away during the following frame, not at this call, hence the single frame
    // before the hook is tried again. The gm reference must not be used after that.
    w.scene().Destroy(&gm.Owner());
    w.Frames(1);
    fruitcup::UIFeedback::Vibrate();  // with the session gone the hook does nothing
    EXPECT_EQ(fruitcup::Vibration::Requested(), before + 1);
}

namespace {

/// Puts back the configuration in use when a test ends.
struct KeepConfig {
    fruitcup::GameConfig saved = fruitcup::GameConfig::Current();
    // Being a destructor, this also runs when a failed ASSERT leaves the test early, so a changed
    // configuration does not leak into the next test.
    ~KeepConfig() { fruitcup::GameConfig::SetCurrent(saved); }
};

/// The levels started so far, from the reported "level_start" events.
std::vector<std::int64_t> LevelStarts() {
    // Levels are kept in the order reported, repeats included, so a replay of level 2 reads as {2,
    // 2}. A "level_start" event without a "level" parameter is skipped, and a level of another
    // type would make std::get throw.
    std::vector<std::int64_t> levels;
    for (const fruitcup::AnalyticsEvent& e : fruitcup::Analytics::Recorded())
        if (e.name == "level_start")
            if (const fruitcup::AnalyticsParameter* p = e.Find("level"))
                levels.push_back(std::get<std::int64_t>(p->value));
    return levels;
}

}  // namespace

TEST_F(GameManagerTest, ReplayLevelStartsTheLevelAgainAndTurnsTheReplayOff) {
    KeepConfig keep;
    fruitcup::DataReport data = fruitcup::LoadDesignerData(FRUITCUP_TEST_DATA_DIR);
    ASSERT_TRUE(data.Ok()) << data.Text();
    fruitcup::BuildMainScene(w.engine);
    GameManager& gm = GameManager::Instance();
    int shown = 0;
    gm.levelSeams.showGamePlay = [&shown] { ++shown; };
    ASSERT_TRUE(fruitcup::test::RunUntilServicesStarted(w.backend));  // events pass the gate
    // Cleared only after the services have started and just before the first load, so
    // LevelStarts() sees nothing but this test's two starts.
    fruitcup::Analytics::Clear();
    gm.gameData().level = 2;
    ASSERT_TRUE(gm.LoadLevel());
    fruitcup::LevelManager& board = fruitcup::LevelManager::Instance();
    const std::size_t dealt = board.Fruits().size();
    ASSERT_GT(dealt, 0u);
    w.Run(2.0);  // the deal settles; the level is under way
    ASSERT_GT(board.TimePlay(), 1.0f);
    // Set by hand so that the false expected after the replay is a real change and not a leftover
    // default.
    gm.Replayable = true;

    ASSERT_TRUE(gm.ReplayLevel());
    EXPECT_FALSE(gm.Replayable);
    EXPECT_EQ(LevelStarts(), (std::vector<std::int64_t>{2, 2})) << "the same level, reported again";
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(board.Fruits().size(), dealt) << "a fresh deal";
    EXPECT_LT(board.TimePlay(), 0.1f) << "the level's clock starts again";
    EXPECT_TRUE(board.HasEndEvent());
    EXPECT_EQ(gm.gameData().level, 2);

    // The level's end makes the replay possible again.
    gm.OnEndEvent(false);
    EXPECT_TRUE(gm.Replayable);
}

TEST_F(GameManagerTest, ALevelStartHandsTheBoardTheShufflesGatheringPointOnceTheGameplayScreenShows) {
    KeepConfig keep;
    ASSERT_TRUE(fruitcup::LoadDesignerData(FRUITCUP_TEST_DATA_DIR).Ok());
    GameManager& gm = *fruitcup::BuildMainScene(w.engine)->GetComponent<GameManager>();
    fruitcup::LevelManager& board = fruitcup::LevelManager::Instance();
    engine::Object* own = board.respawnPoint.Get();
    ASSERT_NE(own, nullptr) << "the scene's own point";
    engine::Object* button = w.scene().CreateObject("Shuffle button");
    struct Case {
        const char* what;
        engine::Object* given;  // what the seam answers
        engine::Object* expected;
    };
    // The order of the cases matters: the second expects the button only because the first put it
    // on the board. Run alone, it would find the scene's own point.
    const Case cases[] = {
        {"the screen's point", button, button},
        {"none keeps the point the board has", nullptr, button},
    };
    std::vector<std::string> steps;
    gm.levelSeams.showGamePlay = [&steps] { steps.push_back("show"); };
    gm.gameData().level = 4;
    for (const Case& c : cases) {
        steps.clear();
        gm.levelSeams.shuffleGatheringPoint = [&steps, &c] {
            steps.push_back("point");
            return c.given;
        };
        ASSERT_TRUE(gm.LoadLevel()) << c.what;
        EXPECT_EQ(board.respawnPoint.Get(), c.expected) << c.what;
        // The screen is shown before the seam is asked, so a point that belongs to the gameplay
        // screen can exist by then. Each pass clears the list, so exactly one call of each is
        // proved.
        EXPECT_EQ(steps, (std::vector<std::string>{"show", "point"})) << c.what;
    }
    gm.levelSeams.shuffleGatheringPoint = nullptr;
    // The board still holds the button from the cases above, so its own point is put back before
    // the load without a seam.
    board.respawnPoint = own;
    ASSERT_TRUE(gm.LoadLevel());
    EXPECT_EQ(board.respawnPoint.Get(), own) << "without the seam the board keeps its own point";
}

TEST_F(GameManagerTest, AReplayThatCannotStartLeavesTheReplayOn) {
    KeepConfig keep;
    fruitcup::DataReport data = fruitcup::LoadDesignerData(FRUITCUP_TEST_DATA_DIR);
    ASSERT_TRUE(data.Ok()) << data.Text();
    // A level with more orders than the board has slots for.
    engine::Json config =
        engine::Json::parse(engine::Resources::ReadText("config/GameConfig.json").value_or("{}"));
    config["levelBases"] = engine::Json::array({{{"orderNumber", 1000}, {"colorNumber", 3}}});
    config["loopRange"] = {{"x", 0}, {"y", 1}};
    fruitcup::GameConfig impossible;
    // The altered configuration must read without complaint, so that the replay fails because of
    // the level itself and not because of a malformed file.
    ASSERT_TRUE(fruitcup::GameConfig::Read(config.dump(), impossible).Clean());
    fruitcup::GameConfig::SetCurrent(impossible);
    fruitcup::BuildMainScene(w.engine);
    GameManager& gm = GameManager::Instance();
    int shown = 0;
    gm.levelSeams.showGamePlay = [&shown] { ++shown; };
    fruitcup::Analytics::Clear();
    gm.Replayable = true;

    fruitcup::test::LogLines quiet;
    EXPECT_FALSE(gm.ReplayLevel());
    quiet.Stop();
    EXPECT_TRUE(gm.Replayable);
    EXPECT_TRUE(LevelStarts().empty());
    // The failed start stops before the gameplay screen is shown, so the player is not left on a
    // screen without a level.
    EXPECT_EQ(shown, 0);
}

TEST_F(GameManagerTest, ASaveTheStoreRefusesIsReportedAndTheNextSavePointTriesAgain) {
    fruitcup::test::LogLines log(engine::LogLevel::Error);
    const std::vector<std::string>& errors = log.lines;
    GameManager& gm = GameManager::Instance();
    gm.gameData().level = 6;
    store.refuse = true;
    w.engine.SetPaused(true);
    // SaveCount() counts attempts, refused ones included: 1 here and 2 after the retry. Only
    // LastSaveOk() tells whether the record was stored.
    EXPECT_EQ(gm.SaveCount(), 1u);
    EXPECT_FALSE(gm.LastSaveOk()) << "a refused write is never reported as saved";
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("saving GameData failed"), std::string::npos) << errors[0];
    EXPECT_EQ(Stored(), "<absent>");

    store.refuse = false;
    w.engine.SetPaused(false);
    w.engine.SetPaused(true);  // the next save point
    log.Stop();
    EXPECT_EQ(gm.SaveCount(), 2u);
    EXPECT_TRUE(gm.LastSaveOk());
    GameData back;
    ASSERT_TRUE(engine::FromJson(Stored(), back).Clean());
    EXPECT_EQ(back.level, 6);
}

TEST_F(GameManagerTest, WinningTheLastLevelThereIsPlaysItAgainRatherThanWrapping) {
    GameManager& gm = GameManager::Instance();
    // The largest 32-bit signed value; adding one would overflow, so a win must leave the level as
    // it is.
    gm.gameData().level = 2147483647;
    gm.OnEndEvent(true);
    EXPECT_EQ(gm.gameData().level, 2147483647);
    // An ordinary win still moves on by one, from 41 to 42, so the limit above does not block
    // normal progress.
    gm.gameData().level = 41;
    gm.OnEndEvent(true);
    EXPECT_EQ(gm.gameData().level, 42);
}
