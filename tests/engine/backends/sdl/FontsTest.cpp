/*
 * Checks which folders are searched for fonts and in what order, then that the fonts found there
 * load and open at a requested size. FontFolders gives the candidate folders, FindFontFile picks a
 * file from such folders, and Load must succeed before Get hands out TTF_Font pointers by family,
 * style, size and outline. The tests steer the search through environment variables and the
 * application name. Several need the DejaVu and Quicksand files installed on the machine.
 */
#include "engine/backends/sdl/Fonts.h"

#include <SDL_ttf.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "tests/common/LogLines.h"
#include "tests/common/ScopedEnv.h"

namespace fs = std::filesystem;
using engine::FontStyle;

using fruitcup::test::ScopedAppName;
using fruitcup::test::ScopedEnv;

// The application's own variable comes first, then the game data, then each data folder with its
// dejavu, quicksand and plain fonts folders in that order. The empty entry in the middle of
// "/one::/two" adds no folder, so the two entries give six paths.
TEST(Fonts, FoldersComeInTheirOrderFromTheEnvironment) {
    ScopedEnv fontDir("FRUITCUP_FONT_DIR", "/fonts-of-ours");
    ScopedEnv home("XDG_DATA_HOME", "/home-data");
    ScopedEnv dirs("XDG_DATA_DIRS", "/one::/two");
    EXPECT_EQ(engine::FontFolders("game-data"),
              (std::vector<std::string>{
                  "/fonts-of-ours", "game-data/fonts", "/home-data/fonts/truetype/dejavu",
                  "/home-data/fonts/truetype/quicksand", "/home-data/fonts", "/one/fonts/truetype/dejavu",
                  "/one/fonts/truetype/quicksand", "/one/fonts", "/two/fonts/truetype/dejavu",
                  "/two/fonts/truetype/quicksand", "/two/fonts"}));
}

TEST(Fonts, TheFontFolderVariableIsTheApplications) {
    ScopedEnv ours("FRUITCUP_FONT_DIR", "/fonts-of-fruitcup");
    // A decoy: the variable name is built from the application name in capitals with the hyphen
    // turned into an underscore, so tile-game reads TILE_GAME_FONT_DIR and this value must not
    // turn up.
    ScopedEnv theirs("TILE-GAME_FONT_DIR", "/not-a-variable-name");
    ScopedEnv other("TILE_GAME_FONT_DIR", "/fonts-of-tile-game");
    EXPECT_EQ(engine::FontFolders("").front(), "/fonts-of-fruitcup") << "the test programs run as the game";
    {
        ScopedAppName app("tile-game");
        EXPECT_EQ(engine::FontFolders("").front(), "/fonts-of-tile-game");
    }
    {
        ScopedAppName none("");
        const auto folders = engine::FontFolders("game-data");
        EXPECT_EQ(folders.front(), "game-data/fonts") << "no name, no variable of another app";
    }
}

TEST(Fonts, TheDejaVuFontsOfTheSystemOpenAtAnySize) {
    engine::Fonts fonts;
    std::string error;
    ASSERT_TRUE(fonts.Load("", error)) << error;
    EXPECT_EQ(fs::path(fonts.File(FontStyle::Regular)).filename(), "DejaVuSans.ttf");
    EXPECT_EQ(fs::path(fonts.File(FontStyle::Bold)).filename(), "DejaVuSans-Bold.ttf");
    auto* small = fonts.Get(FontStyle::Regular, 12);
    ASSERT_NE(small, nullptr);
    // Asking again for the same style and size returns the same pointer, so callers may compare
    // pointers to tell whether they got the same font.
    EXPECT_EQ(fonts.Get(FontStyle::Regular, 12), small);
    EXPECT_NE(fonts.Get(FontStyle::Bold, 12), small);
    // Size 0 is answered with null instead of a font.
    EXPECT_EQ(fonts.Get(FontStyle::Regular, 0), nullptr);
}

