// The designer's configuration: prices, limits, timings, the level table and how it loops, the
// daily quests and rewards, the fruit kinds and the cups. Read from data/config/GameConfig.json
// (keys are the field names below); read-only while the game runs.
#pragma once

#include <string_view>
#include <vector>

#include "engine/data/Record.h"
#include "game/config/ConfigTypes.h"

namespace fruitcup {

class GameConfig {
  public:
    /// The lives cap; the time refill stops here.
    [[nodiscard]] int MaxLives() const noexcept { return maxLives; }
    /// Magnets set after a rewarded video from the magnet button.
    [[nodiscard]] int MaxMagnet() const noexcept { return maxMagnet; }
    /// Shuffles set after a rewarded video from the shuffle button.
    [[nodiscard]] int MaxShuffle() const noexcept { return maxShuffle; }
    /// Coins for a won level.
    [[nodiscard]] int RewardCoin() const noexcept { return rewardCoin; }
    /// Coins for one life.
    [[nodiscard]] int LifePrice() const noexcept { return lifePrice; }
    /// Coins for a revive.
    [[nodiscard]] int RevivePrice() const noexcept { return revivePrice; }
    /// Seconds to refill one life; above 0 in any config that passed validation.
    [[nodiscard]] int LifeCooldown() const noexcept { return lifeCooldown; }
    /// Coins for an extra dish or an extra cup point.
    [[nodiscard]] int ExtraPrice() const noexcept { return extraPrice; }
    /// All daily quests, in display order.
    [[nodiscard]] const std::vector<DailyQuestBase>& DailyQuests() const noexcept { return dailyQuestBases; }
    /// The fruit kinds; entry i is kind i + 1.
    [[nodiscard]] const std::vector<FruitProperties>& Fruits() const noexcept { return fruitProperties; }
    /// The cups; entry i is cup i + 1, entry 0 the starting cup.
    [[nodiscard]] const std::vector<OrderProperties>& Orders() const noexcept { return orderProperties; }
    /// The level table; entry i is level i + 1.
    [[nodiscard]] const std::vector<LevelBase>& LevelBases() const noexcept { return levelBases; }
    /// The daily reward cycle.
    [[nodiscard]] const std::vector<DailyRewardBase>& DailyRewardBases() const noexcept {
        return dailyRewardBases;
    }
    /// The 0-based table positions x..x+|y-x|-1 replayed for ever after the last level.
    [[nodiscard]] IntPair LoopRange() const noexcept { return loopRange; }

    /// The record of a 1-based level; past the end of the table the loop range repeats. A level
    /// below 1, or a loop range that is empty or leaves the table (refused at load), gives an
    /// empty record rather than reading outside the table.
    [[nodiscard]] const LevelBase& GetLevelData(int level) const noexcept;
    /// Progress from 0 to 1 from the last cup reached towards the next one; 0 beyond the last cup
    /// or with no cups.
    [[nodiscard]] float GetProcessToReachLevel(int level) const noexcept;
    /// The fruit kind `id` (1-based); an id outside the table gives an empty record.
    [[nodiscard]] const FruitProperties& GetFruit(int id) const noexcept;
    /// The cup `id` (1-based); an id outside the table gives an empty record.
    [[nodiscard]] const OrderProperties& GetOrder(int id) const noexcept;
    /// The first reward entry whose day is `day`, or none.
    [[nodiscard]] const DailyRewardBase* GetDailyRewards(int day) const noexcept;
    /// The first quest whose id is `idQuest`, or none.
    [[nodiscard]] const DailyQuestBase* GetDailyQuest(int idQuest) const noexcept;

    /// Fills `out` from JSON text by field name (absent keys keep their defaults); every key that
    /// could not be read is listed in the result.
    [[nodiscard]] static engine::ReadResult Read(std::string_view text, GameConfig& out);

    /// The configuration in use: the last one installed by LoadDesignerData, else a freshly made
    /// one (the defaults, empty tables). The reference stays valid until the next SetCurrent.
    [[nodiscard]] static const GameConfig& Current() noexcept;
    /// Installs `config` as the one in use.
    static void SetCurrent(GameConfig config);

  private:
    int maxLives = 5;
    int maxMagnet = 3;
    int maxShuffle = 3;
    int rewardCoin = 10;
    int lifePrice = 200;
    int revivePrice = 100;
    int lifeCooldown = 360;
    int extraPrice = 50;
    IntPair loopRange{21, 31};
    std::vector<LevelBase> levelBases;
    std::vector<DailyQuestBase> dailyQuestBases;
    std::vector<DailyRewardBase> dailyRewardBases;
    std::vector<FruitProperties> fruitProperties;
    std::vector<OrderProperties> orderProperties;

  public:
    JSON_RECORD(GameConfig, maxLives, maxMagnet, maxShuffle, rewardCoin, lifePrice, revivePrice, lifeCooldown,
                extraPrice, loopRange, levelBases, dailyQuestBases, dailyRewardBases, fruitProperties,
                orderProperties)
};

}  // namespace fruitcup
