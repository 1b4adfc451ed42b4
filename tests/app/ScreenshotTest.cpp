// The driver's `screenshot` command, through the built program: the picture of the scene as it
// stands, written where asked, and clear failures that leave the driver running.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/data/Record.h"
#include "tests/app/DriverProcess.h"
#include "tests/common/TempDir.h"

using engine::Json;
namespace fs = std::filesystem;

using fruitcup::test::TempDir;

namespace {

// The driver program. No video driver is named in its environment: the command has to choose
// the offscreen one itself.
class Driver {
  public:
    Driver() = default;
    /// A driver started with these options added, like {"--screen", "720x1600"}.
    explicit Driver(const std::vector<std::string>& more) : process_(Args(more), "", Unset()) {}

    /// Sends one line and parses the one answer (a null JSON when there was none).
    Json Send(const std::string& line) {
        std::optional<std::string> answer = process_.Send(line);
        if (!answer) return nullptr;
        Json j = Json::parse(*answer, nullptr, false);
        return j.is_discarded() ? Json(nullptr) : j;
    }

  private:
    static std::vector<std::string> Args(const std::vector<std::string>& more = {}) {
        std::vector<std::string> args{"--now", "1700000000", "--tz-offset", "0", "--seed", "7"};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }
    static std::vector<std::string> Unset() { return {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"}; }
    DriverProcess process_{Args(), "", Unset()};
};

// The width and height a PNG file's header gives, or none when it is not a PNG.
std::optional<std::pair<std::uint32_t, std::uint32_t>> PngSize(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    unsigned char head[24] = {};
    if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return std::nullopt;
    const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!std::equal(signature, signature + 8, head) || std::string(head + 12, head + 16) != "IHDR")
        return std::nullopt;
    auto be = [&](int at) {
        return (std::uint32_t{head[at]} << 24) | (std::uint32_t{head[at + 1]} << 16) |
               (std::uint32_t{head[at + 2]} << 8) | std::uint32_t{head[at + 3]};
    };
    return std::make_pair(be(16), be(20));
}

// Different colours in the picture (a blank or one-colour picture has one).
std::size_t Colours(const fs::path& file) {
    SDL_Surface* loaded = IMG_Load(file.c_str());
    if (!loaded) return 0;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return 0;
    std::set<std::uint32_t> seen;
    for (int y = 0; y < rgba->h; y += 4) {
        auto* row =
            reinterpret_cast<const std::uint32_t*>(static_cast<const char*>(rgba->pixels) + y * rgba->pitch);
        for (int x = 0; x < rgba->w; x += 4) seen.insert(row[x]);
    }
    SDL_FreeSurface(rgba);
    return seen.size();
}

void ExpectError(const Json& a, const std::string& what) {
    ASSERT_TRUE(a.is_object()) << what << ": no answer";
    EXPECT_EQ(a.value("ok", true), false) << what << ": " << a.dump();
    EXPECT_FALSE(a.value("error", std::string()).empty()) << what << ": " << a.dump();
}

std::vector<fs::path> Files(const fs::path& folder) {
    std::vector<fs::path> files;
    for (auto& entry : fs::recursive_directory_iterator(folder)) files.push_back(entry.path());
    return files;
}

TEST(DriverScreenshot, WritesTheLoadedLevelAtTheScreenSize) {
    TempDir dir;
    Driver driver;
    ASSERT_EQ(driver.Send("load").value("ok", false), true);
    const fs::path file = dir.path / "a.png";
    Json a = driver.Send("screenshot " + file.string());
    ASSERT_TRUE(a.is_object());
    ASSERT_EQ(a.value("ok", false), true) << a.dump();
    EXPECT_EQ(a.value("file", std::string()), file.string());
    EXPECT_EQ(a.value("width", 0), 720);
    EXPECT_EQ(a.value("height", 0), 1280);
    auto size = PngSize(file);
    ASSERT_TRUE(size.has_value()) << file << " is not a PNG";
    EXPECT_EQ(size->first, 720u);
    EXPECT_EQ(size->second, 1280u);
    // The board, its fruits and the UI, not an empty picture.
    EXPECT_GT(Colours(file), 50u);
    // Nothing else is left beside it (no half-written copy).
    EXPECT_EQ(Files(dir.path), std::vector<fs::path>{file});
}

TEST(DriverScreenshot, IsTakenAtTheScreenSizeOfTheScreenOption) {
    TempDir dir;
    Driver driver({"--screen", "720x1600"});
    ASSERT_EQ(driver.Send("load").value("ok", false), true);
    const fs::path file = dir.path / "tall.png";
    Json a = driver.Send("screenshot " + file.string());
    ASSERT_EQ(a.value("ok", false), true) << a.dump();
    EXPECT_EQ(a.value("width", 0), 720);
    EXPECT_EQ(a.value("height", 0), 1600);
    auto size = PngSize(file);
    ASSERT_TRUE(size.has_value()) << file << " is not a PNG";
    EXPECT_EQ(*size, std::make_pair(720u, 1600u));
    EXPECT_GT(Colours(file), 50u);
}

TEST(DriverScreenshot, TakesThePathAsWritten) {
    TempDir dir;
    Driver driver;
    ASSERT_EQ(driver.Send("load").value("ok", false), true);
    // Spaces stay and nothing is expanded: the file is made under exactly this name.
    const fs::path file = dir.path / "my $HOME shot*.png";
    Json a = driver.Send("screenshot " + file.string());
    ASSERT_EQ(a.value("ok", false), true) << a.dump();
    EXPECT_TRUE(fs::exists(file));
    EXPECT_EQ(Files(dir.path), std::vector<fs::path>{file});
    // A second picture over the first replaces it.
    ASSERT_EQ(driver.Send("step 30").value("ok", false), true);
    EXPECT_EQ(driver.Send("screenshot " + file.string()).value("ok", false), true);
    EXPECT_EQ(Files(dir.path), std::vector<fs::path>{file});
}

TEST(DriverScreenshot, RefusesBadPathsAndKeepsRunning) {
    TempDir dir;
    Driver driver;
    ASSERT_EQ(driver.Send("load").value("ok", false), true);
    ExpectError(driver.Send("screenshot"), "no path");
    ExpectError(driver.Send("screenshot    "), "only spaces");
    ExpectError(driver.Send("screenshot " + (dir.path / "missing" / "a.png").string()), "a missing folder");
    ExpectError(driver.Send("screenshot " + dir.path.string()), "a folder");
    EXPECT_TRUE(Files(dir.path).empty()) << "a failed picture left a file behind";
    // The driver goes on, and a good path still works.
    EXPECT_EQ(driver.Send("step 1").value("ok", false), true);
    EXPECT_EQ(driver.Send("screenshot " + (dir.path / "b.png").string()).value("ok", false), true);
    EXPECT_TRUE(fs::exists(dir.path / "b.png"));
}

}  // namespace
