// The home screen's countdown, run every frame while the screen is up.
//
//   build/default/bench/fruitcup_bench_home
//
// BM_HomeCountdown/same_second: the per-frame update when the second shown has not changed (most
// frames: 59 of 60): no text is built or written. BM_HomeCountdown/new_second: the update when
// the second has changed (the refill's start moved by a second each time), which writes the
// label in place. BM_HomeFrame: one frame of the whole game with the home screen up and the
// countdown running, drawing left out. Counter allocs_per_iteration: goal 0 for all three.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "app/sim/SimBot.h"
#include "game/screens/Screens.h"
#include "game/screens/UIHome.h"
#include "game/session/GameManager.h"
#include "game/ui/GameUI.h"
#include "tests/common/AllocationCounter.h"

namespace {

using namespace fruitcup;

// The home screen up with a life lost, so the countdown runs.
UIHome* Home(SimWorld*& world) {
    static SimWorld* made = nullptr;
    static UIHome* home = nullptr;
    if (!made) {
        made = new SimWorld(FRUITCUP_BENCH_DATA_DIR);
        if (made->Ok()) {
            InstallScreens(GameManager::Instance());
            GameManager::Instance().LiveModifier(-1);
            if (UIHome::ShowHome()) home = GameUI::Get<UIHome>();
            made->Backend().RunFrames(3);
        }
    }
    world = made;
    return home;
}

void Report(benchmark::State& state, std::size_t allocations) {
    state.counters["allocs_per_iteration"] =
        static_cast<double>(allocations) / static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
}

void BM_HomeCountdownSameSecond(benchmark::State& state) {
    SimWorld* world = nullptr;
    UIHome* home = Home(world);
    if (!home) {
        state.SkipWithError("the home screen could not be shown");
        return;
    }
    home->UpdateLivesCooldown();
    const std::size_t before = test::AllocationCount();
    for (auto _ : state) home->UpdateLivesCooldown();
    Report(state, test::AllocationCount() - before);
}
BENCHMARK(BM_HomeCountdownSameSecond)->Name("BM_HomeCountdown/same_second");

void BM_HomeCountdownNewSecond(benchmark::State& state) {
    SimWorld* world = nullptr;
    UIHome* home = Home(world);
    if (!home) {
        state.SkipWithError("the home screen could not be shown");
        return;
    }
    std::int64_t& start = GameManager::Instance().gameData().currencies.cooldownTime;
    const std::int64_t original = start;
    const std::size_t before = test::AllocationCount();
    int step = 0;
    for (auto _ : state) {
        start = original + (++step & 1);  // a second later or back: the shown second changes
        home->UpdateLivesCooldown();
    }
    Report(state, test::AllocationCount() - before);
    start = original;
}
BENCHMARK(BM_HomeCountdownNewSecond)->Name("BM_HomeCountdown/new_second");

void BM_HomeFrame(benchmark::State& state) {
    SimWorld* world = nullptr;
    if (!Home(world)) {
        state.SkipWithError("the home screen could not be shown");
        return;
    }
    world->Backend().RunFrames(60);
    const std::size_t before = test::AllocationCount();
    for (auto _ : state) world->Backend().RunFrames(1);
    Report(state, test::AllocationCount() - before);
}
BENCHMARK(BM_HomeFrame);

}  // namespace

BENCHMARK_MAIN();
