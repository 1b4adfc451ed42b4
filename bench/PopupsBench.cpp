// What showing a popup costs, headless: the level-end popups, the daily quest popup (eight
// quests, so eight cards) and the gift calendar (seven boxes).
//
//   build/default/bench/fruitcup_bench_popups
//
// BM_FirstShowing/<screen>: the popup's first showing in a run: its template read from the data
// folder and built, the popup instantiated, filled, shown, laid out by one frame and its first UI
// draw list collected (each iteration forgets the popup and the template cache first, so every
// one is a first showing). Goal: at most 2 ms each for the level-end popups, 3 ms for the quest
// popup and the calendar. BM_LaterShowing/<screen>: a later showing of a popup that is destroyed
// on hide and so made anew each time (the template kept): at most 1 ms, and 1.5 ms for the quest
// popup and the calendar.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/backends/headless/HeadlessBackend.h"
#include "engine/data/PrefStore.h"
#include "engine/data/Template.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/UiDrawList.h"
#include "game/screens/DailyScreens.h"
#include "game/screens/LevelEndPopups.h"
#include "game/screens/UIDailyRewards.h"
#include "game/screens/UIPopupConfirm.h"
#include "game/screens/UIPopupDailyQuest.h"
#include "game/screens/UIPopupGetLives.h"
#include "game/screens/UIPopupLose.h"
#include "game/screens/UIPopupWin.h"
#include "game/session/GameManager.h"
#include "game/session/MainScene.h"
#include "game/ui/GameUI.h"

namespace {

using namespace fruitcup;

struct ScreensWorld {
    engine::ManualClock clock{1700000000.0, 0};
    engine::MemoryPrefStore prefs;
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<engine::HeadlessBackend> backend;
    engine::UiDrawList drawList;
    bool ok = false;

    ScreensWorld() {
        engine = std::make_unique<engine::Engine>();
        engine->SetClock(&clock);
        engine->SetPrefs(&prefs);
        backend = std::make_unique<engine::HeadlessBackend>(*engine);
        if (!LoadDesignerData(FRUITCUP_BENCH_DATA_DIR).Ok()) return;
        SceneOptions options;
        options.bare = true;
        BuildMainScene(*engine, options);
        GameManager& session = GameManager::Instance();
        InstallLevelEndPopups(session);
        InstallDailyFeatures(session);
        // Some progress, so the quest cards show every state: claimed, ready to claim, counting.
        GameData& data = session.gameData();
        data.dailyQuest.GetTask(1).quantity = 1;
        data.dailyQuest.GetTask(1).isClaimed = true;
        data.dailyQuest.GetTask(2).quantity = 1;
        data.dailyQuest.GetTask(3).quantity = 2;
        data.dailyRewards.day = 2;
        data.dailyRewards.received = true;
        backend->RunFrames(10);
        ok = true;
    }
    ~ScreensWorld() {
        backend.reset();
        engine.reset();
    }
};

template <class T>
void ShowPopup(T& popup) {
    if constexpr (std::is_same_v<T, UIPopupLose>)
        popup.Show(
            3, [] {}, [] {});
    else
        popup.Show();
}

// Hides the popup; a kept one is destroyed too, so the next Get makes it anew.
template <class T>
void Forget(ScreensWorld& w) {
    if (T* popup = GameUI::Get<T>()) {
        popup->Hide();
        if (!popup->Traits().destroyOnHide) {
            GameUI::Unregister(popup);
            w.engine->scene.Destroy(&popup->Owner());
        }
    }
    w.backend->RunFrames(1);
}

template <class T>
void BM_FirstShowing(benchmark::State& state) {
    ScreensWorld w;
    if (!w.ok) state.SkipWithError("the designer data did not load");
    for (auto _ : state) {
        state.PauseTiming();
        engine::Resources::ClearCache();
        state.ResumeTiming();
        T* popup = GameUI::Get<T>();
        ShowPopup(*popup);
        w.backend->RunFrames(1);
        w.drawList.Collect();
        benchmark::DoNotOptimize(w.drawList.size());
        state.PauseTiming();
        Forget<T>(w);
        state.ResumeTiming();
    }
    state.counters["drawItems"] = static_cast<double>(w.drawList.size());
}

template <class T>
void BM_LaterShowing(benchmark::State& state) {
    ScreensWorld w;
    if (!w.ok) state.SkipWithError("the designer data did not load");
    Forget<T>(w);  // the first showing: the template is read
    for (auto _ : state) {
        T* popup = GameUI::Get<T>();
        ShowPopup(*popup);
        w.backend->RunFrames(1);
        w.drawList.Collect();
        benchmark::DoNotOptimize(w.drawList.size());
        state.PauseTiming();
        Forget<T>(w);
        state.ResumeTiming();
    }
}

// Fn and T are a template and its argument, which cannot stand in parentheses.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define SCREEN_BENCH(Fn, T)                                           \
    BENCHMARK(Fn<T>)                                                  \
        ->Name(#Fn "/" #T)                                            \
        ->Unit(benchmark::kMicrosecond)                               \
        ->Iterations(200)                                             \
        ->Repetitions(5)                                              \
        ->ComputeStatistics("max",                                    \
                            [](const std::vector<double>& v) {        \
                                double m = 0;                         \
                                for (double x : v) m = x > m ? x : m; \
                                return m;                             \
                            })                                        \
        ->ReportAggregatesOnly(true)
// NOLINTEND(bugprone-macro-parentheses)

SCREEN_BENCH(BM_FirstShowing, UIPopupWin);
SCREEN_BENCH(BM_FirstShowing, UIPopupLose);
SCREEN_BENCH(BM_FirstShowing, UIPopupConfirm);
SCREEN_BENCH(BM_FirstShowing, UIPopupGetLives);
SCREEN_BENCH(BM_LaterShowing, UIPopupConfirm);
SCREEN_BENCH(BM_LaterShowing, UIPopupGetLives);
SCREEN_BENCH(BM_FirstShowing, UIPopupDailyQuest);
SCREEN_BENCH(BM_FirstShowing, UIDailyRewards);
SCREEN_BENCH(BM_LaterShowing, UIPopupDailyQuest);
SCREEN_BENCH(BM_LaterShowing, UIDailyRewards);

}  // namespace

BENCHMARK_MAIN();
