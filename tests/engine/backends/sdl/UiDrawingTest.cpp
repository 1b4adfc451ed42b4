// What the SDL backend draws of the UI: images (plain, with sprites, filled, turned), raw
// images with repeating UV rectangles, texts (the display face, its fallback, outlines),
// clipping, masks and cut-outs, and the order between the world and the canvases.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine/backends/sdl/Fonts.h"
#include "engine/backends/sdl/SceneDrawer.h"
#include "engine/backends/sdl/SdlBackend.h"
#include "engine/backends/sdl/UiDrawer.h"
#include "engine/core/Object.h"
#include "engine/data/Template.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "tests/common/AllocationCounter.h"
#include "tests/common/ResourceRoot.h"
#include "tests/engine/backends/sdl/OffscreenOptions.h"
#include "tests/engine/backends/sdl/PictureChecks.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

constexpr Rgb kGreen{0, 255, 0};

// An image that shows only outside its mask, as a dimming layer with a hole does.
struct CutoutImage : CloneableComponent<CutoutImage, Image> {
    [[nodiscard]] Material GetMaterialForRendering() const override {
        Material m = Image::GetMaterialForRendering();
        m.SetInt(Material::kStencilComp, static_cast<int>(StencilCompare::NotEqual));
        return m;
    }
};

// A 450 × 800 window over the 720 × 1280 screen: 0.625 window pixels per screen pixel. The
// overlay canvas counts in screen pixels, so its centre (360, 640) is window pixel (225, 400)
// and a 160 × 160 rectangle there is 100 window pixels across.
struct UiDrawingTest : ::testing::Test {
    Engine engine;
    engine::Fonts fonts;
    std::unique_ptr<SdlBackend> backend;
    Object* canvas = nullptr;
    fs::path data;
    fruitcup::test::ResourceRoot root;

    void SetUp() override {
        data = fs::temp_directory_path() / ("sdl-ui-" + std::to_string(::getpid()));
        fs::create_directories(data / "sprites");
        std::ofstream(data / "sprites/Halves.svg")
            << R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 100 100">)"
            << R"(<rect x="0" y="0" width="50" height="100" fill="#ff0000"/>)"
            << R"(<rect x="50" y="0" width="50" height="100" fill="#0000ff"/></svg>)";
        root.Set(data.string());
        SpriteLibrary::Clear();
        ASSERT_TRUE(SpriteLibrary::Add({"Halves", "sprites/Halves.svg", 100, 100, 100, {0.5f, 0.5f}}));

        Object* cam = engine.scene.CreateObject("Main Camera");
        cam->GetTransform().SetLocalPosition({0, 0, -10});
        auto* camera = cam->AddComponent<Camera>();
        camera->SetOrthographicSize(5);
        camera->SetBackgroundColor({51 / 255.0f, 102 / 255.0f, 153 / 255.0f, 1});

        canvas = engine.scene.CreateObject("Canvas");
        canvas->AddComponent<Canvas>();

        std::string error;
        ASSERT_TRUE(fonts.Load("", error)) << error;
        backend = std::make_unique<SdlBackend>(engine, test::OffscreenOptions());
        ASSERT_TRUE(backend->Ok()) << backend->Error();
        backend->SetFonts(&fonts);
    }
    void TearDown() override {
        backend.reset();
        SpriteLibrary::Clear();
        fs::remove_all(data);
    }
    // A UI object under `parent` (the canvas by default), `size` screen pixels, centred at the
    // canvas centre plus `offset`.
    Object* Ui(const char* name, Vec2 size, Vec2 offset = {}, Object* parent = nullptr) {
        Object* o = engine.scene.CreateObject(name, parent ? parent : canvas);
        auto* rt = o->AddComponent<RectTransform>();
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(offset);
        return o;
    }
    Image* AddImage(Object* o, Color color, const char* sprite = "") {
        auto* image = o->AddComponent<Image>();
        image->SetColor(color);
        if (*sprite) {
            EXPECT_TRUE(image->SetSprite(sprite));
        }
        return image;
    }
    Rgb At(int x, int y) {
        backend->Draw();
        return PixelAt(backend->Renderer(), x, y);
    }
    // How many pixels of the window rectangle are near `color` (after one drawing).
    int Count(SDL_Rect area, Rgb color, int tolerance = 60) {
        backend->Draw();
        std::vector<Uint8> px(static_cast<std::size_t>(area.w * area.h * 4));
        EXPECT_EQ(
            SDL_RenderReadPixels(backend->Renderer(), &area, SDL_PIXELFORMAT_RGBA32, px.data(), area.w * 4),
            0);
        int n = 0;
        for (std::size_t i = 0; i < px.size(); i += 4)
            if (Near({px[i], px[i + 1], px[i + 2]}, color, tolerance)) ++n;
        return n;
    }
};

}  // namespace

