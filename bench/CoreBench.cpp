// Frame cost of a busy scene, and heap allocations in a steady frame loop.
//
//   build/release/bench/fruitcup_bench_core
//
// BM_Frame: one frame with 1,000 objects whose components run every frame and 1,000 routines
// waiting on scaled-time waits; read the median. BM_SteadyFrameAllocations: the same scene plus
// the session controller, an onUpdateEvent subscriber and a delayed task scheduled every frame;
// it reports allocations per frame and fails when there is any. BM_CreateText: one text of the
// kinds the screens write (countdowns, levels, multipliers, amounts); it reports allocations per
// text and fails when a text that fits in a string's own buffer allocates.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/backends/headless/HeadlessBackend.h"
#include "engine/core/Object.h"
#include "engine/runtime/Engine.h"
#include "game/foundation/GameExtensions.h"
#include "game/foundation/GameHelper.h"
#include "game/services/MaxMediation.h"
#include "game/session/GameManager.h"
#include "tests/common/AllocationCounter.h"

// Every heap allocation of this program is counted (tests/common/AllocationCounter.cpp).

namespace {

constexpr float kStep = 1.0f / 60.0f;
constexpr int kObjects = 1000;

/// A per-frame component of the kind the board has many of: it turns its object a little.
struct Spinner : engine::Component {
    float degrees = 0;
    float speed = 90;
    void Update() override {
        degrees += speed * engine::Engine::Current().time.deltaTime;
        if (degrees >= 360) degrees -= 360;
        GetTransform().SetLocalRotation(engine::Quat::FromZDegrees(degrees));
    }
};

/// Waits the cached scaled-time waits over and over, like the game's blinking and pulsing.
engine::Routine Pulse(float seconds, int* beats) {
    for (;;) {
        co_await fruitcup::GameHelper::GetWait(seconds);
        ++*beats;
    }
}

struct World {
    engine::ManualClock clock{1700000000.0, 0};
    engine::MemoryPrefStore prefs;
    engine::Engine engine;
    engine::HeadlessBackend backend{engine};
    std::vector<Spinner*> spinners;
    int beats = 0;

