// CPU time and wake-ups of each thread of this process, for the frame loop's figures
// (docs/performance.md): the desktop game and the empty SDL loop take a look as their loop
// starts and another as it ends, and log the main thread's CPU and each helper thread's apart.
//
// Linux only (it reads /proc/self/task); elsewhere the looks are empty and only the main thread's
// CPU is known. A thread's CPU comes from its schedstat (nanoseconds) when the kernel keeps one,
// else from its stat (clock ticks); its wake-ups are its voluntary context switches (each time it
// went to sleep and was woken again).
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace engine {

struct ThreadTime {
    long tid = 0;
    std::string name;
    double cpuSeconds = 0;
    std::uint64_t wakeups = 0;
};

struct ThreadLook {
    double mainCpuSeconds = 0;        ///< the calling thread's CPU, from its own clock
    std::vector<ThreadTime> threads;  ///< every thread of the process but the calling one
};

namespace thread_times_detail {

inline bool ReadThread(long tid, ThreadTime& out) {
    const std::string dir = "/proc/self/task/" + std::to_string(tid);
    out.tid = tid;
    std::ifstream comm(dir + "/comm");
    if (!comm || !std::getline(comm, out.name)) return false;
    bool haveCpu = false;
    if (std::ifstream sched(dir + "/schedstat"); sched) {
        unsigned long long ns = 0;
        if (sched >> ns) {
            out.cpuSeconds = static_cast<double>(ns) / 1e9;
            haveCpu = true;
        }
    }
    if (!haveCpu) {
        std::ifstream stat(dir + "/stat");
        std::string all((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        // After the name in parentheses: state, then fields 4..; utime and stime are 14 and 15.
        const std::size_t close = all.rfind(')');
        if (close == std::string::npos) return false;
        std::istringstream rest(all.substr(close + 2));
        std::string field;
        unsigned long long utime = 0, stime = 0;
        for (int i = 3; i <= 15 && rest >> field; ++i) {
            if (i == 14) utime = std::stoull(field);
            if (i == 15) stime = std::stoull(field);
        }
        out.cpuSeconds = static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
    }
    std::ifstream status(dir + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0) out.wakeups = std::stoull(line.substr(24));
    return true;
}

}  // namespace thread_times_detail

/// CPU and wake-ups of the calling thread and of every other thread of the process now.
inline ThreadLook LookAtThreads() {
    ThreadLook look;
    timespec ts{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts) == 0)
        look.mainCpuSeconds = static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
#ifdef __linux__
    const long self = static_cast<long>(gettid());
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        char* end = nullptr;
        const std::string name = task.path().filename().string();
        const long tid = std::strtol(name.c_str(), &end, 10);
        if (*end != '\0' || tid == self) continue;
        ThreadTime t;
        if (thread_times_detail::ReadThread(tid, t)) look.threads.push_back(std::move(t));
    }
#endif
    return look;
}

/// What each thread spent between two looks (`before` and `after`, taken on the same thread):
/// lines "main thread: X CPU s", one "helper thread NAME (tid N): X CPU s, W wake-ups (R a second)"
/// for each other thread alive at `after` (a thread started in between counts from nothing), a
/// line for each thread that ended in between (what it spent is not known), and
/// "helper threads: X CPU s, W wake-ups in S s (R a second)", over `seconds` of wall time.
inline std::vector<std::string> ThreadReport(const ThreadLook& before, const ThreadLook& after,
                                             double seconds) {
    std::vector<std::string> lines;
    char line[256];
    std::snprintf(line, sizeof line, "main thread: %.3f CPU s", after.mainCpuSeconds - before.mainCpuSeconds);
    lines.emplace_back(line);
    double cpu = 0;
    std::uint64_t wakeups = 0;
    for (const ThreadTime& t : after.threads) {
        ThreadTime was;
        for (const ThreadTime& b : before.threads)
            if (b.tid == t.tid) was = b;
        const double c = t.cpuSeconds - was.cpuSeconds;
        const std::uint64_t w = t.wakeups - was.wakeups;
        cpu += c;
        wakeups += w;
        std::snprintf(line, sizeof line,
                      "helper thread %s (tid %ld): %.3f CPU s, %llu wake-ups (%.1f a second)", t.name.c_str(),
                      t.tid, c, static_cast<unsigned long long>(w),
                      seconds > 0 ? static_cast<double>(w) / seconds : 0.0);
        lines.emplace_back(line);
    }
    for (const ThreadTime& b : before.threads) {
        bool alive = false;
        for (const ThreadTime& t : after.threads) alive = alive || t.tid == b.tid;
        if (alive) continue;
        std::snprintf(line, sizeof line,
                      "helper thread %s (tid %ld): ended in between (its figures are lost)", b.name.c_str(),
                      b.tid);
        lines.emplace_back(line);
    }
    std::snprintf(line, sizeof line, "helper threads: %.3f CPU s, %llu wake-ups in %.1f s (%.1f a second)",
                  cpu, static_cast<unsigned long long>(wakeups), seconds,
                  seconds > 0 ? static_cast<double>(wakeups) / seconds : 0.0);
    lines.emplace_back(line);
    return lines;
}

}  // namespace engine
