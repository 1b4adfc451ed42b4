// The player's saved record: GameData and its nested records. Field order is the stored order.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/data/Record.h"

namespace fruitcup {

/// `value` + 1 for a counter of the record: it stops at the largest int instead of wrapping.
[[nodiscard]] constexpr int CountUp(int value) noexcept {
    return value < std::numeric_limits<int>::max() ? value + 1 : value;
}

/// Tutorial steps already shown.
struct Guide {
    bool intro = false;
    bool magnet = false;
    bool shuffle = false;
    bool collection = false;
    /// The first-level, magnet and shuffle tutorials are all done (the cup tutorial does not count).
    [[nodiscard]] bool IsMainGuideDone() const { return intro && magnet && shuffle; }
    JSON_RECORD(Guide, intro, magnet, shuffle, collection)
};

/// Player switches.
struct Settings {
    bool music = false;  // a new player starts with music muted
    bool sound = true;
    bool vibrate = true;
    JSON_RECORD(Settings, music, sound, vibrate)
};

/// Coins, lives, boosters and the life timers (clock seconds). Every time of the record is a whole
/// second of the game clock held in 64 bits, so it runs on past 2038; it is stored as a plain JSON
/// integer, as the 32-bit ones of older records were.
struct Currencies {
    int coin = 0;
    int lives = 5;
    int magnet = 1;
    int shuffle = 1;
    std::int64_t cooldownTime = 0;  // start of the running refill period; 0 = none (lives full)
    std::int64_t freeLiveTime = 0;  // end of the free-life period; 0 = none
    JSON_RECORD(Currencies, coin, lives, magnet, shuffle, cooldownTime, freeLiveTime)
};

/// Cups owned and the cup in use.
struct Collection {
    int id = 1;                    // cup in use: picks the order template "Order_{id}"
    std::vector<int> unlocked{1};  // owned cups in the order they were won; no duplicates, never 0

    /// Adds cup `id` at the end of `unlocked`; an id of 0 or below, or one owned already, is
    /// ignored. (game/session/Collection.cpp)
    void AddUnlockId(int id);
    /// The cup won last: the last entry of `unlocked`, or 0 when it is empty.
    [[nodiscard]] int LastUnlockId() const;
    /// Whether cup `id` is owned.
    [[nodiscard]] bool IsUnlocked(int id) const;
    JSON_RECORD(Collection, id, unlocked)
};

/// Day, session and play-time counters.
struct Statistics {
    int day = 0;             // distinct local days on which the game ran
    std::int64_t today = 0;  // 00:00 local standard time of the last day counted
    int session = 0;         // loads of the record (app starts)
    float timePlay = 0;      // total scaled frame time while the app ran
    int userState = -1;      // -1 never loaded, 0 first session running, 1 any later session

    /// Counts a new local day when at least a day has passed since `today` (`day` stops at the
    /// largest int). A `today` ahead of the clock's day (the clock has gone back, or the stamp
    /// was written by a clock far ahead) becomes the clock's day without counting it.
    void UpdateToday();
    /// Marks the session as first (0) or later (1) and counts it (`session` stops at the largest int).
    void UpdateUserState();
    /// Adds this frame's scaled time to `timePlay`.
    void UpdateTimePlay();
    JSON_RECORD(Statistics, day, today, session, timePlay, userState)
};

/// Today's quest progress, one task per quest id advanced today, in ascending id order.
struct DailyQuest {
    struct Task {
        int id = 0;
        int quantity = 0;
        bool isClaimed = false;
        Task() = default;
        explicit Task(int id_) : id(id_) {}
        JSON_RECORD(Task, id, quantity, isClaimed)
    };
    std::vector<Task> tasks;

    /// The task of quest `id`; one is made (quantity 0, not claimed) when the list has none, and
    /// the list is kept in ascending id order.
    Task& GetTask(int id);
    /// A new day: every task goes, claimed or not.
    void ResetNewDay();
    JSON_RECORD(DailyQuest, tasks)
};

/// Position in the seven-day gift cycle.
struct DailyRewards {
    int day = 0;            // rewards received in the current cycle (0 … 7)
    bool received = false;  // today's reward has been taken

    /// A new day: today's gift is open again; after the seventh the week starts over at the
    /// first. Days missed in between change nothing else.
    void ResetNewDay();
    /// Today's gift (or the next one, by video) has been taken: on to the next box.
    void RewardReceived();
    JSON_RECORD(DailyRewards, day, received)
};

/// The whole player state, stored under the key "GameData".
struct GameData {
    int level = 1;
    std::int64_t lastUpdateDaily = 0;  // statistics.today at the last day change of quests and gifts
    Guide guide;
    Settings settings;
    Currencies currencies;
    Collection collection;
    Statistics statistics;
    DailyQuest dailyQuest;
    DailyRewards dailyRewards;

    static constexpr const char* kStoreKey = "GameData";
    JSON_RECORD(GameData, level, lastUpdateDaily, guide, settings, currencies, collection, statistics,
                dailyQuest, dailyRewards)
};

}  // namespace fruitcup
