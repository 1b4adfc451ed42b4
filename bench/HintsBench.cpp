// A play frame with the idle hint's timer running: the cost of one frame of the whole game and
// its heap allocations, on the hard level with the tutorial overlay installed.
//
//   build/default/bench/fruitcup_bench_hints
//
// BM_FrameWithIdleHint: level 10 (34 orders, 102 fruits) played by the greedy bot, with the idle
// hint made as the guided first tap makes it (the guide shown over a fruit and its button
// pressed). The bot taps every 0.25 s, and after every 40th tap waits 6 s, so the hand shows
// (after the 5 s of the scene's suggestSpacing) and the next tap hides it again. Each iteration
// is one frame, timed on its own; the level's end and the next load are outside the timing. The
// counters are those of BM_FrameDuringHardLevel (bench/BoardBench.cpp): median_us, p99_us,
// allocs_per_frame, alloc_frames; `shown`, how many times the hand came up, and
// alloc_hint_frames, the frames that allocated among those where the hand came up or went away.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <random>
#include <vector>

#include "app/sim/SimBot.h"
#include "bench/FrameTimes.h"
#include "game/board/LevelManager.h"
#include "game/foundation/GameExtensions.h"
#include "game/screens/GuideScreens.h"
#include "game/screens/UIGuide.h"
#include "game/session/GameManager.h"
#include "game/ui/GameUI.h"
#include "tests/common/AllocationCounter.h"

namespace {

constexpr int kHardLevel = 10;
constexpr float kTapInterval = 0.25f;
constexpr int kTapsBeforeRest = 40;
constexpr float kRest = 6.0f;

// Made once and never destroyed, as in the other benchmarks: torn down by a static's destructor at
// exit, its scene would take components out of engine registries that are already gone.
fruitcup::SimWorld& World() {
    static auto* world = new fruitcup::SimWorld(FRUITCUP_BENCH_DATA_DIR);
    return *world;
}

fruitcup::LevelManager& Board() {
    return fruitcup::LevelManager::Instance();
}

class Player {
  public:
    explicit Player(fruitcup::SimWorld& world) : world_(world), random_(7) { Begin(); }
    bool EndedThenBegin() {
        if (!Board().LastResult()) return false;
        Begin();
        return true;
    }
    void Think() {
        const double now = world_.GetEngine().time.time;
        if (now < nextTap_ || Board().IsGameEnded()) return;
        if (const fruitcup::Fruit* f =
                fruitcup::SimWorld::Choose(Board(), fruitcup::BotPolicy::Greedy, random_)) {
            world_.Press(*f);
            nextTap_ = now + (++taps_ % kTapsBeforeRest == 0 ? kRest : kTapInterval);
        }
    }
    /// One frame; true when the hand came up or went away in it.
    bool Frame() {
        const auto& s = Board().GetSuggestion();
        const bool before = s && s->displayed;
        world_.Backend().RunFrames(1);
        const auto& after = Board().GetSuggestion();
        const bool now = after && after->displayed;
        if (!before && now) ++shown;
        return before != now;
    }
    int plays = 0;
    int shown = 0;
    bool timerMade = true;

  private:
    void Begin() {
        fruitcup::GameData& record = fruitcup::GameManager::Instance().gameData();
        record.level = kHardLevel;
        fruitcup::GameExtensions::Seed(1000u + static_cast<std::uint32_t>(plays));
        fruitcup::GameManager::Instance().LoadLevel();
        // The guided first tap, as level 1 makes it: the guide over a fruit, its button pressed.
        record.level = 1;
        record.guide.intro = false;
        Board().CheckGuideShouldDisplay();
        if (fruitcup::UIGuide* guide = fruitcup::GameUI::Get<fruitcup::UIGuide>())
            guide->OnButtonMatchClick();
        record.level = kHardLevel;
        timerMade = timerMade && Board().GetSuggestion().has_value();
        nextTap_ = world_.GetEngine().time.time;
        ++plays;
    }
    fruitcup::SimWorld& world_;
    std::mt19937 random_;
    double nextTap_ = 0;
    int taps_ = 0;
};

void BM_FrameWithIdleHint(benchmark::State& state) {
    fruitcup::SimWorld& world = World();
    if (!world.Ok()) {
        state.SkipWithError(world.Error().c_str());
        return;
    }
    fruitcup::InstallGuide(fruitcup::GameManager::Instance());
    Player player(world);
    while (player.plays < 2) {  // the first level warms every pool, list and routine frame up
        player.EndedThenBegin();
        player.Think();
        player.Frame();
    }
    if (!player.timerMade) {
        state.SkipWithError("the idle hint's timer was not made");
        return;
    }
    FrameTimes times(state);
    std::uint64_t allocatingHintFrames = 0;
    player.shown = 0;
    for (auto _ : state) {
        player.EndedThenBegin();
        player.Think();
        bool hintChanged = false;
        const std::uint64_t made = times.Time([&] { hintChanged = player.Frame(); });
        allocatingHintFrames += made > 0 && hintChanged ? 1 : 0;
    }
    times.Report();
    state.counters["max_us"] = times.At(1.0) * 1e6;
    state.counters["levels"] = player.plays;
    state.counters["shown"] = player.shown;
    state.counters["alloc_hint_frames"] = static_cast<double>(allocatingHintFrames);
}
BENCHMARK(BM_FrameWithIdleHint)->UseManualTime()->Iterations(60000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
