// Where the programs look for their designer data without --data: installed, beside their
// prefix; built, in the source tree's data/.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/common/DataFolder.h"
#include "tests/common/TempDir.h"

namespace fruitcup::test {
namespace {

namespace fs = std::filesystem;

void MakeData(const fs::path& folder) {
    fs::create_directories(folder / "config");
    std::ofstream(folder / "config" / "GameConfig.json") << "{}";
}

TEST(DataFolder, InstalledDataBesideThePrefixWinsThenTheSourceTreeThenTheInstalledPlace) {
    struct Case {
        const char* name;
        const char* program;  // relative to the scratch folder
        bool installed;       // prefix/share/fruitcup holds data
        bool source;          // the source tree's data/ holds data
        const char* expected;
    };
    const Case cases[] = {
        {"installed, source tree there too", "usr/bin/fruitcup", true, true, "usr/share/fruitcup"},
        {"installed only", "usr/bin/fruitcup", true, false, "usr/share/fruitcup"},
        {"run from a build folder", "build/app/desktop/fruitcup", false, true, "src/data"},
        {"in a bin folder, nothing found: names the installed place", "opt/bin/fruitcup", false, false,
         "opt/share/fruitcup"},
        {"elsewhere, nothing found: the source tree", "build/app/fruitcup", false, false, "src/data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path root = dir.path;
        if (c.installed) MakeData(root / "usr/share/fruitcup");
        if (c.source) MakeData(root / "src/data");
        EXPECT_EQ(fs::path(FindDataFolder((root / "src/data").string(), (root / c.program).string())),
                  root / c.expected);
    }
}

TEST(DataFolder, ThisProgramIsFoundThroughItsOwnFile) {
    // The test program lives in the build folder, so it gets the source tree's data.
    EXPECT_EQ(FindDataFolder(FRUITCUP_TEST_DATA_DIR), FRUITCUP_TEST_DATA_DIR);
}

}  // namespace
}  // namespace fruitcup::test