TEST(TextRasterSize, SmallSizesExactlyLargerOnesInEighthOctaveSteps) {
    struct Case {
        float pixels;
        int size;
    };
    const Case cases[] = {{0, 0},   {0.4f, 0}, {1, 1},   {7.2f, 8},  {8, 8},      {16, 16},          {17, 17},
                          {25, 27}, {32, 32},  {33, 35}, {100, 108}, {1000, 512}, {std::nanf(""), 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(TextRasterSize(c.pixels), c.size) << c.pixels;
        if (c.size > 0 && c.pixels <= 512) {
            EXPECT_GE(c.size, c.pixels - 0.5f) << c.pixels;
        }
    }
}

TEST_F(UiDrawingTest, AnImageWithoutASpriteIsARectangleOfItsColourWhereItsRectangleIs) {
    AddImage(Ui("Plain", {160, 160}, {160, 0}), {0, 1, 0, 1});  // centre at window pixel (325, 400)
    EXPECT_TRUE(Near(At(325, 400), kGreen));
    EXPECT_TRUE(Near(At(325 - 46, 400 - 46), kGreen));
    EXPECT_TRUE(Near(At(325 + 46, 400 + 46), kGreen));
    EXPECT_TRUE(Near(At(325 - 54, 400), kBackground));
    EXPECT_TRUE(Near(At(325, 400 + 54), kBackground));
    EXPECT_EQ(backend->UiItemsDrawn(), 1u);
}

TEST_F(UiDrawingTest, SpriteImagesTurnAboutTheirPivotAndMirror) {
    struct Case {
        const char* name;
        float degrees;
        float scaleX;
        Rgb left, right, above, below;  // 30 window pixels from the centre (above/below 3 left of it)
    };
    const Case cases[] = {
        {"upright", 0, 1, kRed, kBlue, kRed, kRed},
        {"quarter turn left", 90, 1, kBlue, kBlue, kBlue, kRed},
        {"mirrored", 0, -1, kBlue, kRed, kBlue, kBlue},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Object* o = Ui("Halves", {160, 160});
        AddImage(o, Color::White(), "Halves");
        o->GetTransform().SetLocalRotation(Quat::FromZDegrees(c.degrees));
        o->GetTransform().SetLocalScale({c.scaleX, 1, 1});
        EXPECT_TRUE(Near(At(225 - 30, 400 - 10), c.left));
        EXPECT_TRUE(Near(At(225 + 30, 400 - 10), c.right));
        EXPECT_TRUE(Near(At(222, 400 - 30), c.above));
        EXPECT_TRUE(Near(At(222, 400 + 30), c.below));
        engine.scene.Destroy(o);
        engine.scene.FlushDestroyed();
    }
}

TEST_F(UiDrawingTest, FilledImagesShowOnlyTheirShare) {
    struct Case {
        const char* name;
        FillMethod method;
        int origin;
        float amount;
        Rgb topLeft, topRight, bottomLeft, bottomRight;  // the four quarters' middles
    };
    const Rgb w = kWhite, bg = kBackground;
    const Case cases[] = {
        {"half from the left", FillMethod::Horizontal, 0, 0.5f, w, bg, w, bg},
        {"half from the right", FillMethod::Horizontal, 1, 0.5f, bg, w, bg, w},
        {"half from the bottom", FillMethod::Vertical, 0, 0.5f, bg, bg, w, w},
        // A full turn from the top, clockwise: the first quarter is the top-right one.
        {"quarter turn from the top", FillMethod::Radial360, 2, 0.25f, bg, w, bg, bg},
        {"empty", FillMethod::Horizontal, 0, 0, bg, bg, bg, bg},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Object* o = Ui("Bar", {160, 160});
        Image* image = AddImage(o, Color::White());
        image->SetType(ImageType::Filled);
        image->SetFillMethod(c.method);
        image->SetFillOrigin(c.origin);
        image->SetFillAmount(c.amount);
        EXPECT_TRUE(Near(At(225 - 25, 400 - 25), c.topLeft));
        EXPECT_TRUE(Near(At(225 + 25, 400 - 25), c.topRight));
        EXPECT_TRUE(Near(At(225 - 25, 400 + 25), c.bottomLeft));
        EXPECT_TRUE(Near(At(225 + 25, 400 + 25), c.bottomRight));
        engine.scene.Destroy(o);
        engine.scene.FlushDestroyed();
    }
}

TEST_F(UiDrawingTest, RawImagesRepeatTheirTextureBeyondOneUnit) {
    Object* o = Ui("Strip", {160, 160});
    auto* raw = o->AddComponent<RawImage>();
    raw->SetTexture("Halves");
    raw->SetUvRect({0.5f, 0, 1, 1});  // the blue half, then the red half of the next repeat
    EXPECT_TRUE(Near(At(225 - 25, 400), kBlue));
    EXPECT_TRUE(Near(At(225 + 25, 400), kRed));
    raw->SetUvRect({0, 0, 2, 1});  // two whole repeats side by side
    EXPECT_TRUE(Near(At(225 - 40, 400), kRed));
    EXPECT_TRUE(Near(At(225 - 10, 400), kBlue));
    EXPECT_TRUE(Near(At(225 + 10, 400), kRed));
    EXPECT_TRUE(Near(At(225 + 40, 400), kBlue));
}

TEST_F(UiDrawingTest, TextsAreDrawnInTheirColourWhereTheirAlignmentPutsThem) {
    Object* o = Ui("Label", {320, 320});  // window pixels 125..325 across, 300..500 down
    auto* text = o->AddComponent<Text>();
    text->SetText("MMM");
    text->SetFontSize(48);
    text->SetColor({1, 1, 1, 1});
    text->SetAlignment(TextAnchor::UpperLeft);
    const SDL_Rect upperLeft{125, 300, 100, 100}, lowerRight{225, 400, 100, 100};
    EXPECT_GT(Count(upperLeft, kWhite), 100);
    EXPECT_EQ(Count(lowerRight, kWhite), 0);
    text->SetAlignment(TextAnchor::LowerRight);
    EXPECT_EQ(Count(upperLeft, kWhite), 0);
    EXPECT_GT(Count(lowerRight, kWhite), 100);
    // Wrapping at the rectangle's width makes more lines: the text reaches further down.
    text->SetAlignment(TextAnchor::UpperLeft);
    text->SetText("MMM MMM MMM MMM MMM MMM MMM MMM");  // two words a line: four lines
    const SDL_Rect lowerHalf{125, 400, 200, 100};
    EXPECT_GT(Count(lowerHalf, kWhite), 100);
    text->SetWrap(false);
    EXPECT_EQ(Count(lowerHalf, kWhite), 0);
}

TEST_F(UiDrawingTest, RectMasksClipAndMasksShapeWhatIsUnderThem) {
    // A RectMask2D of 160 × 160 around an image twice as large.
    Object* clip = Ui("Clip", {160, 160}, {-160, 0});  // window pixels 75..175 across
    clip->AddComponent<RectMask2D>();
    AddImage(Ui("Big", {320, 320}, {}, clip), {1, 0, 0, 1});
    EXPECT_TRUE(Near(At(125, 400), kRed));
    EXPECT_TRUE(Near(At(125 - 60, 400), kBackground));
    // A mask whose own graphic is hidden shapes its child the same way.
    Object* mask = Ui("Mask", {160, 160}, {160, 0});  // window pixels 275..375 across
    AddImage(mask, {0, 1, 0, 1});
    mask->AddComponent<Mask>()->SetShowMaskGraphic(false);
    AddImage(Ui("Under", {320, 320}, {}, mask), {0, 0, 1, 1});
    EXPECT_TRUE(Near(At(325, 400), kBlue));
    EXPECT_TRUE(Near(At(325 + 60, 400), kBackground));
}

TEST_F(UiDrawingTest, ACutOutDrawsEverywhereButInsideItsMask) {
    Object* mask = Ui("Hole", {160, 160});
    AddImage(mask, Color::White())->SetColor(Color::White());
    mask->AddComponent<Mask>()->SetShowMaskGraphic(false);
    Object* dim = Ui("Dim", {720, 1280}, {}, mask);
    auto* cutout = dim->AddComponent<CutoutImage>();
    cutout->SetColor({0, 0, 0, 1});
    EXPECT_TRUE(Near(At(225, 400), kBackground));  // the hole
    EXPECT_TRUE(Near(At(225 + 60, 400), {0, 0, 0}));
    EXPECT_TRUE(Near(At(10, 10), {0, 0, 0}));
    EXPECT_TRUE(Near(At(225, 400 - 60), {0, 0, 0}));
}

TEST_F(UiDrawingTest, OverlayCanvasesCoverTheWorldAndCameraCanvasesComeWithTheirCamera) {
    Object* world = engine.scene.CreateObject("Sprite");
    auto* sprite = world->AddComponent<SpriteRenderer>();
    ASSERT_TRUE(sprite->SetSprite("Halves"));
    sprite->SetSortingOrder(1000);
    sprite->SetColor({0, 1, 0, 1});
    AddImage(Ui("Over", {40, 40}), {1, 0, 0, 1});  // 25 window pixels, over the 80-pixel sprite
    EXPECT_TRUE(Near(At(225, 400), kRed));
    EXPECT_TRUE(Near(At(225 + 30, 400), {0, 0, 0}));  // the green-tinted sprite around it: blue × green

    // A second camera drawn later, with nothing of its own: a canvas rendered through the main
    // camera comes before it, so a sprite only the late camera sees covers that canvas.
    Object* late = engine.scene.CreateObject("Late Camera");
    late->GetTransform().SetLocalPosition({0, 0, -10});
    auto* lateCamera = late->AddComponent<Camera>();
    lateCamera->SetDepth(5);
    lateCamera->SetOrthographicSize(5);
    lateCamera->SetCullingMask(1 << 7);
    Object* lateSprite = engine.scene.CreateObject("Late sprite");
    lateSprite->SetLayer(7);
    lateSprite->GetTransform().SetLocalScale({0.25f, 0.25f, 1});
    auto* ls = lateSprite->AddComponent<SpriteRenderer>();
    ASSERT_TRUE(ls->SetSprite("Halves"));
    ls->SetColor({1, 1, 1, 1});
    Camera::Main()->SetCullingMask(~(1 << 7));
    canvas->GetComponent<Canvas>()->SetRenderMode(RenderMode::ScreenSpaceCamera);
    canvas->GetComponent<Canvas>()->SetWorldCamera(Camera::Main());
    // The late sprite (20 pixels, red left and blue right) now covers the red canvas image.
    EXPECT_TRUE(Near(At(225 + 5, 400), kBlue));
    EXPECT_TRUE(Near(At(225 - 5, 400), kRed));
    EXPECT_TRUE(Near(At(225 + 11, 400), kRed));  // beyond the late sprite: the canvas image
}

TEST_F(UiDrawingTest, ASteadyUiDrawsWithoutAllocatingOrRenderingTextsAgain) {
    Image* first = nullptr;
    for (int i = 0; i < 10; ++i) {
        Image* tile = AddImage(Ui("Tile", {40, 40}, {static_cast<float>(i * 50 - 250), 0}), {1, 0, 0, 1},
                               i % 2 ? "Halves" : "");
        if (!first) first = tile;
    }
    auto* text = Ui("Label", {400, 100}, {0, 300})->AddComponent<Text>();
    text->SetText("Level 12");
    text->SetFontSize(40);
    auto* price = Ui("Price", {200, 100}, {0, -300})->AddComponent<Text>();  // a number on a button
    price->SetText("12\u2605");
    price->SetFontSize(48);
    price->SetFontFamily(FontFamily::Display);
    price->SetOutlineWidth(4);
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(backend->Step());
    TextCache* texts = backend->Drawer()->Ui().Texts();
    ASSERT_NE(texts, nullptr);
    std::size_t renders = texts->Renders();
    std::size_t before = fruitcup::test::AllocationCount();
    for (int i = 0; i < 60; ++i) ASSERT_TRUE(backend->Step());
    EXPECT_EQ(fruitcup::test::AllocationCount(), before);
    EXPECT_EQ(texts->Renders(), renders);
    EXPECT_EQ(backend->UiItemsDrawn(), 12u);
    // A new text is rendered once, and the old one goes after it has not been drawn in a while
    // of drawn frames (a tile blinks, so that every frame is drawn; frames that draw nothing
    // leave the texts on screen, and their textures, as they are).
    text->SetText("Level 13");
    for (int i = 0; i < 400; ++i) {
        first->SetColor(i % 2 ? Color{1, 0, 0, 1} : Color{0, 0, 1, 1});
        ASSERT_TRUE(backend->Step());
    }
    EXPECT_EQ(texts->Renders(), renders + 1);
    EXPECT_EQ(texts->size(), 2u);  // "Level 13" and the price
}

TEST_F(UiDrawingTest, AChangedFillTextOrPlaceDrawsTheFrameAgainAndASteadyOneDoesNot) {
    Object* dial = Ui("Dial", {160, 160});
    Image* image = AddImage(dial, Color::White());
    image->SetType(ImageType::Filled);
    image->SetFillMethod(FillMethod::Radial360);
    image->SetFillOrigin(2);
    image->SetFillAmount(0.25f);
    Object* label = Ui("Label", {320, 80}, {0, -200});
    auto* text = label->AddComponent<Text>();
    text->SetText("10");
    text->SetFontSize(48);
    ASSERT_TRUE(backend->Step());
    ASSERT_TRUE(backend->Step());

    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"the dial fills on", [&] { image->SetFillAmount(0.3f); }},
        {"the text counts down", [&] { text->SetText("9"); }},
        {"the label moves",
         [&] {
             label->GetComponent<RectTransform>()->SetAnchoredPosition({0, -190});
         }},
    };
    for (const Change& c : changes) EXPECT_TRUE(DrawnOnceThenLeft(*backend, c.apply)) << c.what;
}

