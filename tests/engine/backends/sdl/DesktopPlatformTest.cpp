/*
 * Checks that opening an address starts a separate program with the address as its single
 * argument. A small shell script plays that program and records its arguments in a file, which the
 * tests wait for and compare. The launcher is tried directly, then through Platform, which filters
 * addresses by scheme, and last with programs that cannot start.
 */
#include "engine/backends/sdl/DesktopPlatform.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/platform/Platform.h"

namespace fs = std::filesystem;

namespace {

// A stand-in for the system's opener: writes how many arguments it got and each of them, one
// per line, then renames its output into place so the test never reads half of it.
struct FakeOpener {
    fs::path dir;
    fs::path program;
    fs::path output;

    // The process id keeps test processes running at once apart. Within one process the path
    // repeats, so only one opener may live at a time.
    FakeOpener() {
        dir = fs::temp_directory_path() / ("url-opener-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        program = dir / "fake-opener";
        output = dir / "argv.txt";
        // The temporary stream closes at the end of this statement, so the script is complete
        // before it is run.
        std::ofstream(program)
            << "#!/bin/sh\n"
               "out=\"$(dirname \"$0\")/argv.txt\"\n"
               "{ echo \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > \"$out.tmp\"\n"
               "mv \"$out.tmp\" \"$out\"\n";
        fs::permissions(program, fs::perms::owner_all);
    }
    ~FakeOpener() { fs::remove_all(dir); }

    // Polls for up to about five seconds. If no file appears the result is empty, so the caller's
    // comparison fails instead of hanging.
    [[nodiscard]] std::string WaitForOutput() const {
        for (int i = 0; i < 500 && !fs::exists(output); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(output);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

}  // namespace

TEST(UrlOpener, HandsTheAddressOverAsOneArgumentWithNoShellInBetween) {
    const std::string urls[] = {
        "https://example.org/privacy",
        "https://example.org/a b?x=1&y=2",
        "https://example.org/;touch${IFS}hacked;'\"`id`$(id)",
    };
    for (const auto& url : urls) {
        SCOPED_TRACE(url);
        // A new opener per address, so the previous output cannot end the wait early.
        FakeOpener opener;
        ASSERT_TRUE(engine::LaunchUrlOpener(opener.program.string(), url));
        // An address split at its space would give a count of 2 here.
        EXPECT_EQ(opener.WaitForOutput(), "1\n" + url + "\n");
        EXPECT_FALSE(fs::exists(opener.dir / "hacked"));
        EXPECT_FALSE(fs::exists("hacked"));
    }
}

TEST(UrlOpener, PlatformUsesTheOpenerOnlyForWebAddresses) {
    FakeOpener opener;
    engine::Platform platform;
    platform.urlOpener = engine::MakeUrlOpener(opener.program.string());
    EXPECT_FALSE(platform.OpenUrl("javascript:alert(1)"));
    EXPECT_FALSE(platform.OpenUrl("ftp://example.org/file"));
    // Must come before the https call, which creates this file.
    EXPECT_FALSE(fs::exists(opener.output));
    EXPECT_TRUE(platform.OpenUrl("https://example.org/privacy"));
    EXPECT_EQ(opener.WaitForOutput(), "1\nhttps://example.org/privacy\n");
}

TEST(UrlOpener, AMissingProgramIsAFailureNotACrash) {
    EXPECT_FALSE(engine::LaunchUrlOpener("fruitcup-no-such-opener", "https://example.org/"));
    FakeOpener opener;
    // The file still exists but has no execute permission, a different failure from a missing
    // program.
    fs::permissions(opener.program, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_FALSE(engine::LaunchUrlOpener(opener.program.string(), "https://example.org/"));
}
