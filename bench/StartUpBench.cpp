// The game's start through the loading screen, headless, with the services' stand-ins answering
// at once (every delay and latency of the services settings taken as 0).
//
//   build/default/bench/fruitcup_bench_startup
//
// BM_StartUp/new: a first session, from the first frame to the start transition's callback
// (level 1 dealt under the cover). BM_StartUp/returning: a returning player at level 1 (no
// app-open ad below its start level), to the callback that puts the home screen in place.
// The counters are in frames of game time (1/60 s): `bar_full` the frames until the loading bar
// reached 1 (at referenceSpeed 1 about 60: the bar travels at its speed whatever the tasks take),
// `shown` until the first screen is in place (the loading plus the transition's 2 s, 120 frames).
// The time per iteration is the wall time of the whole headless start, scene building included.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/backends/headless/HeadlessBackend.h"
#include "engine/data/PrefStore.h"
#include "engine/runtime/Engine.h"
#include "game/config/ServicesConfig.h"
#include "game/screens/Screens.h"
#include "game/session/GameManager.h"
#include "game/session/MainScene.h"

namespace {

using namespace fruitcup;

struct Start {
    std::uint64_t barFull = 0, shown = 0;
    bool ok = false;
};

Start RunStart(bool returning) {
    engine::ManualClock clock{1700000000.0, 0};
    engine::MemoryPrefStore prefs;
    if (returning) prefs.SetString("GameData", R"({"level":1,"statistics":{"session":1,"userState":0}})");
    auto engine = std::make_unique<engine::Engine>();
    engine->SetClock(&clock);
    engine->SetPrefs(&prefs);
    engine->platform.reachability = [] { return true; };
    auto backend = std::make_unique<engine::HeadlessBackend>(*engine);
    backend->AdvanceClockWithFrames(&clock);
    Start result;
    if (!LoadDesignerData(FRUITCUP_BENCH_DATA_DIR).Ok()) return result;
    ServicesConfig::SetCurrent(ServicesConfig::Current().Immediate());
    BuildMainScene(*engine, SceneOptions{});
    GameManager& session = GameManager::Instance();
    InstallScreens(session);
    bool homeShown = false;
    session.levelSeams.showHome = [&homeShown] { homeShown = true; };
    for (std::uint64_t frame = 1; frame <= 1200; ++frame) {
        backend->RunFrames(1);
        if (!result.barFull && session.startUpScreens.loadingProcess)
            if (auto p = session.startUpScreens.loadingProcess(); p && *p >= 1) result.barFull = frame;
        if (session.StartShown()) {
            result.shown = frame;
            break;
        }
    }
    result.ok = result.barFull && result.shown && (homeShown == returning);
    backend.reset();
    engine.reset();
    return result;
}

void BM_StartUp(benchmark::State& state) {
    const bool returning = state.range(0) != 0;
    Start last;
    for (auto _ : state) {
        last = RunStart(returning);
        if (!last.ok) {
            state.SkipWithError("the start did not reach its first screen");
            return;
        }
    }
    state.counters["bar_full"] = static_cast<double>(last.barFull);
    state.counters["shown"] = static_cast<double>(last.shown);
    state.counters["transition"] = static_cast<double>(last.shown - last.barFull);
}
BENCHMARK(BM_StartUp)->ArgName("returning")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
