// Lookups into the designer data at several table sizes: the level record (inside the table and
// in the loop after it), a fruit kind, a sprite and a template by name. Each is meant to take
// the same time whatever the table size; the complexity fit printed after each family shows it.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/data/Template.h"
#include "engine/runtime/Engine.h"
#include "game/config/GameAssets.h"
#include "game/config/GameConfig.h"

namespace {

using fruitcup::GameAssets;
using fruitcup::GameConfig;

GameConfig MakeConfig(int levels, int fruits) {
    engine::Json levelList = engine::Json::array();
    for (int i = 0; i < levels; ++i)
        levelList.push_back({{"orderNumber", 3 + i % 30}, {"colorNumber", 1 + i % 12}});
    engine::Json fruitList = engine::Json::array();
    for (int i = 0; i < fruits; ++i)
        fruitList.push_back({{"id", i + 1}, {"color", {{"r", 1}, {"g", 0}, {"b", 0}, {"a", 1}}}});
    const int loopStart = levels / 2;
    engine::Json json = {{"loopRange", {{"x", loopStart}, {"y", levels}}},
                         {"levelBases", levelList},
                         {"fruitProperties", fruitList}};
    GameConfig config;
    (void)GameConfig::Read(json.dump(), config);
    return config;
}

// Names to look up, spread over the whole table and prepared before timing so the loop builds
// none. Sixteen of them, like the handful the board and screens ask for over and over: the
// measure is then the lookup itself, not how much of a huge table misses the cache.
std::vector<std::string> NamesToAsk(const std::string& prefix, int count) {
    std::vector<std::string> names;
    for (int i = 0; i < 16; ++i)
        names.push_back(prefix + std::to_string((static_cast<long long>(i) * count / 16 + i) % count));
    return names;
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

void BM_GetSprite(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    GameAssets assets;
    for (int i = 0; i < count; ++i) {
        engine::Sprite sprite;
        sprite.name = "Sprite_" + std::to_string(i);
        assets.AddSprite(std::move(sprite));
    }
    assets.OnEnable();
    const std::vector<std::string> names = NamesToAsk("Sprite_", count);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(assets.GetSprite(names[i]));
        i = (i + 1) & (names.size() - 1);
    }
    state.SetComplexityN(count);
}
BENCHMARK(BM_GetSprite)->RangeMultiplier(10)->Range(10, 100000)->Complexity();

// Template files in a scratch data folder, one per name, loaded once before timing as the game
// does at start-up.
class TemplateFolder {
  public:
    explicit TemplateFolder(int count) {
        dir_ = std::filesystem::temp_directory_path() /
               ("fruitcup-bench-" + std::to_string(::getpid()) + "-" + std::to_string(count));
        std::filesystem::create_directories(dir_ / "Objects");
        for (int i = 0; i < count; ++i) {
            const std::string name = "Template_" + std::to_string(i);
            std::ofstream(dir_ / "Objects" / (name + ".json"))
                << R"({"name": ")" << name << R"(", "components": []})";
        }
        previousRoot_ = engine::Resources::Root();
        engine::Resources::SetRoot(dir_.string());
    }
    ~TemplateFolder() {
        engine::Resources::SetRoot(previousRoot_);
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

  private:
    std::filesystem::path dir_;
    std::string previousRoot_;
};

void BM_GetObject(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    engine::Engine engine;
    TemplateFolder folder(count);
    GameAssets assets;
    for (int i = 0; i < count; ++i)
        assets.AddTemplate("Template_" + std::to_string(i), "Objects/Template_" + std::to_string(i));
    assets.OnEnable();
    assets.LoadTemplates({}, nullptr);
    const std::vector<std::string> names = NamesToAsk("Template_", count);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(assets.GetObject(names[i]));
        i = (i + 1) & (names.size() - 1);
    }
    state.SetComplexityN(count);
}
BENCHMARK(BM_GetObject)->RangeMultiplier(10)->Range(10, 10000)->Complexity();

}  // namespace

BENCHMARK_MAIN();
