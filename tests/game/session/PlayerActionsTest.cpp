// What the player's presses do to the record through the session: a booster used (its tutorial
// use free, none left refused), refilled after the extras offer, a switch stored and applied, a
// coin price paid or refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/audio/HeadlessAudioBackend.h"
#include "game/audio/AudioManager.h"
#include "game/config/DataValidation.h"
#include "game/config/GameConfig.h"
#include "game/config/Languages.h"
#include "game/device/Toast.h"
#include "game/device/Vibration.h"
#include "game/services/Analytics.h"
#include "game/session/GameManager.h"
#include "tests/common/ResourceRoot.h"
#include "tests/common/ServicesReady.h"
#include "tests/common/TestWorld.h"

using fruitcup::Analytics;
using fruitcup::AnalyticsEvent;
using fruitcup::AudioManager;
using fruitcup::Booster;
using fruitcup::BoosterUse;
using fruitcup::Currencies;
using fruitcup::GameManager;
using fruitcup::Payment;
using fruitcup::Price;
using fruitcup::Switch;
using fruitcup::Toast;

namespace {

// Every number of the configuration apart, so that one taken for another shows.
constexpr const char* kConfig = R"({"maxLives":5,"lifeCooldown":360,"maxMagnet":4,"maxShuffle":6,)"
                                R"("lifePrice":30,"revivePrice":70,"extraPrice":50})";

// A resource event as the tests compare it.
struct Report {
    // Only the event name is always filled in. A parameter the event lacks keeps its default, so
    // the comparison fails and shows the gap.
    std::string event, name;
    double amount = 0, balance = 0;
    std::string item;
    // Compares member by member, the doubles exactly, which holds here because the amounts are
    // whole numbers.
    bool operator==(const Report&) const = default;
};

// Lets GoogleTest print a readable report when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Report& r) {
    return out << r.event << " " << r.name << " " << r.amount << " " << r.balance << " " << r.item;
}

// The resource events reported since the last Analytics::Clear.
std::vector<Report> Reports() {
    std::vector<Report> out;
    for (const AnalyticsEvent& e : Analytics::Recorded()) {
        // Other events are skipped, so an empty result means that no resource moved, not that
        // nothing was recorded.
        if (e.name != "resource_sink" && e.name != "resource_source") continue;
        Report r{e.name};
        if (const auto* p = e.Find("name")) r.name = std::get<std::string>(p->value);
        // Amount and balance must have been recorded as doubles: std::get throws if the value
        // holds another type.
        if (const auto* p = e.Find("amount")) r.amount = std::get<double>(p->value);
        if (const auto* p = e.Find("balance")) r.balance = std::get<double>(p->value);
        if (const auto* p = e.Find("item")) r.item = std::get<std::string>(p->value);
        out.push_back(r);
    }
    return out;
}

struct PlayerActionsTest : ::testing::Test {
    engine::HeadlessAudioBackend backend;  // outlives the world, whose players close their channels
    engine::ScopedAudioBackend use{backend};
    fruitcup::test::TestWorld w;
    fruitcup::test::ResourceRoot root;
    // Initialised before the constructor's body replaces the current configuration, so it holds
    // what was in force before the test. The destructor puts it back for the tests that follow in
    // the same process.
    fruitcup::GameConfig saved = fruitcup::GameConfig::Current();
    GameManager* gm = nullptr;
    std::vector<std::vector<int>> quests;  // each count of daily quests, in order

