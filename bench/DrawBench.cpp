// Drawing the board with the desktop backend, offscreen (SDL's software renderer, no display):
// what a frame costs when its picture is the same as the last one's, and when it is drawn whole.
//
//   build/default/bench/fruitcup_bench_draw
//
// Levels 1 and 10 (the argument) are built as the desktop game builds them, in a 450 × 800
// window, and left to settle
// (the cups' entrance done). BM_SteadyLevelFrame: one whole frame of the game (events, the
// engine's frame, the drawing recorded and found the same as the last); the counter drawn_frames
// says how many of them drew, which should be none. BM_LevelDrawnWhole: the same picture recorded
// and drawn whole, as every frame is while something on the board moves.
//
// BM_StandingLevelFrame: the frame that scripts/desktop-timing measures, a standing level as the
// desktop game opens it with --play for a player past the tutorials: the fonts, the screens
// (the HUD with its texts over the board), the start screens skipped, the level loaded and left
// to settle; one frame of the game recorded, found the same as the last and not drawn
// (drawn_frames should be 0). Run back to back, those frames find the caches warm;
// BM_StandingLevelFramePaced is the same frame as the game has it, one every 1/60 s with the
// thread asleep in between (so the caches have gone cold and the processor may have slowed down),
// each timed on its own: counters median_us and p99_us (and allocs_per_frame, alloc_frames).
// BM_StandingLevelOneSpriteMoves: the same level with one of its
// sprites moved a little every frame, so that every frame is drawn (drawn_frames as many as
// the frames).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "bench/FrameTimes.h"

#include "engine/backends/sdl/Fonts.h"
#include "engine/backends/sdl/SdlBackend.h"
#include "engine/data/PrefStore.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/runtime/Engine.h"
#include "game/screens/Screens.h"
#include "game/session/GameManager.h"
#include "game/session/MainScene.h"

namespace {

// The designer data read, and an offscreen SDL backend at the game's fixed step for `engine`.
std::unique_ptr<engine::SdlBackend> OffscreenGame(engine::Engine& engine) {
    if (fruitcup::DataReport data = fruitcup::LoadDesignerData(FRUITCUP_BENCH_DATA_DIR); !data.Ok())
        std::abort();
    engine::SdlOptions options;
    options.offscreen = true;
    options.fixedStep = 1.0f / 60.0f;
    options.handleSignals = false;
    auto backend = std::make_unique<engine::SdlBackend>(engine, options);
    if (!backend->Ok()) std::abort();
    return backend;
}

struct DrawnLevel {
    engine::Engine engine;
    std::unique_ptr<engine::SdlBackend> backend;

    explicit DrawnLevel(int level) {
        backend = OffscreenGame(engine);
        fruitcup::BuildMainScene(engine);
        fruitcup::GameManager::Instance().gameData().level = level;
        if (!fruitcup::GameManager::Instance().LoadLevel()) std::abort();
        for (int i = 0; i < 180; ++i) backend->Step();  // the cups come in and stand
    }
    ~DrawnLevel() {
        engine.Quit();
        backend.reset();
    }
};

// The desktop game's --play start (app/desktop/DesktopApp.cpp) on a stored record at `level`
// with every tutorial done, as scripts/desktop-timing prepares it.
struct PlayedLevel {
    engine::MemoryPrefStore prefs;
    engine::Fonts fonts;
    engine::Engine engine;
    std::unique_ptr<engine::SdlBackend> backend;

