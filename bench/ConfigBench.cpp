// Lookups into the designer data at several table sizes: the level record (inside the table and
// in the loop after it) and a fruit kind. Each is meant to take
// the same time whatever the table size; the complexity fit printed after each family shows it.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "game/session/GameConfig.h"

namespace {

using fruitcup::GameConfig;

GameConfig MakeConfig(int levels, int fruits) {
    engine::Json levelList = engine::Json::array();
    for (int i = 0; i < levels; ++i) levelList.push_back({{"orderNumber", 3 + i % 30}, {"colorNumber", 1 + i % 12}});
    engine::Json fruitList = engine::Json::array();
    for (int i = 0; i < fruits; ++i) fruitList.push_back({{"id", i + 1}, {"color", {{"r", 1}, {"g", 0}, {"b", 0}, {"a", 1}}}});
    const int loopStart = levels / 2;
    engine::Json json = {{"loopRange", {{"x", loopStart}, {"y", levels}}}, {"levelBases", levelList},
                         {"fruitProperties", fruitList}};
    GameConfig config;
    (void)GameConfig::Read(json.dump(), config);
    return config;
}

void BM_GetLevelData(benchmark::State& state) {
    const int levels = static_cast<int>(state.range(0));
    GameConfig config = MakeConfig(levels, 12);
    int level = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(config.GetLevelData(level).orderNumber);
        // Walks inside the table and three times as far into the loop after it.
        level = level >= 4 * levels ? 1 : level + 1;
    }
    state.SetComplexityN(levels);
}
BENCHMARK(BM_GetLevelData)->RangeMultiplier(10)->Range(10, 1000000)->Complexity();

void BM_GetFruit(benchmark::State& state) {
    const int fruits = static_cast<int>(state.range(0));
    GameConfig config = MakeConfig(10, fruits);
    int id = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(config.GetFruit(id).color.r);
        id = id >= fruits ? 1 : id + 1;
    }
    state.SetComplexityN(fruits);
}
BENCHMARK(BM_GetFruit)->RangeMultiplier(10)->Range(10, 1000000)->Complexity();

}  // namespace

BENCHMARK_MAIN();