TEST(Fonts, OurFontFolderComesFirstAndABrokenFontIsReported) {
    // The process id in the name keeps test programs running side by side out of each other's
    // folder.
    fs::path dir = fs::temp_directory_path() / ("fonts-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string system = engine::FindFontFile("DejaVuSans.ttf", "");
    ASSERT_FALSE(system.empty());
    fs::copy_file(system, dir / "DejaVuSans.ttf");
    ScopedEnv fontDir("FRUITCUP_FONT_DIR", dir.string());
    EXPECT_EQ(engine::FindFontFile("DejaVuSans.ttf", ""), (dir / "DejaVuSans.ttf").string());

    // A bold file that is not a font at all.
    { std::ofstream(dir / "DejaVuSans-Bold.ttf") << "not a font"; }
    engine::Fonts fonts;
    std::string error;
    // The regular file here is a good copy, yet loading fails as a whole: a broken file in the
    // first folder is an error, not a reason to go on to the system's bold file.
    EXPECT_FALSE(fonts.Load("", error));
    EXPECT_NE(error.find("DejaVuSans-Bold.ttf"), std::string::npos) << error;
    EXPECT_NE(error.find("cannot be opened"), std::string::npos) << error;
    fs::remove_all(dir);
}

TEST(Fonts, TheDisplayFaceOfTheSystemOpensInBothStylesAndWithAnOutline) {
    engine::Fonts fonts;
    std::string error;
    ASSERT_TRUE(fonts.Load("", error)) << error;
    using engine::FontFamily;
    EXPECT_EQ(fs::path(fonts.File(FontFamily::Display, FontStyle::Regular)).filename(),
              "Quicksand-Regular.ttf");
    EXPECT_EQ(fs::path(fonts.File(FontFamily::Display, FontStyle::Bold)).filename(), "Quicksand-Bold.ttf");
    EXPECT_TRUE(fonts.Has(FontFamily::Display, FontStyle::Bold));
    TTF_Font* display = fonts.Get(FontFamily::Display, FontStyle::Bold, 20);
    ASSERT_NE(display, nullptr);
    EXPECT_NE(display, fonts.Get(FontStyle::Bold, 20));
    // SDL_ttf keeps the outline as a setting of the TTF_Font itself, so outlined and plain text
    // need separate fonts. Sharing one would make the plain text outlined too.
    TTF_Font* outlined = fonts.Get(FontFamily::Display, FontStyle::Bold, 20, 3);
    ASSERT_NE(outlined, nullptr);
    EXPECT_NE(outlined, display);
    EXPECT_EQ(TTF_GetFontOutline(outlined), 3);
    EXPECT_EQ(TTF_GetFontOutline(display), 0);
    EXPECT_EQ(fonts.Get(FontFamily::Display, FontStyle::Bold, 20, 3), outlined);
    EXPECT_EQ(fonts.Get(FontFamily::Display, FontStyle::Bold, 20, -1), nullptr);
}

// Only DejaVu can be found: the display texts are drawn in it, which is said once in the log as a
// warning, not an error, and loading still succeeds.
TEST(Fonts, AMissingDisplayFaceFallsBackToDejaVuWithALogLine) {
    fs::path dir = fs::temp_directory_path() / ("fonts-dejavu-only-" + std::to_string(::getpid()));
    fs::path empty = dir / "empty";
    fs::create_directories(empty);
    for (const char* name : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}) {
        // The system's files have to be found before the variables below hide the system's
        // folders.
        std::string system = engine::FindFontFile(name, "");
        ASSERT_FALSE(system.empty()) << name;
        fs::copy_file(system, dir / name);
    }
    ScopedEnv fontDir("FRUITCUP_FONT_DIR", dir.string());
    // HOME is moved as well, so that no fonts under the real home folder can be found.
    ScopedEnv home("HOME", empty.string());
    ScopedEnv dataHome("XDG_DATA_HOME", "");
    ScopedEnv dataDirs("XDG_DATA_DIRS", empty.string());
    ScopedEnv path("PATH", empty.string());  // no fc-match either
    fruitcup::test::LogLines log;
    engine::Fonts fonts;
    std::string error;
    bool loaded = fonts.Load("", error);
    log.Stop();
    // Removed before the assertions, because a failing ASSERT leaves the test at once and would
    // leave the folder behind.
    fs::remove_all(dir);

    ASSERT_TRUE(loaded) << error;
    using engine::FontFamily;
    EXPECT_FALSE(fonts.Has(FontFamily::Display, FontStyle::Regular));
    EXPECT_FALSE(fonts.Has(FontFamily::Display, FontStyle::Bold));
    // The fallback hands out the very font that the sans family uses, not a second copy of it, and
    // with an outline it does the same.
    EXPECT_EQ(fonts.Get(FontFamily::Display, FontStyle::Regular, 20), fonts.Get(FontStyle::Regular, 20));
    EXPECT_EQ(fonts.Get(FontFamily::Display, FontStyle::Bold, 20, 2),
              fonts.Get(FontFamily::Sans, FontStyle::Bold, 20, 2));
    ASSERT_EQ(log.lines.size(), 2u);  // one a style
    for (size_t i = 0; i < log.lines.size(); ++i) {
        const std::string& line = log.lines[i];
        EXPECT_EQ(log.levels[i], engine::LogLevel::Warning) << line;
        EXPECT_NE(line.find("fonts-quicksand"), std::string::npos) << line;
        EXPECT_NE(line.find("DejaVuSans"), std::string::npos) << line;
    }
    EXPECT_NE(log.lines[0].find("Quicksand-Regular.ttf"), std::string::npos) << log.lines[0];
}
