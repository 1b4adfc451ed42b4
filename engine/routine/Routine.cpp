/*
 * Runs a scene's coroutines one step per frame and pools their frames by size. Start records a
 * routine and runs it to its first wait; a wait notes its kind in the promise, and Step resumes
 * the routines whose wait Ready finds over. Ending or stopping only marks a started routine: its
 * frame lives on until the Sweep that closes a step, so promise pointers stay good while routines
 * run.
 */
#include "engine/routine/Routine.h"

#include <algorithm>
#include <new>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/time/Time.h"

namespace engine {
namespace detail {
namespace {

constexpr std::size_t kClassCount = 8;  // 64 B … 8 KiB
struct FreeNode {
    FreeNode* next;
};
FreeNode* g_free[kClassCount] = {};
std::size_t g_made[kClassCount] = {};  // frames made of each class, in use or free
std::size_t g_live[kClassCount] = {};  // frames of each class in use
std::size_t g_peak[kClassCount] = {};  // the most frames of each class ever in use at once

// Picks the smallest class that fits: 64 bytes give 0, 65 give 1 (128-byte frames), and more than
// 8192 give -1, which leaves the request to the global heap.
int ClassOf(std::size_t size) {
    std::size_t cap = 64;
    for (std::size_t c = 0; c < kClassCount; ++c, cap <<= 1)
        if (size <= cap) return static_cast<int>(c);
    return -1;
}

// Makes `count` more frames of class `c` in one block. Frames are kept for the life of the program.
void Grow(int c, std::size_t count) {
    const std::size_t frame = std::size_t{64} << c;
    auto* block = static_cast<unsigned char*>(::operator new(count* frame));
    // Pushing from the last frame down leaves the block's first frame at the head, so new frames
    // are handed out in address order.
    for (std::size_t i = count; i-- > 0;) {
        auto* n = reinterpret_cast<FreeNode*>(block + i * frame);
        n->next = g_free[c];
        g_free[c] = n;
    }
    g_made[c] += count;
}

}  // namespace

// The first 256-byte request makes max(0, 1024 / 256, 1) = 4 frames; the first 8 KiB one makes
// max(0, 0, 1) = 1.
void* AllocateFrame(std::size_t size) {
    int c = ClassOf(size);
    if (c < 0) return ::operator new(size);
    // A class runs out only when more of its routines are alive at once than ever before; it
    // grows by half of what it has (at least 1 KiB of frames) at once.
    if (!g_free[c])
        Grow(c, std::max({g_made[c] / 2, std::size_t{1024} / (std::size_t{64} << c), std::size_t{1}}));
    FreeNode* n = g_free[c];
    g_free[c] = n->next;
    g_peak[c] = std::max(g_peak[c], ++g_live[c]);
    return n;
}

// The size must be the one the frame was allocated with, since it alone decides between the global
// heap and the list the frame returns to.
void FreeFrame(void* p, std::size_t size) noexcept {
    int c = ClassOf(size);
    if (c < 0) {
        ::operator delete(p);
        return;
    }
    auto* n = static_cast<FreeNode*>(p);
    n->next = g_free[c];
    g_free[c] = n;
    --g_live[c];
}

}  // namespace detail

void ReserveRoutineFrames() {
    using namespace detail;
    for (std::size_t c = 0; c < kClassCount; ++c) {
        // With a peak of 10 the target is 10 + 5 = 15, so a class that has made 12 frames gets 3
        // more.
        const std::size_t wanted = g_peak[c] + g_peak[c] / 2;
        if (g_made[c] < wanted) Grow(static_cast<int>(c), wanted - g_made[c]);
    }
}

namespace detail {

// The coroutine then goes on to its final suspend, so it counts as done and an awaiting parent
// continues.
void RoutinePromise::unhandled_exception() noexcept {
    LogError("a routine ended with an exception; it is stopped");
}

const Time& RoutinePromise::GetTime() const {
    return scheduler->GetTime();
}

coro::coroutine_handle<> RoutinePromise::FinalAwaiter::await_suspend(RoutineCoro h) noexcept {
    auto& p = h.promise();
    p.done = true;
    if (p.scheduler) p.scheduler->needsSweep_ = true;
    RoutinePromise* parent = p.parent;
    // While a child runs inside Start its parent's wait is still None, so a child that ends that
    // early resumes nobody here; ChildAwaiter lets the parent go on instead.
    if (parent && !parent->stopped && parent->wait == WaitKind::Routine &&
        parent->awaited.index_ == p.index && parent->awaited.gen_ == p.gen) {
        // The awaiting parent carries on at once, in the same step.
        parent->wait = WaitKind::None;
        // This counts as the parent's run for the frame, so Ready refuses it until the next one.
        parent->lastFrame = p.scheduler->GetTime().frameCount;
        return RoutineCoro::from_promise(*parent);
    }
    return coro::noop_coroutine();
}

}  // namespace detail

void WaitSeconds::await_suspend(detail::RoutineCoro h) const noexcept {
    auto& p = h.promise();
    // At time 2.0 a wait of 0.5 is over in the first later frame whose time reaches 2.5. A wait of
    // 0 still takes a frame, because Ready compares frame counts first.
    p.wait = detail::WaitKind::Scaled;
    p.until = p.GetTime().time + seconds;
}

void WaitRealtime::await_suspend(detail::RoutineCoro h) const noexcept {
    auto& p = h.promise();
    p.wait = detail::WaitKind::Realtime;
    p.until = p.GetTime().realtimeSinceStartup + seconds;
}

bool RoutineHandle::Running() const {
    return sched_ && sched_->Running(*this);
}
void RoutineHandle::Stop() const {
    if (sched_) sched_->Stop(*this);
}

void Routine::Destroy() {
    if (h_) h_.destroy();
    h_ = {};
}

bool Routine::ChildAwaiter::await_suspend(detail::RoutineCoro parent) {
    auto& pp = parent.promise();
    // A routine can stop itself and still reach a co_await; the child is then destroyed without
    // ever running.
    if (pp.stopped || !pp.scheduler) {
        child.destroy();
        child = {};
        pp.wait = detail::WaitKind::None;
        return true;  // never resumed; swept with its parent
    }
    auto& cp = child.promise();
    cp.parent = &pp;
    RoutineHandle h = pp.scheduler->Start(pp.host, Routine(std::exchange(child, {})));
    // Reading cp is valid even if the child has ended, because its frame waits for Sweep.
    // Returning false resumes the parent at once.
    if (cp.done) return false;  // the child ended without waiting: go on
    pp.wait = detail::WaitKind::Routine;
    pp.awaited = h;
    return true;
}

RoutineScheduler::~RoutineScheduler() {
    for (auto* p : active_) {
        // A host still set here must be alive; Forget clears the pointer of one about to be
        // deleted.
        if (p->host) p->host->routineCount_ = 0;
        detail::RoutineCoro::from_promise(*p).destroy();
    }
}

void RoutineScheduler::Register(detail::RoutinePromise& p) {
    p.index = slots_.Register(&p, p.gen);
}

RoutineHandle RoutineScheduler::Start(Component* host, Routine r) {
    detail::RoutineCoro h = r.Release();
    if (!h) return {};
    auto& p = h.promise();
    p.scheduler = this;
    p.host = host;
    // Keeps a Step in this same frame from resuming the routine again after its first run below.
    p.lastFrame = time_.frameCount;
    Register(p);
    active_.push_back(&p);
    if (host) ++host->routineCount_;
    RoutineHandle handle(this, p.index, p.gen);
    h.resume();
    return handle;
}

detail::RoutinePromise* RoutineScheduler::Lookup(const RoutineHandle& h) const {
    return h.sched_ == this ? slots_.Get(h.index_, h.gen_) : nullptr;
}

bool RoutineScheduler::Running(const RoutineHandle& h) const {
    auto* p = Lookup(h);
    return p && !p->done && !p->stopped;
}

void RoutineScheduler::Stop(const RoutineHandle& h) {
    if (auto* p = Lookup(h)) StopPromise(*p);
}

// Only marks the routine, since it may be the one running now and its frame cannot be destroyed
// under it.
void RoutineScheduler::StopPromise(detail::RoutinePromise& p) {
    if (p.done || p.stopped) return;
    p.stopped = true;
    needsSweep_ = true;
    // The parent check tells a child, which stops too, from a routine merely awaited through its
    // handle, which runs on.
    if (p.wait == detail::WaitKind::Routine)
        if (auto* child = Lookup(p.awaited); child && child->parent == &p) StopPromise(*child);
}

void RoutineScheduler::StopAllFor(const Component* host) {
    if (!host || host->routineCount_ == 0) return;
    for (auto* p : active_)
        if (p->host == host) StopPromise(*p);
}

void RoutineScheduler::Forget(Component* host) {
    if (!host || host->routineCount_ == 0) return;
    for (auto* p : active_)
        if (p->host == host) {
            StopPromise(*p);
            // Otherwise Sweep would lower the routine count of a deleted host.
            p->host = nullptr;
        }
    host->routineCount_ = 0;
}

bool RoutineScheduler::Ready(const detail::RoutinePromise& p) const {
    if (time_.frameCount <= p.lastFrame) return false;
    switch (p.wait) {
        case detail::WaitKind::Frame:
            return true;
        case detail::WaitKind::Scaled:
            return time_.time >= p.until;
        case detail::WaitKind::Realtime:
            return time_.realtimeSinceStartup >= p.until;
        case detail::WaitKind::Until:
            return p.condition(p.conditionCtx);
        case detail::WaitKind::Routine:
            return !Running(p.awaited);
        case detail::WaitKind::None:
            return false;
    }
    return false;
}

void RoutineScheduler::Step() {
    // Routines started during the loop have already run this frame and lie beyond n. They may also
    // make active_ reallocate, hence the access by index.
    const std::size_t n = active_.size();
    for (std::size_t i = 0; i < n; ++i) {
        detail::RoutinePromise* p = active_[i];
        if (p->done || p->stopped || !Ready(*p)) continue;
        // Cleared before resuming, because the routine's next wait sets it anew.
        p->wait = detail::WaitKind::None;
        p->lastFrame = time_.frameCount;
        detail::RoutineCoro::from_promise(*p).resume();
    }
    if (needsSweep_) Sweep();
}

void RoutineScheduler::Sweep() {
    needsSweep_ = false;
    std::size_t out = 0;
    for (std::size_t i = 0; i < active_.size(); ++i) {
        detail::RoutinePromise* p = active_[i];
        if (!p->done && !p->stopped) {
            active_[out++] = p;
            continue;
        }
        // The promise lives inside the coroutine frame, so its index and host must be used before
        // destroy. Survivors move down in place, which keeps start order.
        slots_.Release(p->index);
        if (p->host) --p->host->routineCount_;
        detail::RoutineCoro::from_promise(*p).destroy();
    }
    active_.resize(out);
}

// Leaves out ended and stopped routines that still await the sweep.
std::size_t RoutineScheduler::ActiveCount() const {
    std::size_t n = 0;
    for (auto* p : active_) n += (!p->done && !p->stopped) ? 1 : 0;
    return n;
}

}  // namespace engine
