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
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/sim/SimBot.h"
#include "engine/core/Log.h"
#include "game/board/LevelManager.h"
#include "game/config/GameConfig.h"

namespace {

using fruitcup::BotPolicy;
using fruitcup::PlayEnd;
using fruitcup::PlayResult;

// "1-40", "7", "1,3,5-9": every level in order, once each.
bool ParseLevels(const std::string& text, std::vector<int>& out) {
    std::size_t at = 0;
    while (at <= text.size()) {
        std::size_t comma = text.find(',', at);
        std::string part = text.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        std::size_t dash = part.find('-', 1);
        try {
            std::size_t used = 0;
            int lo = std::stoi(part, &used);
            int hi = lo;
            if (dash != std::string::npos) {
                if (used != dash) return false;
                std::string rest = part.substr(dash + 1);
                hi = std::stoi(rest, &used);
                if (used != rest.size()) return false;
            } else if (used != part.size()) {
                return false;
            }
            if (lo < 1 || hi < lo || hi - lo > 100000) return false;
            for (int l = lo; l <= hi; ++l)
                if (std::find(out.begin(), out.end(), l) == out.end()) out.push_back(l);
        } catch (...) {
            return false;
        }
        if (comma == std::string::npos) break;
        at = comma + 1;
    }
    return !out.empty();
}

// One play's seed, from the run's seed, the level and the play's number.
std::uint32_t PlaySeed(std::uint32_t seed, int level, int play) {
    std::uint64_t x = (static_cast<std::uint64_t>(seed) << 32) ^ (static_cast<std::uint64_t>(level) << 20) ^
                      static_cast<std::uint64_t>(play);
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdull;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ull;
    x ^= x >> 33;
    return static_cast<std::uint32_t>(x);
}

struct Job {
    int levelIndex;
    int play;
};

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
    engine::SetLogSink([](engine::LogLevel level, std::string_view m) {
        if (level == engine::LogLevel::Error) std::cerr << "[sim] " << m << "\n";
    });
    fruitcup::SimWorld world(o.dataDir);
    if (!world.Ok()) {
        std::cerr << world.Error() << "\n";
        return 2;
    }
    world.useBoosters = o.boosters;
    for (std::size_t j = static_cast<std::size_t>(worker); j < jobs.size();
         j += static_cast<std::size_t>(workers)) {
        const Job& job = jobs[j];
        const int level = o.levels[static_cast<std::size_t>(job.levelIndex)];
        PlayResult r =
            world.Play(level, o.policy, PlaySeed(o.seed, level, job.play), o.tapInterval, o.maxSeconds);
        Record rec{job.levelIndex, static_cast<std::uint8_t>(r.end), r.frames, r.seconds, r.taps};
        if (!WriteAll(fd, &rec, sizeof rec)) return 3;
    }
    return 0;
}

struct Row {
    int plays = 0, wins = 0, losses = 0, stuck = 0, refused = 0;
    double seconds = 0, taps = 0;
};

struct ChartPoint {
    int level;
    double rate;
    bool hard;
};

