// Soak: many seeded levels played by random and greedy bots that also use the boosters, revive
// after a loss and send the app to the background now and then. After every frame the board,
// the pools and the economy are checked; a breach names the random seed that plays it again.
//
//   FRUITCUP_SOAK_LEVELS  levels to play (300 unless set, 50 under the sanitizers; 10000 for the
//                         long run by hand)
//   FRUITCUP_SOAK_SEED    the run's seed (1 unless set); play i uses a seed made from it and i
//   FRUITCUP_SOAK_FROM    the first play's number (0 unless set), to replay one play from a report
#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "app/sim/SimBot.h"
#include "game/board/LevelManager.h"
#include "game/config/GameAssets.h"
#include "game/config/GameConfig.h"
#include "game/foundation/GameExtensions.h"
#include "game/foundation/ObjectPool.h"
#include "game/foundation/Pool.h"
#include "game/session/GameManager.h"
#include "sdk/ads/AdScreen.h"
#include "sdk/ads/AdSdk.h"
#include "tests/soak/SoakChecker.h"

namespace fruitcup::test {
namespace {

std::uint32_t PlaySeed(std::uint32_t seed, long play) {
    std::uint64_t x = (static_cast<std::uint64_t>(seed) << 32) ^ static_cast<std::uint64_t>(play) ^ 0x5EEDull;
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdull;
    x ^= x >> 33;
    return static_cast<std::uint32_t>(x);
}

TEST(Soak, RandomAndGreedyPlayWithBoostersKeepsEveryFruitInOnePlace) {
    const long levels = EnvNumber("FRUITCUP_SOAK_LEVELS", DEFAULT_LEVELS);
    const auto seed = static_cast<std::uint32_t>(EnvNumber("FRUITCUP_SOAK_SEED", 1));
    const long from = EnvNumber("FRUITCUP_SOAK_FROM", 0);
    SimWorld world(FRUITCUP_TEST_DATA_DIR);
    ASSERT_TRUE(world.Ok()) << world.Error();
    GameManager& session = GameManager::Instance();
    LevelManager& board = LevelManager::Instance();
    const int levelCount = static_cast<int>(GameConfig::Current().LevelBases().size());
    ASSERT_GT(levelCount, 0);

    int ends = 0;  // level ends reported since the last load or revive
    std::function<void()> offer;
    std::function<void()> offerHide;
    session.levelSeams.hideTopUnlessGamePlay = [&ends] { ++ends; };
    session.levelSeams.showLose = [&](int, std::function<void()> revived, std::function<void()> hide) {
        offer = std::move(revived);
        offerHide = std::move(hide);
    };
    Checker checker(board, session);
    engine::Engine& engine = world.GetEngine();
    const engine::Time& time = engine.time;

    const std::size_t startRss = ResidentBytes();
    std::size_t rssAfterFirstHundred = 0;
    int breaches = 0, wins = 0, losses = 0, revives = 0, boosters = 0;
    for (long play = from; play < from + levels && breaches < 5; ++play) {
        const std::uint32_t playSeed = PlaySeed(seed, play);
        std::mt19937 random(playSeed);
        const int level = 1 + static_cast<int>(play % levelCount);
        const BotPolicy policy = play % 2 == 0 ? BotPolicy::Random : BotPolicy::Greedy;
        session.gameData().level = level;
        GameExtensions::Seed(playSeed);
        offer = nullptr;
        offerHide = nullptr;
        ends = 0;
        ASSERT_TRUE(session.LoadLevel()) << "level " << level;
        bool revived = false;
        const double start = time.time;
        double nextTap = start;
        std::string breach;
        auto chance = [&random](double p) {
            return std::uniform_real_distribution<double>(0, 1)(random) < p;
        };
        while (breach.empty() && time.time - start < 400) {
            if (auto end = board.LastResult()) {
                if (*end || revived) break;
                if (offer) {
                    auto r = std::move(offer);
                    auto h = std::move(offerHide);
                    offer = nullptr;
                    offerHide = nullptr;
                    ends = 0;
                    r();
                    if (h) h();
                    revived = true;
                    ++revives;
                }
            } else if (time.time >= nextTap && !board.IsGameEnded()) {
                if (chance(0.02)) {
                    boosters += board.Magnet() > 0 ? 1 : 0;
                } else if (chance(0.02)) {
                    boosters += board.Shuffle() ? 1 : 0;
                } else if (chance(0.01)) {
                    boosters += board.AddExtraOrderPoint() ? 1 : 0;
                } else if (chance(0.01)) {
                    auto locked = board.GetExtraFruitQueuePoints();
                    if (!locked.empty())
                        boosters += board.UnlockFruitQueuePoint(*locked[random() % locked.size()]) ? 1 : 0;
                } else if (const Fruit* f = SimWorld::Choose(board, policy, random)) {
                    world.Press(*f);  // refused while a shuffle runs, as a finger's would be
                }
                nextTap = time.time + 0.1;
            }
            if (chance(0.003)) {
                engine.SetPaused(true);
                world.Backend().RunFrames(1 + random() % 3);
                engine.SetPaused(false);
                // An app-open ad may come with the return; the player closes it and plays on.
                if (sdk::AdSdk* ads = sdk::AdSdk::TryInstance(); ads && ads->Screen()) ads->Screen()->Close();
            }
            world.Backend().RunFrames(1);
            breach = checker.Check(ends);
            if (!breach.empty()) {
                ++breaches;
                ADD_FAILURE() << "play " << play << " (level " << level << ", "
                              << (policy == BotPolicy::Random ? "random" : "greedy") << ") at "
                              << (time.time - start) << " s: " << breach
                              << "\n  replay: FRUITCUP_SOAK_SEED=" << seed << " FRUITCUP_SOAK_FROM=" << play
                              << " FRUITCUP_SOAK_LEVELS=1 (play seed " << playSeed << ")";
            }
        }
        if (auto end = board.LastResult()) (*end ? wins : losses) += 1;
        if (play - from == 99) rssAfterFirstHundred = ResidentBytes();
    }
    const std::size_t endRss = ResidentBytes();
    std::printf(
        "soak: %ld levels from play %ld, seed %u: %d won, %d lost, %d revives, %d boosters used; resident "
        "%.1f MiB at the start, "
        "%.1f MiB after 100 levels, %.1f MiB at the end\n",
        levels, from, seed, wins, losses, revives, boosters, static_cast<double>(startRss) / (1 << 20),
        static_cast<double>(rssAfterFirstHundred) / (1 << 20), static_cast<double>(endRss) / (1 << 20));
    EXPECT_GT(wins, 0);
    EXPECT_GT(revives, 0);
    EXPECT_GT(boosters, 0);
    if (CHECK_RESIDENT && levels >= 200 && rssAfterFirstHundred > 0 && endRss > 0) {
        EXPECT_LE(endRss, rssAfterFirstHundred + (std::size_t{1} << 20))
            << "resident memory grew between the first and the last hundred levels";
    }
}

}  // namespace
}  // namespace fruitcup::test
