// The game clock, the shared waits and delayed tasks, and the test of whether a pointer is over
// the UI.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/core/Object.h"
#include "engine/ui/UiRaycast.h"
#include "game/foundation/GameHelper.h"
#include "tests/common/TestWorld.h"
#include "tests/game/foundation/FoundationFixture.h"

using fruitcup::GameHelper;
using fruitcup::test::Host;
using fruitcup::test::kStep;
using fruitcup::test::TestWorld;

// ---------------------------------------------------------------------------------------------
// GameHelper: the clock

TEST(GameHelper, NowIsUtcPlusTheStandardOffsetAndNowSecondsTruncates) {
    struct Case {
        double utc;
        int offset;
        double now;
        std::int64_t seconds;
    };
    // Each expected `now` is utc plus offset in seconds, and `seconds` drops the fraction:
    // 1700000000.75 + 3600 = 1700003600.75, which gives 1700003600.
    const Case cases[] = {
        {1700000000.25, 0, 1700000000.25, 1700000000},
        {1700000000.75, 3600, 1700003600.75, 1700003600},  // truncated, not rounded
        {1700000000.5, -18000, 1699982000.5, 1699982000},
        {1700000000.0, 19800, 1700019800.0, 1700019800},  // a half-hour zone
        {-0.5, 0, -0.5, 0},                               // towards zero, not down
        // 2038 and after: the seconds go on past 2^31 - 1 instead of stopping there.
        {2147483646.5, 0, 2147483646.5, 2147483646},
        {2147483647.5, 0, 2147483647.5, 2147483647},
        {2147483648.5, 0, 2147483648.5, 2147483648LL},
        {2147480000.0, 7200, 2147487200.0, 2147487200LL},  // the offset carries it past
        {4102444800.25, 0, 4102444800.25, 4102444800LL},   // 2100
    };
    for (const Case& c : cases) {
        TestWorld w;
        w.clock.Set(c.utc);
        w.clock.SetOffset(c.offset);
        // The fractions are quarters and halves, which a double holds exactly at this size, so the
        // sum can be compared almost bit for bit.
        EXPECT_DOUBLE_EQ(GameHelper::Now(), c.now) << c.utc << " " << c.offset;
        EXPECT_EQ(GameHelper::NowSeconds(), c.seconds) << c.utc << " " << c.offset;
    }
}

TEST(GameHelper, NowFollowsTheClockAsFramesRun) {
    TestWorld w;
    // The clock is set once and then left to the frames: two seconds of running must move it from
    // 1000 to about 1002.
    w.clock.Set(1000.0);
    w.Run(2.0);
    EXPECT_NEAR(GameHelper::Now(), 1002.0, 1e-4);
}

// ---------------------------------------------------------------------------------------------
// GameHelper: waits and delayed tasks

TEST(GameHelper, GetWaitKeepsOneWaitPerDuration) {
    // The tests compare addresses, not values, because callers share the wait object itself. The
    // reference is held across all the later calls, so adding more durations must not move or drop
    // it.
    const engine::WaitSeconds& half = GameHelper::GetWait(0.5f);
    EXPECT_EQ(&GameHelper::GetWait(0.5f), &half);
    EXPECT_NE(&GameHelper::GetWait(0.25f), &half);
    EXPECT_FLOAT_EQ(half.seconds, 0.5f);
    // Many other durations later the first one is still the same object.
    for (int i = 1; i <= 200; ++i) (void)GameHelper::GetWait(static_cast<float>(i) * 0.01f);
    EXPECT_EQ(&GameHelper::GetWait(0.5f), &half);

    // Real-time waits have a type of their own and are checked for the same sharing: one object
    // per duration, another for a different one.
    const engine::WaitRealtime& real = GameHelper::GetWaitRealtime(0.5f);
    EXPECT_EQ(&GameHelper::GetWaitRealtime(0.5f), &real);
    EXPECT_NE(&GameHelper::GetWaitRealtime(2.0f), &real);
    EXPECT_FLOAT_EQ(real.seconds, 0.5f);
}

TEST(GameHelper, DoTaskWaitsScaledOrRealTimeUnderAHalfTimeScale) {
    TestWorld w;
    auto* host = w.scene().CreateObject("host")->AddComponent<Host>();
    double scaledAt = -1, realAt = -1;
    // The scale is halved before the tasks start, so a 1 s wait takes two real seconds in game
    // time and one in real time.
    w.time().timeScale = 0.5f;
    host->StartRoutine(GameHelper::DoTask(1.0f, false, [&] { scaledAt = w.time().unscaledTime; }));
    host->StartRoutine(GameHelper::DoTask(1.0f, true, [&] { realAt = w.time().unscaledTime; }));
    w.Run(1.5);
    EXPECT_NEAR(realAt, 1.0, kStep + 1e-6);
    // The start value of -1 is still there, because 1.5 real seconds at half speed are less than
    // the 1 s wait.
    EXPECT_LT(scaledAt, 0) << "only 0.75 s of game time has passed";
    // This brings the total to 2.5 real seconds, or 1.25 s of game time, enough for the scaled
    // task that is due at 2.0.
    w.Run(1.0);
    EXPECT_NEAR(scaledAt, 2.0, kStep + 1e-6);
}

