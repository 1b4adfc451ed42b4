// The small records of the designer's configuration (levels, fruit kinds, cups, quests, daily
// rewards), the enumerations shared by the session, daily and board code, and the text settings.
// Field order is the order of the keys in data/config/GameConfig.json.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/data/Record.h"

namespace fruitcup {

/// What a reward item gives; stored as its number, shown through the sprite "Icon_<name>".
enum class RewardTypes : int { Coin = 0, Lives = 1, FreeLives = 2, Shuffle = 3, Magnet = 4 };

/// Every reward type, in number order.
inline constexpr std::array<RewardTypes, 5> ALL_REWARD_TYPES{
    RewardTypes::Coin, RewardTypes::Lives, RewardTypes::FreeLives, RewardTypes::Shuffle, RewardTypes::Magnet};

/// The member name of `type` ("Coin", "FreeLives", …), the text that picks its icon sprite; "" for
/// a value that is not a member.
[[nodiscard]] constexpr std::string_view RewardTypeName(RewardTypes type) noexcept {
    switch (type) {
        case RewardTypes::Coin:
            return "Coin";
        case RewardTypes::Lives:
            return "Lives";
        case RewardTypes::FreeLives:
            return "FreeLives";
        case RewardTypes::Shuffle:
            return "Shuffle";
        case RewardTypes::Magnet:
            return "Magnet";
    }
    return "";
}

/// Names for the kinds of daily quest; the quest logic itself works with quest ids.
enum class QuestTypes : int { Login = 0, UseHelp = 1, WinTheGame = 2, CompleteAllTasks = 3 };

/// Names for the values of Statistics::userState.
enum class UserStates : int { None = 0, NewUser = 1, OldUser = 2 };

/// A pair of whole numbers, stored as {"x": …, "y": …}.
struct IntPair {
    int x = 0;
    int y = 0;
    constexpr bool operator==(const IntPair&) const = default;
    JSON_RECORD(IntPair, x, y)
};

/// One level: how many orders (three fruits each) and how many fruit kinds it uses.
struct LevelBase {
    int orderNumber = 0;
    int colorNumber = 0;
    JSON_RECORD(LevelBase, orderNumber, colorNumber)
};

/// One fruit kind: its id (position + 1) and the colour that tints an order's fill for it.
struct FruitProperties {
    int id = 0;
    engine::Color color{};
    JSON_RECORD(FruitProperties, id, color)
};

/// One cup: its id (position + 1) and the level from which it can be won.
struct OrderProperties {
    int id = 0;
    int reach = 0;
    JSON_RECORD(OrderProperties, id, reach)
};

/// One daily quest: coins paid when claimed, progress needed, and the text shown with "{0}"
/// standing for requireNumber.
struct DailyQuestBase {
    int id = 0;
    int coinReward = 0;
    int requireNumber = 0;
    std::string description;
    JSON_RECORD(DailyQuestBase, id, coinReward, requireNumber, description)
};

/// One reward item: what it gives and how much (coins, lives, seconds of free lives, boosters).
struct RewardData {
    RewardTypes type = RewardTypes::Coin;
    int quantity = 0;
    RewardData() = default;
    RewardData(RewardTypes type_, int quantity_) : type(type_), quantity(quantity_) {}
    JSON_RECORD(RewardData, type, quantity)
};

/// One day of the daily reward cycle (1-based) and what it gives.
struct DailyRewardBase {
    int day = 0;
    std::vector<RewardData> rewardDatas;
    JSON_RECORD(DailyRewardBase, day, rewardDatas)
};

/// Text settings that are data rather than code, read from data/settings/GameSettings.json.
struct GameSettings {
    std::string privacyPolicyUrl;
    JSON_RECORD(GameSettings, privacyPolicyUrl)

    /// The settings in use: empty values until LoadDesignerData has read them. The object itself
    /// lives for the whole run, so references to its fields stay valid across loads.
    [[nodiscard]] static const GameSettings& Current() noexcept { return Holder(); }
    /// Replaces the values in use (field by field, keeping the object).
    static void SetCurrent(const GameSettings& settings) { Holder() = settings; }

  private:
    static GameSettings& Holder() noexcept {
        static GameSettings current;
        return current;
    }
};

}  // namespace fruitcup

namespace engine {

/// Reward types are stored as their number; a number that names no member is refused.
template <>
struct JsonField<fruitcup::RewardTypes> {
    static void Write(Json& j, fruitcup::RewardTypes v) { j = static_cast<int>(v); }
    static bool Read(const Json& j, fruitcup::RewardTypes& v, const std::string& path, ReadResult& r) {
        int n = 0;
        if (!JsonField<int>::Read(j, n, path, r)) return false;
        if (fruitcup::RewardTypeName(static_cast<fruitcup::RewardTypes>(n)).empty()) return false;
        v = static_cast<fruitcup::RewardTypes>(n);
        return true;
    }
};

}  // namespace engine
