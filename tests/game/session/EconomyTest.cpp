// Lives, coins and free-life time: the operations, the refill at the end of each frame, the
// events, and what a refused spend shows and plays.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/HeadlessAudioBackend.h"
#include "engine/data/Template.h"
#include "engine/events/Event.h"
#include "game/config/DataValidation.h"
#include "game/config/GameConfig.h"
#include "game/config/Languages.h"
#include "game/device/Toast.h"
#include "game/foundation/GameHelper.h"
#include "game/services/Analytics.h"
#include "game/session/GameManager.h"
#include "tests/common/ResourceRoot.h"
#include "tests/common/ServicesReady.h"
#include "tests/common/TestWorld.h"

using fruitcup::Analytics;
using fruitcup::AnalyticsEvent;
using fruitcup::Currencies;
using fruitcup::GameManager;
using fruitcup::Toast;

namespace {

// Whole seconds of the game clock during the tests' first frames and calls: the clock stands
// half a second past it, so a frame's 1/60 s never crosses into the next second.
constexpr int kNow = 1700000000;
// This and the cooldown below repeat the default configuration, and the expected numbers in the
// tables are worked out from them.
constexpr int kMaxLives = 5;
constexpr int kCooldown = 360;
// Negative values are in use for a period that starts ahead of the clock, so the mark for "no
// period" has to lie far outside them.
constexpr int kNoPeriod = INT_MIN;  // in tables: cooldownTime 0

// What a case expects of cooldownTime afterwards: zero, the value it had before, or the current
// second.
enum class Period { None, Unchanged, Now };

// Builds a running game with its services started, then records the lives and coin events. Tests
// write a starting state straight into the record with Set, call an operation or run a frame, and
// compare the record with the events.
struct EconomyTest : ::testing::Test {
    engine::HeadlessAudioBackend backend;  // outlives the world, whose players close their channels
    engine::ScopedAudioBackend use{backend};
    fruitcup::test::TestWorld w;
    GameManager* gm = nullptr;
    std::vector<int> lifeEvents;
    std::vector<int> coinEvents;
    // The lives the record holds at the moment the event fires, which shows whether the change was
    // made before the handlers were told.
    std::vector<int> livesSeenByHandler;
    // Declared after the lists the handlers fill, so at teardown the subscriptions go before the
    // lists do.
    engine::ScopedSubscription onLives, onCoins;

    fruitcup::test::ResourceRoot root;

    EconomyTest() {
        root.Set(FRUITCUP_TEST_DATA_DIR);
        fruitcup::DataReport texts;  // the toast's words come from the language tables
        fruitcup::LoadLanguages(nullptr, texts);
        EXPECT_TRUE(texts.Ok()) << texts.Text();
        // Past the toast sound's spacing, which counts from the start of the run.
        w.Run(1.0);
        w.clock.Set(kNow + 0.5);
        gm = &GameManager::Instance();
        w.Frames(1);                                                      // the controller's first frame
        EXPECT_TRUE(fruitcup::test::RunUntilServicesStarted(w.backend));  // events pass the gate
        // Starting the services ran frames that moved the clock, so it is put back to make kNow
        // the current second again.
        w.clock.Set(kNow + 0.5);
        onLives = gm->onLiveChanged.Subscribe([this](int lives) {
            lifeEvents.push_back(lives);
            livesSeenByHandler.push_back(gm->gameData().currencies.lives);
        });
        onCoins = gm->onCoinChanged.Subscribe([this](int coin) { coinEvents.push_back(coin); });
        // The start-up may have left toasts, events and sounds behind. Clearing them last lets a
        // test compare whole lists with what it caused itself.
        Toast::Clear();
        Analytics::Clear();
        backend.ClearStarted();
    }

