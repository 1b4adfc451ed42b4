#include "engine/backends/sdl/Letterbox.h"

#include <gtest/gtest.h>

using engine::Letterbox;
using engine::Vec2;

namespace {

struct FitCase {
    int windowWidth, windowHeight;
    int x, y, width, height;
};

}  // namespace

TEST(Letterbox, FitsTheLargestCentredPictureOfTheLogicalAspect) {
    const FitCase cases[] = {
        {450, 800, 0, 0, 450, 800},       // the default window: no bars
        {720, 1280, 0, 0, 720, 1280},     // one window pixel per logical pixel
        {900, 800, 225, 0, 450, 800},     // too wide: bars left and right
        {450, 1000, 0, 100, 450, 800},    // too tall: bars above and below
        {1000, 1000, 218, 0, 563, 1000},  // odd bar split: the picture keeps the rounded width
        {451, 801, 0, 0, 451, 801},       // a pixel off the aspect is no bar at all
        {1440, 2560, 0, 0, 1440, 2560},   // high-density output
    };
    for (const auto& c : cases) {
        Letterbox box = Letterbox::Fit(c.windowWidth, c.windowHeight, 720, 1280);
        SCOPED_TRACE(testing::Message() << c.windowWidth << "x" << c.windowHeight);
        EXPECT_EQ(box.x, c.x);
        EXPECT_EQ(box.y, c.y);
        EXPECT_EQ(box.width, c.width);
        EXPECT_EQ(box.height, c.height);
        EXPECT_LE(box.x + box.width, c.windowWidth);
        EXPECT_LE(box.y + box.height, c.windowHeight);
    }
}

TEST(Letterbox, EmptyWindowGivesAnEmptyPictureThatMapsNothing) {
    Letterbox box = Letterbox::Fit(0, 0, 720, 1280);
    EXPECT_EQ(box.width, 0);
    EXPECT_EQ(box.height, 0);
    EXPECT_FALSE(box.Contains(0, 0));
    EXPECT_EQ(box.WindowToScreen(10, 10), Vec2(0, 0));
}

TEST(Letterbox, WindowPixelsMapToScreenPixelsFromTheBottomLeft) {
    struct MapCase {
        float wx, wy;
        Vec2 screen;
        bool onPicture;
    };
    // A 900 × 800 window: the picture is 450 × 800 at x 225, 0.625 window pixels per logical one.
    Letterbox box = Letterbox::Fit(900, 800, 720, 1280);
    const MapCase cases[] = {
        {225, 0, {0, 1280}, true},     // top-left corner of the picture
        {675, 800, {720, 0}, false},   // bottom-right edge (one past the last pixel)
        {450, 400, {360, 640}, true},  // centre
        {225 + 45, 800 - 80, {72, 128}, true},
        {100, 400, {-200, 640}, false},  // on the left bar
        {800, 400, {920, 640}, false},   // on the right bar
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.wx << "," << c.wy);
        Vec2 s = box.WindowToScreen(c.wx, c.wy);
        EXPECT_NEAR(s.x, c.screen.x, 1e-3);
        EXPECT_NEAR(s.y, c.screen.y, 1e-3);
        EXPECT_EQ(box.Contains(c.wx, c.wy), c.onPicture);
    }
    EXPECT_EQ(box.ClampToScreen({-200, 640}), Vec2(0, 640));
    EXPECT_EQ(box.ClampToScreen({920, 1500}), Vec2(720, 1280));
    EXPECT_EQ(box.ClampToScreen({100, -3}), Vec2(100, 0));
}