    explicit PlayedLevel(int level) {
        prefs.SetString("GameData",
                        R"({"level":)" + std::to_string(level) +
                            R"(,"guide":{"intro":true,"magnet":true,"shuffle":true,"collection":true}})");
        if (std::string error; !fonts.Load(FRUITCUP_BENCH_DATA_DIR, error)) std::abort();
        engine.SetPrefs(&prefs);
        engine.platform.reachability = [] { return true; };
        backend = OffscreenGame(engine);
        backend->SetFonts(&fonts);
        fruitcup::SceneOptions scene;
        scene.consentAnswer = "not-required";
        fruitcup::BuildMainScene(engine, scene);
        fruitcup::GameManager& game = fruitcup::GameManager::Instance();
        fruitcup::InstallScreens(game);
        if (game.gameData().level != level) std::abort();
        game.SkipStartScreens();
        if (!game.LoadLevel()) std::abort();
        for (int i = 0; i < 600; ++i) backend->Step();  // the cups come in, the HUD settles
    }
    ~PlayedLevel() {
        engine.Quit();
        backend.reset();
    }
};

// One world at a time: the game's singletons belong to the engine that made them. It goes
// before the program ends (main below), while the engine's registries still stand.
std::unique_ptr<DrawnLevel> current;
std::unique_ptr<PlayedLevel> played;
int built = 0;

DrawnLevel& Level(int level) {
    if (!current || built != level) {
        current.reset();
        played.reset();
        current = std::make_unique<DrawnLevel>(level);
        built = level;
    }
    return *current;
}

PlayedLevel& Played(int level) {
    if (!played || built != level) {
        current.reset();
        played.reset();
        played = std::make_unique<PlayedLevel>(level);
        built = level;
    }
    return *played;
}

void BM_SteadyLevelFrame(benchmark::State& state) {
    engine::SdlBackend& backend = *Level(static_cast<int>(state.range(0))).backend;
    std::uint64_t drawn = backend.FramesDrawn();
    for (auto _ : state) backend.Step();
    state.counters["drawn_frames"] = static_cast<double>(backend.FramesDrawn() - drawn);
}
BENCHMARK(BM_SteadyLevelFrame)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);

void BM_LevelDrawnWhole(benchmark::State& state) {
    engine::SdlBackend& backend = *Level(static_cast<int>(state.range(0))).backend;
    for (auto _ : state) {
        backend.Draw();
        SDL_RenderFlush(backend.Renderer());  // SDL holds drawing calls back until asked
    }
    state.counters["sprites"] = static_cast<double>(backend.SpritesDrawn());
}
BENCHMARK(BM_LevelDrawnWhole)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);

void BM_StandingLevelFrame(benchmark::State& state) {
    engine::SdlBackend& backend = *Played(static_cast<int>(state.range(0))).backend;
    std::uint64_t drawn = backend.FramesDrawn();
    for (auto _ : state) backend.Step();
    state.counters["drawn_frames"] = static_cast<double>(backend.FramesDrawn() - drawn);
}
BENCHMARK(BM_StandingLevelFrame)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);

void BM_StandingLevelFramePaced(benchmark::State& state) {
    engine::SdlBackend& backend = *Played(static_cast<int>(state.range(0))).backend;
    std::uint64_t drawn = backend.FramesDrawn();
    FrameTimes times(state);
    constexpr auto kPeriod = std::chrono::nanoseconds(1'000'000'000 / 60);
    auto next = std::chrono::steady_clock::now();
    for (auto _ : state) {
        next += kPeriod;
        std::this_thread::sleep_until(next);  // the game's loop waits for the next frame's turn
        times.Time([&] { backend.Step(); });
    }
    times.Report();
    state.counters["drawn_frames"] = static_cast<double>(backend.FramesDrawn() - drawn);
}
BENCHMARK(BM_StandingLevelFramePaced)
    ->Arg(1)
    ->Arg(10)
    ->Iterations(300)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
// The same standing level, with one sprite on the board moved a little each frame (back and
// forth), so every frame's list differs from the last and the picture is drawn whole.
void BM_StandingLevelOneSpriteMoves(benchmark::State& state) {
    engine::SdlBackend& backend = *Played(static_cast<int>(state.range(0))).backend;
    auto* renderer = backend.GetEngine().scene.FindComponent<engine::SpriteRenderer>();
    if (!renderer) std::abort();
    engine::Transform* moved = &renderer->GetTransform();
    const engine::Vec3 home = moved->LocalPosition();
    std::uint64_t drawn = backend.FramesDrawn();
    float step = 0.01f;
    for (auto _ : state) {
        step = -step;
        moved->SetLocalPosition(home + engine::Vec3{step, 0, 0});
        backend.Step();
    }
    moved->SetLocalPosition(home);
    state.counters["drawn_frames"] = static_cast<double>(backend.FramesDrawn() - drawn);
}
BENCHMARK(BM_StandingLevelOneSpriteMoves)->Arg(10)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    current.reset();
    played.reset();
    benchmark::Shutdown();
    return 0;
}