    // The order matters: the language tables and the configuration are set before the world runs,
    // the services are started before any event is expected, and Clear comes last so that nothing
    // from the start-up is counted.
    PlayerActionsTest() {
        root.Set(FRUITCUP_TEST_DATA_DIR);
        fruitcup::DataReport texts;  // the refusal's toast takes its words from the language tables
        fruitcup::LoadLanguages(nullptr, texts);
        EXPECT_TRUE(texts.Ok()) << texts.Text();
        fruitcup::GameConfig config;
        EXPECT_TRUE(fruitcup::GameConfig::Read(kConfig, config).Clean());
        fruitcup::GameConfig::SetCurrent(config);
        w.Run(1.0);  // past the toast sound's spacing, which counts from the start of the run
        gm = &GameManager::Instance();
        w.Frames(1);                                                      // the controller's first frame
        EXPECT_TRUE(fruitcup::test::RunUntilServicesStarted(w.backend));  // events pass the gate
        // Each call adds one inner list, so the tests can tell one call with two ids from two
        // calls with one each.
        gm->levelSeams.addDailyQuest = [this](std::initializer_list<int> ids) { quests.emplace_back(ids); };
        Clear();
    }
    // The body runs before the members are destroyed, so the saved configuration is still whole
    // when it is put back.
    ~PlayerActionsTest() override { fruitcup::GameConfig::SetCurrent(saved); }

    // The table tests call this for each case too, so that every case counts from nothing.
    void Clear() {
        quests.clear();
        Toast::Clear();
        Analytics::Clear();
        backend.ClearStarted();
    }
    // A reference into the live record: writing through it sets up a case without going through
    // the session, and reading shows what the session did.
    Currencies& Cur() { return gm->gameData().currencies; }
};

}  // namespace

