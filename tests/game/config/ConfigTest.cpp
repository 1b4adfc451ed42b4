// The configuration's lookups: the level loop, progress towards the next cup, lookups by id and
// day, the defaults of a fresh configuration, and how reward types are read.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "game/config/ConfigTypes.h"
#include "game/config/Constant.h"
#include "game/config/GameConfig.h"

using fruitcup::GameConfig;
using fruitcup::RewardTypes;

namespace {

// A configuration read from JSON, failing the test on any unreadable key.
GameConfig Config(const engine::Json& json) {
    // EXPECT_TRUE does not stop the run, so a configuration is returned even when a key was
    // refused; the calling test then goes on with whatever was read.
    GameConfig config;
    engine::ReadResult read = GameConfig::Read(json.dump(), config);
    EXPECT_TRUE(read.Clean()) << json.dump();
    return config;
}

// `count` levels whose orderNumber is 100 + the entry's position, so a record tells its entry.
GameConfig Levels(int count, int loopX, int loopY) {
    // The explicit array makes a count of 0 write an empty list instead of a null, so "no levels"
    // stays a readable value.
    engine::Json levels = engine::Json::array();
    // Starting at 100 keeps every entry apart from an empty record, whose orderNumber is 0.
    for (int i = 0; i < count; ++i) levels.push_back({{"orderNumber", 100 + i}, {"colorNumber", 1}});
    return Config({{"loopRange", {{"x", loopX}, {"y", loopY}}}, {"levelBases", levels}});
}

// Cups with ids 1, 2, 3 and so on in list order, as lookups by id expect, each with the reach
// given at its position. An empty vector gives a configuration with no cups.
GameConfig Cups(const std::vector<int>& reaches) {
    engine::Json cups = engine::Json::array();
    for (std::size_t i = 0; i < reaches.size(); ++i) cups.push_back({{"id", i + 1}, {"reach", reaches[i]}});
    return Config({{"orderProperties", cups}});
}

}  // namespace

// Levels count from 1 and entries from 0, so a level inside the table reads entry level - 1. Past
// the table the entry is x + (level - count - 1) mod |y - x|. With 35 levels and loop (21, 31),
// level 45 gives 21 + 9 = 30, and level 46 gives 21 + 10 mod 10 = 21, so y itself is not reached.
TEST(GameConfigLevels, LoopsOverTheRangeAfterTheTable) {
    struct Case {
        int count, loopX, loopY, level, entry;
    };
    const Case cases[] = {
        {35, 21, 31, 1, 0},
        {35, 21, 31, 35, 34},
        {35, 21, 31, 36, 21},
        {35, 21, 31, 45, 30},
        {35, 21, 31, 46, 21},
        {35, 21, 31, 1000, 25},  // 21 + (1000 - 36) mod 10
        {40, 21, 31, 40, 39},
        {40, 21, 31, 41, 21},
        {40, 21, 31, 50, 30},
        {40, 21, 31, 51, 21},
        // The span is |y - x| and the start is always x, even when y is below x.
        {41, 31, 21, 41, 40},
        {41, 31, 21, 42, 31},
        {41, 31, 21, 51, 40},
        {41, 31, 21, 52, 31},
        {3, 0, 1, 4, 0},
        {3, 0, 1, 100, 0},
        {3, 2, 1, 4, 2},
        // Far levels neither overflow nor leave the range: 21 + (INT_MAX - 36) mod 10.
        {35, 21, 31, INT_MAX, 22},
    };
    for (const Case& c : cases) {
        GameConfig config = Levels(c.count, c.loopX, c.loopY);
        EXPECT_EQ(config.GetLevelData(c.level).orderNumber, 100 + c.entry)
            << c.count << " levels, loop (" << c.loopX << ", " << c.loopY << "), level " << c.level;
    }
}

