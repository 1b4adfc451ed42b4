// The loading screen as the runner of the start-up: its layer answers and designer fields, the
// bar's stops with tasks that end at once or late, no task at all, the hide before `loaded`, and a
// bar that cannot move.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/data/Template.h"
#include "game/screens/ScreenTypes.h"
#include "game/screens/UILoading.h"
#include "game/ui/GameUI.h"
#include "tests/common/LogLines.h"
#include "tests/common/ResourceRoot.h"
#include "tests/common/TestWorld.h"

using namespace fruitcup;
using fruitcup::test::TestWorld;

namespace {

// Drives a UILoading screen frame by frame and checks how its bar and its tasks keep step: n tasks
// cut the range 0 to 1 into n equal stops. The fixture makes the screen while it is still hidden;
// a test queues tasks with AddTask, calls Run with the callback from Loaded(), then advances
// frames and looks at loadedCalls. Instant and Until play the start-up work, one noting where the
// bar stood, the other holding the run open. The callback copies the screen's state as it runs,
// because a hidden screen is soon destroyed.
struct UILoadingTest : ::testing::Test {
    TestWorld w;
    UILoading* loading = nullptr;
    int loadedCalls = 0;
    // -1 lies outside the bar's range, so a callback that did not run cannot pass for one that saw
    // 0 or 1.
    float processAtLoaded = -1;
    bool shownAtLoaded = false;
    fruitcup::test::ResourceRoot root;

    UILoadingTest() {
        root.Set(FRUITCUP_TEST_DATA_DIR);
        RegisterScreenTypes();
        GameUI::Initialise();
        loading = GameUI::Get<UILoading>();
    }

    std::function<void()> Loaded() {
        return [this] {
            ++loadedCalls;
            // `loading` is read when the callback runs, not when Loaded() is called, so a test
            // that uses a new screen must point `loading` at it before the run ends.
            processAtLoaded = loading->Process();
            shownAtLoaded = GameUI::FindShown("UILoading") != nullptr;
        };
    }
    // A task that notes where the bar stood when it began, and ends at once.
    static engine::Routine Instant(UILoading* screen, std::vector<float>* began) {
        // Calling Instant() does not run this line; the body starts when the runner reaches the
        // task. The value is therefore the bar at the task's turn, and a refused task leaves the
        // list empty.
        began->push_back(screen->Process());
        co_return;
    }
    // A task that ends once `*done` is true.
    static engine::Routine Until(const bool* done) {
        // The routine keeps the pointer and reads the bool again later, so the bool must live
        // until the wait has ended.
        co_await engine::WaitUntil([done] { return *done; });
    }
    float Bar() const { return loading->progress->Value(); }
};

}  // namespace

TEST_F(UILoadingTest, ItsTemplateGivesAFirstLayerScreenThatOnlyHidesByItselfAndGoesWhenHidden) {
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->Traits(), (ScreenTraits{.layer = 0, .manualHide = true, .destroyOnHide = true}));
    EXPECT_GT(loading->referenceSpeed, 0);
    ASSERT_NE(loading->progress.Get(), nullptr);
    EXPECT_EQ(loading->progress->MinValue(), 0);
    EXPECT_EQ(loading->progress->MaxValue(), 1);
    EXPECT_FALSE(loading->IsActive()) << "hidden until Run";
}

TEST_F(UILoadingTest, FourTasksThatEndAtOnceStillStopTheBarAtEachQuarterAtItsSpeed) {
    loading->referenceSpeed = 1;
    std::vector<float> began;
    for (int i = 0; i < 4; ++i) loading->AddTask(Instant(loading, &began));
    // This is the fifth task, so the stops lie 1 / 5 = 0.2 apart, which is why the check for a
    // stop below multiplies by 5.
    EXPECT_EQ(&loading->AddTask(Instant(loading, &began)), loading) << "AddTask chains";
    loading->Run(Loaded(), false);
    ASSERT_EQ(began.size(), 1u) << "the first task starts at once";
    EXPECT_EQ(began[0], 0);
    std::uint64_t frames = 0;
    float last = 0;
    // The limit of 600 frames, 10 s at 60 frames a second, makes a stuck bar fail the assert after
    // the loop instead of hanging the test.
    while (loadedCalls == 0 && frames < 600) {
        w.Frames(1);
        ++frames;
        // It goes back only from one step past a stop to the stop itself.
        if (loading->Process() < last) {
            EXPECT_LT(last - loading->Process(), 1.0f / 60 + 1e-4f);
            EXPECT_NEAR(loading->Process() * 5, std::round(loading->Process() * 5), 1e-4f) << "a stop";
        }
        // Process may stand one step past 1 before it is set back, while the bar ends at its
        // MaxValue of 1, hence the min.
        EXPECT_EQ(Bar(), std::min(loading->Process(), 1.0f)) << "the bar shows Process";
        last = loading->Process();
    }
    ASSERT_EQ(loadedCalls, 1);
    // Each task begins with the bar exactly at the stop the one before it reached.
    EXPECT_EQ(began, (std::vector<float>{0, 0.2f, 0.4f, 0.6f, 0.8f}));
    EXPECT_EQ(processAtLoaded, 1);
    EXPECT_EQ(Bar(), 1);
    // Five stops of 0.2 at 1 bar unit per second: 12 frames each, plus the frame that sets a stop.
    EXPECT_GE(frames, 60u);
    EXPECT_LE(frames, 66u);
    EXPECT_EQ(loading->PendingTasks(), 0u) << "the list is emptied";
    w.Frames(30);
    EXPECT_EQ(loadedCalls, 1) << "loaded runs once";
}