TEST(GameHelper, AZeroSecondTaskWaitsAFrame) {
    for (bool unscaled : {false, true}) {
        TestWorld w;
        auto* host = w.scene().CreateObject("host")->AddComponent<Host>();
        int ran = 0;
        auto h = host->StartRoutine(GameHelper::DoTask(0.0f, unscaled, [&] { ++ran; }));
        // Starting the routine must not call the task on the spot, even with no delay. The caller
        // can finish its own work first.
        EXPECT_EQ(ran, 0) << unscaled;
        EXPECT_TRUE(h.Running()) << unscaled;
        w.Frames(1);
        EXPECT_EQ(ran, 1) << unscaled;
        EXPECT_FALSE(h.Running()) << unscaled;
        // Further frames show that the task is not repeated once its routine has ended.
        w.Frames(3);
        EXPECT_EQ(ran, 1) << unscaled;
    }
}

TEST(GameHelper, DoTaskWithoutATaskJustEnds) {
    TestWorld w;
    auto* host = w.scene().CreateObject("host")->AddComponent<Host>();
    // An empty task is allowed. The run of 0.2 s goes past the 0.1 s wait, so the routine reaches
    // the point where a task would be called and must end there quietly.
    auto h = host->StartRoutine(GameHelper::DoTask(0.1f, false, nullptr));
    w.Run(0.2);
    EXPECT_FALSE(h.Running());
}

// ---------------------------------------------------------------------------------------------
// GameHelper: the over-UI test

namespace {

// Answers a raycast with a prepared list and keeps the point it was asked about, so a test can
// check both the decision and the position that was passed on.
struct FakeEvents final : engine::UiRaycaster {
    std::vector<engine::Object*> under;
    engine::Vec2 asked{-1, -1};
    void RaycastAll(engine::Vec2 screen, std::vector<engine::Object*>& hits) override {
        asked = screen;
        // Hits are appended, so anything already in the caller's list stays.
        hits.insert(hits.end(), under.begin(), under.end());
    }
};

// Makes a raycaster the current one for the length of a scope. It does not own the pointer, and on
// leaving it sets the current one to null instead of putting back an earlier one, so two of these
// should not be nested.
struct InstallEvents {
    explicit InstallEvents(engine::UiRaycaster* r) { engine::UiRaycaster::SetCurrent(r); }
    ~InstallEvents() { engine::UiRaycaster::SetCurrent(nullptr); }
};

}  // namespace

TEST(GameHelper, IsPointerOverUIWithoutAnEventSystemIsTrue) {
    // The current raycaster is shared by the whole process, so the test first makes sure that none
    // is left installed.
    ASSERT_EQ(engine::UiRaycaster::Current(), nullptr);
    // With nobody to ask, the answer is true, with or without a layer to ignore.
    EXPECT_TRUE(GameHelper::IsPointerOverUI({10, 10}));
    EXPECT_TRUE(GameHelper::IsPointerOverUI({10, 10}, "UI"));
}

TEST(GameHelper, IsPointerOverUILeavesOutHitsOnTheIgnoredLayer) {
    TestWorld w;
    engine::Object* ui = w.scene().CreateObject("button");
    ui->SetLayer(engine::kUILayer);
    engine::Object* plain = w.scene().CreateObject("backdrop");
    plain->SetLayer(engine::kDefaultLayer);

    struct Case {
        const char* name;
        std::vector<engine::Object*> under;
        const char* ignore;
        bool over;
    };
    // The pointer counts as over the UI when at least one hit remains after the ignored layer is
    // taken out. With `ui` and `plain` under it and "UI" ignored, `plain` remains and the answer
    // is true.
    const Case cases[] = {
        {"no hits", {}, "", false},
        {"a hit, nothing ignored", {ui}, "", true},
        {"the only hit is on the ignored layer", {ui}, "UI", false},
        {"every hit is on the ignored layer", {ui, ui}, "UI", false},
        {"one hit left after ignoring", {ui, plain}, "UI", true},
        {"another layer ignored", {ui}, "Default", true},
        {"a blank layer name ignores nothing", {ui}, " \t ", true},
        {"an unknown layer name ignores nothing", {ui}, "NoSuchLayer", true},
    };
    FakeEvents events;
    // Declared after `events`, so it is destroyed first and the current pointer is cleared before
    // the raycaster goes away.
    InstallEvents installed(&events);
    for (const Case& c : cases) {
        events.under = c.under;
        EXPECT_EQ(GameHelper::IsPointerOverUI({12, 34}, c.ignore), c.over) << c.name;
        // The point must reach the raycaster unchanged, whatever the layer name is.
        EXPECT_EQ(events.asked, (engine::Vec2{12, 34})) << c.name;
    }
    events.under = {ui};
    EXPECT_TRUE(GameHelper::IsPointerOverUI({1, 2}));  // the short form ignores nothing
}
