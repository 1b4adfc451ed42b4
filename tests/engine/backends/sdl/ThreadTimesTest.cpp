// The frame loop's thread figures (engine/backends/sdl/ThreadTimes.h): a helper thread's wake-ups
// and CPU between two looks are its own, the main thread's CPU is the calling thread's, and a
// thread gone in between is named, not counted.
#include "engine/backends/sdl/ThreadTimes.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

using namespace engine;

namespace {

bool Has(const std::vector<std::string>& lines, const std::string& part) {
    for (const std::string& l : lines)
        if (l.find(part) != std::string::npos) return true;
    return false;
}

// The calling thread's CPU as getrusage has it, to check the look against.
double ThreadRusageSeconds() {
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

const ThreadTime* Named(const ThreadLook& look, const std::string& name) {
    for (const ThreadTime& t : look.threads)
        if (t.name == name) return &t;
    return nullptr;
}

}  // namespace

TEST(ThreadTimes, EachThreadIsSeenApartWithItsOwnWakeUpsAndCpu) {
    std::atomic<int> phase{0};
    std::atomic<int> slept{0};
    std::thread sleeper([&] {
        pthread_setname_np(pthread_self(), "tt-sleeper");
        while (phase.load() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        for (int i = 0; i < 20; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            ++slept;
        }
        while (phase.load() == 1) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    std::thread gone([] {
        pthread_setname_np(pthread_self(), "tt-gone");
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // both named by now
    const ThreadLook before = LookAtThreads();
    ASSERT_NE(Named(before, "tt-sleeper"), nullptr);
    ASSERT_NE(Named(before, "tt-gone"), nullptr);
    phase = 1;
    gone.join();
    // The main thread spins until it has spent 40 ms of its own, and the sleeper has slept 20 times.
    const double spinFrom = ThreadRusageSeconds();
    volatile unsigned spin = 0;
    while (ThreadRusageSeconds() - spinFrom < 0.04 || slept.load() < 20) spin = spin + 1;
    const ThreadLook after = LookAtThreads();
    phase = 2;
    sleeper.join();

    EXPECT_GE(after.mainCpuSeconds - before.mainCpuSeconds, 0.03) << "the spin is the calling thread's";
    const ThreadTime* s0 = Named(before, "tt-sleeper");
    const ThreadTime* s1 = Named(after, "tt-sleeper");
    ASSERT_NE(s1, nullptr);
    EXPECT_GE(s1->wakeups - s0->wakeups, 20u) << "each sleep is a wake-up";
    EXPECT_LT(s1->cpuSeconds - s0->cpuSeconds, 0.03) << "a sleeping thread spends little";
    EXPECT_EQ(Named(after, "tt-gone"), nullptr);

    const std::vector<std::string> report = ThreadReport(before, after, 0.08);
    EXPECT_TRUE(Has(report, "main thread: ")) << report.front();
    EXPECT_TRUE(Has(report, "helper thread tt-sleeper (tid ")) << "one line a helper thread";
    EXPECT_TRUE(Has(report, "helper thread tt-gone (tid ")) << "a thread gone in between is named";
    EXPECT_TRUE(Has(report, "ended in between"));
    EXPECT_TRUE(Has(report, "helper threads: ")) << report.back();
}