TEST_F(UILoadingTest, TheQuartersWithTheFourStartUpTasks) {
    std::vector<float> began;
    for (int i = 0; i < 4; ++i) loading->AddTask(Instant(loading, &began));
    loading->Run(Loaded(), false);
    for (int i = 0; i < 600 && loadedCalls == 0; ++i) w.Frames(1);
    EXPECT_EQ(began, (std::vector<float>{0, 0.25f, 0.5f, 0.75f}));
    EXPECT_EQ(loadedCalls, 1);
}

TEST_F(UILoadingTest, ATaskThatTakesLongHoldsTheBarAtItsStop) {
    bool done = false;
    std::vector<float> began;
    loading->AddTask(Instant(loading, &began)).AddTask(Until(&done));
    loading->Run(Loaded(), false);
    // Two tasks give stops at 0.5 and 1. The first ends at once and lets the bar reach 0.5; the
    // second is still waiting, so the bar stays there for the rest of the three seconds.
    w.Run(3);
    EXPECT_EQ(loading->Process(), 0.5f);
    EXPECT_EQ(Bar(), 0.5f);
    EXPECT_EQ(loadedCalls, 0);
    done = true;
    w.Run(1);
    EXPECT_EQ(loadedCalls, 1);
    EXPECT_EQ(processAtLoaded, 1);
}

TEST_F(UILoadingTest, WithNoTaskTheBarFillsToOneAtReferenceSpeedThenLoadedRuns) {
    struct Case {
        float speed;
        std::uint64_t minFrames, maxFrames;
    };
    // The least number of frames is 60 / speed: speed 2 fills the bar in 0.5 s, which is 30
    // frames, and speed 0.5 in 2 s, which is 120. Two more frames are allowed for starting and
    // ending the run.
    for (const Case c : {Case{1, 60, 62}, Case{2, 30, 32}, Case{0.5f, 120, 122}}) {
        SCOPED_TRACE(c.speed);
        TestWorld world;  // a screen of its own each time
        GameUI::Initialise();
        UILoading* screen = GameUI::Get<UILoading>();
        ASSERT_NE(screen, nullptr);
        screen->referenceSpeed = c.speed;
        int calls = 0;
        float at = -1;
        screen->Run(
            [&] {
                ++calls;
                at = screen->Process();
            },
            false);
        std::uint64_t frames = 0;
        while (calls == 0 && frames < 1000) {
            world.Frames(1);
            ++frames;
        }
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(at, 1);
        EXPECT_GE(frames, c.minFrames);
        EXPECT_LE(frames, c.maxFrames);
    }
}

TEST_F(UILoadingTest, AutoHideOnEndDecidesWhetherTheScreenIsStillUpWhenLoadedRuns) {
    for (const bool autoHide : {false, true}) {
        SCOPED_TRACE(autoHide);
        TestWorld world;
        GameUI::Initialise();
        loading = GameUI::Get<UILoading>();
        loadedCalls = 0;
        loading->Run(Loaded(), autoHide);
        EXPECT_TRUE(GameUI::FindShown("UILoading")) << "Run shows it";
        world.Run(2);
        ASSERT_EQ(loadedCalls, 1);
        EXPECT_EQ(shownAtLoaded, !autoHide);
        world.Frames(1);
        // The registry is asked instead of `loading`, because with autoHide the screen has been
        // destroyed by now and that pointer is stale.
        EXPECT_EQ(GameUI::Registered(typeid(UILoading)) != nullptr, !autoHide)
            << "a hidden loading screen is destroyed";
        if (!autoHide) {
            GameUI::Registered(typeid(UILoading))->Hide();
            world.Frames(1);
            EXPECT_EQ(GameUI::Registered(typeid(UILoading)), nullptr) << "hiding destroys it";
        }
    }
}

TEST_F(UILoadingTest, ABarThatCannotMoveDoesNotHoldTheGameOnTheScreen) {
    fruitcup::test::LogLines log(engine::LogLevel::Error);
    const std::vector<std::string>& errors = log.lines;
    loading->referenceSpeed = 0;
    std::vector<float> began;
    loading->AddTask(Instant(loading, &began)).AddTask(Instant(loading, &began));
    loading->Run(Loaded(), false);
    // At speed 0 no stop can be reached by moving, so the run must put the bar straight on its
    // stops: the second task still sees 0.5, and loaded runs within these five frames.
    w.Frames(5);
    log.Stop();
    EXPECT_EQ(loadedCalls, 1);
    EXPECT_EQ(began, (std::vector<float>{0, 0.5f}));
    // This has to be an assert, since errors[0] below may not be read from an empty list.
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].find("referenceSpeed"), std::string::npos) << errors[0];
}

TEST_F(UILoadingTest, TasksAddedOrARunStartedWhileItRunsAreRefused) {
    bool done = false;
    loading->AddTask(Until(&done));
    loading->Run(Loaded(), false);
    fruitcup::test::LogLines quiet;
    std::vector<float> began;
    loading->AddTask(Instant(loading, &began));
    loading->Run(Loaded(), false);
    quiet.Stop();
    // The one pending entry is the Until task, which still counts while it runs; the Instant task
    // was not queued.
    EXPECT_EQ(loading->PendingTasks(), 1u);
    done = true;
    w.Run(2);
    // One call after two Runs shows that the second Run did not bring in a callback of its own.
    EXPECT_EQ(loadedCalls, 1);
    EXPECT_TRUE(began.empty()) << "the task added while running never ran";
}
