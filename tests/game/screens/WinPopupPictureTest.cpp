// The win popup at the end of its reveal looks like its golden picture: the game brought there by
// the lines of scripts/screens.d/win.txt in the built driver, drawn with `screenshot`. The golden
// picture is tests/game/screens/golden/win-720x1280.png; when the popup, its art or the drawing
// change on purpose, run this test with FRUITCUP_UPDATE_GOLDEN=1 to take it anew, look at it, and
// commit it.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/app/DriverProcess.h"
#include "tests/common/TempDir.h"
#include "tests/engine/backends/sdl/PngDifference.h"

namespace fruitcup::test {
namespace {

namespace fs = std::filesystem;

// The driver lines of a picture file, without blank lines and comments.
std::vector<std::string> PictureLines(const fs::path& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        if (line.find_first_not_of(" \t\r") == std::string::npos ||
            line[line.find_first_not_of(" \t")] == '#')
            continue;
        lines.push_back(line);
    }
    return lines;
}

TEST(WinPopupPicture, AtTheEndOfItsRevealItLooksLikeItsGoldenPicture) {
    const fs::path golden = fs::path(FRUITCUP_TESTS_DIR) / "golden" / "win-720x1280.png";
    const std::vector<std::string> lines =
        PictureLines(fs::path(FRUITCUP_SOURCE_DIR) / "scripts/screens.d/win.txt");
    ASSERT_FALSE(lines.empty());
    ASSERT_EQ(lines.back(), "run 7");  // the reveal's end
    constexpr int kTolerance = 24;
    constexpr double kShareAllowed = 0.005;
    struct Case {
        const char* last;  // the picture file's last line, or another
        bool matches;
    };
    // Halfway through the reveal (no Continue, no Home yet) must not pass.
    const Case cases[] = {{"run 7", true}, {"run 3.5", false}};
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.last);
        DriverProcess driver(
            {"--seed", "7", "--now", "1700000000", "--tz-offset", "0", "--consent", "not-required"}, "");
        for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
            auto answer = driver.Send(lines[i]);
            ASSERT_TRUE(answer && answer->rfind("{\"ok\":true", 0) == 0)
                << lines[i] << " -> " << answer.value_or("");
        }
        ASSERT_TRUE(driver.Send(c.last));
        const fs::path png = dir.path / "win.png";
        auto shot = driver.Send("screenshot " + png.string());
        ASSERT_TRUE(shot && shot->rfind("{\"ok\":true", 0) == 0) << shot.value_or("");
        if (c.matches && std::getenv("FRUITCUP_UPDATE_GOLDEN")) {
            fs::create_directories(golden.parent_path());
            fs::copy_file(png, golden, fs::copy_options::overwrite_existing);
            GTEST_SKIP() << "took the golden picture anew: " << golden;
        }
        const double share = DifferentShare(png, golden, kTolerance);
        if (c.matches)
            EXPECT_LE(share, kShareAllowed) << "the win popup no longer looks like " << golden
                                            << "; if that is meant, run with FRUITCUP_UPDATE_GOLDEN=1";
        else
            EXPECT_GT(share, kShareAllowed);
    }
}

}  // namespace
}  // namespace fruitcup::test