namespace {

// The pixels of `area` that show something other than the background, row by row.
std::vector<bool> Ink(SdlBackend& backend, SDL_Rect area) {
    backend.Draw();
    std::vector<Uint8> px(static_cast<std::size_t>(area.w * area.h * 4));
    EXPECT_EQ(SDL_RenderReadPixels(backend.Renderer(), &area, SDL_PIXELFORMAT_RGBA32, px.data(), area.w * 4),
              0);
    std::vector<bool> ink(px.size() / 4);
    for (std::size_t i = 0; i < ink.size(); ++i)
        ink[i] = !Near({px[i * 4], px[i * 4 + 1], px[i * 4 + 2]}, kBackground, 40);
    return ink;
}

std::size_t InkCount(const std::vector<bool>& ink) {
    return static_cast<std::size_t>(std::count(ink.begin(), ink.end(), true));
}

}  // namespace

TEST_F(UiDrawingTest, ALabelInTheDisplayFaceIsDrawnInIt) {
    auto* label = Ui("Title", {640, 200})->AddComponent<Text>();
    label->SetText("Level 12");
    label->SetFontSize(96);
    label->SetColor(Color::White());
    label->SetAlignment(TextAnchor::MiddleCenter);
    const SDL_Rect area{25, 337, 400, 126};
    label->SetFontFamily(FontFamily::Display);
    std::vector<bool> display = Ink(*backend, area);
    label->SetFontFamily(FontFamily::Sans);
    std::vector<bool> sans = Ink(*backend, area);
    EXPECT_GT(InkCount(display), 1000u);
    EXPECT_GT(InkCount(sans), 1000u);
    std::size_t differ = 0;
    for (std::size_t i = 0; i < display.size(); ++i) differ += display[i] != sans[i];
    EXPECT_GT(differ, InkCount(sans) / 4) << "the display face looks like DejaVu";
    // Bold is its own face too.
    label->SetFontFamily(FontFamily::Display);
    label->SetFontStyle(FontStyle::Bold);
    EXPECT_GT(InkCount(Ink(*backend, area)), InkCount(display) * 11 / 10);
}

