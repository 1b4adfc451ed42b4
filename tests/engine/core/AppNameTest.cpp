// The application name: which names are taken, the environment variables named after it, and
// the developer log's heading.
#include "engine/core/AppName.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "tests/common/ScopedEnv.h"

using fruitcup::test::ScopedAppName;

// Holds as long as tests that change the name put it back afterwards.
TEST(AppName, TheTestProgramsRunAsTheGame) {
    EXPECT_EQ(engine::AppName(), "fruitcup");
    EXPECT_EQ(engine::AppEnvironmentVariable("FONT_DIR"), "FRUITCUP_FONT_DIR");
}

TEST(AppName, OnlyANameThatCanNameAFolderIsTaken) {
    // The loop sets the shared name directly and leaves it at "before", so the guard is made
    // first.
    ScopedAppName keep("fruitcup");
    struct Case {
        std::string name;
        bool taken;
    };
    // The cases mark the edges: 64 characters pass and 65 do not; a digit may come first, but '-',
    // '_' and '.' may not; spaces, slashes, line ends and bytes outside ASCII are refused.
    const Case cases[] = {
        {"tiles", true},      {"Tile-Game_2", true},
        {"7seas", true},      {std::string(64, 'a'), true},
        {"", false},          {std::string(65, 'a'), false},
        {"-tiles", false},    {"_tiles", false},
        {".tiles", false},    {"..", false},
        {"tile game", false}, {"tiles/../x", false},
        {"tiles\n", false},   {"t\xc3\xa9", false},
    };
    for (const Case& c : cases) {
        // Starts each case from a known name, so a refusal can be seen to leave it alone.
        ASSERT_TRUE(engine::SetAppName("before"));
        EXPECT_EQ(engine::SetAppName(c.name), c.taken) << c.name;
        EXPECT_EQ(engine::AppName(), c.taken ? c.name : "before") << "a refused name changes nothing";
    }
}

TEST(AppName, EnvironmentVariablesAreTheNameInCapitals) {
    struct Case {
        const char* name;
        const char* variable;
    };
    // Letters become capitals and '-' becomes '_', then '_' and the suffix follow. Without a name
    // the result is empty, not "_FONT_DIR".
    const Case cases[] = {
        {"tiles", "TILES_FONT_DIR"},
        {"tile-game", "TILE_GAME_FONT_DIR"},
        {"Tile_2", "TILE_2_FONT_DIR"},
        {"", ""},
    };
    for (const Case& c : cases) {
        ScopedAppName app(c.name);
        EXPECT_EQ(engine::AppEnvironmentVariable("FONT_DIR"), c.variable) << c.name;
    }
}

TEST(AppName, HeadsTheLinesOfTheDeveloperLog) {
    struct Case {
        const char* name;
        engine::LogLevel level;
        const char* line;
    };
    // With no name the heading is the level alone, without a space before it. Log adds the line
    // end itself.
    const Case cases[] = {
        {"fruitcup", engine::LogLevel::Warning, "[fruitcup warning] the pump is dry\n"},
        {"tiles", engine::LogLevel::Error, "[tiles error] the pump is dry\n"},
        {"tiles", engine::LogLevel::Info, "[tiles info] the pump is dry\n"},
        {"", engine::LogLevel::Warning, "[warning] the pump is dry\n"},
    };
    for (const Case& c : cases) {
        ScopedAppName app(c.name);
        // Only one capture of stderr can be open at a time, so each round reads its own back
        // before the next begins.
        testing::internal::CaptureStderr();
        engine::Log(c.level, "the pump is dry");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line);
    }
}
