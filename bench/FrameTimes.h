// The frame benchmarks' timing: each iteration one frame of the whole game, timed on its own
// (manual time) with the heap allocations made in it counted (tests/common/AllocationCounter.h),
// and the counters they all report: median_us and p99_us of the frames, allocs_per_frame and
// alloc_frames (frames that allocated at all).
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tests/common/AllocationCounter.h"

class FrameTimes {
  public:
    explicit FrameTimes(benchmark::State& state) : state_(state) {
        frames_.reserve(static_cast<std::size_t>(state.max_iterations));
    }

    /// Runs `frame` once as this iteration's time; the allocations it made.
    template <class Frame>
    std::uint64_t Time(Frame&& frame) {
        const std::uint64_t before = fruitcup::test::AllocationCount();
        const auto t0 = std::chrono::steady_clock::now();
        frame();
        const auto t1 = std::chrono::steady_clock::now();
        const std::uint64_t made = fruitcup::test::AllocationCount() - before;
        allocations_ += made;
        allocatingFrames_ += made > 0 ? 1 : 0;
        const double seconds = std::chrono::duration<double>(t1 - t0).count();
        state_.SetIterationTime(seconds);
        frames_.push_back(seconds);
        return made;
    }

    /// Sets median_us, p99_us, allocs_per_frame and alloc_frames; call once, after the loop.
    void Report() {
        std::sort(frames_.begin(), frames_.end());
        state_.counters["median_us"] = At(0.5) * 1e6;
        state_.counters["p99_us"] = At(0.99) * 1e6;
        state_.counters["allocs_per_frame"] =
            frames_.empty() ? 0.0 : static_cast<double>(allocations_) / static_cast<double>(frames_.size());
        state_.counters["alloc_frames"] = static_cast<double>(allocatingFrames_);
    }

    /// The frame time at quantile `q` (0 the fastest, 1 the slowest), in seconds; after Report.
    double At(double q) const {
        return frames_.empty()
                   ? 0.0
                   : frames_[static_cast<std::size_t>(q * static_cast<double>(frames_.size() - 1))];
    }

  private:
    benchmark::State& state_;
    std::vector<double> frames_;
    std::uint64_t allocations_ = 0;
    std::uint64_t allocatingFrames_ = 0;
};