    Currencies& Cur() { return gm->gameData().currencies; }
    // Writes the fields directly, so no event fires. `startedAgo` counts back from kNow, and a
    // negative value puts the start ahead of the clock; `freeLiveTime` is the second at which free
    // time ends, not a length. The coin events are left as they are.
    void Set(int lives, int startedAgo, int freeLiveTime = 0) {
        Cur().lives = lives;
        Cur().cooldownTime = startedAgo == kNoPeriod ? 0 : kNow - startedAgo;
        Cur().freeLiveTime = freeLiveTime;
        lifeEvents.clear();
        livesSeenByHandler.clear();
    }
    // Moves the wall clock on by `seconds` and runs one frame there.
    void FrameAfter(double seconds) {
        // The clock moves before the frame because the frame compares it with the stored stamps.
        // Negative seconds turn it back.
        w.clock.Advance(seconds);
        w.Frames(1);
    }
    std::vector<std::string> SoundsStarted() {
        std::vector<std::string> names;
        for (const auto& s : backend.Started()) names.push_back(s.clip);
        return names;
    }
};

}  // namespace

// A gain is capped at the maximum; it ends the period there and restarts it below. A loss starts a
// period only when none runs and the result is under the maximum, and a loss larger than the lives
// left is refused whole.
TEST_F(EconomyTest, LiveModifierGainsAndCosts) {
    struct Case {
        const char* what;
        int lives;
        int startedAgo;
        int amount;
        bool result;
        int livesAfter;
        Period period;
    };
    // For example, 4 lives and a gain of 3 would make 7, so they stop at 5 and the period is set
    // to 0. INT_MAX and INT_MIN are there because adding the first to 1, or negating the second,
    // does not fit an int.
    const Case cases[] = {
        {"buying the last life ends the period", 4, 300, +1, true, 5, Period::None},
        {"a revive below the maximum restarts the period", 3, 300, +1, true, 4, Period::Now},
        {"a gain past the maximum is capped", 4, 300, +3, true, 5, Period::None},
        {"the biggest gain is capped", 1, 300, INT_MAX, true, 5, Period::None},
        {"a gain of nothing at full", 5, kNoPeriod, 0, true, 5, Period::None},
        {"a gain of nothing below the maximum restarts the period", 3, 300, 0, true, 3, Period::Now},
        {"a gain on more lives than the maximum brings them down to it", 7, kNoPeriod, +1, true, 5,
         Period::None},
        {"the first life lost from full starts the period", 5, kNoPeriod, -1, true, 4, Period::Now},
        {"a loss leaves a running period alone", 4, 300, -1, true, 3, Period::Unchanged},
        {"the last life can be taken", 1, 300, -1, true, 0, Period::Unchanged},
        {"every life at once from no period", 3, kNoPeriod, -3, true, 0, Period::Now},
        {"a loss that stays above the maximum starts no period", 7, kNoPeriod, -1, true, 6,
         Period::Unchanged},
        {"no life to take", 0, 300, -1, false, 0, Period::Unchanged},
        {"more than there are", 2, 300, -3, false, 2, Period::Unchanged},
        {"the most negative amount", 5, kNoPeriod, INT_MIN, false, 5, Period::Unchanged},
    };
    // No frame runs in this loop, so the refill cannot mix with the operation under test, and Set
    // gives each case its whole starting state.
    for (const Case& c : cases) {
        Set(c.lives, c.startedAgo);
        const int before = Cur().cooldownTime;
        EXPECT_EQ(gm->LiveModifier(c.amount), c.result) << c.what;
        EXPECT_EQ(Cur().lives, c.livesAfter) << c.what;
        // For a period begun 300 s ago, Unchanged means kNow - 300; where no period ran, it means
        // 0.
        const std::int64_t expected = c.period == Period::None ? 0 : c.period == Period::Now ? kNow : before;
        EXPECT_EQ(Cur().cooldownTime, expected) << c.what;
        if (c.result) {
            // An accepted change fires exactly one event carrying the new count, even for a gain
            // of nothing that leaves 5 lives at 5.
            EXPECT_EQ(lifeEvents, std::vector<int>{c.livesAfter}) << c.what;
            EXPECT_EQ(livesSeenByHandler, std::vector<int>{c.livesAfter})
                << c.what << ": the event comes after the change";
        } else {
            EXPECT_TRUE(lifeEvents.empty()) << c.what << ": a refusal fires no event";
        }
    }
}

