// The driver's `screenshot` command, through the built program: the picture of the scene as it
// stands, written where asked, and clear failures that leave the driver running.
#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/common/TempDir.h"
#include "engine/data/Record.h"

using engine::Json;
namespace fs = std::filesystem;

using fruitcup::test::TempDir;

namespace {


// The driver program with its standard input and output on pipes. No video driver is named in
// its environment: the command has to choose the offscreen one itself.
class Driver {
public:
    Driver() {
        int in[2], out[2];
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            unsetenv("SDL_VIDEODRIVER");
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            const char* argv[] = {FRUITCUP_DRIVER_EXE, "--now", "1700000000", "--tz-offset", "0", "--seed", "7", nullptr};
            execv(FRUITCUP_DRIVER_EXE, const_cast<char**>(argv));
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        toChild_ = in[1];
        fromChild_ = out[0];
    }
    ~Driver() {
        if (toChild_ >= 0) close(toChild_);
        if (fromChild_ >= 0) close(fromChild_);
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    /// Sends one line and parses the one answer (a null JSON when there was none).
    Json Send(const std::string& line) {
        std::string data = line + "\n";
        if (write(toChild_, data.data(), data.size()) != static_cast<ssize_t>(data.size())) return nullptr;
        for (;;) {
            if (auto nl = buffer_.find('\n'); nl != std::string::npos) {
                std::string answer = buffer_.substr(0, nl);
                buffer_.erase(0, nl + 1);
                Json j = Json::parse(answer, nullptr, false);
                return j.is_discarded() ? Json(nullptr) : j;
            }
            pollfd p{fromChild_, POLLIN, 0};
            if (poll(&p, 1, 30000) <= 0) return nullptr;
            char chunk[4096];
            ssize_t n = read(fromChild_, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return nullptr;
            buffer_.append(chunk, static_cast<std::size_t>(n));
        }
    }

private:
    pid_t pid_ = -1;
    int toChild_ = -1, fromChild_ = -1;
    std::string buffer_;
};

// The width and height a PNG file's header gives, or none when it is not a PNG.
std::optional<std::pair<std::uint32_t, std::uint32_t>> PngSize(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    unsigned char head[24] = {};
    if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return std::nullopt;
    const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!std::equal(signature, signature + 8, head) || std::string(head + 12, head + 16) != "IHDR") return std::nullopt;
    auto be = [&](int at) {
        return (std::uint32_t{head[at]} << 24) | (std::uint32_t{head[at + 1]} << 16) | (std::uint32_t{head[at + 2]} << 8) |
               std::uint32_t{head[at + 3]};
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
        auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const char*>(rgba->pixels) + y * rgba->pitch);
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
