// The fruitcup program itself, run as the player (or CI) runs it: screenshots, start-up
// failures with their exit codes and messages, and quitting by signal with the record saved.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/data/PrefStore.h"
#include "tests/engine/backends/sdl/PngDifference.h"

namespace fs = std::filesystem;

namespace {

using Env = std::vector<std::pair<std::string, std::string>>;
using fruitcup::test::DifferentShare;

struct Started {
    pid_t pid = -1;
    fs::path out, err;
};

struct Finished {
    int exitCode = -1;  // the signal number + 128 when killed by one
    std::string out, err;
};

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct DesktopAppTest : ::testing::Test {
    fs::path dir;

    void SetUp() override {
        dir = fs::temp_directory_path() / ("fruitcup-app-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Starts fruitcup with `args`; `env` entries are set (an empty value unsets the variable).
    Started Start(const std::vector<std::string>& args, const Env& env = {}) {
        static int runs = 0;
        Started s;
        s.out = dir / ("out-" + std::to_string(++runs));
        s.err = dir / ("err-" + std::to_string(runs));
        std::vector<std::string> all{FRUITCUP_DESKTOP_EXE};
        all.insert(all.end(), args.begin(), args.end());
        s.pid = fork();
        if (s.pid == 0) {
            // English whatever this machine's locale: a first start shows the system's language.
            for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"}) unsetenv(name);
            setenv("LANG", "C.UTF-8", 1);
            for (const auto& [name, value] : env) {
                if (value.empty())
                    unsetenv(name.c_str());
                else
                    setenv(name.c_str(), value.c_str(), 1);
            }
            if (!freopen(s.out.c_str(), "w", stdout) || !freopen(s.err.c_str(), "w", stderr)) _exit(126);
            std::vector<char*> argv;
            for (auto& a : all) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        return s;
    }
    // Waits for the program to end (a minute at most, then kills it).
    static Finished Wait(const Started& s) {
        Finished f;
        int status = 0;
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (waitpid(s.pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > end) {
                kill(s.pid, SIGKILL);
                waitpid(s.pid, &status, 0);
                ADD_FAILURE() << "fruitcup did not end within a minute";
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        f.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        f.out = ReadFile(s.out);
        f.err = ReadFile(s.err);
        return f;
    }
    Finished Run(const std::vector<std::string>& args, const Env& env = {}) { return Wait(Start(args, env)); }

    static std::pair<int, int> PngSize(const fs::path& path) {
        SDL_Surface* png = IMG_Load(path.c_str());
        if (!png) return {-1, -1};
        std::pair<int, int> size{png->w, png->h};
        SDL_FreeSurface(png);
        return size;
    }
};

}  // namespace

TEST_F(DesktopAppTest, HelpNamesEveryOption) {
    Finished f = Run({"--help"});
    EXPECT_EQ(f.exitCode, 0);
    for (const char* option : {"--screenshot", "--frames", "--data", "--prefs", "--width", "--height",
                               "--network", "--consent", "--play"})
        EXPECT_NE(f.out.find(option), std::string::npos) << option;
}

TEST_F(DesktopAppTest, ScreenshotIsAPngOfTheWindowSize) {
    struct Case {
        std::vector<std::string> size;
        std::pair<int, int> png;
    };
    const Case cases[] = {
        {{}, {450, 800}},
        {{"--width", "600", "--height", "800"}, {600, 800}},
        {{"--width", "720", "--height", "1280"}, {720, 1280}},
    };
    for (const auto& c : cases) {
        fs::path png = dir / "shot.png";
        std::vector<std::string> args{"--screenshot", png.string(), "--frames", "300"};
        args.insert(args.end(), c.size.begin(), c.size.end());
        Finished f = Run(args);
        ASSERT_EQ(f.exitCode, 0) << f.err;
        EXPECT_EQ(PngSize(png), c.png);
        fs::remove(png);
    }
}

TEST_F(DesktopAppTest, AScreenshotRunWithAStoreSavesTheRecordOnTheWayOut) {
    fs::path prefs = dir / "prefs.sqlite";
    Finished f =
        Run({"--screenshot", (dir / "shot.png").string(), "--frames", "3", "--prefs", prefs.string()});
    ASSERT_EQ(f.exitCode, 0) << f.err;
    engine::SqlitePrefStore store(prefs.string());
    ASSERT_TRUE(store.Ok()) << store.Error();
    EXPECT_TRUE(store.HasKey("GameData"));
}

// --play opens on the saved game's level at once: a second after the start the level is there
// with nothing over it, where a start without it still shows its loading screen.
TEST_F(DesktopAppTest, PlayOpensStraightOnTheSavedLevel) {
    const fs::path prefs = dir / "prefs.sqlite";
    {
        engine::SqlitePrefStore store(prefs.string());
        ASSERT_TRUE(store.Ok()) << store.Error();
        ASSERT_TRUE(store.SetString(
            "GameData",
            R"({"level":10,"guide":{"intro":true,"magnet":true,"shuffle":true,"collection":true}})"));
    }
    auto picture = [&](bool play, const char* name) {
        const fs::path png = dir / name;
        std::vector<std::string> args{"--screenshot", png.string(),   "--frames",  "60",
                                      "--prefs",      prefs.string(), "--seed",    "7",
                                      "--network",    "on",           "--consent", "not-required"};
        if (play) args.push_back("--play");
        Finished f = Run(args);
        EXPECT_EQ(f.exitCode, 0) << f.err;
        return png;
    };
    const fs::path level = picture(true, "play.png");
    const fs::path again = picture(true, "play-again.png");
    const fs::path loading = picture(false, "loading.png");
    EXPECT_LE(DifferentShare(level, again, 24), 0.005) << "two starts on the level look alike";
    EXPECT_GT(DifferentShare(level, loading, 24), 0.3) << "the level, not the loading screen";
    engine::SqlitePrefStore store(prefs.string());
    ASSERT_TRUE(store.Ok()) << store.Error();
    EXPECT_NE(store.GetString("GameData").value_or("").find(R"("level":10)"), std::string::npos);
}

TEST_F(DesktopAppTest, StartUpFailuresSayWhatIsWrongAndExitWithTheirCode) {
    fs::path emptyDir = dir / "empty";
    fs::create_directories(emptyDir);
    fs::path png = dir / "shot.png";
    struct Case {
        const char* name;
        std::vector<std::string> args;
        Env env;
        int exitCode;  // kBadOption: whatever non-zero code the option parser uses
        const char* message;
    };
    constexpr int kBadOption = -1;
    // No font anywhere: no font folder of ours, an empty home and data folders, no fc-match.
    const Env noFonts{{"FRUITCUP_FONT_DIR", ""},
                      {"HOME", emptyDir.string()},
                      {"XDG_DATA_HOME", ""},
                      {"XDG_DATA_DIRS", emptyDir.string()},
                      {"PATH", emptyDir.string()}};
    const Case cases[] = {
        {"missing data", {"--data", (dir / "nowhere").string()}, {}, 2, "nowhere"},
        {"data folder without data", {"--data", emptyDir.string()}, {}, 2, "config/GameConfig.json"},
        {"fonts missing", {}, noFonts, 3, "fonts-dejavu-core"},
        {"screenshot folder missing", {"--frames", "1"}, {}, 6, "cannot write the screenshot"},
        {"frames without a screenshot", {"--frames", "5"}, {}, kBadOption, "--screenshot"},
        {"no frames", {"--frames", "0"}, {}, kBadOption, "--frames"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = c.args;
        if (std::string(c.name) != "frames without a screenshot") {
            args.push_back("--screenshot");
            args.push_back(std::string(c.name) == "screenshot folder missing"
                               ? (dir / "no" / "shot.png").string()
                               : png.string());
        }
        Finished f = Run(args, c.env);
        if (c.exitCode == kBadOption) {
            EXPECT_NE(f.exitCode, 0);
        } else {
            EXPECT_EQ(f.exitCode, c.exitCode) << f.err;
        }
        EXPECT_NE((f.err + f.out).find(c.message), std::string::npos) << f.err << f.out;
        EXPECT_FALSE(fs::exists(png));
    }
}

TEST_F(DesktopAppTest, SignalsQuitTheGameAfterSavingTheRecord) {
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(strsignal(signal));
        fs::path prefs = dir / ("prefs-" + std::to_string(signal) + ".sqlite");
        // The real frame loop, in an offscreen window.
        Started s = Start({"--prefs", prefs.string()});
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (ReadFile(s.err).find("first frame shown") == std::string::npos &&
               std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        kill(s.pid, signal);
        Finished f = Wait(s);
        EXPECT_EQ(f.exitCode, 0) << f.err;
        engine::SqlitePrefStore store(prefs.string());
        ASSERT_TRUE(store.Ok()) << store.Error();
        EXPECT_TRUE(store.HasKey("GameData"));
    }
}

// The first level of a fresh record, dealt with seed 7, 120 frames after the start transition put
// it in place (frame 405: the loading bar, then the transition's 2 s to its callback and 2 s more
// to its end), with the gameplay screen over it (level, coins, progress, the extra cup and dish
// buttons, home, replay, settings; the replay button is on, as for every level after the start):
// what a new player sees at the start. The golden picture is tests/app/golden/level1-450x800.png;
// when the board, the art or the drawing change on purpose, run this test with FRUITCUP_UPDATE_GOLDEN=1 to
// take it anew, look at it, and commit it.
TEST_F(DesktopAppTest, TheFirstLevelLooksLikeItsGoldenPicture) {
    const fs::path golden = fs::path(FRUITCUP_TESTS_DIR) / "golden" / "level1-450x800.png";
    constexpr int kTolerance = 24;           // per channel, out of 255
    constexpr double kShareAllowed = 0.005;  // of the pixels
    struct Case {
        const char* seed;
        const char* network;
        bool matches;
    };
    // Another deal must not pass: the comparison sees the board, not only the background. The
    // machine's own network is never asked, so the picture does not depend on it; offline, the
    // no-internet cover lies over the board.
    const Case cases[] = {{"7", "on", true}, {"8", "on", false}, {"7", "off", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "seed " << c.seed << ", network " << c.network);
        fs::path png = dir / "level.png";
        Finished f = Run({"--screenshot", png.string(), "--frames", "405", "--seed", c.seed, "--network",
                          c.network, "--consent", "not-required"});
        ASSERT_EQ(f.exitCode, 0) << f.err;
        if (c.matches && std::getenv("FRUITCUP_UPDATE_GOLDEN")) {
            fs::create_directories(golden.parent_path());
            fs::copy_file(png, golden, fs::copy_options::overwrite_existing);
            GTEST_SKIP() << "took the golden picture anew: " << golden;
        }
        double share = DifferentShare(png, golden, kTolerance);
        if (c.matches) {
            EXPECT_LE(share, kShareAllowed) << "the first level no longer looks like " << golden
                                            << "; if that is meant, run with FRUITCUP_UPDATE_GOLDEN=1";
        } else {
            EXPECT_GT(share, kShareAllowed);
        }
        fs::remove(png);
    }
}

TEST_F(DesktopAppTest, ASecondCopyOnTheSameSavedGameExits2AndSaysWhy) {
    fs::path prefs = dir / "prefs.sqlite";
    Started first = Start({"--prefs", prefs.string()});
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (ReadFile(first.err).find("first frame shown") == std::string::npos &&
           std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    Finished second =
        Run({"--prefs", prefs.string(), "--screenshot", (dir / "shot.png").string(), "--frames", "1"});
    EXPECT_EQ(second.exitCode, 2) << second.err;
    EXPECT_NE(second.err.find(prefs.string()), std::string::npos) << second.err;
    EXPECT_NE(second.err.find("another copy of the game has"), std::string::npos) << second.err;
    EXPECT_FALSE(fs::exists(dir / "shot.png"));
    kill(first.pid, SIGTERM);
    Finished f = Wait(first);
    EXPECT_EQ(f.exitCode, 0) << f.err;
    EXPECT_FALSE(fs::exists(prefs.string() + ".unreadable-1")) << "a busy store is never moved aside";
    engine::SqlitePrefStore store(prefs.string());
    ASSERT_TRUE(store.Ok()) << store.Error();
    EXPECT_TRUE(store.HasKey("GameData"));
}