// The display face has no star: the star comes from DejaVu, set in the line with the digits,
// and is no missing-glyph box.
TEST_F(UiDrawingTest, AGlyphTheDisplayFaceLacksIsDrawnFromDejaVu) {
    const char* kStar = "\u2605";
    const char* kNowhere = "\uE000";  // a private code point: no font has it
    TTF_Font* display = fonts.Get(FontFamily::Display, FontStyle::Regular, 48);
    TTF_Font* sans = fonts.Get(FontFamily::Sans, FontStyle::Regular, 48);
    ASSERT_NE(display, sans);
    ASSERT_FALSE(TTF_GlyphIsProvided32(display, 0x2605))
        << "the display face has a star now: pick another glyph";
    ASSERT_TRUE(TTF_GlyphIsProvided32(sans, 0x2605));
    ASSERT_FALSE(TTF_GlyphIsProvided32(display, 0xE000));
    ASSERT_FALSE(TTF_GlyphIsProvided32(sans, 0xE000));
    ASSERT_TRUE(backend->Step());
    TextCache* texts = backend->Drawer()->Ui().Texts();
    ASSERT_NE(texts, nullptr);
    auto width = [](TTF_Font* font, const char* text) {
        SDL_Surface* s = TTF_RenderUTF8_Blended(font, text, {255, 255, 255, 255});
        int w = s ? s->w : -1;
        SDL_FreeSurface(s);
        return w;
    };
    auto lineWidth = [&](FontFamily family, const char* text) {
        const TextCache::Block* block = texts->Get(family, FontStyle::Regular, 48, 0, 0, text);
        return block && block->lines.size() == 1 && block->lines[0].texture ? block->lines[0].width : -1;
    };
    EXPECT_EQ(lineWidth(FontFamily::Display, kStar), width(sans, kStar));
    EXPECT_NE(lineWidth(FontFamily::Display, kStar), width(display, kStar))
        << "drawn as the display face's box";
    EXPECT_EQ(lineWidth(FontFamily::Display, "12\u2605"), width(display, "12") + width(sans, kStar));
    EXPECT_EQ(lineWidth(FontFamily::Display, kNowhere), width(display, kNowhere))
        << "no font has it: the box";

    // On screen: the star in the display family looks like DejaVu's star, not like the box.
    auto* label = Ui("Stars", {400, 200})->AddComponent<Text>();
    label->SetFontSize(96);
    label->SetColor(Color::White());
    label->SetAlignment(TextAnchor::MiddleCenter);
    const SDL_Rect area{125, 337, 200, 126};
    auto inkOf = [&](FontFamily family, const char* text) {
        label->SetFontFamily(family);
        label->SetText(text);
        return InkCount(Ink(*backend, area));
    };
    std::size_t star = inkOf(FontFamily::Display, kStar);
    std::size_t dejaVuStar = inkOf(FontFamily::Sans, kStar);
    std::size_t box = inkOf(FontFamily::Display, kNowhere);
    EXPECT_NEAR(static_cast<double>(star), static_cast<double>(dejaVuStar), dejaVuStar * 0.05);
    EXPECT_GT(std::abs(static_cast<double>(star) - static_cast<double>(box)), box * 0.3);
}

