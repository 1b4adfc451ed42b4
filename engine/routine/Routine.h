// Cooperative routines: C++20 coroutines hosted by a component and resumed once per frame.
//
//   engine::Routine Blink(SpriteRenderer* r) {
//       for (;;) { r->SetVisible(!r->Visible()); co_await engine::WaitSeconds{0.5f}; }
//   }
//   component->StartRoutine(Blink(r));
//
// A started routine runs at once up to its first wait. Waits: NextFrame, WaitSeconds (scaled time),
// WaitRealtime (real time), WaitUntil(condition), another Routine (started as a child and awaited
// to its end) or a RoutineHandle (awaited to its end or stop). A wait of zero still waits a frame.
// A routine stops, running none of its remaining steps, when its host component's object is
// deactivated or destroyed, or when stopped through its handle; stopping a routine stops its child.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/SlotTable.h"
#include "engine/routine/Coroutine.h"

namespace engine {

class Component;
class RoutineScheduler;
struct Time;

namespace detail {

enum class WaitKind : std::uint8_t { None, Frame, Scaled, Realtime, Until, Routine };

struct RoutinePromise;
using RoutineCoro = coro::coroutine_handle<RoutinePromise>;

/// Fixed-size free lists for coroutine frames, so routines started every frame allocate only
/// until the lists have warmed up. A list that runs out grows by half of what it holds at once.
void* AllocateFrame(std::size_t size);
void FreeFrame(void* p, std::size_t size) noexcept;

}  // namespace detail

/// Makes frames, outside play, so that every size of routine frame has room for half again as many
/// routines as were ever alive at once: a later, somewhat busier stretch of play (a level with a
/// few more fruits in flight together) then starts its routines without allocating. Cheap when
/// there is room already; main thread only, like routines.
void ReserveRoutineFrames();

/// Weak handle to a running routine; reads as not running once it ended or was stopped.
class RoutineHandle {
  public:
    RoutineHandle() = default;
    RoutineHandle(RoutineScheduler* s, std::uint32_t index, std::uint32_t gen)
        : sched_(s), index_(index), gen_(gen) {}
    [[nodiscard]] bool Running() const;
    /// Stops the routine (and its child); its remaining steps never run.
    void Stop() const;
    explicit operator bool() const { return Running(); }

  private:
    friend class RoutineScheduler;
    friend struct detail::RoutinePromise;
    RoutineScheduler* sched_ = nullptr;
    std::uint32_t index_ = 0;
    std::uint32_t gen_ = 0;
};

/// The coroutine type. A Routine that is never started is destroyed without running.
class [[nodiscard]] Routine {
  public:
    using promise_type = detail::RoutinePromise;
    Routine() = default;
    explicit Routine(detail::RoutineCoro h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() { Destroy(); }
    detail::RoutineCoro Release() { return std::exchange(h_, {}); }
    explicit operator bool() const { return static_cast<bool>(h_); }

    /// Awaiting a routine starts it as a child of the awaiting one and waits for its end.
    struct ChildAwaiter {
        detail::RoutineCoro child;
        bool await_ready() const noexcept { return !child; }
        bool await_suspend(detail::RoutineCoro parent);
        void await_resume() const noexcept {}
    };
    ChildAwaiter operator co_await() && { return ChildAwaiter{Release()}; }

  private:
    void Destroy();
    detail::RoutineCoro h_;
};

namespace detail {

struct RoutinePromise {
    RoutineScheduler* scheduler = nullptr;
    Component* host = nullptr;
    RoutinePromise* parent = nullptr;  // routine waiting for this one as its child
    RoutineHandle awaited;             // child or other routine this one waits for
    double until = 0;
    std::uint64_t lastFrame = 0;  // frame in which it last ran; it never runs twice in one frame
    bool (*condition)(const void*) = nullptr;
    const void* conditionCtx = nullptr;
    std::uint32_t index = 0;
    std::uint32_t gen = 0;
    WaitKind wait = WaitKind::None;
    bool done = false;
    bool stopped = false;

    static void* operator new(std::size_t size) { return AllocateFrame(size); }
    static void operator delete(void* p, std::size_t size) noexcept { FreeFrame(p, size); }

    Routine get_return_object() { return Routine(RoutineCoro::from_promise(*this)); }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        coro::coroutine_handle<> await_suspend(RoutineCoro h) noexcept;
        void await_resume() const noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept;
    const Time& GetTime() const;
};

}  // namespace detail

/// Waits until the next frame's routine step.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(detail::RoutineCoro h) const noexcept { h.promise().wait = detail::WaitKind::Frame; }
    void await_resume() const noexcept {}
};

/// Waits `seconds` of scaled game time (at least one frame).
struct WaitSeconds {
    float seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(detail::RoutineCoro h) const noexcept;
    void await_resume() const noexcept {}
};

/// Waits `seconds` of real time, unaffected by the time scale (at least one frame).
struct WaitRealtime {
    float seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(detail::RoutineCoro h) const noexcept;
    void await_resume() const noexcept {}
};

/// Waits until `condition()` is true, checking once per frame (at least one frame).
template <class F>
struct WaitUntil {
    F condition;
    explicit WaitUntil(F f) : condition(std::move(f)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(detail::RoutineCoro h) const noexcept {
        auto& p = h.promise();
        p.wait = detail::WaitKind::Until;
        p.conditionCtx = this;
        p.condition = [](const void* ctx) -> bool { return static_cast<const WaitUntil*>(ctx)->condition(); };
    }
    void await_resume() const noexcept {}
};

/// Waits for an already running routine to end or be stopped.
struct WaitRoutine {
    RoutineHandle routine;
    bool await_ready() const noexcept { return !routine.Running(); }
    void await_suspend(detail::RoutineCoro h) const noexcept {
        h.promise().wait = detail::WaitKind::Routine;
        h.promise().awaited = routine;
    }
    void await_resume() const noexcept {}
};

/// Runs the routines of one scene. Owned by the scene; resumed once per frame.
class RoutineScheduler {
  public:
    explicit RoutineScheduler(const Time& time) : time_(time) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    /// Starts `r` on `host` and runs it to its first wait. Returns an empty handle if `r` is empty.
    RoutineHandle Start(Component* host, Routine r);
    /// Resumes every routine whose wait is over, in start order.
    void Step();
    /// Stops every routine hosted by `host`.
    void StopAllFor(const Component* host);
    /// Stops every routine of `host` and forgets the host, which is about to be deleted.
    void Forget(Component* host);
    void Stop(const RoutineHandle& h);
    [[nodiscard]] bool Running(const RoutineHandle& h) const;
    [[nodiscard]] std::size_t ActiveCount() const;
    [[nodiscard]] const Time& GetTime() const { return time_; }

  private:
    friend struct Routine::ChildAwaiter;
    friend struct detail::RoutinePromise;
    detail::RoutinePromise* Lookup(const RoutineHandle& h) const;
    void Register(detail::RoutinePromise& p);
    void StopPromise(detail::RoutinePromise& p);
    bool Ready(const detail::RoutinePromise& p) const;
    void Sweep();

    const Time& time_;
    std::vector<detail::RoutinePromise*> active_;
    SlotTable<detail::RoutinePromise> slots_;
    bool needsSweep_ = false;
};

}  // namespace engine
