// The session's side of the daily features: counting the daily quests, the day change that
// starts a new list of quests and opens the next gift, and taking a gift of the seven-day
// calendar.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "game/config/GameConfig.h"
#include "game/config/Languages.h"
#include "game/foundation/GameHelper.h"
#include "game/session/GameManager.h"

namespace fruitcup {
namespace {

// Quests whose completion shows no notice: the login quest and the all-quests quest.
constexpr int kLoginQuest = 1;
constexpr int kAllQuestsQuest = 8;
constexpr int kSecondsPerDay = 86400;
constexpr int kGiftBoxes = 7;

}  // namespace

void GameManager::AddDailyQuest(int id) {
    if (!gameData_.guide.IsMainGuideDone()) return;
    const DailyQuestBase* quest = GameConfig::Current().GetDailyQuest(id);
    if (!quest) {
        engine::LogWarning("daily quest " + std::to_string(id) + " is not configured: the report is ignored");
        return;
    }
    // No day of quests has begun yet (the tutorials have just ended): the first count begins it,
    // so the day check that follows on the same day keeps what was counted.
    if (gameData_.lastUpdateDaily == 0) BeginNewDay();
    DailyQuest::Task& task = gameData_.dailyQuest.GetTask(id);
    if (task.quantity >= quest->requireNumber) return;
    task.quantity += 1;
    if (task.quantity < quest->requireNumber) return;
    if (id == kLoginQuest || id == kAllQuestsQuest) return;
    if (dailySeams.showQuestNotice)
        dailySeams.showQuestNotice(GameHelper::CreateText(QuestFormat(*quest), quest->requireNumber));
}

void GameManager::AddDailyQuest(std::initializer_list<int> ids) {
    for (int id : ids) AddDailyQuest(id);
}

void GameManager::UpdateDailyFeatures() {
    if (!gameData_.guide.IsMainGuideDone()) return;
    BeginNewDay();
    if (!gameData_.dailyRewards.received && dailySeams.showDailyRewards) dailySeams.showDailyRewards();
}

bool GameManager::BeginNewDay() {
    Statistics& statistics = gameData_.statistics;
    statistics.UpdateToday();
    // A last change ahead of the day (the clock has gone back) is today's: no new day until the
    // clock's next midnight.
    if (gameData_.lastUpdateDaily > statistics.today) gameData_.lastUpdateDaily = statistics.today;
    if (GameHelper::SecondsBetween(gameData_.lastUpdateDaily, statistics.today) <= kSecondsPerDay - 1)
        return false;
    gameData_.dailyQuest.ResetNewDay();
    gameData_.dailyRewards.ResetNewDay();
    gameData_.lastUpdateDaily = statistics.today;
    AddDailyQuest(kLoginQuest);
    return true;
}

bool GameManager::NewDayDue() const {
    if (!gameData_.guide.IsMainGuideDone()) return false;
    Statistics statistics = gameData_.statistics;  // a copy: the question changes nothing
    statistics.UpdateToday();
    const std::int64_t last = std::min(gameData_.lastUpdateDaily, statistics.today);
    return GameHelper::SecondsBetween(last, statistics.today) > kSecondsPerDay - 1;
}

void GameManager::ApplyReward(const RewardData& reward, std::string_view coinSource) {
    const int q = reward.quantity;
    Currencies& currencies = gameData_.currencies;
    switch (reward.type) {
        case RewardTypes::Coin:
            CoinModifier(q, coinSource);
            break;
        case RewardTypes::Lives:
            LiveModifier(q);
            break;
        case RewardTypes::FreeLives:
            AddFreeLives(q);
            break;
        case RewardTypes::Shuffle:
            // The room left is tested before adding, since the sum itself could overflow: at two
            // below the largest int, a gain of 5 stops at the largest. The q > 0 test keeps a
            // negative q out of that subtraction.
            currencies.shuffle = q > 0 && currencies.shuffle > std::numeric_limits<int>::max() - q
                                     ? std::numeric_limits<int>::max()
                                     : currencies.shuffle + q;
            break;
        case RewardTypes::Magnet:
            currencies.magnet = q > 0 && currencies.magnet > std::numeric_limits<int>::max() - q
                                    ? std::numeric_limits<int>::max()
                                    : currencies.magnet + q;
            break;
    }
}

int GameManager::TakeDailyGift() {
    DailyRewards& calendar = gameData_.dailyRewards;
    const int slot = calendar.day;
    // The position runs from 0 to 6 for boxes 1 to 7. Taking box 7 leaves it at 7, which is
    // refused here until ResetNewDay returns it to 0.
    if (slot < 0 || slot >= kGiftBoxes) {
        engine::LogWarning("the gift calendar is at box " + std::to_string(slot + 1) +
                           ": there is no gift to take until the next day");
        return -1;
    }
    const DailyRewardBase* gift = GameConfig::Current().GetDailyRewards(slot + 1);
    if (!gift) {
        engine::LogError("gift box " + std::to_string(slot + 1) + " has no rewards configured");
        return -1;
    }
    // Nothing has changed before this point, so a failed lookup leaves both the record and the
    // calendar as they were.
    for (const RewardData& reward : gift->rewardDatas) ApplyReward(reward);
    calendar.RewardReceived();
    return slot;
}

}  // namespace fruitcup
