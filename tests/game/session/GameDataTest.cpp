// The player's record: its stored form, the day and session counters, loading damaged stored
// texts, and a writer killed at random moments.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/data/PrefStore.h"
#include "engine/data/Record.h"
#include "game/config/GameConfig.h"
#include "game/foundation/GameHelper.h"
#include "game/session/GameData.h"
#include "game/session/GameManager.h"
#include "tests/common/LogLines.h"
#include "tests/common/StoredRecords.h"
#include "tests/common/TempDir.h"
#include "tests/common/TestWorld.h"

using fruitcup::DailyQuest;
using fruitcup::GameData;
using fruitcup::GameManager;
using fruitcup::Statistics;
using fruitcup::test::TestWorld;

using fruitcup::test::TempDir;

namespace {

// 1700000000 UTC is 22:13:20 on a Tuesday; 1699920000 is that day's midnight (UTC).
constexpr double kUtc = 1700000000.0;
// kUtc is 80000 s past this midnight, which leaves 6400 s of that day. The offsets in the tables
// below are worked out from these two numbers.
constexpr int kMidnightUtc = 1699920000;
constexpr int kDay = 86400;

// What a new player's record looks like once stored, when the first load ran at kUtc in a zone
// five hours west of UTC (local 17:13:20, local midnight still kMidnightUtc).
const std::string& kNewRecordStored = fruitcup::test::kNewRecordStored;

// Keeps log lines of expected warnings out of the test output, and counts them.
struct QuietLog {
    fruitcup::test::LogLines log;
    QuietLog() : log(engine::LogLevel::Warning, fruitcup::test::LogLines::Keep::AndAbove) {}
    [[nodiscard]] int Warnings() const { return static_cast<int>(log.lines.size()); }
};

std::string Stored(TestWorld& w) {
    return w.prefs.GetString(GameData::kStoreKey).value_or("<absent>");
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Stored form and counters

TEST(GameData, ANewRecordIsStoredExactlyAsWrittenAfterItsFirstLoad) {
    TestWorld w;
    w.clock.Set(kUtc);
    w.clock.SetOffset(-5 * 3600);
    // The first call of Instance loads the record and counts the day and session, so the clock and
    // its zone must be set before it.
    GameManager& gm = GameManager::Instance();
    gm.SaveData();
    EXPECT_EQ(Stored(w), kNewRecordStored);
}

TEST(GameData, LaterLoadsCountTheSessionAndANewDayOnlyOnALaterDay) {
    struct Case {
        const char* name;
        double later;  // seconds after the first load
        int day;
        int today;
    };
    // The first load is at 22:13:20 UTC; the next midnight is 6400 s later.
    const Case cases[] = {
        {"same day, a minute later", 60, 1, kMidnightUtc},
        {"same day, one second before midnight", 6399, 1, kMidnightUtc},
        {"next midnight", 6400, 2, kMidnightUtc + kDay},
        {"a week later", 7.0 * kDay, 2, kMidnightUtc + 7 * kDay},
    };
    // A new world for each case gives a manager that has loaded nothing yet, so each count starts
    // from a new player's record.
    for (const Case& c : cases) {
        TestWorld w;
        w.clock.Set(kUtc);
        GameManager& gm = GameManager::Instance();
        // Stores the record of the first session, so that LoadData has a returning player to read.
        gm.SaveData();
        w.clock.Set(kUtc + c.later);
        gm.LoadData();
        // Each load adds one to the session. The day grows by one however many days have passed,
        // so a week away still gives 2.
        const Statistics& s = gm.gameData().statistics;
        EXPECT_EQ(s.userState, 1) << c.name;
        EXPECT_EQ(s.session, 2) << c.name;
        EXPECT_EQ(s.day, c.day) << c.name;
        EXPECT_EQ(s.today, c.today) << c.name;

        // With the day's stamp already taken, another load raises only the session, from 2 to 3.
        gm.SaveData();  // a third load on the same day
        gm.LoadData();
        EXPECT_EQ(gm.gameData().statistics.userState, 1) << c.name;
        EXPECT_EQ(gm.gameData().statistics.session, 3) << c.name;
        EXPECT_EQ(gm.gameData().statistics.day, c.day) << c.name;
    }
}

TEST(GameData, UpdateTodayCountsTheLastSecondOfADayAndTheFirstOfTheNextAsTwoDays) {
    // Five and a half hours east of UTC: local midnight is not UTC midnight.
    TestWorld w;
    // 19800 s are the five and a half hours. Where local midnight is wanted below, the clock is
    // set to that local time less the offset.
    const int offset = 19800;
    const int localMidnight = kMidnightUtc + kDay;  // 1700006400 local
    w.clock.SetOffset(offset);
    w.clock.Set(localMidnight - offset - 1);  // 23:59:59 local
    Statistics s;
    s.UpdateToday();
    EXPECT_EQ(s.day, 1);
    // The stamp is the local midnight counted in local seconds, so it divides evenly by a day
    // whatever the zone.
    EXPECT_EQ(s.today, localMidnight - kDay);
    w.clock.Advance(1);  // 00:00:00 local
    s.UpdateToday();
    EXPECT_EQ(s.day, 2);
    EXPECT_EQ(s.today, localMidnight);
    // A repeated call on the same day finds its own stamp and counts nothing.
    s.UpdateToday();
    EXPECT_EQ(s.day, 2);
}

TEST(GameData, AClockSetBackToAnEarlierDayTakesThatDayUncountedAndCountsTheNextAtItsMidnight) {
    struct Case {
        const char* name;
        double back;         // seconds the clock goes back from kUtc
        std::int64_t today;  // the day taken then
    };
    // kUtc is 80000 s into its day, so 80001 s back is 23:59:59 of the day before. Three whole
    // days back keep the time of day, so the stamp moves by exactly three days.
    const Case cases[] = {
        {"a second", -1.0, kMidnightUtc},
        {"an hour, still the same day", -3600.0, kMidnightUtc},
        {"into the day before", -80001.0, kMidnightUtc - kDay},
        {"three days", -3.0 * kDay, kMidnightUtc - 3 * kDay},
        {"to 1970", -1700000000.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld w;
        w.clock.Set(kUtc);
        Statistics s;
        s.UpdateToday();
        ASSERT_EQ(s.day, 1);
        w.clock.Set(kUtc + c.back);
        // The earlier day replaces the stamp without being counted. If the later stamp stayed, no
        // day would count until the clock had passed it again.
        s.UpdateToday();
        EXPECT_EQ(s.day, 1) << "going back is no new day";
        EXPECT_EQ(s.today, c.today);
        // The next day comes at the clock's next midnight, not a day after the later stamp.
        w.clock.Set(static_cast<double>(c.today + kDay) - 0.5);
        // Half a second before midnight belongs to the day already taken, so the count stays at 1.
        s.UpdateToday();
        EXPECT_EQ(s.day, 1);
        w.clock.Set(static_cast<double>(c.today + kDay));
        s.UpdateToday();
        EXPECT_EQ(s.day, 2);
        EXPECT_EQ(s.today, c.today + kDay);
    }
}

TEST(GameData, DaysChangePast2038AndAfterTheClockJumpsThereAndBack) {
    // 2^31 seconds is 2038-01-19 03:14:08 UTC; 2200000000 is in September 2039.
    constexpr std::int64_t kPast = 2200000000;
    // The integer division drops the time of day: 2200000000 / 86400 is 25462 whole days, which
    // multiplied back gives 2199916800.
    constexpr std::int64_t kPastMidnight = kPast / kDay * kDay;
    TestWorld w;
    Statistics s;
    w.clock.Set(static_cast<double>(kPastMidnight) - 1);
    // A new record has counted no day, so this first call makes the count 1 and stamps the day
    // before the midnight under test.
    s.UpdateToday();
    EXPECT_EQ(s.today, kPastMidnight - kDay);
    w.clock.Set(static_cast<double>(kPastMidnight));
    s.UpdateToday();
    EXPECT_EQ(s.day, 2) << "a midnight past 2038 is a new day";
    EXPECT_EQ(s.today, kPastMidnight);
    w.clock.Set(static_cast<double>(kPastMidnight + kDay));
    s.UpdateToday();
    EXPECT_EQ(s.day, 3);

    // Back from there to 2023: that day is taken, and its next midnight counts.
    w.clock.Set(kUtc);
    s.UpdateToday();
    // The jump back to 2023 takes that day's stamp and leaves the count at 3, just as a jump of
    // one day would.
    EXPECT_EQ(s.day, 3);
    EXPECT_EQ(s.today, kMidnightUtc);
    w.clock.Set(kMidnightUtc + kDay);
    s.UpdateToday();
    EXPECT_EQ(s.day, 4);
    EXPECT_EQ(s.today, kMidnightUtc + kDay);
}

TEST(GameData, TimesPast2038AreStoredAsPlainIntegersAndReadBack) {
    constexpr std::int64_t kFreeEnd = 4102448400;  // 2100, an hour past its midnight
    TestWorld w;
    // The date is past 2^31 seconds, so the load stamps a day that does not fit 32 bits.
    w.clock.Set(2200000000.5);
    GameManager& gm = GameManager::Instance();
    gm.LoadData();
    gm.gameData().currencies.freeLiveTime = kFreeEnd;
    ASSERT_TRUE(gm.SaveData());
    const std::string text = Stored(w);
    // The comma and the brace after the digits belong to the match, so a number stored in exponent
    // form or with a fraction would not be found.
    EXPECT_NE(text.find(R"("today":2199916800,)"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("freeLiveTime":4102448400})"), std::string::npos) << text;
    // Loads again from the stored text, which shows that the large stamps are read back as they
    // were written and not treated as damage.
    gm.LoadData();
    EXPECT_EQ(gm.gameData().statistics.today, 2199916800);
    EXPECT_EQ(gm.gameData().currencies.freeLiveTime, kFreeEnd);
    EXPECT_FALSE(w.prefs.HasKey(GameManager::kUnreadableKey)) << "nothing was unreadable";
}

TEST(GameData, TasksAreStoredAsAnArrayOfObjectsInListOrder) {
    DailyQuest q;
    q.tasks.emplace_back(1);
    q.tasks.emplace_back(3);
    q.tasks[1].quantity = 2;
    q.tasks[1].isClaimed = true;
    const std::string text = engine::ToJson(q);
    EXPECT_EQ(
        text,
        R"({"tasks":[{"id":1,"quantity":0,"isClaimed":false},{"id":3,"quantity":2,"isClaimed":true}]})");
    DailyQuest back;
    // Clean means the reader had nothing to complain about. Storing the copy again and comparing
    // texts then checks the fields and their order together.
    ASSERT_TRUE(engine::FromJson(text, back).Clean());
    EXPECT_EQ(engine::ToJson(back), text);
}

TEST(GameData, TheMainGuideIsDoneWithIntroMagnetAndShuffleWhateverTheCupGuide) {
    struct Case {
        bool intro, magnet, shuffle, collection, done;
    };
    // The first two rows differ in `collection` alone and both are done, while each row that lacks
    // one of the other three flags is not done.
    const Case cases[] = {
        {false, false, false, false, false}, {true, true, true, false, true},
        {true, true, true, true, true},      {false, true, true, true, false},
        {true, false, true, true, false},    {true, true, false, true, false},
        {true, false, false, false, false},
    };
    for (const Case& c : cases) {
        fruitcup::Guide g;
        g.intro = c.intro;
        g.magnet = c.magnet;
        g.shuffle = c.shuffle;
        g.collection = c.collection;
        EXPECT_EQ(g.IsMainGuideDone(), c.done) << c.intro << c.magnet << c.shuffle << c.collection;
    }
}

TEST(GameData, ARecordReadsBackToTheSameStoredText) {
    // The fields set below differ from a new record's, so a field lost in storing or reading would
    // change the second text.
    GameData d;
    d.level = 17;
    d.lastUpdateDaily = kMidnightUtc;
    d.guide.magnet = true;
    d.settings.music = true;
    d.currencies.coin = 1234;
    d.currencies.cooldownTime = 1700000123;
    d.collection.id = 3;
    d.collection.unlocked = {1, 3, 2};
    // A half is exact in binary, so the value comes back from its decimal text without rounding.
    d.statistics.timePlay = 1234.5f;
    d.dailyQuest.tasks = {DailyQuest::Task(2), DailyQuest::Task(5)};
    d.dailyRewards = {4, true};
    const std::string text = engine::ToJson(d);
    GameData back;
    ASSERT_TRUE(engine::FromJson(text, back).Clean());
    EXPECT_EQ(engine::ToJson(back), text);
}

// ---------------------------------------------------------------------------------------------
// Loading damaged stored texts

namespace {

// A returning player's record, as stored.
const std::string kStoredPlayer =
    R"({"level":4,"lastUpdateDaily":0,)"
    R"("guide":{"intro":true,"magnet":false,"shuffle":false,"collection":false},)"
    R"("settings":{"music":true,"sound":true,"vibrate":false},)"
    R"("currencies":{"coin":50,"lives":3,"magnet":2,"shuffle":0,"cooldownTime":0,"freeLiveTime":0},)"
    R"("collection":{"id":2,"unlocked":[1,2]},)"
    R"("statistics":{"day":3,"today":1699833600,"session":5,"timePlay":321.5,"userState":1},)"
    R"("dailyQuest":{"tasks":[{"id":2,"quantity":1,"isClaimed":false}]},)"
    R"("dailyRewards":{"day":2,"received":true}})";

// Changes the first place where `from` occurs. When there is none the test fails, because a case
// would otherwise run on the undamaged record and might pass without testing anything.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    auto at = text.find(from);
    if (at == std::string::npos)
        ADD_FAILURE() << "no " << from << " in the stored record";
    else
        text.replace(at, from.size(), to);
    return text;
}

}  // namespace

TEST(GameData, LoadingADamagedRecordNeverFailsAndKeepsTheUnreadableText) {
    // Fresh means the text as a whole cannot be read, so a new record takes its place. Kept means
    // the JSON is sound and only the values of a wrong kind fall back to a new record's.
    enum class Want { Fresh, Kept };
    struct Case {
        const char* name;
        std::string text;
        Want want;
        // For kept records: what the readable part still says.
        int level = 4, coin = 50, music = 1, lives = 3;
        // The defaults are the values of kStoredPlayer, so a case has to spell out its fields only
        // as far as the one it damages.
        std::vector<int> unlocked{1, 2};
        std::vector<int> taskIds{2};
    };
    // 20 MiB of padding. The record around it stays well-formed JSON, so the case that uses it is
    // refused for its size alone.
    const std::string big(20u << 20, 'x');
    // The fallbacks are a new record's values: level 1, no coins, 5 lives, music off and cup 1
    // owned. In the last case the old object moves under the unused key "x", which keeps the JSON
    // sound while `currencies` itself is a list. The binary text is given its length of 5, since
    // it begins with a zero byte.
    const std::vector<Case> cases = {
        {"corrupt", Replace(kStoredPlayer, R"("coin":50,)", R"("coin":50,,)"), Want::Fresh},
        {"truncated", kStoredPlayer.substr(0, kStoredPlayer.size() / 2), Want::Fresh},
        {"truncated by one byte", kStoredPlayer.substr(0, kStoredPlayer.size() - 1), Want::Fresh},
        {"empty", "", Want::Fresh},
        {"blank", " \n\t", Want::Fresh},
        {"null", "null", Want::Fresh},
        {"an array", "[1,2,3]", Want::Fresh},
        {"a number", "42", Want::Fresh},
        {"a string", R"("GameData")", Want::Fresh},
        {"binary", std::string("\x00\xff\xfe{\x01", 5), Want::Fresh},
        {"huge", Replace(kStoredPlayer, R"("level":4,)", R"("level":4,"pad":")" + big + R"(",)"),
         Want::Fresh},
        {"deeply nested", std::string(200000, '['), Want::Fresh},
        {"level as text", Replace(kStoredPlayer, R"("level":4)", R"("level":"3")"), Want::Kept, 1},
        {"coin beyond int", Replace(kStoredPlayer, R"("coin":50)", R"("coin":1e20)"), Want::Kept, 4, 0},
        {"music as a number", Replace(kStoredPlayer, R"("music":true)", R"("music":1)"), Want::Kept, 4, 50,
         0},
        {"unlocked as an object",
         Replace(kStoredPlayer, R"("unlocked":[1,2])", R"("unlocked":{})"),
         Want::Kept,
         4,
         50,
         1,
         3,
         {1}},
        // A task that cannot be read whole is left out: a quest id 0 would be no quest at all.
        {"a task id as text",
         Replace(kStoredPlayer, R"([{"id":2,)", R"([{"id":"x",)"),
         Want::Kept,
         4,
         50,
         1,
         3,
         {1, 2},
         {}},
        {"currencies as a list",
         Replace(kStoredPlayer, R"({"coin":50,"lives":3,"magnet":2,"shuffle":0,)",
                 R"([],"x":{"coin":50,"lives":3,"magnet":2,"shuffle":0,)"),
         Want::Kept, 4, 0, 1, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QuietLog quiet;
        TestWorld w;
        w.clock.Set(kUtc);
        // The text has to be in the store before Instance is called on the next line, because that
        // call does the loading.
        w.prefs.SetString(GameData::kStoreKey, c.text);
        const GameData& d = GameManager::Instance().gameData();

        EXPECT_GT(quiet.Warnings(), 0) << "a damaged record is worth a log line";
        auto kept = w.prefs.GetString(GameManager::kUnreadableKey);
        ASSERT_TRUE(kept.has_value());
        // Compared inside EXPECT_TRUE, so that a failure does not print both copies of a text that
        // may be 20 MiB long.
        EXPECT_TRUE(*kept == c.text) << "the unreadable text is kept whole";
        EXPECT_TRUE(Stored(w) == c.text) << "loading alone writes nothing over the stored record";
        if (c.want == Want::Fresh) {
            // The expected record is built under the same clock and counted the same way as a load
            // counts, so its stamps match those of the loaded one.
            GameData fresh;
            fresh.statistics.UpdateToday();
            fresh.statistics.UpdateUserState();
            EXPECT_EQ(engine::ToJson(d), engine::ToJson(fresh)) << "a new record, counted as a first session";
            continue;
        }
        EXPECT_EQ(d.level, c.level);
        EXPECT_EQ(d.currencies.coin, c.coin);
        EXPECT_EQ(d.currencies.lives, c.lives);
        EXPECT_EQ(d.settings.music, c.music != 0);
        EXPECT_EQ(d.collection.unlocked, c.unlocked);
        std::vector<int> ids;
        for (auto& t : d.dailyQuest.tasks) ids.push_back(t.id);
        EXPECT_EQ(ids, c.taskIds);
        // kStoredPlayer has 5 sessions and this load is the sixth, so the damage elsewhere did not
        // reset the count.
        EXPECT_EQ(d.statistics.session, 6) << "the readable counters go on";
        EXPECT_EQ(d.statistics.userState, 1);
    }
}

TEST(GameData, AReadableRecordLoadsAsStoredAndLeavesNoUnreadableKey) {
    // The second text has a key the record does not know, as a record with more fields would. It
    // is passed over and does not count as damage.
    for (const std::string& text :
         {kStoredPlayer, Replace(kStoredPlayer, R"("level":4,)", R"("level":4,"later":[{}],)")}) {
        TestWorld w;
        w.clock.Set(kUtc);
        w.prefs.SetString(GameData::kStoreKey, text);
        const GameData& d = GameManager::Instance().gameData();
        EXPECT_FALSE(w.prefs.HasKey(GameManager::kUnreadableKey));
        EXPECT_EQ(d.level, 4);
        EXPECT_EQ(d.collection.unlocked, (std::vector<int>{1, 2}));
        EXPECT_FLOAT_EQ(d.statistics.timePlay, 321.5f);
        EXPECT_EQ(d.statistics.session, 6);
        // The stored day is the one before the clock's, so the load counts one more: 3 becomes 4.
        EXPECT_EQ(d.statistics.day, 4);
    }
}

TEST(GameData, TheFirstSaveAfterADamagedLoadWritesAGoodRecordAndKeepsTheOldText) {
    QuietLog quiet;
    TestWorld w;
    w.clock.Set(kUtc);
    // The expected text holds stamps, so the clock and the zone must be those it was written for.
    w.clock.SetOffset(-5 * 3600);
    w.prefs.SetString(GameData::kStoreKey, "{\"level\":");
    // Instance loads the damaged text and puts it aside under the other key; only then does
    // SaveData replace it. In the opposite order the old text would be lost.
    GameManager::Instance().SaveData();
    EXPECT_EQ(Stored(w), kNewRecordStored);
    EXPECT_EQ(w.prefs.GetString(GameManager::kUnreadableKey).value_or(""), "{\"level\":");
}

// ---------------------------------------------------------------------------------------------
// A writer killed at random moments

namespace {

// Every field follows from `n`, so a stored record names the write it came from; the lists
// change length, so torn writes of any size would show.
GameData RecordFor(int n) {
    GameData d;
    // The reader gets `n` back as level - 1. The offset keeps the level at 1 or more, even for n =
    // 0.
    d.level = n + 1;
    d.lastUpdateDaily = kMidnightUtc + (n % 9) * kDay;
    d.guide = {(n & 1) != 0, (n & 2) != 0, (n & 4) != 0, (n & 8) != 0};
    d.settings = {(n & 16) != 0, (n & 32) == 0, (n & 64) != 0};
    // Every third record has no free time, so this number changes between one digit and ten and
    // the text's length changes with it.
    d.currencies = {n * 7, n % 6, n % 4, n % 5, 1700000000 + n, (n % 3) ? 1700003600 + n : 0};
    d.collection.id = 1 + n % 6;
    d.collection.unlocked.clear();
    for (int id = 1; id <= 1 + n % 6; ++id) d.collection.unlocked.push_back(id);
    // A quarter of `n` is exact in a float up to n = 2^24, so the play time reads back to the same
    // text.
    d.statistics = {n, kMidnightUtc + n % 5 * kDay, n + 1, static_cast<float>(n) * 0.25f, 1};
    // Makes none to five tasks. For n = 8 there are two: task 1 with quantity 9 % 4 = 1 and task 2
    // with quantity 10 % 4 = 2, neither claimed.
    for (int id = 1; id <= n % 6; ++id) {
        DailyQuest::Task t(id);
        t.quantity = (n + id) % 4;
        t.isClaimed = ((n >> id) & 1) != 0;
        d.dailyQuest.tasks.push_back(t);
    }
    d.dailyRewards = {n % 8, (n & 1) != 0};
    return d;
}

// The child: goes on from what is stored, writing one record after another until killed. It
// writes 'o' on `progress` once the store is open and 'w' once its first record is in.
[[noreturn]] void WriteUntilKilled(const std::string& file, int progress) {
    // The child shares the test's output, so its log lines are dropped here.
    engine::SetLogSink([](engine::LogLevel, std::string_view) {});
    engine::SqlitePrefStore store(file);
    // Each way of stopping has its own exit code, which the parent prints when the writer ended by
    // itself. _exit leaves without running the exit handlers the child inherited from the test
    // program.
    if (!store.Ok()) _exit(3);
    if (write(progress, "o", 1) != 1) _exit(7);
    int n = 0;
    if (auto text = store.GetString(GameData::kStoreKey)) {
        GameData d;
        // The child checks what the last killed writer left as well, and stops with its own code
        // if the record does not read cleanly.
        if (!engine::FromJson(*text, d).Clean()) _exit(4);
        // The level is one more than the stored counter, so it is already the next number to
        // write. Counters therefore grow from child to child.
        n = d.level;  // the next counter after the stored one
    }
    // The high bound only keeps a forgotten child from writing for ever; normally the kill ends
    // the loop.
    for (int i = 0; i < 2'000'000; ++i, ++n) {
        if (!store.SetString(GameData::kStoreKey, engine::ToJson(RecordFor(n)))) _exit(5);
        // The mark follows a successful SetString, so once the parent reads it the first record
        // must survive any later kill.
        if (i == 0 && write(progress, "w", 1) != 1) _exit(7);
    }
    _exit(6);  // never killed: the parent waited far too long
}

// Waits until the child has written `mark`; false when it never does.
bool WaitFor(int fd, char mark) {
    // Other marks are read and skipped, so waiting for 'w' passes over the 'o' that comes first.
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        char c = 0;
        // Waits up to 20 s for each byte. A child that has ended closes its side of the pipe; read
        // then returns 0 and the wait fails at once.
        if (poll(&p, 1, 20000) != 1 || read(fd, &c, 1) != 1) return false;
        if (c == mark) return true;
    }
}

}  // namespace

TEST(GameDataStore, AWriterKilledAtAnyMomentLeavesACompleteRecordItWrote) {
    TempDir dir;
    // All rounds share this one file, so each writer goes on from the record the killed one before
    // it left.
    const std::string file = (dir.path / "prefs.sqlite").string();
    // The fixed seed gives the same phases and delays on each run with the same library. Where
    // exactly a kill lands still depends on the machine.
    std::mt19937 rng(20240611u);
    // Processes start slowly under sanitizers and on a loaded machine, so the kill moments
    // follow the writer's own progress: a random moment while it starts and opens the store,
    // one right after it opened it (during the first write), or a random moment after its first
    // record is in (during later writes, which must then have left a newer record).
    std::uniform_int_distribution<int> phaseOf(0, 4), startingUs(0, 20000), openedUs(0, 500),
        writingUs(0, 3000);
    // `last` is the newest counter seen in the store, with -1 meaning that no record has been seen
    // yet.
    int last = -1, whileWriting = 0;
    for (int kill = 0; kill < 200; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        int progress[2];
        ASSERT_EQ(pipe2(progress, O_CLOEXEC), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The child keeps only the writing end. WriteUntilKilled does not return, so the child
            // never gets into the parent's part of the loop.
            close(progress[0]);
            WriteUntilKilled(file, progress[1]);
        }
        // The parent must close its own writing end, or a child that died early would never show
        // as the end of the pipe and WaitFor would sit out its time limit.
        close(progress[1]);
        // Phase 0 is the start, 1 the opening and 2 to 4 the writing, so about three kills in
        // five, some 120 of 200, fall during later writes.
        const int phase = phaseOf(rng);
        if (phase == 0) {
            std::this_thread::sleep_for(std::chrono::microseconds(startingUs(rng)));
        } else if (phase == 1) {
            EXPECT_TRUE(WaitFor(progress[0], 'o')) << "the writer never opened the store";
            std::this_thread::sleep_for(std::chrono::microseconds(openedUs(rng)));
        } else {
            EXPECT_TRUE(WaitFor(progress[0], 'w')) << "the writer never wrote";
            std::this_thread::sleep_for(std::chrono::microseconds(writingUs(rng)));
            ++whileWriting;
        }
        close(progress[0]);
        ::kill(pid, SIGKILL);
        int status = 0;
        // Waiting for the child makes sure that it is gone, and its hold on the database file with
        // it, before the parent opens the store.
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // The child must have died by a signal. An ordinary exit means it met one of its own
        // errors, and the message gives the code.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself with " << WEXITSTATUS(status);

        // Opening the file anew makes SQLite undo a write that the kill cut short, so what is read
        // next is the last committed record.
        engine::SqlitePrefStore store(file);
        ASSERT_TRUE(store.Ok()) << store.Error();
        ASSERT_TRUE(store.MovedAside().empty()) << "the store was found unreadable after a kill";
        auto text = store.GetString(GameData::kStoreKey);
        const bool wrote = phase >= 2;  // the writer had its first record in before the kill
        if (!text) {
            // An empty store is acceptable only while no round has yet seen a record and this
            // writer had not reported its first one.
            ASSERT_EQ(last, -1) << "a stored record vanished";
            ASSERT_FALSE(wrote) << "a committed record was lost";
            continue;
        }
        GameData d;
        ASSERT_TRUE(engine::FromJson(*text, d).Clean()) << *text;
        const int n = d.level - 1;
        // The record is built again from the counter found in it. A mix of two writes would have
        // the level of one and fields of the other, and so would not match.
        ASSERT_EQ(*text, engine::ToJson(RecordFor(n))) << "not a record that was written";
        // Equal is allowed here, because a kill in the first two phases can come before the writer
        // has stored anything new.
        ASSERT_GE(n, last) << "an older record came back";
        if (wrote) {
            // After the 'w' mark the counter must have grown: with 40 as the last one seen, the
            // child's first record is already 41.
            ASSERT_GT(n, last) << "a committed record was lost";
        }
        last = n;
    }
    // Guards the test itself: if few kills fell during later writes, the checks above would have
    // proved little.
    EXPECT_GT(whileWriting, 100);
}

// ---------------------------------------------------------------------------------------------
// Values that read cleanly but would stop the game

namespace {

// Six cups, as the game's own configuration has; restored afterwards.
struct SixCups {
    // Initialized before the constructor's body runs, so it holds the configuration that was
    // current before this one replaces it.
    fruitcup::GameConfig before = fruitcup::GameConfig::Current();
    SixCups() {
        fruitcup::GameConfig config;
        std::string cups;
        // Builds six entries, from id 1 with reach 5 to id 6 with reach 30. The comma goes before
        // each entry but the first, which keeps the list valid JSON.
        for (int id = 1; id <= 6; ++id)
            cups += (id > 1 ? "," : "") + std::string(R"({"id":)") + std::to_string(id) + R"(,"reach":)" +
                    std::to_string(id * 5) + "}";
        EXPECT_TRUE(fruitcup::GameConfig::Read(R"({"orderProperties":[)" + cups + "]}", config).Clean());
        fruitcup::GameConfig::SetCurrent(config);
    }
    ~SixCups() { fruitcup::GameConfig::SetCurrent(before); }
};

}  // namespace

TEST(GameData, StoredValuesThatWouldStopTheGameAreRepairedAndTheTextKept) {
    struct Case {
        const char* name;
        std::string from, to;
        std::function<void(const GameData&)> check;
    };
    // Each case swaps one piece of kStoredPlayer for a value of the right type but outside the
    // game's range, so reading alone finds nothing wrong and the repair has to act.
    const std::vector<Case> cases = {
        {"level 0", R"("level":4)", R"("level":0)", [](const GameData& d) { EXPECT_EQ(d.level, 1); }},
        {"level below 0", R"("level":4)", R"("level":-2147483648)",
         [](const GameData& d) { EXPECT_EQ(d.level, 1); }},
        {"a cup in use that is no cup", R"("id":2,"unlocked":[1,2])", R"("id":99,"unlocked":[1,2])",
         [](const GameData& d) {
             // A cup in use that is unknown or not owned gives way to cup 1, while the list of
             // owned cups is left as it was.
             EXPECT_EQ(d.collection.id, 1);
             EXPECT_EQ(d.collection.unlocked, (std::vector<int>{1, 2}));
         }},
        {"a cup in use that is not owned", R"("id":2,"unlocked":[1,2])", R"("id":5,"unlocked":[1,2])",
         [](const GameData& d) { EXPECT_EQ(d.collection.id, 1); }},
        {"owned ids that are no cups, and a repeat", R"("unlocked":[1,2])", R"("unlocked":[1,0,2,7,-1,2])",
         [](const GameData& d) {
             // With six cups, 0, 7 and -1 are no ids and the second 2 is a repeat, so
             // [1,0,2,7,-1,2] becomes [1,2].
             EXPECT_EQ(d.collection.unlocked, (std::vector<int>{1, 2}));
             EXPECT_EQ(d.collection.id, 2);
         }},
        {"the starting cup not owned", R"("unlocked":[1,2])", R"("unlocked":[2])",
         [](const GameData& d) {
             // Cup 1 is put back into the list, and the cup in use stays 2 because that one is
             // owned.
             EXPECT_EQ(d.collection.unlocked, (std::vector<int>{1, 2}));
             EXPECT_EQ(d.collection.id, 2);
         }},
        {"negative coins", R"("coin":50)", R"("coin":-50)",
         [](const GameData& d) { EXPECT_EQ(d.currencies.coin, 0); }},
        {"negative lives", R"("lives":3)", R"("lives":-1)",
         [](const GameData& d) { EXPECT_EQ(d.currencies.lives, 0); }},
        {"negative boosters", R"("magnet":2,"shuffle":0)", R"("magnet":-2,"shuffle":-7)",
         [](const GameData& d) {
             EXPECT_EQ(d.currencies.magnet, 0);
             EXPECT_EQ(d.currencies.shuffle, 0);
         }},
        // A task whose id is no quest was once dropped without a trace.
        {"a daily task with id 0", R"([{"id":2,)", R"([{"id":0,"quantity":1,"isClaimed":false},{"id":2,)",
         [](const GameData& d) {
             // Only the task with id 0 is dropped; the valid one beside it stays.
             ASSERT_EQ(d.dailyQuest.tasks.size(), 1u);
             EXPECT_EQ(d.dailyQuest.tasks[0].id, 2);
         }},
        {"a daily task with a negative id", R"([{"id":2,)", R"([{"id":-4,)",
         [](const GameData& d) { EXPECT_TRUE(d.dailyQuest.tasks.empty()); }},
        // A calendar past its seven boxes (or before the first) once left every box taken for good.
        {"gift calendar at 99", R"("day":2,"received")", R"("day":99,"received")",
         [](const GameData& d) { EXPECT_EQ(d.dailyRewards.day, 0); }},
        {"gift calendar at 8", R"("day":2,"received")", R"("day":8,"received")",
         [](const GameData& d) { EXPECT_EQ(d.dailyRewards.day, 0); }},
        {"gift calendar at -1", R"("day":2,"received")", R"("day":-1,"received")",
         [](const GameData& d) { EXPECT_EQ(d.dailyRewards.day, 0); }},
        {"gift calendar at the largest int", R"("day":2,"received")", R"("day":2147483647,"received")",
         [](const GameData& d) { EXPECT_EQ(d.dailyRewards.day, 0); }},
        {"gift calendar at the smallest int", R"("day":2,"received")", R"("day":-2147483648,"received")",
         [](const GameData& d) {
             EXPECT_EQ(d.dailyRewards.day, 0);
             EXPECT_TRUE(d.dailyRewards.received) << "today's gift stays taken";
         }},
        // Day stamps ahead of the clock once froze the quests and gifts until the clock got there.
        {"statistics.today ahead of the clock", R"("today":1699833600)", R"("today":2000000000)",
         [](const GameData& d) {
             // The stamp ahead of the clock is replaced by the clock's own day, in the same way as
             // when a clock is set back, so the count stays at 3.
             EXPECT_EQ(d.statistics.today, kMidnightUtc) << "the clock's day";
             EXPECT_EQ(d.statistics.day, 3) << "and not counted as a new one";
         }},
        {"lastUpdateDaily ahead of the clock", R"("lastUpdateDaily":0)", R"("lastUpdateDaily":2147483647)",
         [](const GameData& d) {
             // The stamp falls back to the stored statistics.today, which is the day before the
             // clock's. The load then counts the new day, 3 to 4, and the daily stamp still lies
             // behind it.
             EXPECT_EQ(d.lastUpdateDaily, 1699833600) << "the last day counted";
             EXPECT_EQ(d.statistics.day, 4);
         }},
    };
    // The cup ids are checked against the current configuration, so the six cups must be in place
    // before any record is loaded.
    SixCups cups;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QuietLog quiet;
        TestWorld w;
        w.clock.Set(kUtc);
        const std::string text = Replace(kStoredPlayer, c.from, c.to);
        w.prefs.SetString(GameData::kStoreKey, text);
        const GameData& d = GameManager::Instance().gameData();
        // The check sees the record as the load left it, with the repair made and the day and
        // session already counted.
        c.check(d);
        EXPECT_GT(quiet.Warnings(), 0) << "a repair is worth a log line";
        EXPECT_EQ(w.prefs.GetString(GameManager::kUnreadableKey).value_or("<absent>"), text)
            << "the whole text is kept";
        EXPECT_EQ(Stored(w), text) << "loading alone writes nothing over the stored record";
        // What the repair leaves alone reads as stored.
        EXPECT_EQ(d.settings.music, true);
        EXPECT_EQ(d.statistics.session, 6);
        // RepairGameData changes the record it is given, so it gets a copy. An empty answer means
        // it found nothing more to repair, even after the load's own counting.
        GameData again = d;
        EXPECT_TRUE(fruitcup::RepairGameData(again, fruitcup::GameConfig::Current(),
                                             fruitcup::GameHelper::NowSeconds())
                        .empty())
            << "a repaired record is sound";
    }
}

TEST(GameData, CountersStopAtTheLargestIntAtLoadAndInTheStore) {
    // The largest session and day counts once wrapped to -2147483648 at load and were saved so.
    QuietLog quiet;
    TestWorld w;
    w.clock.Set(kUtc);
    // Both counters start at the largest int, and the stored day is the one before the clock's, so
    // this load tries to add one to each.
    const std::string text = Replace(Replace(kStoredPlayer, R"("day":3,)", R"("day":2147483647,)"),
                                     R"("session":5,)", R"("session":2147483647,)");
    w.prefs.SetString(GameData::kStoreKey, text);
    GameManager& gm = GameManager::Instance();
    EXPECT_EQ(gm.gameData().statistics.session, 2147483647);
    EXPECT_EQ(gm.gameData().statistics.day, 2147483647) << "a later day than the stored one, counted";
    // The stamp moves on to the new day even though the count can grow no further; otherwise the
    // same day would look new at each load.
    EXPECT_GT(gm.gameData().statistics.today, 1699833600);
    // The largest int is a valid count, so stopping there is not a repair and no text is put
    // aside.
    EXPECT_FALSE(w.prefs.HasKey(GameManager::kUnreadableKey)) << "nothing was repaired";
    ASSERT_TRUE(gm.SaveData());
    // Saving checks the stored form as well, where the digits and the comma after them must match
    // exactly.
    EXPECT_NE(Stored(w).find(R"("day":2147483647,)"), std::string::npos) << Stored(w);
    EXPECT_NE(Stored(w).find(R"("session":2147483647,)"), std::string::npos) << Stored(w);
}
