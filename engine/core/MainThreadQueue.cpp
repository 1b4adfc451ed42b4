/*
 * Holds waiting tasks sorted by due time, then posting order, so a drain takes a prefix of the
 * list. The mutex guards that list, while an atomic copy of the earliest due time lets a drain
 * with nothing due skip the lock.
 */
#include "engine/core/MainThreadQueue.h"

#include <algorithm>

namespace engine {
namespace {
constexpr double kNever = 1e300;
}

void MainThreadQueue::Post(Task task) {
    // The lowest due time in use puts these ahead of timed tasks, even overdue ones.
    PostAt(-kNever, std::move(task));
}

void MainThreadQueue::PostAt(double due, Task task) {
    if (!task) return;
    std::lock_guard lock(mutex_);
    Entry entry{due, nextOrder_++, std::move(task)};
    auto at = std::upper_bound(waiting_.begin(), waiting_.end(), entry, [](const Entry& a, const Entry& b) {
        return a.due < b.due || (a.due == b.due && a.order < b.order);
    });
    waiting_.insert(at, std::move(entry));
    earliest_.store(waiting_.front().due, std::memory_order_release);
}

std::size_t MainThreadQueue::Drain(double now) {
    if (earliest_.load(std::memory_order_acquire) > now) return 0;
    running_.clear();
    {
        std::lock_guard lock(mutex_);
        std::size_t due = 0;
        while (due < waiting_.size() && waiting_[due].due <= now) ++due;
        // With dues 1, 2 and 5 at time 3, two tasks move out and the earliest due becomes 5.
        for (std::size_t i = 0; i < due; ++i) running_.push_back(std::move(waiting_[i]));
        waiting_.erase(waiting_.begin(), waiting_.begin() + static_cast<std::ptrdiff_t>(due));
        earliest_.store(waiting_.empty() ? kNever : waiting_.front().due, std::memory_order_release);
    }
    // Tasks run outside the lock: they may post again, and worker threads must never wait on them.
    for (Entry& e : running_) e.task();
    const std::size_t ran = running_.size();
    running_.clear();
    return ran;
}

void MainThreadQueue::Clear() {
    // Declared before the lock, so the dropped tasks are destroyed after the mutex is released.
    std::vector<Entry> dropped;
    {
        std::lock_guard lock(mutex_);
        dropped.swap(waiting_);
        earliest_.store(kNever, std::memory_order_release);
    }
}

std::size_t MainThreadQueue::size() const {
    std::lock_guard lock(mutex_);
    return waiting_.size();
}

}  // namespace engine
