// fruitcup-sim: plays levels with a bot, many times over, and reports how often each is won.
//
//   fruitcup-sim --levels 1-40 --plays 200 --policy greedy --seed 7 --csv levels.csv --svg levels.svg
//
// --boosters lets a stuck bot use a magnet or a shuffle and revive once; --svg draws the win rate
// per level (hard levels marked) as a chart for a browser.
//
// Every play runs the real game headless on 1/60 s frames: the level is started as the game
// starts it and the bot only taps. Plays are spread over worker processes; each play's seed
// comes from --seed, the level and the play's number, so the table does not depend on --jobs.
#include <sys/wait.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "app/common/DataFolder.h"
#include "app/sim/SimBot.h"
#include "app/sim/SimReport.h"
#include "engine/core/AppName.h"
#include "engine/core/Log.h"
#include "game/board/LevelManager.h"
#include "game/config/Constant.h"
#include "game/config/GameConfig.h"

namespace {

using fruitcup::BotPolicy;
using fruitcup::PlayEnd;
using fruitcup::PlayResult;

// One play's seed, from the run's seed, the level and the play's number.
std::uint32_t PlaySeed(std::uint32_t seed, int level, int play) {
    // Play numbers stay below 2^20 because --plays is capped at 1,000,000, so they never run into
    // the level's bits. Seed 7, level 3, play 5 packs to 0x0000000700300005. A higher cap on
    // --plays would let two plays share a key.
    std::uint64_t x = (static_cast<std::uint64_t>(seed) << 32) ^ (static_cast<std::uint64_t>(level) << 20) ^
                      static_cast<std::uint64_t>(play);
    // The shifts and odd multiplications can each be undone, so different keys stay different
    // through all 64 bits while neighbouring plays end up with unrelated values. Only the final
    // cut to 32 bits can make two seeds coincide.
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdull;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ull;
    x ^= x >> 33;
    return static_cast<std::uint32_t>(x);
}

// levelIndex is a position in Options::levels, not a level number; the parent uses the same
// position for its row of the report.
struct Job {
    int levelIndex;
    int play;
};

// Crosses the pipe as raw bytes, padding included. That works because both ends are the same
// program after a fork; a pointer or a std::string in here would mean nothing to the parent.
struct Record {
    std::int32_t levelIndex;
    std::uint8_t end;
    std::uint64_t frames;
    float seconds;
    std::int32_t taps;
};

struct Options {
    std::vector<int> levels;
    int plays = 100;
    BotPolicy policy = BotPolicy::Greedy;
    std::uint32_t seed = 1;
    float tapInterval = 0.25f;
    float maxSeconds = 600;
    std::string dataDir;
    bool boosters = false;
};

// A pipe may take fewer bytes than asked, so the loop goes on from where the last write stopped.
// False means the record may have gone out only in part.
bool WriteAll(int fd, const void* data, std::size_t size) {
    auto* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = write(fd, p, size);
        if (n <= 0) return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// One worker: plays every job whose number leaves `worker` when divided by `workers`.
int Work(const Options& o, const std::vector<Job>& jobs, int worker, int workers, int fd) {
    // Set before the world is built, so that loading is filtered too: errors go to stderr and
    // stdout is left to the parent's report.
    engine::SetLogSink([](engine::LogLevel level, std::string_view m) {
        if (level == engine::LogLevel::Error) std::cerr << "[sim] " << m << "\n";
    });
    fruitcup::SimWorld world(o.dataDir);
    if (!world.Ok()) {
        std::cerr << world.Error() << "\n";
        return 2;
    }
    world.useBoosters = o.boosters;
    // Striding instead of cutting the list into blocks spreads each level's plays over the
    // workers. With 10 jobs and 4 workers, worker 1 plays jobs 1, 5 and 9.
    for (std::size_t j = static_cast<std::size_t>(worker); j < jobs.size();
         j += static_cast<std::size_t>(workers)) {
        const Job& job = jobs[j];
        const int level = o.levels[static_cast<std::size_t>(job.levelIndex)];
        // The seed takes the level's number, not its index, so a play keeps its seed whatever
        // other levels are listed.
        PlayResult r =
            world.Play(level, o.policy, PlaySeed(o.seed, level, job.play), o.tapInterval, o.maxSeconds);
        Record rec{job.levelIndex, static_cast<std::uint8_t>(r.end), r.frames, r.seconds, r.taps};
        if (!WriteAll(fd, &rec, sizeof rec)) return 3;
    }
    return 0;
}

}  // namespace

// The parent plays nothing itself: it forks the workers, drains their pipes, collects their exit
// codes and only then reports. A failed run returns 2; a bad level list or policy, or an output
// file that cannot be written, returns 1.
int main(int argc, char** argv) {
    engine::SetAppName(fruitcup::Constant::APP_NAME);
    CLI::App app{"Fruit Cup simulator: plays levels with a bot and reports the win rate of each"};
    Options o;
    o.dataDir = fruitcup::FindDataFolder(FRUITCUP_DEFAULT_DATA_DIR);
    std::string levels = "1-40";
    std::string policy = "greedy";
    std::string csv;
    // hardware_concurrency may return 0 when the count is unknown; the run then uses one worker.
    int jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    app.add_option("--levels", levels, "levels to play: 1-40, 7, or 1,3,5-9")->capture_default_str();
    app.add_option("--plays", o.plays, "plays per level")
        ->check(CLI::Range(1, 1000000))
        ->capture_default_str();
    app.add_option("--policy", policy, "how the bot picks: greedy or random")->capture_default_str();
    app.add_option("--seed", o.seed, "seed of the run; each play's seed comes from it")
        ->capture_default_str();
    app.add_option("--csv", csv, "also write the table to this CSV file");
    app.add_option("--jobs", jobs, "worker processes")->check(CLI::Range(1, 256))->capture_default_str();
    app.add_option("--tap-interval", o.tapInterval, "seconds of game time between the bot's taps")
        ->check(CLI::Range(0.0, 60.0))
        ->capture_default_str();
    app.add_option("--max-seconds", o.maxSeconds, "game seconds after which a play counts as stuck")
        ->check(CLI::Range(1.0, 100000.0))
        ->capture_default_str();
    app.add_option("--data", o.dataDir, "designer data folder");
    std::string svg;
    app.add_option("--svg", svg, "also draw the win rate per level into this SVG file");
    app.add_flag("--boosters", o.boosters,
                 "a stuck bot uses a magnet or a shuffle, and revives once after a loss");
    CLI11_PARSE(app, argc, argv);
    if (!fruitcup::ParseLevels(levels, o.levels)) {
        std::cerr << "--levels: \"" << levels
                  << "\" is not a list of levels like 1-40, 7 or 1,3,5-9 (levels start at 1)\n";
        return 1;
    }
    if (!fruitcup::ParseBotPolicy(policy, o.policy)) {
        std::cerr << "--policy: \"" << policy << "\" is not greedy or random\n";
        return 1;
    }

    // Built before the forks, so parent and workers hold the same list and a job's number means
    // the same to all of them.
    std::vector<Job> work;
    for (int l = 0; l < static_cast<int>(o.levels.size()); ++l)
        for (int p = 0; p < o.plays; ++p) work.push_back({l, p});
    // No worker is started without a job: 3 plays on 8 cores use 3 processes.
    jobs = std::min<int>(jobs, static_cast<int>(work.size()));

    const auto wallStart = std::chrono::steady_clock::now();
    std::vector<pid_t> children;
    std::vector<int> pipes;
    for (int w = 0; w < jobs; ++w) {
        int fds[2];
        if (pipe(fds) != 0) {
            std::perror("pipe");
            return 2;
        }
        // Text still buffered here would be copied into the child and could be printed twice.
        std::cout.flush();
        pid_t pid = fork();
        if (pid < 0) {
            std::perror("fork");
            return 2;
        }
        if (pid == 0) {
            close(fds[0]);
            // These are the read ends of earlier workers' pipes, inherited through the fork. Held
            // open here, they would keep an earlier worker's write from failing once the parent is
            // gone.
            for (int fd : pipes) close(fd);
            int code = Work(o, work, w, jobs, fds[1]);
            close(fds[1]);
            // Leaves without running the exit handlers and static destructors or flushing the
            // stdio buffers copied from the parent.
            _exit(code);
        }
        // The read loop ends only when every write end is closed, so the parent must drop its own,
        // and before the next fork, or later workers would inherit it.
        close(fds[1]);
        children.push_back(pid);
        pipes.push_back(fds[0]);
    }

    std::vector<fruitcup::LevelTally> rows(o.levels.size());
    std::uint64_t frames = 0;
    std::size_t received = 0;
    // Pipes are drained one after another; a later worker whose pipe is full just waits its turn.
    // This has to come before waitpid, which could otherwise wait forever for a worker blocked on
    // a full pipe.
    for (int fd : pipes) {
        Record rec{};
        std::size_t have = 0;
        auto* buf = reinterpret_cast<char*>(&rec);
        for (;;) {
            ssize_t n = read(fd, buf + have, sizeof rec - have);
            if (n <= 0) break;
            have += static_cast<std::size_t>(n);
            // A read may stop in the middle of a record; `have` keeps the count until the rest
            // arrives. A piece left at the end of the stream is dropped and shows up as a missing
            // play.
            if (have < sizeof rec) continue;
            have = 0;
            // A skipped record is not counted in `received`, so the run fails below.
            if (rec.levelIndex < 0 || static_cast<std::size_t>(rec.levelIndex) >= rows.size()) continue;
            fruitcup::LevelTally& row = rows[static_cast<std::size_t>(rec.levelIndex)];
            ++row.plays;
            switch (static_cast<PlayEnd>(rec.end)) {
                case PlayEnd::Won:
                    ++row.wins;
                    break;
                case PlayEnd::Lost:
                    ++row.losses;
                    break;
                case PlayEnd::Stuck:
                    ++row.stuck;
                    break;
                case PlayEnd::Refused:
                    ++row.refused;
                    break;
            }
            row.seconds += rec.seconds;
            row.taps += rec.taps;
            frames += rec.frames;
            ++received;
        }
        close(fd);
    }
    int failed = 0;
    for (pid_t pid : children) {
        int status = 0;
        waitpid(pid, &status, 0);
        // The exit status means something only after a normal exit; a worker killed by a signal
        // counts as failed too.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failed;
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    // The count is checked as well as the exit codes, so no table is ever printed from part of the
    // plays.
    if (failed > 0 || received != work.size()) {
        std::cerr << failed << " worker(s) failed; " << received << " of " << work.size()
                  << " plays came back\n";
        return 2;
    }

    // The level table of the data, for the orders and kinds columns.
    fruitcup::GameConfig config;
    {
        // The parent reads the table itself, since the game's world was built only inside the
        // workers.
        const std::string path = o.dataDir + "/config/GameConfig.json";
        std::ifstream in(path);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The stream iterators bypass the stream's state flags, so !in tells only whether the file
        // opened.
        if (!in || !fruitcup::GameConfig::Read(text, config).ok) {
            std::cerr << "cannot read the level table in " << path << "\n";
            return 2;
        }
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const fruitcup::LevelBase& base = config.GetLevelData(o.levels[i]);
        rows[i].level = o.levels[i];
        rows[i].orders = base.orderNumber;
        rows[i].kinds = base.colorNumber;
        rows[i].hard = base.orderNumber == fruitcup::LevelManager::HARD_LEVEL_ORDERS;
    }

    std::printf("policy %s, seed %u, %d plays per level, tap every %.2f s\n", policy.c_str(), o.seed, o.plays,
                static_cast<double>(o.tapInterval));
    std::fputs(fruitcup::ReportTable(rows).c_str(), stdout);
    std::string error;
    if (!csv.empty() && !fruitcup::WriteTextFile(csv, fruitcup::ReportCsv(rows), error)) {
        std::cerr << "--csv: " << error << "\n";
        return 1;
    }
    if (!svg.empty()) {
        const std::string title = "Win rate per level: " + policy + " bot" +
                                  (o.boosters ? " with boosters" : "") + ", " + std::to_string(o.plays) +
                                  " plays per level";
        if (!fruitcup::WriteTextFile(svg, fruitcup::ReportChart(rows, title), error)) {
            std::cerr << "--svg: " << error << "\n";
            return 1;
        }
    }
    // Both rates are for all workers together, over wall time that includes their start-up;
    // levels/s counts plays. 1,000,000 frames in 4 s give 250,000 frames/s.
    std::printf("%zu plays, %llu frames in %.2f s on %d worker(s): %.0f frames/s, %.1f levels/s\n",
                work.size(), static_cast<unsigned long long>(frames), wall, jobs,
                static_cast<double>(frames) / wall, static_cast<double>(work.size()) / wall);
    if (!csv.empty()) std::printf("table written to %s\n", csv.c_str());
    if (!svg.empty()) std::printf("chart written to %s\n", svg.c_str());
    return 0;
}
