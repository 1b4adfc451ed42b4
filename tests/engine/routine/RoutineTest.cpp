/*
 * Checks how coroutines started on a component are stepped by the frames of a test world.
 * StartRoutine runs the body up to its first wait, and each later frame resumes those whose wait
 * is over, so the tests compare frame numbers, step counts and clock times with what the waits
 * promise. The stopping tests cover the handle, the host and its parents, and a routine that
 * switches off its own host. The last test counts allocations, which depend on what ran before, so
 * its warm-up calls must keep their order.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/routine/Routine.h"
#include "tests/common/AllocationCounter.h"
#include "tests/common/TestWorld.h"

using namespace engine;
using fruitcup::test::TestWorld;

namespace {

// Adds nothing of its own: starting and stopping routines comes with Component, and a test needs
// some component to act as host.
struct Host : Component {};

struct RoutineTest : ::testing::Test {
    // Declared first because members are initialised in order, and the two below are created in
    // this world's scene.
    TestWorld w;
    Object* obj = w.scene().CreateObject("host");
    Host* host = obj->AddComponent<Host>();
    std::vector<std::string> log;
    std::vector<std::uint64_t> frames;
    void Mark() { frames.push_back(w.time().frameCount); }
};

}  // namespace

TEST_F(RoutineTest, StartRunsToTheFirstWaitAndNextFrameWaitsOneFrame) {
    auto r = [this]() -> Routine {
        Mark();
        co_await NextFrame{};
        Mark();
        co_await NextFrame{};
        Mark();
    };
    host->StartRoutine(r());
    // Frame 0 is recorded before any frame has run, so the first step happened inside StartRoutine
    // itself.
    EXPECT_EQ(frames, (std::vector<std::uint64_t>{0}));
    // One frame more than the routine needs, to show that a finished routine is not stepped again.
    w.Frames(3);
    EXPECT_EQ(frames, (std::vector<std::uint64_t>{0, 1, 2}));
}

TEST_F(RoutineTest, ZeroWaitsStillWaitAFrame) {
    struct Case {
        const char* name;
        int kind;
    };
    for (Case c : {Case{"scaled", 0}, Case{"realtime", 1}, Case{"until-true", 2}}) {
        frames.clear();
        auto r = [this](int kind) -> Routine {
            if (kind == 0) co_await WaitSeconds{0};
            if (kind == 1) co_await WaitRealtime{0};
            // The condition holds from the start, yet the routine still gives up the rest of the
            // current frame.
            if (kind == 2) co_await WaitUntil([] { return true; });
            Mark();
        };
        std::uint64_t start = w.time().frameCount;
        host->StartRoutine(r(c.kind));
        EXPECT_TRUE(frames.empty()) << c.name;
        w.Frames(1);
        EXPECT_EQ(frames, (std::vector<std::uint64_t>{start + 1})) << c.name;
    }
}

TEST_F(RoutineTest, ScaledWaitsFollowTheTimeScaleAndRealtimeWaitsDoNot) {
    // -1 stands for "not finished yet", a value the clock never gives.
    double scaledEnd = -1, realEnd = -1;
    auto scaled = [&]() -> Routine {
        co_await WaitSeconds{1.0f};
        scaledEnd = w.time().unscaledTime;
    };
    auto real = [&]() -> Routine {
        co_await WaitRealtime{1.0f};
        realEnd = w.time().unscaledTime;
    };
    w.time().timeScale = 0.5f;
    host->StartRoutine(scaled());
    host->StartRoutine(real());
    // At half speed, 1.05 real seconds are 0.525 game seconds: past the end of the realtime wait,
    // but only about halfway through the scaled one, which needs 2 real seconds.
    w.Run(1.05);
    EXPECT_NEAR(realEnd, 1.0, 1.0 / 60 + 1e-6);
    EXPECT_LT(scaledEnd, 0);  // only half a second of game time so far
    w.Run(1.0);
    EXPECT_NEAR(scaledEnd, 2.0, 1.0 / 60 + 1e-6);
}

TEST_F(RoutineTest, TimeScaleZeroFreezesScaledWaits) {
    bool done = false;
    auto r = [&]() -> Routine {
        co_await WaitSeconds{0.1f};
        done = true;
    };
    host->StartRoutine(r());
    // Set after the start, so a wait already under way freezes too. Five real seconds add nothing
    // to it, and once the scale is back at 1, the 0.2 seconds run below are enough for the 0.1 it
    // asks for.
    w.time().timeScale = 0;
    w.Run(5);
    EXPECT_FALSE(done);
    w.time().timeScale = 1;
    w.Run(0.2);
    EXPECT_TRUE(done);
}

TEST_F(RoutineTest, WaitUntilChecksEveryFrame) {
    int counter = 0;
    bool done = false;
    auto r = [&]() -> Routine {
        // Counting inside the condition shows how often it is asked. A call at the start as well
        // would bring the count to 3 in the second frame, and the check for "not done" would fail.
        co_await WaitUntil([&] { return ++counter >= 3; });
        done = true;
    };
    host->StartRoutine(r());
    w.Frames(2);
    EXPECT_FALSE(done);
    w.Frames(1);
    EXPECT_TRUE(done);
    EXPECT_EQ(counter, 3);
}

TEST_F(RoutineTest, NestedRoutinesRunToTheirEndBeforeTheParentGoesOn) {
    auto child = [&](int n) -> Routine {
        log.push_back("child start " + std::to_string(n));
        for (int i = 0; i < n; ++i) co_await NextFrame{};
        log.push_back("child end");
    };
    auto parent = [&]() -> Routine {
        log.push_back("parent start");
        // Starts in frame 0 and waits twice, so the child ends in frame 2, and the parent goes on
        // in that same frame rather than the one after.
        co_await child(2);
        log.push_back("parent after child @" + std::to_string(w.time().frameCount));
        co_await child(0);  // ends without waiting: the parent does not wait either
        log.push_back("parent end @" + std::to_string(w.time().frameCount));
    };
    host->StartRoutine(parent());
    w.Frames(3);
    EXPECT_EQ(log,
              (std::vector<std::string>{"parent start", "child start 2", "child end", "parent after child @2",
                                        "child start 0", "child end", "parent end @2"}));
}

TEST_F(RoutineTest, StoppingRunsNoFurtherSteps) {
    struct Case {
        const char* name;
        // The fixture is passed in, not captured, because obj and host are replaced after each
        // case.
        std::function<void(RoutineTest&, RoutineHandle)> stop;
    };
    std::vector<Case> cases = {
        {"by handle", [](RoutineTest&, RoutineHandle h) { h.Stop(); }},
        {"host deactivated", [](RoutineTest& t, RoutineHandle) { t.obj->SetActive(false); }},
        {"parent deactivated",
         [](RoutineTest& t, RoutineHandle) {
             // Only the new parent is switched off; the host's own active flag stays set, so the
             // stop has to reach it through the hierarchy.
             Object* p = t.w.scene().CreateObject("p");
             t.obj->SetParent(p);
             p->SetActive(false);
         }},
        {"host destroyed", [](RoutineTest& t, RoutineHandle) { t.w.scene().Destroy(t.obj); }},
        {"stop all", [](RoutineTest& t, RoutineHandle) { t.host->StopAllRoutines(); }},
    };
    for (auto& c : cases) {
        int steps = 0;
        auto r = [&]() -> Routine {
            for (;;) {
                ++steps;
                co_await NextFrame{};
            }
        };
        RoutineHandle h = host->StartRoutine(r());
        w.Frames(2);
        // One step at the start and one in each of two frames.
        EXPECT_EQ(steps, 3) << c.name;
        c.stop(*this, h);
        // Checked before another frame runs: the handle must report the stop at once.
        EXPECT_FALSE(h.Running()) << c.name;
        w.Frames(3);
        EXPECT_EQ(steps, 3) << c.name;
        // fresh host for the next case
        obj = w.scene().CreateObject("host");
        host = obj->AddComponent<Host>();
    }
}

TEST_F(RoutineTest, StoppingAParentStopsItsChildAndReactivationDoesNotRestart) {
    int childSteps = 0;
    auto child = [&]() -> Routine {
        for (;;) {
            ++childSteps;
            co_await NextFrame{};
        }
    };
    auto parent = [&]() -> Routine { co_await child(); };
    RoutineHandle h = host->StartRoutine(parent());
    w.Frames(1);
    h.Stop();
    w.Frames(2);
    // One step at the start and one in the single frame before the stop. Stopping the outer
    // routine has to end the child it waits on, or the child would keep counting.
    EXPECT_EQ(childSteps, 2);
    obj->SetActive(false);
    obj->SetActive(true);
    w.Frames(2);
    EXPECT_EQ(childSteps, 2);
}

TEST_F(RoutineTest, RefusedOnAnInactiveHost) {
    obj->SetActive(false);
    bool ran = false;
    auto r = [&]() -> Routine {
        ran = true;
        co_return;
    };
    // Calling r() only creates the routine. Since ran stays false, the body does not begin until
    // the host accepts it, and a refused one is dropped unstarted.
    RoutineHandle h = host->StartRoutine(r());
    EXPECT_FALSE(h.Running());
    EXPECT_FALSE(ran);
}

TEST_F(RoutineTest, WaitRoutineWaitsForAnotherRoutineToEndOrStop) {
    auto looping = [&]() -> Routine {
        for (;;) co_await NextFrame{};
    };
    RoutineHandle other = host->StartRoutine(looping());
    bool done = false;
    auto waiter = [&]() -> Routine {
        co_await WaitRoutine{other};
        done = true;
    };
    host->StartRoutine(waiter());
    w.Frames(5);
    EXPECT_FALSE(done);
    // The waiter is resumed by the scheduler, not from within Stop, so the test gives it a frame
    // to notice.
    other.Stop();
    w.Frames(1);
    EXPECT_TRUE(done);
}

TEST_F(RoutineTest, ARoutineMayStopItsOwnHost) {
    int after = 0;
    auto r = [&]() -> Routine {
        co_await NextFrame{};
        // The host goes inactive while its own routine is running. The body still carries on to
        // the next co_await, and it is from there that it is never resumed.
        obj->SetActive(false);
        co_await NextFrame{};
        ++after;
    };
    host->StartRoutine(r());
    w.Frames(4);
    EXPECT_EQ(after, 0);
    // The routine must also leave the scheduler's list, even though it was stopped in the middle
    // of its own step.
    EXPECT_EQ(w.scene().Routines().ActiveCount(), 0u);
}

// Frames come from free lists by size. Once reserved for half again the busiest moment so far, a
// busier one starts its routines without allocating (a level with more fruits in flight at once).
TEST_F(RoutineTest, AfterAReserveHalfAgainAsManyRoutinesAtOnceStartWithoutAllocating) {
    // Big frames, of a size no other routine here uses: a buffer kept across the wait.
    auto big = []() -> Routine {
        std::array<char, 3000> buffer{};
        co_await WaitSeconds{1000};
        // Reading the buffer after the wait forces it into the coroutine frame, which makes that
        // frame at least 3000 bytes. The line itself is not reached, because the routine is
        // stopped long before 1000 seconds pass.
        EXPECT_EQ(buffer[0], 0);
    };
    auto small = []() -> Routine { co_await WaitSeconds{1000}; };
    auto startAndStop = [&](auto routine, int count) {
        std::vector<RoutineHandle> handles;
        // Room for the handles is made before counting starts, so that push_back adds nothing to
        // the number returned.
        handles.reserve(static_cast<std::size_t>(count));
        const std::size_t made = fruitcup::test::AllocationsIn([&] {
            for (int i = 0; i < count; ++i) handles.push_back(host->StartRoutine(routine()));
        });
        for (RoutineHandle& h : handles) h.Stop();
        // Runs a frame after the stops, outside the counted part, so that the next round starts
        // with the scheduler settled.
        w.Frames(1);
        return made;
    };
    // 200 is well above the 30 started last, so growth of the scheduler's lists cannot be mistaken
    // for a frame being allocated.
    startAndStop(small, 200);  // the scheduler's own lists, warmed for more than comes next
    startAndStop(big, 20);
    // The busiest moment for big frames was 20, and half as many again is 30, exactly the number
    // started next. Without this call, the ten beyond the first twenty would each need a new
    // frame.
    ReserveRoutineFrames();
    EXPECT_EQ(startAndStop(big, 30), 0u);
}