// The win rate per level as a line over the levels, hard levels as red dots with a band behind.
std::string Chart(const std::vector<ChartPoint>& points, const std::string& title) {
    const double w = 960, h = 420, left = 60, right = 20, top = 50, bottom = 50;
    const double plotW = w - left - right, plotH = h - top - bottom;
    const std::size_t n = points.size();
    auto x = [&](std::size_t i) {
        return left + (n > 1 ? plotW * static_cast<double>(i) / static_cast<double>(n - 1) : plotW / 2);
    };
    auto y = [&](double rate) { return top + plotH * (1 - rate); };
    const double band = n > 1 ? plotW / static_cast<double>(n - 1) : plotW;
    std::ostringstream o;
    o.setf(std::ios::fixed);
    o.precision(1);
    o << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << w << "\" height=\"" << h
      << "\" viewBox=\"0 0 " << w << ' ' << h << "\" font-family=\"sans-serif\" font-size=\"12\">\n";
    o << "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    o << "<text x=\"" << w / 2 << "\" y=\"24\" text-anchor=\"middle\" font-size=\"16\">" << title
      << "</text>\n";
    for (std::size_t i = 0; i < n; ++i)
        if (points[i].hard)
            o << "<rect x=\"" << x(i) - band / 2 << "\" y=\"" << top << "\" width=\"" << band
              << "\" height=\"" << plotH << "\" fill=\"#fde2e2\"/>\n";
    for (int t = 0; t <= 4; ++t) {
        const double r = t / 4.0;
        o << "<line x1=\"" << left << "\" x2=\"" << left + plotW << "\" y1=\"" << y(r) << "\" y2=\"" << y(r)
          << "\" stroke=\"#ddd\"/>\n";
        o << "<text x=\"" << left - 6 << "\" y=\"" << y(r) + 4 << "\" text-anchor=\"end\">" << t * 25
          << "%</text>\n";
    }
    for (std::size_t i = 0; i < n; ++i)
        if (n <= 40 || points[i].level % 5 == 0)
            o << "<text x=\"" << x(i) << "\" y=\"" << top + plotH + 16 << "\" text-anchor=\"middle\">"
              << points[i].level << "</text>\n";
    o << "<text x=\"" << left + plotW / 2 << "\" y=\"" << h - 8 << "\" text-anchor=\"middle\">level</text>\n";
    o << "<text x=\"16\" y=\"" << top + plotH / 2 << "\" text-anchor=\"middle\" transform=\"rotate(-90 16 "
      << top + plotH / 2 << ")\">win rate</text>\n";
    o << "<polyline fill=\"none\" stroke=\"#2a6fdb\" stroke-width=\"2\" points=\"";
    for (std::size_t i = 0; i < n; ++i) o << x(i) << ',' << y(points[i].rate) << ' ';
    o << "\"/>\n";
    for (std::size_t i = 0; i < n; ++i)
        o << "<circle cx=\"" << x(i) << "\" cy=\"" << y(points[i].rate) << "\" r=\""
          << (points[i].hard ? 5 : 3) << "\" fill=\"" << (points[i].hard ? "#d62728" : "#2a6fdb")
          << "\"><title>level " << points[i].level << ": " << 100 * points[i].rate << "% won"
          << (points[i].hard ? " (hard)" : "") << "</title></circle>\n";
    o << "<circle cx=\"" << left + 10 << "\" cy=\"" << top - 12 << "\" r=\"5\" fill=\"#d62728\"/><text x=\""
      << left + 20 << "\" y=\"" << top - 8 << "\">hard level</text>\n";
    o << "</svg>\n";
    return o.str();
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Fruit Cup simulator: plays levels with a bot and reports the win rate of each"};
    Options o;
    o.dataDir = FRUITCUP_DEFAULT_DATA_DIR;
    std::string levels = "1-40";
    std::string policy = "greedy";
    std::string csv;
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
    if (!ParseLevels(levels, o.levels)) {
        std::cerr << "--levels: \"" << levels
                  << "\" is not a list of levels like 1-40, 7 or 1,3,5-9 (levels start at 1)\n";
        return 1;
    }
    if (!fruitcup::ParseBotPolicy(policy, o.policy)) {
        std::cerr << "--policy: \"" << policy << "\" is not greedy or random\n";
        return 1;
    }

    std::vector<Job> work;
    for (int l = 0; l < static_cast<int>(o.levels.size()); ++l)
        for (int p = 0; p < o.plays; ++p) work.push_back({l, p});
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
        std::cout.flush();
        pid_t pid = fork();
        if (pid < 0) {
            std::perror("fork");
            return 2;
        }
        if (pid == 0) {
            close(fds[0]);
            for (int fd : pipes) close(fd);
            int code = Work(o, work, w, jobs, fds[1]);
            close(fds[1]);
            _exit(code);
        }
        close(fds[1]);
        children.push_back(pid);
        pipes.push_back(fds[0]);
    }

    std::vector<Row> rows(o.levels.size());
    std::uint64_t frames = 0;
    std::size_t received = 0;
    for (int fd : pipes) {
        Record rec{};
        std::size_t have = 0;
        auto* buf = reinterpret_cast<char*>(&rec);
        for (;;) {
            ssize_t n = read(fd, buf + have, sizeof rec - have);
            if (n <= 0) break;
            have += static_cast<std::size_t>(n);
            if (have < sizeof rec) continue;
            have = 0;
            if (rec.levelIndex < 0 || static_cast<std::size_t>(rec.levelIndex) >= rows.size()) continue;
            Row& row = rows[static_cast<std::size_t>(rec.levelIndex)];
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
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failed;
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    if (failed > 0 || received != work.size()) {
        std::cerr << failed << " worker(s) failed; " << received << " of " << work.size()
                  << " plays came back\n";
        return 2;
    }

    // The level table of the data, for the orders and kinds columns.
    fruitcup::GameConfig config;
    {
        std::ifstream in(o.dataDir + "/config/GameConfig.json");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        (void)fruitcup::GameConfig::Read(text, config);
    }

    std::printf("policy %s, seed %u, %d plays per level, tap every %.2f s\n", policy.c_str(), o.seed, o.plays,
                static_cast<double>(o.tapInterval));
    std::printf("%6s %7s %6s %6s %6s %9s %6s %8s %7s\n", "level", "orders", "kinds", "plays", "wins",
                "win rate", "stuck", "seconds", "taps");
    std::ofstream out;
    if (!csv.empty()) {
        out.open(csv);
        if (!out) {
            std::cerr << "--csv: cannot write " << csv << "\n";
            return 1;
        }
        out << "level,orders,kinds,hard,plays,wins,win_rate,losses,stuck,refused,mean_seconds,mean_taps\n";
    }
    std::vector<ChartPoint> chart;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        const int level = o.levels[i];
        const fruitcup::LevelBase& base = config.GetLevelData(level);
        const double rate = r.plays > 0 ? static_cast<double>(r.wins) / r.plays : 0.0;
        const double secs = r.plays > 0 ? r.seconds / r.plays : 0.0;
        const double taps = r.plays > 0 ? r.taps / r.plays : 0.0;
        std::printf("%6d %7d %6d %6d %6d %8.1f%% %6d %8.1f %7.1f%s\n", level, base.orderNumber,
                    base.colorNumber, r.plays, r.wins, 100.0 * rate, r.stuck, secs, taps,
                    r.refused > 0 ? "  (cannot be built)" : "");
        if (out) {
            out << level << ',' << base.orderNumber << ',' << base.colorNumber << ','
                << (base.orderNumber == fruitcup::LevelManager::HARD_LEVEL_ORDERS ? 1 : 0) << ',' << r.plays
                << ',' << r.wins << ',' << rate << ',' << r.losses << ',' << r.stuck << ',' << r.refused
                << ',' << secs << ',' << taps << '\n';
        }
        chart.push_back({level, rate, base.orderNumber == fruitcup::LevelManager::HARD_LEVEL_ORDERS});
    }
    if (!svg.empty()) {
        std::ofstream file(svg);
        const std::string title = "Win rate per level: " + policy + " bot" +
                                  (o.boosters ? " with boosters" : "") + ", " + std::to_string(o.plays) +
                                  " plays per level";
        if (!(file << Chart(chart, title))) {
            std::cerr << "--svg: cannot write " << svg << "\n";
            return 1;
        }
    }
    std::printf("%zu plays, %llu frames in %.2f s on %d worker(s): %.0f frames/s, %.1f levels/s\n",
                work.size(), static_cast<unsigned long long>(frames), wall, jobs,
                static_cast<double>(frames) / wall, static_cast<double>(work.size()) / wall);
    if (!csv.empty()) std::printf("table written to %s\n", csv.c_str());
    if (!svg.empty()) std::printf("chart written to %s\n", svg.c_str());
    return 0;
}