TEST_F(EconomyTest, TheFrameTickPaysEveryWholePeriodDue) {
    struct Case {
        const char* what;
        int lives;
        int startedAgo;  // seconds before the frame; kNoPeriod = no period
        int livesAfter;
        Period period;
    };
    // The lives paid are the whole periods in the elapsed time, up to the maximum: 1000 / 360
    // gives 2, so 2 lives become 4 and a new period starts now. From 1 life, 10000 / 360 gives 27,
    // of which 4 fit. With cooldownTime 0 the elapsed time is the whole of kNow, which is millions
    // of periods and fills the lives.
    const Case cases[] = {
        {"two periods owed after 1000 s away", 2, 1000, 4, Period::Now},
        {"one period completes the lives", 4, 360, 5, Period::None},
        {"a second short of a period", 4, 359, 4, Period::Unchanged},
        {"many periods stop at the maximum", 1, 10000, 5, Period::None},
        {"two periods reach the maximum exactly", 3, 720, 5, Period::None},
        {"from no lives, one and a bit periods", 0, 400, 1, Period::Now},
        // A clock behind the period's start (gone back) starts the period again where it is.
        {"a clock less than a period behind", 3, -100, 3, Period::Now},
        {"a clock more than a period behind", 3, -400, 3, Period::Now},
        {"full lives ignore an old period", 5, 1000, 5, Period::Unchanged},
        {"below the maximum with no period: the whole gap at once", 2, kNoPeriod, 5, Period::None},
        {"more lives than the maximum: nothing", 7, 1000, 7, Period::Unchanged},
    };
    for (const Case& c : cases) {
        Set(c.lives, c.startedAgo);
        const std::int64_t before = Cur().cooldownTime;
        w.Frames(1);
        // The frame moved the clock on by a fraction of a second. Setting it back keeps the cases
        // from drifting towards the next whole second.
        w.clock.Set(kNow + 0.5);
        EXPECT_EQ(Cur().lives, c.livesAfter) << c.what;
        const std::int64_t expected = c.period == Period::None ? 0 : c.period == Period::Now ? kNow : before;
        EXPECT_EQ(Cur().cooldownTime, expected) << c.what;
        // Several lives paid together make one event. A period that merely restarts, as when the
        // clock has gone back, makes none.
        EXPECT_EQ(lifeEvents.size(), c.livesAfter != c.lives ? 1u : 0u) << c.what << ": one event per refill";
    }
}

TEST_F(EconomyTest, TheCapAndThePeriodComeFromTheConfiguration) {
    fruitcup::GameConfig config;
    ASSERT_TRUE(fruitcup::GameConfig::Read(R"({"maxLives":3,"lifeCooldown":60})", config).Clean());
    fruitcup::GameConfig::SetCurrent(config);
    // The current configuration outlives the test, so it is put back by a destructor, which also
    // runs when an ASSERT leaves the test early.
    struct Restore {
        ~Restore() { fruitcup::GameConfig::SetCurrent(fruitcup::GameConfig{}); }
    } restore;
    // 130 s hold two whole periods of 60 s, so 1 life becomes 3, which is the configured cap, and
    // the period ends.
    Set(1, 130);
    EXPECT_FALSE(gm->IsMaxLife());
    w.Frames(1);
    EXPECT_EQ(Cur().lives, 3) << "two periods of 60 s, up to a cap of 3";
    EXPECT_EQ(Cur().cooldownTime, 0);
    EXPECT_TRUE(gm->IsMaxLife());
    // A loss from the configured cap starts a period, so the whole 60 s are left.
    EXPECT_TRUE(gm->LiveModifier(-1));
    EXPECT_EQ(gm->TimeLeftToNewLife(), 60);
    // 2 lives and 5 more would be 7; the configured cap holds them at 3, not the default of 5.
    EXPECT_TRUE(gm->LiveModifier(+5));
    EXPECT_EQ(Cur().lives, 3);
}

TEST_F(EconomyTest, ALifeLostFromFullComesBackOneCooldownLater) {
    Set(5, kNoPeriod);
    ASSERT_TRUE(gm->LiveModifier(-1));
    EXPECT_EQ(Cur().cooldownTime, kNow);
    EXPECT_EQ(gm->TimeLeftToNewLife(), kCooldown);
    // At 359 s the frame pays nothing and one second is left; the next second completes the
    // period.
    FrameAfter(kCooldown - 1);
    EXPECT_EQ(Cur().lives, 4);
    EXPECT_EQ(gm->TimeLeftToNewLife(), 1);
    FrameAfter(1);
    EXPECT_EQ(Cur().lives, 5);
    EXPECT_EQ(Cur().cooldownTime, 0);
    EXPECT_EQ(gm->TimeLeftToNewLife(), 0);
    EXPECT_TRUE(gm->IsMaxLife());
}