// Each case breaks one thing the loop arithmetic relies on. A loop of (4, 4) has span 0 and so
// nothing to divide by, (8, 12) at level 13 gives 8 + (13 - 11) mod 4 = 10 in a table that ends at
// 9, and (-2, 1) at level 11 gives entry -2.
TEST(GameConfigLevels, OutsideTheContractReadsAnEmptyRecordNotMemory) {
    struct Case {
        const char* what;
        int count, loopX, loopY, level;
    };
    const Case cases[] = {
        {"level 0", 10, 2, 5, 0},
        {"negative level", 10, 2, 5, -3},
        {"empty loop span past the end", 10, 4, 4, 11},
        {"loop reaching past the table", 10, 8, 12, 13},  // entries 8..11, entry 10 is missing
        {"loop starting before the table", 10, -2, 1, 11},
        {"no levels at all", 0, 21, 31, 1},
    };
    for (const Case& c : cases) {
        GameConfig config = Levels(c.count, c.loopX, c.loopY);
        // Real entries carry 100 or more, so 0 can come from nothing but the empty record.
        EXPECT_EQ(config.GetLevelData(c.level).orderNumber, 0) << c.what;
    }
    // The table itself still reads normally under a bad loop.
    EXPECT_EQ(Levels(10, 4, 4).GetLevelData(10).orderNumber, 109);
}

// Progress is the part covered of the stretch between the last cup passed and the next one. With
// reaches 1, 5, 10, level 7 gives (7 - 5) / (10 - 5) = 0.4. A level exactly on a reach counts as
// 1, not as the 0 of the next stretch, and a level past the last cup gives 0. Before the first cup
// the stretch starts at 0, so a single cup of reach 4 gives 2 / 4 at level 2.
TEST(GameConfigCups, ProgressTowardsTheNextCup) {
    struct Case {
        std::vector<int> reaches;
        int level;
        float progress;
    };
    const Case cases[] = {
        {{1, 5, 10}, 0, 0.0f},
        {{1, 5, 10}, 1, 1.0f},
        {{1, 5, 10}, 3, 0.5f},
        {{1, 5, 10}, 5, 1.0f},
        {{1, 5, 10}, 7, 0.4f},
        {{1, 5, 10}, 10, 1.0f},
        {{1, 5, 10}, 11, 0.0f},
        // A starting cup of reach 0 is skipped by the first rule: level 1 is a fifth of the way.
        {{0, 5, 12, 20}, 0, 0.0f},
        {{0, 5, 12, 20}, 1, 0.2f},
        {{0, 5, 12, 20}, 6, 1.0f / 7.0f},
        {{0, 5, 12, 20}, 12, 1.0f},
        {{0, 5, 12, 20}, 13, 0.125f},
        {{0, 5, 12, 20}, 21, 0.0f},
        {{4}, 2, 0.5f},
        {{4}, 5, 0.0f},
        {{}, 3, 0.0f},
    };
    for (const Case& c : cases) {
        GameConfig config = Cups(c.reaches);
        // Values such as 0.4 and 1/7 have no exact float form, so the comparison allows the last
        // few bits to differ.
        EXPECT_FLOAT_EQ(config.GetProcessToReachLevel(c.level), c.progress)
            << "level " << c.level << " with " << c.reaches.size() << " cups";
    }
}

