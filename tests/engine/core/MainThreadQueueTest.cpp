// The main-thread queue: tasks run at the frame's drain in the order posted, timed ones once due,
// those posted by a task at the next drain, and those posted from other threads too.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/core/MainThreadQueue.h"
#include "engine/runtime/Engine.h"

namespace {

TEST(MainThreadQueue, TasksRunInOrderAndTimedOnesWhenDue) {
    engine::MainThreadQueue q;
    std::vector<int> ran;
    q.PostAt(2.0, [&] { ran.push_back(3); });
    q.Post([&] { ran.push_back(1); });
    q.PostAt(1.0, [&] { ran.push_back(2); });
    q.PostAt(2.0, [&] { ran.push_back(4); });
    EXPECT_EQ(q.Drain(0.5), 1u);
    EXPECT_EQ(ran, std::vector<int>{1});
    EXPECT_EQ(q.Drain(2.0), 3u);
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(q.size(), 0u);
}

TEST(MainThreadQueue, ATaskPostedByATaskRunsAtTheNextDrain) {
    engine::MainThreadQueue q;
    int second = 0;
    q.Post([&] { q.Post([&] { ++second; }); });
    q.Drain(0);
    EXPECT_EQ(second, 0);
    q.Drain(0);
    EXPECT_EQ(second, 1);
}

TEST(MainThreadQueue, OtherThreadsPostAndTheEngineDrainsEachFrameBeforeTheScene) {
    engine::Engine e;
    std::vector<int> ran;
    std::thread a([&] {
        for (int i = 0; i < 100; ++i) e.mainThread.Post([&ran, i] { ran.push_back(i); });
    });
    a.join();
    EXPECT_TRUE(ran.empty()) << "nothing runs outside a frame";
    e.RunFrame(1.0f / 60);
    ASSERT_EQ(ran.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(ran[static_cast<std::size_t>(i)], i);
    bool later = false;
    e.mainThread.PostAt(e.time.realtimeSinceStartup + 0.05, [&] { later = true; });
    e.RunFrame(1.0f / 60);
    EXPECT_FALSE(later);
    for (int i = 0; i < 3; ++i) e.RunFrame(1.0f / 60);
    EXPECT_TRUE(later);
}

}  // namespace