TEST_F(PlayerActionsTest, ABoosterIsSpentFreeAtItsTutorialAndRefusedWithNoneLeft) {
    struct Case {
        const char* what;
        Booster booster;
        int level;
        int stock;
        BoosterUse use;
        int stockAfter;
        std::vector<Report> reports;  // the counted quests go with a report
    };
    // Level 2 is the magnet's tutorial and level 3 the shuffle's, and each frees its own booster
    // only. A magnet used at level 2 with 3 in stock is Free, leaves 3 and reports nothing; at
    // level 3 with 1 in stock it is Spent, leaves 0 and reports an amount of 1 with a balance of
    // 0.
    const Case cases[] = {
        {"a magnet in stock",
         Booster::Magnet,
         7,
         2,
         BoosterUse::Spent,
         1,
         {{"resource_sink", "magnet", 1, 1, "useMagnet"}}},
        {"the last shuffle",
         Booster::Shuffle,
         9,
         1,
         BoosterUse::Spent,
         0,
         {{"resource_sink", "shuffle", 1, 0, "useShuffle"}}},
        {"no magnet left", Booster::Magnet, 7, 0, BoosterUse::NoneLeft, 0, {}},
        {"no shuffle left", Booster::Shuffle, 7, 0, BoosterUse::NoneLeft, 0, {}},
        {"a stock below nothing is none", Booster::Magnet, 7, -1, BoosterUse::NoneLeft, -1, {}},
        {"the magnet's tutorial with none in stock", Booster::Magnet, 2, 0, BoosterUse::Free, 0, {}},
        {"the magnet's tutorial takes none of a stock", Booster::Magnet, 2, 3, BoosterUse::Free, 3, {}},
        {"the shuffle's tutorial", Booster::Shuffle, 3, 0, BoosterUse::Free, 0, {}},
        {"a magnet at the shuffle's tutorial level is paid",
         Booster::Magnet,
         3,
         1,
         BoosterUse::Spent,
         0,
         {{"resource_sink", "magnet", 1, 0, "useMagnet"}}},
        {"a shuffle at the magnet's tutorial level is refused with none",
         Booster::Shuffle,
         2,
         0,
         BoosterUse::NoneLeft,
         0,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Clear();
        gm->gameData().level = c.level;
        const bool magnet = c.booster == Booster::Magnet;
        // The booster under test gets the case's stock and the other one gets 5, so taking from
        // the wrong one shows below.
        Cur().magnet = magnet ? c.stock : 5;
        Cur().shuffle = magnet ? 5 : c.stock;
        int used = 0;
        // The callback stands for the booster's effect on the board. It has to run for a free use
        // as well as a paid one, and not at all on a refusal.
        EXPECT_EQ(gm->UseBooster(c.booster, [&used] { ++used; }), c.use);
        EXPECT_EQ(used, c.use == BoosterUse::NoneLeft ? 0 : 1) << "the board's use runs once when used";
        EXPECT_EQ(magnet ? Cur().magnet : Cur().shuffle, c.stockAfter);
        EXPECT_EQ(magnet ? Cur().shuffle : Cur().magnet, 5) << "the other booster's stock";
        EXPECT_EQ(Reports(), c.reports);
        // One call with both ids for a paid use; a free or refused use leaves the list empty.
        const std::vector<std::vector<int>> counted = c.use == BoosterUse::Spent
                                                          ? std::vector<std::vector<int>>{{6, 7}}
                                                          : std::vector<std::vector<int>>{};
        EXPECT_EQ(quests, counted) << "a paid use counts the booster quests once";
    }
}

TEST_F(PlayerActionsTest, ARefillSetsTheConfiguredMaximumWhateverTheStockWas) {
    struct Case {
        const char* what;
        Booster booster;
        int stock;
        int stockAfter;
        Report report;
    };
    // The configured maxima are 4 magnets and 6 shuffles. The amount reported is the maximum
    // itself, not the difference: going from 3 magnets to 4 reports 4, and coming down from 9
    // shuffles to 6 reports 6.
    const Case cases[] = {
        {"magnets from none", Booster::Magnet, 0, 4, {"resource_source", "magnet", 4, 4, "getMagnet"}},
        {"magnets are set, not added",
         Booster::Magnet,
         3,
         4,
         {"resource_source", "magnet", 4, 4, "getMagnet"}},
        {"shuffles from none", Booster::Shuffle, 0, 6, {"resource_source", "shuffle", 6, 6, "getShuffle"}},
        {"shuffles above the maximum come down to it",
         Booster::Shuffle,
         9,
         6,
         {"resource_source", "shuffle", 6, 6, "getShuffle"}},
    };
    // Neither a tutorial level nor equal to another number in the table, so the level checked in
    // the report must come from the record.
    gm->gameData().level = 12;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Clear();
        const bool magnet = c.booster == Booster::Magnet;
        Cur().magnet = magnet ? c.stock : 1;
        Cur().shuffle = magnet ? 1 : c.stock;
        gm->RefillBooster(c.booster);
        EXPECT_EQ(magnet ? Cur().magnet : Cur().shuffle, c.stockAfter);
        EXPECT_EQ(magnet ? Cur().shuffle : Cur().magnet, 1) << "the other booster's stock";
        EXPECT_EQ(Reports(), std::vector<Report>{c.report});
        // Counts all events, not just the resource ones, and makes sure there is one before it is
        // read by index.
        ASSERT_EQ(Analytics::Recorded().size(), 1u);
        const auto* level = Analytics::Recorded()[0].Find("level");
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(std::get<std::int64_t>(level->value), 12);
        EXPECT_TRUE(quests.empty()) << "a refill is no use";
    }
}

