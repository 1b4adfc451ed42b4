// Killed in the middle: a game killed while it writes events leaves a file that reads back to a
// prefix of what was reported (a torn last line skipped, and the next run's events on lines of
// their own); a game killed while it stores the remote record leaves the old or the new record.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include "engine/data/PrefStore.h"
#include "engine/data/Record.h"
#include "engine/runtime/Engine.h"
#include "game/services/FirebaseSDK.h"
#include "sdk/analytics/EventFile.h"
#include "tests/app/DriverProcess.h"
#include "tests/common/TempDir.h"

namespace fruitcup::test {
namespace {

// The coin balances of the "resource_source" events, in file order.
std::vector<double> Balances(const sdk::EventFileContents& c) {
    std::vector<double> out;
    for (const sdk::Event& e : c.events)
        if (e.name == "resource_source") out.push_back(std::get<double>(e.Find("balance")->value));
    return out;
}

TEST(KilledWhileWritingEvents, TheFileReadsBackToAPrefixOfWhatWasReported) {
    std::mt19937 random(12345);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        TempDir dir;
        const std::string events = dir.File("events.jsonl");
        int reported = 0;
        {
            DriverProcess game(
                {"--bare", "--now", "1700000000", "--tz-offset", "0", "--prefs", dir.File("prefs.sqlite")},
                dir.File("err.txt"));
            ASSERT_TRUE(game.Started());
            ASSERT_TRUE(game.Send("step 5"));
            const int n = std::uniform_int_distribution<int>(200, 1500)(random);
            for (; reported < n; ++reported) {
                if (!game.Send("coins 1 win")) break;
                // Let the writer get going, so the kill finds it in the middle of its work.
                if (reported == 100) std::this_thread::sleep_for(std::chrono::milliseconds(60));
            }
        }  // killed (SIGKILL) here, with the writer thread busy
        sdk::EventFileContents c = sdk::ReadEventFile(events);
        ASSERT_TRUE(c.opened);
        EXPECT_LE(c.skipped, 1u) << "at most the torn last line";
        const std::vector<double> balances = Balances(c);
        ASSERT_LE(balances.size(), static_cast<std::size_t>(reported));
        for (std::size_t i = 0; i < balances.size(); ++i)
            ASSERT_EQ(balances[i], static_cast<double>(i + 1))
                << "a prefix, in order, nothing missing in between";

        // A tear of our own at the end, then another run: its events come after, readable.
        std::ofstream(events, std::ios::app) << R"({"sdk":"analytics","name":"resource_so)";
        {
            DriverProcess game({"--bare", "--prefs", dir.File("prefs.sqlite")}, dir.File("err.txt"));
            ASSERT_TRUE(game.Send("step 5"));
            ASSERT_TRUE(game.Send("coins 1 win"));
            ASSERT_TRUE(game.Send("quit"));
            EXPECT_EQ(game.Wait(), 0);
        }
        sdk::EventFileContents after = sdk::ReadEventFile(events);
        const std::vector<double> again = Balances(after);
        ASSERT_EQ(again.size(), balances.size() + 1);
        EXPECT_EQ(again.back(), 1.0);
        EXPECT_LE(after.skipped, 2u);
        EXPECT_GE(after.skipped, 1u) << "our tear is skipped, not glued to the next event";
    }
}

// Stores the remote record over and over, A and B in turn, until killed.
[[noreturn]] void StoreForever(const std::string& path, int ready) {
    engine::SqlitePrefStore store(path);
    engine::Engine e;
    e.SetPrefs(&store);
    FirebaseSDK& firebase = FirebaseSDK::Instance();
    RemoteConfigData a = RemoteConfigData::Defaults(), b = RemoteConfigData::Defaults();
    b.inter_ad_capping_time = 99;
    b.AOA_level_start = 7;
    b.AOA_MAX_on_off = false;
    const char go = 'g';
    if (write(ready, &go, 1) != 1) _exit(3);
    for (long i = 0; i < 10'000'000; ++i) {
        const_cast<RemoteConfigData&>(firebase.RemoteConfig()) = (i % 2) ? b : a;
        firebase.SaveRemoteData();
    }
    _exit(0);
}

TEST(KilledWhileStoringTheRemoteRecord, TheStoreHoldsTheOldOrTheNewRecord) {
    std::mt19937 random(777);
    RemoteConfigData b = RemoteConfigData::Defaults();
    b.inter_ad_capping_time = 99;
    b.AOA_level_start = 7;
    b.AOA_MAX_on_off = false;
    const std::string texts[] = {engine::ToJson(RemoteConfigData::Defaults()), engine::ToJson(b)};
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        TempDir dir;
        const std::string path = dir.File("prefs.sqlite");
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        const pid_t child = fork();
        if (child == 0) {
            close(pipeFds[0]);
            StoreForever(path, pipeFds[1]);
        }
        close(pipeFds[1]);
        char go = 0;
        ASSERT_EQ(read(pipeFds[0], &go, 1), 1);
        close(pipeFds[0]);
        std::this_thread::sleep_for(
            std::chrono::milliseconds(std::uniform_int_distribution<int>(30, 150)(random)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        engine::SqlitePrefStore store(path);
        ASSERT_TRUE(store.Ok()) << store.Error();
        auto stored = store.GetString(RemoteConfigData::kStoreKey);
        ASSERT_TRUE(stored) << "some record was stored before the kill";
        EXPECT_TRUE(*stored == texts[0] || *stored == texts[1]) << *stored;
    }
}

}  // namespace
}  // namespace fruitcup::test
