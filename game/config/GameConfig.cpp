/*
 * Answers lookups in the designer's tables and holds the configuration in use. Levels, fruits and
 * cups have 1-based ids that index a table directly, with an empty record for ids outside it,
 * while daily rewards and quests are searched by value and may give null. Read fills a config from
 * JSON, and SetCurrent installs one in the static object that Current returns.
 */
#include "game/config/GameConfig.h"

#include <cstdlib>

namespace fruitcup {
namespace {

// Returned for lookups outside the tables, so a caller's mistake reads zeros instead of memory
// that is not there.
const LevelBase kNoLevel{};
const FruitProperties kNoFruit{};
const OrderProperties kNoOrder{};

GameConfig& Holder() noexcept {
    static GameConfig current;
    return current;
}

}  // namespace

const LevelBase& GameConfig::GetLevelData(int level) const noexcept {
    const int count = static_cast<int>(levelBases.size());
    if (level < 1) return kNoLevel;
    if (count >= level) return levelBases[static_cast<std::size_t>(level - 1)];
    // Past the end: replay the loop range. level - count - 1 is never negative here.
    const long long span = std::llabs(static_cast<long long>(loopRange.y) - loopRange.x);
    if (span == 0) return kNoLevel;
    // With 31 levels and the default range 21 to 31 the span is 10: level 32 gives 21 + 0 % 10 =
    // 21, the record of level 22, and level 42 gives 21 + 10 % 10 = 21 again.
    const long long index = loopRange.x + (static_cast<long long>(level) - count - 1) % span;
    if (index < 0 || index >= count) return kNoLevel;
    return levelBases[static_cast<std::size_t>(index)];
}

// Relies on reaches in rising order. With reaches 5, 10 and 20, level 3 gives 3 / 5 = 0.6, level
// 10 gives (10 - 5) / 5 = 1 and level 12 gives (12 - 10) / 10 = 0.2.
float GameConfig::GetProcessToReachLevel(int level) const noexcept {
    if (orderProperties.empty()) return 0.0f;
    const int first = orderProperties[0].reach;
    if (first >= level && first > 0) return static_cast<float>(level) / static_cast<float>(first);
    for (std::size_t i = 0; i + 1 < orderProperties.size(); ++i) {
        const int from = orderProperties[i].reach;
        const int to = orderProperties[i + 1].reach;
        if (to >= level) {
            // Equal reaches would divide by zero; validation refuses them, and the next cup is
            // then already reached.
            if (to == from) return 1.0f;
            return static_cast<float>(level - from) / static_cast<float>(to - from);
        }
    }
    return 0.0f;
}

const FruitProperties& GameConfig::GetFruit(int id) const noexcept {
    // Zero must be refused here, or id - 1 would index before the table.
    if (id < 1 || static_cast<std::size_t>(id) > fruitProperties.size()) return kNoFruit;
    return fruitProperties[static_cast<std::size_t>(id - 1)];
}

const OrderProperties& GameConfig::GetOrder(int id) const noexcept {
    if (id < 1 || static_cast<std::size_t>(id) > orderProperties.size()) return kNoOrder;
    return orderProperties[static_cast<std::size_t>(id - 1)];
}

const DailyRewardBase* GameConfig::GetDailyRewards(int day) const noexcept {
    // Taken by reference, since the address returned must be that of the table's own entry.
    for (const auto& entry : dailyRewardBases)
        if (entry.day == day) return &entry;
    return nullptr;
}

const DailyQuestBase* GameConfig::GetDailyQuest(int idQuest) const noexcept {
    for (const auto& quest : dailyQuestBases)
        if (quest.id == idQuest) return &quest;
    return nullptr;
}

engine::ReadResult GameConfig::Read(std::string_view text, GameConfig& out) {
    return engine::FromJson(text, out);
}

const GameConfig& GameConfig::Current() noexcept {
    return Holder();
}

void GameConfig::SetCurrent(GameConfig config) {
    // Replaces the tables, so records and pointers obtained from the old ones must not be used
    // afterwards.
    Holder() = std::move(config);
}

}  // namespace fruitcup