// An outline rings the glyphs in its own colour: the first pixels a row through the text meets
// are the outline's, then the text's; without one, the text's straight away.
TEST_F(UiDrawingTest, AnOutlineRingsEveryGlyphInItsColour) {
    struct Case {
        const char* what;
        FontFamily family;
        const char* text;
        bool upright;  // the row meets an upright edge: the outline reaches exactly its width
    };
    const Case cases[] = {
        {"a DejaVu letter", FontFamily::Sans, "I", true},
        {"a display digit", FontFamily::Display, "1", true},
        {"a glyph the display face takes from DejaVu", FontFamily::Display, "\u2605", false},
    };
    const int row = 400;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Object* o = Ui("Label", {400, 300});
        auto* label = o->AddComponent<Text>();
        label->SetText(c.text);
        label->SetFontFamily(c.family);
        label->SetFontStyle(FontStyle::Bold);
        label->SetFontSize(160);  // 100 window pixels
        label->SetColor(Color::White());
        label->SetAlignment(TextAnchor::MiddleCenter);
        label->SetOutlineColor({1, 0, 0, 1});
        // Where the row first meets something other than the background, scanning from the
        // left, and the colour a little further in (past the blended edge).
        auto firstInk = [&](int* at) {
            for (int x = 100; x < 225; ++x) {
                if (!Near(At(x, row), kBackground, 40)) {
                    *at = x;
                    return At(x + 3, row);
                }
            }
            *at = -1;
            return kBackground;
        };
        int plainAt = 0, ringedAt = 0;
        EXPECT_TRUE(Near(firstInk(&plainAt), kWhite, 60)) << "no outline: the text's colour";
        label->SetOutlineWidth(16);  // 10 window pixels
        EXPECT_TRUE(Near(firstInk(&ringedAt), kRed, 60)) << "the outline's colour";
        ASSERT_GT(plainAt, 0);
        if (c.upright) {
            EXPECT_NEAR(ringedAt, plainAt - 10, 3) << "the outline reaches as far as it is wide";
        } else {
            EXPECT_LE(ringedAt, plainAt - 7) << "the outline reaches at least as far as it is wide";
        }
        EXPECT_TRUE(Near(At(plainAt + 3, row), kWhite, 60)) << "the text is drawn over its outline";
        engine.scene.Destroy(o);
        engine.scene.FlushDestroyed();
    }
}