TEST_F(PlayerActionsTest, ASwitchIsStoredAndApplied) {
    struct Case {
        const char* what;
        Switch which;
        bool on;
    };
    const Case cases[] = {
        {"sound off", Switch::Sound, false},       {"sound on", Switch::Sound, true},
        {"music on", Switch::Music, true},         {"music off", Switch::Music, false},
        {"vibration off", Switch::Vibrate, false}, {"vibration on", Switch::Vibrate, true},
    };
    AudioManager& audio = AudioManager::Instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every switch starts the other way from where it is put, the audio as the switches say.
        fruitcup::Settings& settings = gm->gameData().settings;
        // All three switches start opposite to the target, so the one under test has to change and
        // a change to either of the others shows.
        settings.sound = settings.music = settings.vibrate = !c.on;
        // Mute is the reverse of a switch: with the switches at !on, the matching mute is on.
        audio.SetMuteMusic(c.on);
        audio.SetMuteSound(c.on);
        gm->SetSwitch(c.which, c.on);
        EXPECT_EQ(settings.sound, c.which == Switch::Sound ? c.on : !c.on);
        EXPECT_EQ(settings.music, c.which == Switch::Music ? c.on : !c.on);
        EXPECT_EQ(settings.vibrate, c.which == Switch::Vibrate ? c.on : !c.on);
        // For "sound off" the sound starts on and unmuted. Afterwards MuteSound is true, while
        // MuteMusic keeps the false it was given above.
        EXPECT_EQ(audio.MuteSound(), c.which == Switch::Sound ? !c.on : c.on);
        EXPECT_EQ(audio.MuteMusic(), c.which == Switch::Music ? !c.on : c.on);
        // The counter runs on across cases and Clear does not touch it, so only the difference is
        // compared.
        const std::uint64_t pulses = fruitcup::Vibration::Requested();
        gm->Vibrate();  // what a press asks for
        EXPECT_EQ(fruitcup::Vibration::Requested() - pulses, settings.vibrate ? 1u : 0u);
    }
}

TEST_F(PlayerActionsTest, APriceIsPaidWithEnoughCoinsAndRefusedWithoutChangingThem) {
    struct Case {
        const char* what;
        Price price;
        const char* item;  // none: the price's own
        int coin;
        Payment answer;
        int coinAfter;
        int livesAfter;  // from 3
        // Null for a refusal, where it is not read, because the report is compared only after a
        // payment.
        const char* itemReported;
    };
    // The prices are 30 for a life, 70 for a revive and 50 for an extra. With 30 coins a life is
    // paid and leaves 0; with 29 it is refused and the 29 stay. Only the life raises the lives,
    // from 3 to 4.
    const Case cases[] = {
        {"a life", Price::Life, nullptr, 100, Payment::Paid, 70, 4, "getLives"},
        {"a life with the exact price", Price::Life, nullptr, 30, Payment::Paid, 0, 4, "getLives"},
        {"a life a coin short", Price::Life, nullptr, 29, Payment::NotEnoughCoins, 29, 3, nullptr},
        {"a revive", Price::Revive, nullptr, 100, Payment::Paid, 30, 3, "revive"},
        {"a revive a coin short", Price::Revive, nullptr, 69, Payment::NotEnoughCoins, 69, 3, nullptr},
        {"an extra dish", Price::Extra, "getExtraDish", 60, Payment::Paid, 10, 3, "getExtraDish"},
        {"extra magnets with no coins", Price::Extra, "getMagnet", 0, Payment::NotEnoughCoins, 0, 3, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Clear();
        Cur().coin = c.coin;
        // Below the configured maximum of 5, so there is room for the life bought.
        Cur().lives = 3;
        EXPECT_EQ(gm->Pay(c.price, c.item ? c.item : ""), c.answer);
        EXPECT_EQ(Cur().coin, c.coinAfter);
        EXPECT_EQ(Cur().lives, c.livesAfter);
        if (c.answer == Payment::Paid) {
            // The expected amount is worked out from the coins before and after: a revive from 100
            // leaves 30, so the report must say 70 spent with a balance of 30.
            EXPECT_EQ(Reports(), (std::vector<Report>{{"resource_sink", "coin", double(c.coin - c.coinAfter),
                                                       double(c.coinAfter), c.itemReported}}));
            EXPECT_TRUE(Toast::Shown().empty());
        } else {
            EXPECT_TRUE(Reports().empty());
            // Must stop the test when no toast was shown, since the next line reads the first one.
            ASSERT_EQ(Toast::Shown().size(), 1u);
            EXPECT_EQ(Toast::Shown()[0].message, "Not enough coin");
        }
    }
}
