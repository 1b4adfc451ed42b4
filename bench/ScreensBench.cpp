// The screens of a level: what showing them costs, and a play frame with the gameplay screen up.
//
//   build/default/bench/fruitcup_bench_screens
//
// BM_ScreenShowings prints one row per screen: the first showing (template read, copied, laid
// out, its first frame with the draw list built) and the median of 50 later showings (a popup
// destroyed on hide is made anew each time; the HUD is shown again), in milliseconds, each
// with the frame that follows it. BM_PlayFrameWithHud: level 10 (34 orders) played by the greedy
// bot with the HUD up and its progress bar moving all the time (a new value every 20 frames,
// given outside the timing); one iteration is one frame of the whole game, drawing left out.
// The levels are played to their end and the end is played as a player has it, untimed: the
// board stands for the end's second, the win or lose popup comes up and is closed, and the next
// level starts; so every timed frame is one of a level in play, in every repetition.
// Counters: median_us, p99_us, allocs_per_frame, alloc_frames, levels (started in all),
// ended (levels that ended within the timed frames), filling_frames.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "app/sim/SimBot.h"
#include "bench/FrameTimes.h"
#include "game/board/LevelManager.h"
#include "game/foundation/GameExtensions.h"
#include "game/screens/Screens.h"
#include "game/screens/UIGamePlay.h"
#include "game/screens/UIPopupExtra.h"
#include "game/screens/UIPopupLose.h"
#include "game/screens/UIPopupWarning.h"
#include "game/screens/UIPopupWin.h"
#include "game/session/GameManager.h"
#include "game/ui/GameUI.h"
#include "tests/common/AllocationCounter.h"

