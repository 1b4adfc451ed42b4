// What the outside services cost the main thread.
//
//   build/default/bench/fruitcup_bench_services
//
// BM_ReportEvent: one analytics event ("level_start", through the gate) reported with the event
// file's writer thread running, with and without the memory sink; the goal is at most 2 µs
// (median) and no wait on the file or the writer. BM_FrameTick / BM_FrameTickWhileFetchHeld: one
// frame of the main scene, and the same while a remote fetch waits on a loopback server that
// holds the connection for 10 s (the goal: the frame stays far within its 16.7 ms). The frame
// benchmark with no fetch also counts allocations per frame (the mediation's check runs in it).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/backends/headless/HeadlessBackend.h"
#include "engine/data/PrefStore.h"
#include "engine/runtime/Engine.h"
#include "game/services/Analytics.h"
#include "game/services/FirebaseSDK.h"
#include "game/services/MaxMediation.h"
#include "game/session/MainScene.h"
#include "sdk/analytics/EventLog.h"
#include "sdk/remoteconfig/RemoteConfigSdk.h"
#include "tests/common/AllocationCounter.h"
#include "tests/common/TestHttpServer.h"

namespace {

struct ServicesWorld {
    std::filesystem::path dir;
    engine::ManualClock clock{1700000000.0, 0};
    engine::MemoryPrefStore prefs;
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<engine::HeadlessBackend> backend;
    bool ok = false;

    explicit ServicesWorld(bool eventFile, const std::string& remoteUrl = {}) {
        std::string tmpl = (std::filesystem::temp_directory_path() / "fruitcup-bench-XXXXXX").string();
        dir = mkdtemp(tmpl.data());
        engine = std::make_unique<engine::Engine>();
        engine->SetClock(&clock);
        engine->SetPrefs(&prefs);
        backend = std::make_unique<engine::HeadlessBackend>(*engine);
        if (!fruitcup::LoadDesignerData(FRUITCUP_BENCH_DATA_DIR).Ok()) return;
        fruitcup::SceneOptions options;
        options.bare = true;
        if (eventFile) options.eventsFile = (dir / "events.jsonl").string();
        fruitcup::BuildMainScene(*engine, options);
        if (!remoteUrl.empty()) sdk::RemoteConfigSdk::Instance().settings.url = remoteUrl;
        backend->RunFrames(10);  // the start-up with the services
        ok = fruitcup::FirebaseSDK::Instance().IsAvailable() &&
             fruitcup::MaxMediation::Instance().IsInitialized();
    }
    ~ServicesWorld() {
        backend.reset();
        engine.reset();
        std::filesystem::remove_all(dir);
    }
};

void BM_ReportEvent(benchmark::State& state) {
    const bool memory = state.range(0) != 0;
    ServicesWorld w(true);
    if (!w.ok) state.SkipWithError("the services did not start");
    sdk::EventLog::Instance().SetMemorySink(memory);
    int level = 1;
    for (auto _ : state) fruitcup::Analytics::LevelStart(++level, 0);
    sdk::EventLog::Instance().Flush();
    state.SetLabel(memory ? "file and memory sinks" : "file sink");
}
BENCHMARK(BM_ReportEvent)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(50000)  // the file grows by each event: keep it to a few megabytes
    ->Unit(benchmark::kNanosecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

void BM_FrameTick(benchmark::State& state) {
    ServicesWorld w(false);
    if (!w.ok) state.SkipWithError("the services did not start");
    w.backend->RunFrames(60 * 31);  // past the first availability report (30 s): a steady frame
    const std::size_t before = fruitcup::test::AllocationCount();
    std::uint64_t frames = 0;
    for (auto _ : state) {
        w.backend->RunFrames(1);
        ++frames;
    }
    state.counters["allocs/frame"] = static_cast<double>(fruitcup::test::AllocationCount() - before) /
                                     static_cast<double>(frames ? frames : 1);
}
BENCHMARK(BM_FrameTick)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_FrameTickWhileFetchHeld(benchmark::State& state) {
    fruitcup::test::TestHttpServer server;
    server.Hold("/values", 10);
    if (!server.Start()) state.SkipWithError("no loopback server");
    ServicesWorld w(false, server.Url("/values"));
    if (!w.ok) state.SkipWithError("the services did not start");
    if (!sdk::RemoteConfigSdk::Instance().Fetching()) state.SkipWithError("the fetch is not waiting");
    for (auto _ : state) w.backend->RunFrames(1);
    if (!sdk::RemoteConfigSdk::Instance().Fetching())
        state.SkipWithError("the fetch ended during the measure");
    server.Release();
}
BENCHMARK(BM_FrameTickWhileFetchHeld)->Unit(benchmark::kMicrosecond)->Iterations(20000);

}  // namespace

BENCHMARK_MAIN();
