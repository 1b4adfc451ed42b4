// Loading and saving a well-played record with the SQLite preference store in a temporary file.
//
//   build/release/bench/fruitcup_bench_session
//
// BM_LoadData and BM_SaveData are the session controller's own operations; BM_RecordToText and
// BM_RecordFromText show how much of that is the JSON text and how much the store.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/backends/headless/HeadlessBackend.h"
#include "engine/data/PrefStore.h"
#include "engine/data/Record.h"
#include "engine/runtime/Engine.h"
#include "game/session/GameData.h"
#include "game/session/GameManager.h"

namespace {

/// A player some weeks in: every guide seen, five cups, a full day of quests, timers running.
fruitcup::GameData FullRecord() {
    fruitcup::GameData d;
    d.level = 137;
    d.lastUpdateDaily = 1699920000;
    d.guide = {true, true, true, true};
    d.settings = {true, true, false};
    d.currencies = {48210, 3, 7, 4, 1699999700, 1700007200};
    d.collection.id = 4;
    d.collection.unlocked = {1, 2, 3, 4, 5};
    d.statistics = {41, 1699920000, 212, 73512.375f, 1};
    for (int id = 1; id <= 8; ++id) {
        fruitcup::DailyQuest::Task t(id);
        // Ids 1 to 8 give the quantities 3, 6, 9, 1, 4, 7, 10 and 2, so no two tasks hold the same
        // one; id 4, for example, gives 12 % 11 = 1. Tasks 3 and 6 come out claimed.
        t.quantity = id * 3 % 11;
        t.isClaimed = id % 3 == 0;
        d.dailyQuest.tasks.push_back(t);
    }
    d.dailyRewards = {5, true};
    return d;
}

// A fresh store on disk, already holding the full record, and an engine wired to it. The engine is
// given plain pointers to the clock and the store, so both have to outlive it.
struct SessionWorld {
    std::filesystem::path dir;
    engine::ManualClock clock{1700000000.0, 0};
    std::unique_ptr<engine::SqlitePrefStore> store;
    std::unique_ptr<engine::Engine> engine;
    fruitcup::GameManager* gm = nullptr;

    SessionWorld() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "fruitcup-bench-XXXXXX").string();
        dir = mkdtemp(tmpl.data());
        store = std::make_unique<engine::SqlitePrefStore>((dir / "prefs.sqlite").string());
        // Written before the engine exists, so the first LoadData already finds a record under the
        // key.
        store->SetString(fruitcup::GameData::kStoreKey, engine::ToJson(FullRecord()));
        engine = std::make_unique<engine::Engine>();
        engine->SetClock(&clock);
        engine->SetPrefs(store.get());
        gm = &fruitcup::GameManager::Instance();
    }
    ~SessionWorld() {
        // The engine goes first because it was handed a pointer to the store; the store goes next,
        // so that it is closed before its directory is deleted.
        engine.reset();
        store.reset();
        std::filesystem::remove_all(dir);
    }
};

void BM_LoadData(benchmark::State& state) {
    SessionWorld w;
    // An error set before the loop makes the loop run no iterations, but the function still goes
    // on to the lines after it.
    if (!w.store->Ok()) state.SkipWithError("the preference store did not open");
    for (auto _ : state) w.gm->LoadData();
    if (w.gm->gameData().level != 137) state.SkipWithError("the stored record did not load");
    state.counters["bytes"] = static_cast<double>(engine::ToJson(w.gm->gameData()).size());
}
BENCHMARK(BM_LoadData)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_SaveData(benchmark::State& state) {
    SessionWorld w;
    if (!w.store->Ok()) state.SkipWithError("the preference store did not open");
    int n = 0;
    for (auto _ : state) {
        w.gm->gameData().currencies.coin = ++n;  // a different record every time
        w.gm->SaveData();
    }
    // Checked outside the timed loop: after n saves the stored text has to carry coin n, so a last
    // save that did not reach the store shows up as an error.
    if (w.store->GetString(fruitcup::GameData::kStoreKey) != engine::ToJson(w.gm->gameData()))
        state.SkipWithError("the last save is not what is stored");
}
BENCHMARK(BM_SaveData)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_RecordToText(benchmark::State& state) {
    const fruitcup::GameData d = FullRecord();
    for (auto _ : state) benchmark::DoNotOptimize(engine::ToJson(d));
}
BENCHMARK(BM_RecordToText)->Unit(benchmark::kMicrosecond);

void BM_RecordFromText(benchmark::State& state) {
    const std::string text = engine::ToJson(FullRecord());
    for (auto _ : state) {
        // A new record for each parse, so no pass reads into fields an earlier one filled;
        // building it is part of the measured time.
        fruitcup::GameData d;
        benchmark::DoNotOptimize(engine::FromJson(text, d));
    }
}
BENCHMARK(BM_RecordFromText)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
