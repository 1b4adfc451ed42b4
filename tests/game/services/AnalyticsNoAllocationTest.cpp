// Reporting the events of a level's end allocates nothing once warm: the event's parameters are
// held inside it, its names and texts are short, and both sinks (memory and the event file's ring)
// take it into slots made beforehand. The level's end through the session, and the second after
// it, allocate nothing either.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <variant>

#include "app/driver/Driver.h"
#include "game/board/LevelManager.h"
#include "game/services/Analytics.h"
#include "game/session/GameManager.h"
#include "sdk/analytics/EventLog.h"
#include "tests/common/AllocationCounter.h"
#include "tests/common/TempDir.h"

namespace fruitcup::test {
namespace {

struct AnalyticsNoAllocation : ::testing::Test {
    Driver d{DriverOptions{
        .now = 1700000000.0, .tzOffset = 0, .seed = 7, .dataDir = FRUITCUP_TEST_DATA_DIR, .bare = true}};
    // A folder of its own: the cases of this program run side by side as separate processes.
    TempDir dir;
    std::string file = dir.File("events.jsonl");

    ~AnalyticsNoAllocation() override { sdk::EventLog::Instance().SetFile(""); }
    void SetUp() override {
        ASSERT_TRUE(d.Ok()) << d.Error();
        d.Execute("step 5");
        d.Execute("patch {\"level\":10}");
        ASSERT_NE(d.Execute("load").find("\"ok\":true"), std::string::npos);
        d.Backend().RunFrames(2);
    }
};

TEST_F(AnalyticsNoAllocation, ReportingTheLevelEventsAllocatesNothing) {
    struct Case {
        const char* what;
        const char* name;
        std::function<void()> report;
    };
    const Case cases[] = {
        {"level start", "level_start", [] { Analytics::LevelStart(10, 0); }},
        {"level won", "level_end", [] { Analytics::LevelEnd(10, true, 0, 61.25); }},
        {"level lost", "level_end", [] { Analytics::LevelEnd(10, false, 0, 12.5); }},
        {"coins spent", "resource_sink",
         [] { Analytics::ResourceChange(-1, 0, 10, "coin", 100, 250, "revive"); }},
        {"lives gained", "resource_source",
         [] { Analytics::ResourceChange(1, 0, 10, "live", 1, 5, "refill"); }},
    };
    for (const bool toFile : {false, true}) {
        sdk::EventLog::Instance().SetFile(toFile ? file : "");
        // Warm-up: the log's and the writer's first slots, and the writer's own line buffer (the
        // count sees the writer thread's allocations too): a few rounds in one batch, then written
        // out, so that no later batch needs a bigger buffer.
        for (int round = 0; round < 3; ++round)
            for (const Case& c : cases) c.report();
        ASSERT_TRUE(sdk::EventLog::Instance().Flush());
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (toFile ? ", with the event file" : ", memory only"));
            const std::size_t before = Analytics::Recorded().size();
            EXPECT_EQ(AllocationsIn(c.report), 0u);
            ASSERT_EQ(Analytics::Recorded().size(), before + 1) << "the event really was recorded";
            EXPECT_EQ(Analytics::Recorded().back().name, c.name);
        }
    }
    ASSERT_TRUE(sdk::EventLog::Instance().Flush());
    const sdk::EventFileContents written = sdk::ReadEventFile(file);
    EXPECT_EQ(written.events.size(), 4 * std::size(cases)) << "every event reached the file";
    EXPECT_EQ(written.skipped, 0u);
}

TEST_F(AnalyticsNoAllocation, AWonLevelsEndAndTheSecondAfterItAllocateNothingOnceWarm) {
    GameManager& gm = GameManager::Instance();
    // The first end warms up what it uses; the second one is counted.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        d.Execute("patch {\"level\":10}");
        ASSERT_NE(d.Execute("load").find("\"ok\":true"), std::string::npos);
        d.Backend().RunFrames(5);
        const std::size_t before = Analytics::Recorded().size();
        const std::size_t made = AllocationsIn([&] {
            gm.OnEndEvent(true);
            d.Backend().RunFrames(70);  // the one-second step after the end
        });
        if (round == 1) {
            EXPECT_EQ(made, 0u);
        }
        ASSERT_EQ(Analytics::Recorded().size(), before + 1);
        const AnalyticsEvent& end = Analytics::Recorded().back();
        EXPECT_EQ(end.name, "level_end");
        ASSERT_NE(end.Find("status"), nullptr);
        EXPECT_EQ(std::get<std::string>(end.Find("status")->value), "win");
        EXPECT_EQ(std::get<std::int64_t>(end.Find("level")->value), 10);
    }
}

// A lost level is reported when its lose offer is put away. The end itself, the second after it
// (which hands the offer its two callbacks) and that report allocate nothing once warm.
TEST_F(AnalyticsNoAllocation, ALostLevelsEndAndItsReportAllocateNothingOnceWarm) {
    GameManager& gm = GameManager::Instance();
    std::function<void()> hide;
    gm.levelSeams.showLose = [&hide](int, const std::function<void()>&, std::function<void()> h) {
        hide = std::move(h);
    };
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        d.Execute("patch {\"level\":10}");
        ASSERT_NE(d.Execute("load").find("\"ok\":true"), std::string::npos);
        d.Backend().RunFrames(5);
        const std::size_t atEnd = AllocationsIn([&] { gm.OnEndEvent(false); });
        const std::size_t afterEnd = AllocationsIn([&] { d.Backend().RunFrames(70); });
        ASSERT_TRUE(hide) << "the lose offer was made";
        const std::size_t before = Analytics::Recorded().size();
        const std::size_t reporting = AllocationsIn([&] { hide(); });
        if (round == 1) {
            EXPECT_EQ(atEnd, 0u);
            EXPECT_EQ(afterEnd, 0u) << "the callbacks fit their functions' own storage";
            EXPECT_EQ(reporting, 0u);
        }
        ASSERT_EQ(Analytics::Recorded().size(), before + 1);
        const AnalyticsEvent& end = Analytics::Recorded().back();
        EXPECT_EQ(end.name, "level_end");
        ASSERT_NE(end.Find("status"), nullptr);
        EXPECT_EQ(std::get<std::string>(end.Find("status")->value), "lose");
        hide = nullptr;
    }
}

}  // namespace
}  // namespace fruitcup::test
