// The board during play: the cost of one frame of the whole game, heap allocations per frame,
// and the build of a level.
//
//   build/default/bench/fruitcup_bench_board
//
// BM_FrameDuringHardLevel: level 10 (34 orders, 102 fruits over four layers) played by the
// greedy bot tapping every 0.25 s; each iteration is one frame of the whole game (session, UI
// root, board, flights, fills, slides, effects, audio), timed on its own. When a level ends
// the next one is loaded outside the timing. Read the counters: median_us and p99_us of the
// frames, allocs_per_frame and alloc_frames (frames that allocated at all), counted from the
// second level on by a replaced global operator new. BM_LoadHardLevel: LevelManager::LoadLevel
// of level 10 on a board that holds the previous build (everything goes back to the pool first),
// with one untimed frame after each load, as in the game.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <random>
#include <vector>

#include "app/sim/SimBot.h"
#include "bench/FrameTimes.h"
#include "game/board/LevelManager.h"
#include "game/config/GameAssets.h"
#include "game/config/GameConfig.h"
#include "game/foundation/GameExtensions.h"
#include "game/session/GameManager.h"
#include "tests/common/AllocationCounter.h"

// Every heap allocation of this program is counted (tests/common/AllocationCounter.cpp).

namespace {

constexpr int kHardLevel = 10;
constexpr float kTapInterval = 0.25f;

// Made once and never destroyed, as in the other benchmarks: torn down by a static's destructor at
// exit, its scene would take components out of engine registries that are already gone.
fruitcup::SimWorld& World() {
    static auto* world = new fruitcup::SimWorld(FRUITCUP_BENCH_DATA_DIR);
    return *world;
}

// Plays level after level of kHardLevel with the greedy bot, one frame per Step.
class Player {
  public:
    explicit Player(fruitcup::SimWorld& world) : world_(world), random_(7) { Begin(); }

    /// Starts the next play when the last one has ended (not timed by callers).
    bool EndedThenBegin() {
        if (!board().LastResult()) return false;
        Begin();
        return true;
    }
    /// The bot's press for this frame, if it is due.
    void Think() {
        const auto& time = world_.GetEngine().time;
        if (time.time < nextTap_ || board().IsGameEnded()) return;
        if (const fruitcup::Fruit* f =
                fruitcup::SimWorld::Choose(board(), fruitcup::BotPolicy::Greedy, random_)) {
            world_.Press(*f);
            nextTap_ = time.time + kTapInterval;
        }
    }
    void Frame() { world_.Backend().RunFrames(1); }
    int plays = 0;

  private:
    static fruitcup::LevelManager& board() { return fruitcup::LevelManager::Instance(); }
    void Begin() {
        fruitcup::GameManager::Instance().gameData().level = kHardLevel;
        fruitcup::GameExtensions::Seed(1000u + static_cast<std::uint32_t>(plays));
        fruitcup::GameManager::Instance().LoadLevel();
        nextTap_ = world_.GetEngine().time.time;
        ++plays;
    }
    fruitcup::SimWorld& world_;
    std::mt19937 random_;
    double nextTap_ = 0;
};

void BM_FrameDuringHardLevel(benchmark::State& state) {
    fruitcup::SimWorld& world = World();
    if (!world.Ok()) {
        state.SkipWithError(world.Error().c_str());
        return;
    }
    Player player(world);
    // The first level warms every pool, list and routine frame up.
    while (player.plays < 2) {
        player.EndedThenBegin();
        player.Think();
        player.Frame();
    }
    FrameTimes times(state);
    for (auto _ : state) {
        player.EndedThenBegin();
        player.Think();
        times.Time([&] { player.Frame(); });
    }
    times.Report();
    state.counters["max_us"] = times.At(1.0) * 1e6;
    state.counters["levels"] = player.plays;
}
BENCHMARK(BM_FrameDuringHardLevel)->UseManualTime()->Iterations(60000)->Unit(benchmark::kMicrosecond);

void BM_LoadHardLevel(benchmark::State& state) {
    fruitcup::SimWorld& world = World();
    if (!world.Ok()) {
        state.SkipWithError(world.Error().c_str());
        return;
    }
    fruitcup::GameManager::Instance().gameData().level = kHardLevel;
    fruitcup::LevelManager& board = fruitcup::LevelManager::Instance();
    const fruitcup::LevelBase& record = fruitcup::GameConfig::Current().GetLevelData(kHardLevel);
    const int cup = fruitcup::GameManager::Instance().gameData().collection.id;
    const fruitcup::GameAssets& templates = fruitcup::GameAssets::Current();
    board.LoadLevel(record, cup, templates, [](bool) {});  // the pools hold a full level from here on
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        const std::uint64_t before = fruitcup::test::AllocationCount();
        benchmark::DoNotOptimize(board.LoadLevel(record, cup, templates, [](bool) {}));
        allocations += fruitcup::test::AllocationCount() - before;
        // A level is loaded between frames; the frame after it is not part of the load.
        state.PauseTiming();
        world.Backend().RunFrames(1);
        state.ResumeTiming();
    }
    state.counters["allocs_per_load"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    board.Clear();
}
BENCHMARK(BM_LoadHardLevel)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
