// The per-user data folder: where it is, that it is made open to its owner only, and the cases
// where there is none (no application name, no home, something else in its place).
#include "engine/platform/Platform.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "tests/common/LogLines.h"
#include "tests/common/ScopedEnv.h"
#include "tests/common/TempDir.h"

namespace fs = std::filesystem;
using fruitcup::test::ScopedAppName;
using fruitcup::test::ScopedEnv;
using fruitcup::test::TempDir;

namespace {

struct UserDataFolder : ::testing::Test {
    TempDir tmp;
    fruitcup::test::LogLines log;
    // Refers into log, so it has to be declared after it.
    std::vector<std::string>& logged = log.lines;

    // The mask strips the file type bits and leaves the permission bits, which must be exactly
    // read, write and search for the owner. A path that cannot be looked up gives false.
    [[nodiscard]] static bool IsOwnersOnlyFolder(const std::string& path) {
        struct stat info {};
        return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && (info.st_mode & 0777) == 0700;
    }
};

}  // namespace

TEST_F(UserDataFolder, IsNamedAfterTheAppUnderTheDataHome) {
    const std::string dataHome = tmp.File("data");  // not there yet
    ScopedEnv xdg("XDG_DATA_HOME", dataHome);
    // The data home is missing too, so this call has to create both levels. The later call with
    // the same name meets a folder that is already there.
    EXPECT_EQ(engine::UserDataFolder(), dataHome + "/fruitcup");
    EXPECT_TRUE(IsOwnersOnlyFolder(dataHome + "/fruitcup"));
    {
        ScopedAppName app("tiles");
        EXPECT_EQ(engine::UserDataFolder(), dataHome + "/tiles");
    }
    EXPECT_EQ(engine::UserDataFolder(), dataHome + "/fruitcup") << "an existing folder serves as it is";
}

TEST_F(UserDataFolder, FallsBackToTheHomeWhenTheDataHomeIsNotAnAbsolutePath) {
    for (const char* xdgValue : {"", "relative/data"}) {
        ScopedEnv xdg("XDG_DATA_HOME", xdgValue);
        // Points the home at the temporary folder, so the fallback writes there and not into the
        // real home. The second pass finds the folder made by the first.
        ScopedEnv home("HOME", tmp.path.string());
        EXPECT_EQ(engine::UserDataFolder(), tmp.File(".local/share/fruitcup")) << xdgValue;
        EXPECT_TRUE(IsOwnersOnlyFolder(tmp.File(".local/share/fruitcup")));
    }
}

TEST_F(UserDataFolder, IsNoneWithoutAnAppNameAndSaysWhy) {
    ScopedEnv xdg("XDG_DATA_HOME", tmp.File("data"));
    ScopedAppName none("");
    EXPECT_EQ(engine::UserDataFolder(), "");
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("no application name"), std::string::npos) << logged[0];
    // Checks the parent folder, so the name has to be examined before anything is created.
    EXPECT_FALSE(fs::exists(tmp.File("data"))) << "nothing is made";
}

TEST_F(UserDataFolder, IsNoneWithoutAHomeOrWithAFileInItsPlace) {
    {
        // An empty data home leads to the home, which is empty as well. Both values end with this
        // block, before the next case sets its own.
        ScopedEnv xdg("XDG_DATA_HOME", "");
        ScopedEnv home("HOME", "");
        EXPECT_EQ(engine::UserDataFolder(), "");
    }
    ScopedEnv xdg("XDG_DATA_HOME", tmp.path.string());
    { std::ofstream(tmp.File("fruitcup")) << "a file, not a folder"; }
    // The stream above was a temporary, closed at the end of its statement, so the text is on disk
    // before this call meets the file.
    EXPECT_EQ(engine::UserDataFolder(), "");
    std::ifstream kept(tmp.File("fruitcup"));
    std::string text;
    std::getline(kept, text);
    EXPECT_EQ(text, "a file, not a folder") << "the file is left alone";
}