TEST_F(EconomyTest, TimeAwayIsPaidAtTheFirstFrameAndTheNextPeriodStartsThere) {
    // Two lives, and the period began 1000 s ago while the app was closed.
    Set(2, 1000);
    w.Frames(1);
    EXPECT_EQ(Cur().lives, 4);
    EXPECT_EQ(Cur().cooldownTime, kNow) << "the part of a period already passed is not carried over";
    EXPECT_EQ(gm->TimeLeftToNewLife(), kCooldown);
    // 1000 s are two periods and 280 s. Were the 280 s carried over, the next life would come
    // after 80 s and this check at 359 s would already find 5.
    FrameAfter(kCooldown - 1);
    EXPECT_EQ(Cur().lives, 4);
    FrameAfter(1);
    EXPECT_EQ(Cur().lives, 5);
}

TEST_F(EconomyTest, AReviveRestartsTheRunningPeriod) {
    Set(3, 300);
    ASSERT_TRUE(gm->LiveModifier(+1));
    EXPECT_EQ(Cur().lives, 4);
    EXPECT_EQ(gm->TimeLeftToNewLife(), kCooldown) << "the next life in 360 s, not 60 s";
    // After 60 s the period that began 300 s before the revive would have been complete, so 4
    // lives here prove that it was restarted.
    FrameAfter(60);
    EXPECT_EQ(Cur().lives, 4);
    FrameAfter(kCooldown - 60);
    EXPECT_EQ(Cur().lives, 5);
}

TEST_F(EconomyTest, AClockGoneBackBehindThePeriodsStartStartsThePeriodAgainThere) {
    Set(3, 0);
    // The clock now stands 1000 s before the period's start. The frame moves the start to the
    // clock's second, which leaves a whole cooldown to wait.
    FrameAfter(-1000);
    EXPECT_EQ(Cur().cooldownTime, kNow - 1000);
    EXPECT_EQ(gm->TimeLeftToNewLife(), kCooldown);
    FrameAfter(kCooldown - 1);
    EXPECT_EQ(Cur().lives, 3);
    FrameAfter(1);
    EXPECT_EQ(Cur().lives, 4) << "one period after the clock went back, not 1000 s more";
    // The life just paid started a period at this second. Ten seconds back, the frame starts it
    // again there, so 360 s are enough where the old start would need 370.
    FrameAfter(-10);  // behind a period that began 0 s ago
    FrameAfter(kCooldown);
    EXPECT_EQ(Cur().lives, 5);
}