    explicit World(bool withSession) {
        engine.SetClock(&clock);
        engine.SetPrefs(&prefs);
        backend.AdvanceClockWithFrames(&clock);
        if (withSession) (void)fruitcup::GameManager::Instance();
        engine::Object* board = engine.scene.CreateObject("Board");
        for (int i = 0; i < kObjects; ++i) {
            engine::Object* o = engine.scene.CreateObject("Piece", board);
            o->GetTransform().SetLocalPosition({static_cast<float>(i % 40), static_cast<float>(i / 40), 0});
            auto* s = o->AddComponent<Spinner>();
            s->speed = 30.0f + static_cast<float>(i % 7) * 10.0f;
            // Eight distinct durations: the wait cache holds eight objects.
            (void)s->StartRoutine(Pulse(0.25f + 0.125f * static_cast<float>(i % 8), &beats));
            spinners.push_back(s);
        }
    }
    void Frame() { backend.RunFrames(1); }
};

void BM_Frame(benchmark::State& state) {
    World w(false);
    for (int i = 0; i < 120; ++i) w.Frame();  // past every first wait
    for (auto _ : state) w.Frame();
    state.counters["routines"] = static_cast<double>(w.engine.scene.Routines().ActiveCount());
    state.counters["objects"] = static_cast<double>(w.engine.scene.ObjectCount());
    benchmark::DoNotOptimize(w.beats);
}
BENCHMARK(BM_Frame)->Unit(benchmark::kMicrosecond)->Repetitions(15)->ReportAggregatesOnly(true);

void BM_SteadyFrameAllocations(benchmark::State& state) {
    const std::uint64_t atStart = fruitcup::test::AllocationCount();
    World w(true);
    const std::uint64_t setUp = fruitcup::test::AllocationCount() - atStart;
    fruitcup::GameManager& gm = fruitcup::GameManager::Instance();
    int updates = 0, tasks = 0;
    auto sub = gm.onUpdateEvent.Subscribe([&updates] { ++updates; });
    auto schedule = [&] {
        // A short delayed step every frame, as effects and popups do; about 30 are waiting at once.
        (void)fruitcup::GameExtensions::Schedule(*w.spinners[static_cast<std::size_t>(tasks % kObjects)],
                                                 0.5f, [&tasks] { ++tasks; });
    };
    // Warm-up: routine frames, slot tables and the wait cache reach their steady size, and the
    // session's one-off start-up reports are behind it: the first rewarded video counts as
    // available only once the ad spacing (30 s of the default remote values) has passed, and
    // that report is an event of its own, which allocates like every event.
    const auto settled = [] {
        const fruitcup::MaxMediation* ads = fruitcup::MaxMediation::TryInstance();
        return !ads || ads->isRewardedVideoAvailable;
    };
    for (int i = 0; i < 600 || (!settled() && i < 60 * 120); ++i) {
        schedule();
        w.Frame();
    }
    if (!settled()) state.SkipWithError("the rewarded video never became available in two minutes");
    std::uint64_t frames = 0;
    const std::uint64_t before = fruitcup::test::AllocationCount();
    for (auto _ : state) {
        schedule();
        w.Frame();
        ++frames;
    }
    const std::uint64_t allocations = fruitcup::test::AllocationCount() - before;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["allocs"] = static_cast<double>(allocations);
    benchmark::DoNotOptimize(updates);
    if (setUp < kObjects)  // making 1,000 objects must have been seen, or the count means nothing
        state.SkipWithError("the allocation counter did not see the scene being made");
    else if (allocations != 0)
        state.SkipWithError(("the steady frame loop allocated " + std::to_string(allocations) + " times in " +
                             std::to_string(frames) + " frames")
                                .c_str());
}
BENCHMARK(BM_SteadyFrameAllocations)->Unit(benchmark::kMicrosecond);

/// The kinds of text the screens make, some of them every frame while shown.
struct TextCase {
    const char* label;
    std::string (*make)();
};
const TextCase kTextCases[] = {
    {"countdown {0:D2}:{1:D2}", [] { return fruitcup::GameHelper::CreateText("{0:D2}:{1:D2}", 4, 7); }},
    {"level {0}", [] { return fruitcup::GameHelper::CreateText("Level {0}", 12); }},
    {"multiplier x{0} of a float", [] { return fruitcup::GameHelper::CreateText("x{0}", 1.5f); }},
    {"seconds {0:F1}", [] { return fruitcup::GameHelper::CreateText("{0:F1}s", 2.26); }},
    {"coins {0:N0}", [] { return fruitcup::GameHelper::CreateText("{0:N0}", 1234567); }},
    {"aligned pattern {0,6:0.0}", [] { return fruitcup::GameHelper::CreateText("{0,6:0.0}", 2.25); }},
    {"exponent {0:E}", [] { return fruitcup::GameHelper::CreateText("{0:E}", 12345.678); }},
};

void BM_CreateText(benchmark::State& state) {
    const TextCase& c = kTextCases[state.range(0)];
    state.SetLabel(c.label);
    (void)c.make();  // the shared builder reaches its size
    std::uint64_t texts = 0;
    std::size_t length = 0;
    const std::uint64_t before = fruitcup::test::AllocationCount();
    for (auto _ : state) {
        std::string text = c.make();
        length = text.size();
        benchmark::DoNotOptimize(text);
        ++texts;
    }
    const std::uint64_t allocations = fruitcup::test::AllocationCount() - before;
    state.counters["allocs_per_text"] = static_cast<double>(allocations) / static_cast<double>(texts);
    if (length < sizeof(std::string) - 1 && allocations != 0)
        state.SkipWithError(("a short text allocated " + std::to_string(allocations) + " times").c_str());
}
BENCHMARK(BM_CreateText)->DenseRange(0, static_cast<int>(std::size(kTextCases)) - 1);

}  // namespace

BENCHMARK_MAIN();
