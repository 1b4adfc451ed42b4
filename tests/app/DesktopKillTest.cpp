// The desktop game killed at any moment: many starts of `fruitcup` offscreen on one store, each
// killed (SIGKILL) at a random moment of its run, the save on the way out included. After each,
// the store holds a complete record, the last one saved (the one before the run, or the run's
// own save), never a new one, and the next start reads it without a complaint.
//   FRUITCUP_KILL_RUNS=N sets the number of starts (200 by default).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/data/PrefStore.h"
#include "engine/data/Record.h"
#include "game/session/GameData.h"
#include "game/session/GameManager.h"
#include "tests/common/TempDir.h"

namespace fruitcup::test {
namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// The player's record the runs start from: far from a new one.
GameData Player() {
    GameData d;
    d.level = 5;
    d.currencies.coin = 777;
    d.currencies.magnet = 3;
    d.collection.id = 2;
    d.collection.unlocked = {1, 2};
    d.statistics.session = 9;
    return d;
}

struct Stored {
    std::optional<std::string> record;
    std::optional<std::string> unreadable;
};

// The store read as the game reads it (the same store type); opening a damaged file would move
// it aside, which the checks see as a file beside it.
Stored Read(const std::string& path) {
    engine::SqlitePrefStore store(path);
    EXPECT_TRUE(store.Ok()) << store.Error();
    EXPECT_TRUE(store.MovedAside().empty()) << "the store was damaged: moved to " << store.MovedAside();
    return {store.GetString(GameData::kStoreKey), store.GetString(GameManager::kUnreadableKey)};
}

// One run of the game on `prefs`, killed after `killAfter` unless it ends before; its exit
// status as waitpid gives it.
int RunGame(const std::string& prefs, const std::string& shot, const std::string& log, int seed,
            std::optional<Clock::duration> killAfter) {
    const pid_t pid = fork();
    if (pid == 0) {
        const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (out >= 0) {
            dup2(out, 1);
            dup2(out, 2);
        }
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        const std::string seedText = std::to_string(seed);
        const char* argv[] = {FRUITCUP_DESKTOP_EXE, "--prefs", prefs.c_str(), "--screenshot",   shot.c_str(),
                              "--frames",           "40",      "--seed",      seedText.c_str(), nullptr};
        execv(FRUITCUP_DESKTOP_EXE, const_cast<char**>(argv));
        _exit(127);
    }
    if (killAfter) {
        std::this_thread::sleep_for(*killAfter);
        kill(pid, SIGKILL);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int Runs() {
    const char* text = std::getenv("FRUITCUP_KILL_RUNS");
    const int n = text ? std::atoi(text) : 200;
    return n > 0 ? n : 200;
}

TEST(DesktopKilled, EveryStartLoadsTheLastSavedRecordNeverANewOne) {
    TempDir dir;
    const std::string prefs = dir.File("prefs.sqlite");
    const std::string shot = dir.File("shot.png");
    const std::string log = dir.File("game.log");
    const GameData player = Player();
    {
        engine::SqlitePrefStore store(prefs);
        ASSERT_TRUE(store.SetString(GameData::kStoreKey, engine::ToJson(player)));
    }

    // A whole run, undisturbed: it saves on the way out, and gives the span the kills fall in.
    Stored before = Read(prefs);
    const Clock::time_point t0 = Clock::now();
    ASSERT_EQ(RunGame(prefs, shot, log, 1, std::nullopt), 0) << Slurp(log);
    const Clock::duration whole = Clock::now() - t0;
    Stored after = Read(prefs);
    ASSERT_TRUE(after.record);
    ASSERT_NE(*after.record, *before.record) << "a whole run saves its record (its play time at least)";

    std::mt19937 random(20261224);
    int completed = 0, killedBeforeSave = 0, killedAfterSave = 0;
    const int runs = Runs();
    for (int i = 0; i < runs; ++i) {
        SCOPED_TRACE("run " + std::to_string(i));
        before = after;
        // Anywhere from the start to a little past the usual end for half the runs; for the other
        // half in the run's last part, where the screenshot is written and the record saved.
        const auto wholeUs = std::chrono::duration_cast<std::chrono::microseconds>(whole).count();
        const std::int64_t from = i % 2 == 0 ? 0 : wholeUs * 6 / 10;
        const auto at = std::chrono::microseconds(
            std::uniform_int_distribution<std::int64_t>(from, wholeUs + wholeUs / 10)(random));
        const int status = RunGame(prefs, shot, log, i + 2, at);
        const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        ASSERT_TRUE(killed || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << "status " << status << "\n"
                                                                               << Slurp(log);
        // Whatever the run got to, its start read the last saved record without a complaint.
        const std::string output = Slurp(log);
        EXPECT_EQ(output.find("GameData"), std::string::npos) << output;
        EXPECT_EQ(output.find("preference store"), std::string::npos) << output;

        after = Read(prefs);
        ASSERT_TRUE(after.record) << "the record is gone";
        EXPECT_FALSE(after.unreadable) << *after.unreadable;
        GameData loaded;
        const engine::ReadResult r = engine::FromJson(*after.record, loaded);
        ASSERT_TRUE(r.Clean()) << "a torn record: " << *after.record;
        // The player's own record, never a new one.
        EXPECT_EQ(loaded.level, player.level);
        EXPECT_EQ(loaded.currencies.coin, player.currencies.coin);
        EXPECT_EQ(loaded.collection.unlocked, player.collection.unlocked);
        EXPECT_EQ(loaded.collection.id, player.collection.id);
        if (!killed) {
            ++completed;
            EXPECT_NE(*after.record, *before.record) << "a whole run saved nothing";
        } else if (*after.record == *before.record) {
            ++killedBeforeSave;
        } else {
            ++killedAfterSave;
        }
        if (HasFatalFailure() || HasFailure()) return;
    }
    EXPECT_FALSE(fs::exists(prefs + ".unreadable-1")) << "the store was moved aside";
    std::cout << runs << " runs: " << completed << " ran to the end, " << killedBeforeSave
              << " killed before their save, " << killedAfterSave << " killed after it" << std::endl;
    EXPECT_GT(killedBeforeSave, 0);
}

}  // namespace
}  // namespace fruitcup::test