TEST(GameConfigDefaults, FreshAndEmptyConfigsHoldTheDesignDefaults) {
    GameConfig fresh;
    GameConfig fromEmpty = Config(engine::Json::object());
    // Both ways of getting an untouched configuration must agree: keys missing from the JSON have
    // to leave the constructor's values alone, without being reported as problems.
    for (const GameConfig* config : {&fresh, &fromEmpty}) {
        EXPECT_EQ(config->MaxLives(), 5);
        EXPECT_EQ(config->MaxMagnet(), 3);
        EXPECT_EQ(config->MaxShuffle(), 3);
        EXPECT_EQ(config->RewardCoin(), 10);
        EXPECT_EQ(config->LifePrice(), 200);
        EXPECT_EQ(config->RevivePrice(), 100);
        EXPECT_EQ(config->LifeCooldown(), 360);
        EXPECT_EQ(config->ExtraPrice(), 50);
        EXPECT_EQ(config->LoopRange(), (fruitcup::IntPair{21, 31}));
        EXPECT_TRUE(config->LevelBases().empty());
        EXPECT_TRUE(config->DailyQuests().empty());
        EXPECT_TRUE(config->DailyRewardBases().empty());
        EXPECT_TRUE(config->Fruits().empty());
        EXPECT_TRUE(config->Orders().empty());
    }
    // A key that is given replaces only its own default.
    GameConfig partial = Config({{"lifeCooldown", 90}, {"extraPrice", 0}});
    EXPECT_EQ(partial.LifeCooldown(), 90);
    // A given 0 is a real value and must not be taken for a missing key, which would bring back
    // the default of 50.
    EXPECT_EQ(partial.ExtraPrice(), 0);
    EXPECT_EQ(partial.MaxLives(), 5);
}

TEST(GameConfigLookups, FruitsAndCupsById) {
    GameConfig config = Config({
        {"fruitProperties",
         {{{"id", 1}, {"color", {{"r", 0.9}, {"g", 0.1}, {"b", 0.2}, {"a", 1}}}},
          {{"id", 2}, {"color", {{"r", 1}, {"g", 0.88}, {"b", 0.2}, {"a", 1}}}},
          {{"id", 3}, {"color", {{"r", 0.5}, {"g", 0.2}, {"b", 0.75}, {"a", 1}}}}}},
        {"orderProperties",
         {{{"id", 1}, {"reach", 0}}, {{"id", 2}, {"reach", 5}}, {{"id", 3}, {"reach", 12}}}},
    });
    EXPECT_EQ(config.GetFruit(1).id, 1);
    EXPECT_EQ(config.GetFruit(3).id, 3);
    EXPECT_EQ(config.GetFruit(2).color, (engine::Color{1.0f, 0.88f, 0.2f, 1.0f}));
    EXPECT_EQ(config.GetOrder(2).reach, 5);
    EXPECT_EQ(config.GetOrder(3).reach, 12);
    // Comparing addresses shows that the lookup hands out the table's own entry, not a copy, and
    // that id n sits at index n - 1.
    EXPECT_EQ(&config.GetFruit(2), &config.Fruits()[1]);
    // Ids outside the tables are outside the contract: an empty record, never a neighbour.
    for (int id : {0, 4, -1, INT_MAX}) {
        EXPECT_EQ(config.GetFruit(id).id, 0) << id;
        EXPECT_EQ(config.GetOrder(id).id, 0) << id;
    }
}