namespace {

using Clock = std::chrono::steady_clock;

fruitcup::SimWorld& World() {
    static fruitcup::SimWorld* world = [] {
        auto* w = new fruitcup::SimWorld(FRUITCUP_BENCH_DATA_DIR);
        if (w->Ok()) fruitcup::InstallScreens(fruitcup::GameManager::Instance());
        return w;
    }();
    return *world;
}

double Ms(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

template <class Screen, class ShowFn>
void Row(fruitcup::SimWorld& world, const char* name, ShowFn show, std::vector<std::string>& table) {
    auto once = [&] {
        const auto t0 = Clock::now();
        Screen* s = fruitcup::GameUI::Get<Screen>();
        show(*s);
        world.Backend().RunFrames(1);
        const auto t1 = Clock::now();
        return Ms(t0, t1);
    };
    const double first = once();
    std::vector<double> later;
    std::size_t made = 0;
    for (int i = 0; i < 50; ++i) {
        if (Screen* s = fruitcup::GameUI::Get<Screen>()) s->Hide();
        world.Backend().RunFrames(1);  // a destroyed popup goes at the end of this frame
        made += fruitcup::test::AllocationsIn([&] { later.push_back(once()); });
    }
    if (Screen* s = fruitcup::GameUI::Get<Screen>()) s->Hide();
    world.Backend().RunFrames(1);
    char line[160];
    std::snprintf(line, sizeof line, "%-16s %10.3f %10.3f %14zu", name, first, Median(later), made / 50);
    table.emplace_back(line);
}

void BM_ScreenShowings(benchmark::State& state) {
    fruitcup::SimWorld& world = World();
    if (!world.Ok()) {
        state.SkipWithError(world.Error().c_str());
        return;
    }
    for (auto _ : state) {
        fruitcup::GameManager& session = fruitcup::GameManager::Instance();
        session.gameData().level = 10;
        world.Backend().RunFrames(2);
        std::vector<std::string> table;
        // The HUD is shown by the level's start; its first showing is timed around that start's
        // Show and first frame (the board is built before, untimed).
        session.levelSeams.showGamePlay = nullptr;
        session.LoadLevel();
        fruitcup::InstallScreens(session);
        Row<fruitcup::UIGamePlay>(
            world, "UIGamePlay", [](fruitcup::UIGamePlay& s) { s.Show(); }, table);
        fruitcup::GameUI::Get<fruitcup::UIGamePlay>()->Show();
        Row<fruitcup::UIPopupWarning>(
            world, "UIPopupWarning", [](fruitcup::UIPopupWarning& s) { s.AreYouSureToQuit([] {}); }, table);
        Row<fruitcup::UIPopupExtra>(
            world, "UIPopupExtra", [](fruitcup::UIPopupExtra& s) { s.ShowExtraMagnet([] {}); }, table);
        std::printf("\n%-16s %10s %10s %14s\n", "screen", "first ms", "later ms", "allocs/later");
        for (const std::string& row : table) std::printf("%s\n", row.c_str());
        std::printf("\n");
    }
}
BENCHMARK(BM_ScreenShowings)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_PlayFrameWithHud(benchmark::State& state) {
    fruitcup::SimWorld& world = World();
    if (!world.Ok()) {
        state.SkipWithError(world.Error().c_str());
        return;
    }
    fruitcup::GameManager& session = fruitcup::GameManager::Instance();
    fruitcup::LevelManager& board = fruitcup::LevelManager::Instance();
    std::mt19937 random(7);
    int plays = 0;
    double nextTap = 0;
    auto begin = [&] {
        session.gameData().level = 10;
        fruitcup::GameExtensions::Seed(1000u + static_cast<std::uint32_t>(plays++));
        session.LoadLevel();
    };
    // The end of a level, untimed: frames run until the win or lose popup is up (the end's
    // second on the standing board), the popup is closed, and the next level starts.
    int ended = 0;
    bool stuck = false;
    auto throughTheEnd = [&] {
        const double giveUpAt = world.GetEngine().time.time + 10;
        for (;;) {
            world.Backend().RunFrames(1);
            fruitcup::UILayer* popup = nullptr;
            if (fruitcup::UIPopupWin* win = fruitcup::GameUI::Get<fruitcup::UIPopupWin>();
                win && win->IsActive())
                popup = win;
            else if (fruitcup::UIPopupLose* lose = fruitcup::GameUI::Get<fruitcup::UIPopupLose>();
                     lose && lose->IsActive())
                popup = lose;
            if (popup) {
                popup->Hide();
                break;
            }
            if (world.GetEngine().time.time >= giveUpAt) {
                stuck = true;
                break;
            }
        }
        world.Backend().RunFrames(1);
        ++ended;
        begin();
    };
    std::uint64_t frame = 0;
    auto prepare = [&] {
        if (board.LastResult()) throughTheEnd();
        // The bar moves all the time: a new share every 20 frames.
        if (frame++ % 20 == 0)
            board.onProgressChanged.Invoke(0.2f + 0.6f * static_cast<float>((frame / 20) % 2));
        const double now = world.GetEngine().time.time;
        if (now >= nextTap && !board.IsGameEnded())
            if (const fruitcup::Fruit* f =
                    fruitcup::SimWorld::Choose(board, fruitcup::BotPolicy::Greedy, random)) {
                world.Press(*f);
                nextTap = now + 0.25;
            }
    };
    if (board.LastResult()) throughTheEnd();  // a repetition after one that stopped at an end
    begin();
    const int warmUntil = plays + 1;
    while (plays < warmUntil) {  // the first level warms every pool and routine frame up
        prepare();
        world.Backend().RunFrames(1);
    }
    FrameTimes times(state);
    const int endedBefore = ended;
    const fruitcup::UIGamePlay* hud = fruitcup::GameUI::Get<fruitcup::UIGamePlay>();
    std::uint64_t filling = 0;
    for (auto _ : state) {
        prepare();
        times.Time([&] { world.Backend().RunFrames(1); });
        filling += hud && hud->Filling() ? 1 : 0;
    }
    times.Report();
    state.counters["filling_frames"] = static_cast<double>(filling);
    state.counters["levels"] = plays;
    state.counters["ended"] = ended - endedBefore;
    if (stuck) state.SkipWithError("a level's end brought up neither the win nor the lose popup");
}
BENCHMARK(BM_PlayFrameWithHud)->UseManualTime()->Iterations(20000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
