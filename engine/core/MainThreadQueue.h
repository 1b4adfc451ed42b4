// Work handed to the main thread: results of worker threads, and tasks due at a later time.
//
// Any thread may post. The engine drains the queue once per frame, at one defined point (after
// the frame's time has advanced, before the scene's Start and Update steps; see
// engine/runtime/Engine.h), so every task runs on the main thread, in the order posted (tasks due
// later run once their time has come, those due at the same time in the order posted). A task
// posted while the queue is being drained runs at the next drain, never in the same one.
//
// Draining an empty queue takes no lock and allocates nothing; a drain allocates nothing once
// its working list has held its largest batch.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadQueue {
  public:
    using Task = std::function<void()>;

    MainThreadQueue() = default;
    MainThreadQueue(const MainThreadQueue&) = delete;
    MainThreadQueue& operator=(const MainThreadQueue&) = delete;

    /// Runs `task` at the next drain. Safe from any thread.
    void Post(Task task);
    /// Runs `task` at the first drain whose time (real seconds since start, as the engine counts
    /// them) is at least `due`. Safe from any thread.
    void PostAt(double due, Task task);

    /// Runs every task that is due at `now`. Main thread only. Returns how many ran.
    std::size_t Drain(double now);
    /// Forgets every waiting task without running it.
    void Clear();
    /// Tasks waiting (due or not).
    [[nodiscard]] std::size_t size() const;

  private:
    struct Entry {
        double due;
        std::uint64_t order;
        Task task;
    };
    mutable std::mutex mutex_;
    std::vector<Entry> waiting_;  // sorted by (due, order)
    std::vector<Entry> running_;  // the drain's batch, kept for its capacity
    std::uint64_t nextOrder_ = 0;
    std::atomic<double> earliest_{1e300};  // due time of waiting_.front(), or far away
};

}  // namespace engine
