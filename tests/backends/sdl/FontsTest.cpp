/*
 * Checks where fonts are looked for and how they are opened. FontFolders gives the search folders
 * in order, FindFontFile picks a file by name, and Fonts::Load opens the faces that Get then hands
 * out by style and size. The folder list depends on environment variables and on the application
 * name, so the tests change both through scoped guards that put the old values back. The tests
 * that open fonts need the DejaVu files installed on the machine.
 */
#include "engine/backends/sdl/Fonts.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/common/ScopedEnv.h"

namespace fs = std::filesystem;
using engine::FontStyle;

using fruitcup::test::ScopedAppName;
using fruitcup::test::ScopedEnv;

TEST(Fonts, FoldersComeInTheirOrderFromTheEnvironment) {
    ScopedEnv fontDir("FRUITCUP_FONT_DIR", "/fonts-of-ours");
    ScopedEnv home("XDG_DATA_HOME", "/home-data");
    // The empty entry between the two colons adds no folder: /one and /two give two paths each,
    // and nothing comes between them.
    ScopedEnv dirs("XDG_DATA_DIRS", "/one::/two");
    EXPECT_EQ(engine::FontFolders("game-data"),
              (std::vector<std::string>{
                  "/fonts-of-ours", "game-data/fonts", "/home-data/fonts/truetype/dejavu", "/home-data/fonts",
                  "/one/fonts/truetype/dejavu", "/one/fonts", "/two/fonts/truetype/dejavu", "/two/fonts"}));
}

TEST(Fonts, TheFontFolderVariableIsTheApplications) {
    ScopedEnv ours("FRUITCUP_FONT_DIR", "/fonts-of-fruitcup");
    // For tile-game the variable is TILE_GAME_FONT_DIR, in capitals with the hyphen turned into an
    // underscore. This spelling keeps the hyphen and must not be read.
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
    EXPECT_EQ(fonts.Get(FontStyle::Regular, 12), small);
    EXPECT_NE(fonts.Get(FontStyle::Bold, 12), small);
    EXPECT_EQ(fonts.Get(FontStyle::Regular, 0), nullptr);
}

TEST(Fonts, OurFontFolderComesFirstAndABrokenFontIsReported) {
    fs::path dir = fs::temp_directory_path() / ("fonts-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // Looked up before the variable points at the new folder, since afterwards the search would
    // find the copy itself.
    std::string system = engine::FindFontFile("DejaVuSans.ttf", "");
    ASSERT_FALSE(system.empty());
    // A real font serves as the regular face, so the failure below comes from the bold file alone.
    fs::copy_file(system, dir / "DejaVuSans.ttf");
    ScopedEnv fontDir("FRUITCUP_FONT_DIR", dir.string());
    EXPECT_EQ(engine::FindFontFile("DejaVuSans.ttf", ""), (dir / "DejaVuSans.ttf").string());

    // A bold file that is not a font at all.
    { std::ofstream(dir / "DejaVuSans-Bold.ttf") << "not a font"; }
    engine::Fonts fonts;
    std::string error;
    EXPECT_FALSE(fonts.Load("", error));
    EXPECT_NE(error.find("DejaVuSans-Bold.ttf"), std::string::npos) << error;
    EXPECT_NE(error.find("cannot be opened"), std::string::npos) << error;
    fs::remove_all(dir);
}