// Unlike fruits and cups, these tables are searched by value. The entries are out of order and day
// 2 and quest 3 appear twice, so a lookup by position or one that keeps the last match would fail
// here.
TEST(GameConfigLookups, RewardsByDayAndQuestsByIdFindTheFirstMatchOrNone) {
    GameConfig config = Config({
        {"dailyRewardBases",
         {{{"day", 2}, {"rewardDatas", {{{"type", 2}, {"quantity", 3600}}}}},
          {{"day", 1}, {"rewardDatas", {{{"type", 0}, {"quantity", 100}}}}},
          {{"day", 2}, {"rewardDatas", {{{"type", 4}, {"quantity", 9}}}}}}},
        {"dailyQuestBases",
         {{{"id", 3}, {"coinReward", 40}, {"requireNumber", 3}, {"description", "Win {0} levels"}},
          {{"id", 1}, {"coinReward", 20}, {"requireNumber", 1}, {"description", "Log in {0} time"}},
          {{"id", 3}, {"coinReward", 99}, {"requireNumber", 9}, {"description", "later"}}}},
    });
    const fruitcup::DailyRewardBase* day2 = config.GetDailyRewards(2);
    // The pointer is null when nothing matches, so the test has to stop here before it is
    // dereferenced.
    ASSERT_NE(day2, nullptr);
    EXPECT_EQ(day2, &config.DailyRewardBases()[0]);
    ASSERT_EQ(day2->rewardDatas.size(), 1u);
    // One hour of free lives, shown with the icon named after the type, not its number.
    EXPECT_EQ(day2->rewardDatas[0].type, RewardTypes::FreeLives);
    EXPECT_EQ(day2->rewardDatas[0].quantity, 3600);
    EXPECT_EQ("Icon_" + std::string(fruitcup::RewardTypeName(day2->rewardDatas[0].type)), "Icon_FreeLives");
    ASSERT_NE(config.GetDailyRewards(1), nullptr);
    EXPECT_EQ(config.GetDailyRewards(1)->rewardDatas[0].quantity, 100);
    EXPECT_EQ(config.GetDailyRewards(3), nullptr);
    EXPECT_EQ(config.GetDailyRewards(0), nullptr);

    const fruitcup::DailyQuestBase* quest3 = config.GetDailyQuest(3);
    ASSERT_NE(quest3, nullptr);
    EXPECT_EQ(quest3->coinReward, 40);
    EXPECT_EQ(quest3->description, "Win {0} levels");
    EXPECT_EQ(config.GetDailyQuest(1)->requireNumber, 1);
    EXPECT_EQ(config.GetDailyQuest(2), nullptr);
}

TEST(RewardTypesData, StoredAsNumbersAndNamedForIcons) {
    struct Case {
        int number;
        RewardTypes type;
        const char* name;
    };
    const Case cases[] = {{0, RewardTypes::Coin, "Coin"},
                          {1, RewardTypes::Lives, "Lives"},
                          {2, RewardTypes::FreeLives, "FreeLives"},
                          {3, RewardTypes::Shuffle, "Shuffle"},
                          {4, RewardTypes::Magnet, "Magnet"}};
    for (const Case& c : cases) {
        fruitcup::RewardData read;
        engine::ReadResult r =
            engine::FromJson(R"({"type":)" + std::to_string(c.number) + R"(,"quantity":2})", read);
        EXPECT_TRUE(r.Clean());
        EXPECT_EQ(read.type, c.type);
        EXPECT_EQ(fruitcup::RewardTypeName(c.type), c.name);
        // The text is compared whole, so the order of the keys and the lack of spaces matter as
        // well as the numbers.
        EXPECT_EQ(engine::ToJson(fruitcup::RewardData(c.type, 7)),
                  R"({"type":)" + std::to_string(c.number) + R"(,"quantity":7})");
    }
    // A number that names no type is refused and reported; the item keeps its own value.
    for (const char* text :
         {R"({"type":5,"quantity":1})", R"({"type":-1,"quantity":1})", R"({"type":"Coin","quantity":1})"}) {
        // The item starts with a type that none of the texts name and with quantity 0. Afterwards
        // the type must still be Shuffle while the quantity has become 1, which shows that one
        // refused key does not stop the others from being read.
        fruitcup::RewardData read(RewardTypes::Shuffle, 0);
        engine::ReadResult r = engine::FromJson(text, read);
        // The count is asserted first because the next line indexes the list.
        ASSERT_EQ(r.problems.size(), 1u) << text;
        EXPECT_EQ(r.problems[0], "type");
        EXPECT_EQ(read.type, RewardTypes::Shuffle);
        EXPECT_EQ(read.quantity, 1);
    }
}

TEST(ConstantValues, InfinityIsTheUtf8Sign) {
    EXPECT_EQ(fruitcup::Constant::INFINITY_SYMBOL, "\xE2\x88\x9E");
    // Checked while compiling, so swapping the two levels stops the build instead of failing a
    // run.
    static_assert(fruitcup::Constant::MAGNET_APPEAR_LEVEL < fruitcup::Constant::SHUFFLE_APPEAR_LEVEL,
                  "the magnet is introduced before the shuffle");
}