TEST_F(EconomyTest, LivesRefillPast2038AndAfterTheClockJumpsThereAndBack) {
    // 2^31 seconds is 2038-01-19 03:14:08 UTC.
    struct Case {
        const char* name;
        double lostAt;  // the wall clock when the life is lost
        double then;    // where the clock goes before the period is waited out (lostAt: stays)
    };
    // In the second case the period begins 148 s before 2^31 and ends 212 s after it, so the stamp
    // and its end lie on different sides of the 32-bit limit. In the last two the stamp is left
    // far ahead of the clock.
    const Case cases[] = {
        {"in 2039", 2200000000.5, 2200000000.5},
        {"just before 2^31, the period running past it", 2147483500.5, 2147483500.5},
        {"in 2039, then the clock back to 2023", 2200000000.5, kNow + 0.5},
        {"in 2100, then the clock back to 2023", 4102444800.5, kNow + 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Set(kMaxLives, kNoPeriod);
        w.clock.Set(c.lostAt);
        ASSERT_TRUE(gm->LiveModifier(-1));
        // The stamp holds whole seconds, so the half second of the clock is dropped.
        EXPECT_EQ(Cur().cooldownTime, static_cast<std::int64_t>(c.lostAt));
        w.clock.Set(c.then);
        // Where the clock went back, this frame starts the period again at the new time; where it
        // stayed, the frame changes nothing. Either way a whole cooldown is left.
        w.Frames(1);
        EXPECT_EQ(Cur().lives, kMaxLives - 1);
        EXPECT_EQ(gm->TimeLeftToNewLife(), kCooldown);
        FrameAfter(kCooldown);
        EXPECT_EQ(Cur().lives, kMaxLives) << "one period later";
        EXPECT_EQ(Cur().cooldownTime, 0);
    }
}

TEST_F(EconomyTest, AddFreeLivesReplacesARunningPeriodAndFiresTheLivesEvent) {
    Set(3, 100);
    // The argument is a length in seconds, but the record keeps the end, here kNow + 7200.
    gm->AddFreeLives(7200);
    EXPECT_EQ(gm->FreeLiveRemaining(), 7200);
    EXPECT_TRUE(gm->InFreeLiveTime());
    gm->AddFreeLives(3600);
    EXPECT_EQ(gm->FreeLiveRemaining(), 3600) << "replaced, not lengthened";
    EXPECT_EQ(Cur().freeLiveTime, kNow + 3600);
    // Both calls report the lives as they are, 3 each time, so listeners can redraw although the
    // count did not change.
    EXPECT_EQ(lifeEvents, (std::vector<int>{3, 3}));
    EXPECT_EQ(Cur().lives, 3) << "free time gives no lives";
}

TEST_F(EconomyTest, FreeLifeTimeEndsAtTheSecondItNames) {
    Set(5, kNoPeriod, kNow + 1);  // the clock stands at kNow + 0.5
    EXPECT_TRUE(gm->InFreeLiveTime());
    // The remainder is taken between whole seconds, so it reads 1 although only half a second is
    // left.
    EXPECT_EQ(gm->FreeLiveRemaining(), 1);
    w.clock.Set(kNow + 0.999);
    EXPECT_TRUE(gm->InFreeLiveTime());
    // The current whole second now equals the stored end. The remainder is 0, and 0 counts as
    // over.
    w.clock.Set(kNow + 1.001);
    EXPECT_FALSE(gm->InFreeLiveTime());
    EXPECT_EQ(gm->FreeLiveRemaining(), 0);
}

TEST_F(EconomyTest, FreeLifeTimeEndingAtFullLivesClearsItAndFiresOnce) {
    Set(5, kNoPeriod);
    gm->AddFreeLives(10);
    // AddFreeLives fired an event of its own, which is dropped here so that the list shows the end
    // of the free time alone.
    lifeEvents.clear();
    FrameAfter(9);
    EXPECT_EQ(Cur().freeLiveTime, kNow + 10) << "still running";
    EXPECT_TRUE(lifeEvents.empty());
    // Ten seconds on, the clock's second equals the stored end. The frame sets the field to 0 and
    // reports the lives, though their number is the same.
    FrameAfter(1);
    EXPECT_EQ(Cur().freeLiveTime, 0);
    EXPECT_EQ(lifeEvents, std::vector<int>{5});
    FrameAfter(1);
    w.Frames(5);
    EXPECT_EQ(lifeEvents, std::vector<int>{5}) << "the end is noticed once";
    EXPECT_EQ(Cur().lives, 5);
    EXPECT_EQ(Cur().cooldownTime, 0);
    EXPECT_LT(gm->FreeLiveRemaining(), 0) << "negative while no free time runs";
}

TEST_F(EconomyTest, LivesRefillDuringFreeLifeTime) {
    // The period is just complete while free time has an hour to go. The refill is paid all the
    // same, and the end of the free time is not moved.
    Set(3, kCooldown, kNow + 3600);
    w.Frames(1);
    EXPECT_EQ(Cur().lives, 4);
    EXPECT_EQ(Cur().freeLiveTime, kNow + 3600);
    EXPECT_TRUE(gm->InFreeLiveTime());
}

TEST_F(EconomyTest, TimersWithNothingRunning) {
    Set(5, kNoPeriod, 0);
    EXPECT_EQ(gm->TimeLeftToNewLife(), 0);
    // The remainder is the stored end minus the current second, and with 0 stored that is -kNow.
    // Callers have to take zero and below as no free time.
    EXPECT_EQ(gm->FreeLiveRemaining(), -kNow);
    EXPECT_FALSE(gm->InFreeLiveTime());
    EXPECT_TRUE(gm->IsMaxLife());
    Cur().lives = 6;
    EXPECT_FALSE(gm->IsMaxLife()) << "exactly the maximum, not at least";
}

TEST_F(EconomyTest, ASpendBeyondTheBalanceIsRefusedWithAToastAndASound) {
    Cur().coin = 99;
    EXPECT_FALSE(gm->CoinModifier(-100, "revive"));
    EXPECT_EQ(Cur().coin, 99);
    // ASSERT stops the test here if the list is empty, because the next lines read its first
    // element.
    ASSERT_EQ(Toast::Shown().size(), 1u);
    EXPECT_EQ(Toast::Shown()[0].message, "Not enough coin");
    EXPECT_EQ(Toast::Shown()[0].duration, 0) << "the default duration";
    EXPECT_EQ(SoundsStarted(), std::vector<std::string>{"Toast"});
    EXPECT_TRUE(coinEvents.empty());
    EXPECT_TRUE(Analytics::Recorded().empty()) << "a refused spend reports nothing";
}

TEST_F(EconomyTest, EverySuccessfulChangeFiresTheEventAndIsReported) {
    struct Case {
        const char* what;
        int coin;
        int amount;
        const char* source;
        const char* event;
        double amountSent;
        int balance;
    };
    // The event's name follows the sign: above zero it is resource_source, otherwise
    // resource_sink. The amount is sent without its sign and the balance is the one after the
    // change, so -50 from 80 sends 50 and 30.
    const Case cases[] = {
        {"the whole balance spent", 100, -100, "revive", "resource_sink", 100, 0},
        {"a win's coins", 0, 10, "win", "resource_source", 10, 10},
        {"an extra bought", 80, -50, "getExtraCup", "resource_sink", 50, 30},
        {"a change of nothing is still sent, as a sink", 5, 0, "dailyQuest", "resource_sink", 0, 5},
    };
    // Set away from its starting value, so the level parameter checked below must come from the
    // record.
    gm->gameData().level = 7;
    for (const Case& c : cases) {
        Cur().coin = c.coin;
        coinEvents.clear();
        Analytics::Clear();
        EXPECT_TRUE(gm->CoinModifier(c.amount, c.source)) << c.what;
        EXPECT_EQ(Cur().coin, c.balance) << c.what;
        EXPECT_EQ(coinEvents, std::vector<int>{c.balance}) << c.what;
        ASSERT_EQ(Analytics::Recorded().size(), 1u) << c.what;
        const AnalyticsEvent& e = Analytics::Recorded()[0];
        EXPECT_EQ(e.name, c.event) << c.what;
        // The parameters, in the order they are sent.
        ASSERT_EQ(e.parameters.size(), 6u);
        const char* names[] = {"world_id", "level", "name", "amount", "balance", "item"};
        for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(e.parameters[i].name, names[i]) << c.what;
        // std::get throws when the value holds another type, so these lines check types too: the
        // ids are 64-bit integers, while amount and balance are doubles.
        EXPECT_EQ(std::get<std::int64_t>(e.parameters[0].value), 0);
        EXPECT_EQ(std::get<std::int64_t>(e.parameters[1].value), 7);
        EXPECT_EQ(std::get<std::string>(e.parameters[2].value), "coin");
        EXPECT_EQ(std::get<double>(e.parameters[3].value), c.amountSent) << c.what;
        EXPECT_EQ(std::get<double>(e.parameters[4].value), c.balance) << c.what;
        EXPECT_EQ(std::get<std::string>(e.parameters[5].value), c.source);
    }
    EXPECT_TRUE(Toast::Shown().empty());
}

TEST_F(EconomyTest, AGainThatWouldOverflowTheBalanceIsRefusedAndChangesNothing) {
    // Five below the largest int, so a gain of 10 cannot be represented while a gain of 5 just
    // fits.
    Cur().coin = INT_MAX - 5;
    EXPECT_FALSE(gm->CoinModifier(10, "win"));
    EXPECT_EQ(Cur().coin, INT_MAX - 5);
    EXPECT_TRUE(coinEvents.empty());
    EXPECT_TRUE(Analytics::Recorded().empty());
    EXPECT_TRUE(Toast::Shown().empty()) << "not the player's lack of coins";
    // The limit itself is a valid balance, so a gain that lands exactly on it is accepted.
    EXPECT_TRUE(gm->CoinModifier(5, "win"));
    EXPECT_EQ(Cur().coin, INT_MAX);
}
