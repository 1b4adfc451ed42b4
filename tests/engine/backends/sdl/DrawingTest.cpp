// What the SDL backend draws: placement through the letterbox and the camera, size, tint,
// rotation about the pivot, flips, order, culling, particles, sprite masks, and the texture cache.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine/backends/sdl/SceneDrawer.h"
#include "engine/backends/sdl/SdlBackend.h"
#include "engine/backends/sdl/TextureCache.h"
#include "engine/core/Object.h"
#include "engine/data/Template.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteMask.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/common/AllocationCounter.h"
#include "tests/common/ResourceRoot.h"
#include "tests/engine/backends/sdl/OffscreenOptions.h"
#include "tests/engine/backends/sdl/PictureChecks.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

constexpr Rgb kBlack{0, 0, 0};

// A 450 × 800 window shows 720 × 1280 logical pixels; a camera of orthographic size 5 puts
// 10 world units over the 800 pixels: 80 pixels per unit, world (0, 0) at pixel (225, 400).
struct DrawingTest : ::testing::Test {
    Engine engine;
    std::unique_ptr<SdlBackend> backend;
    Camera* camera = nullptr;
    fs::path data;
    fruitcup::test::ResourceRoot root;

    void SetUp() override {
        data = fs::temp_directory_path() / ("sdl-drawing-" + std::to_string(::getpid()));
        fs::create_directories(data / "sprites");
        // 100 × 100: white; left half red and right half blue (to see turns and flips).
        Write("sprites/White.svg", R"(<rect x="0" y="0" width="100" height="100" fill="#ffffff"/>)");
        Write("sprites/Halves.svg", R"(<rect x="0" y="0" width="50" height="100" fill="#ff0000"/>)"
                                    R"(<rect x="50" y="0" width="50" height="100" fill="#0000ff"/>)");
        root.Set(data.string());
        SpriteLibrary::Clear();
        // 100 pixels per unit: one world unit, 80 window pixels, across.
        ASSERT_TRUE(SpriteLibrary::Add({"White", "sprites/White.svg", 100, 100, 100, {0.5f, 0.5f}}));
        ASSERT_TRUE(SpriteLibrary::Add({"Halves", "sprites/Halves.svg", 100, 100, 100, {0.5f, 0.5f}}));
        ASSERT_TRUE(SpriteLibrary::Add({"Corner", "sprites/White.svg", 100, 100, 100, {0, 0}}));
        ASSERT_TRUE(SpriteLibrary::Add({"Missing", "sprites/Missing.svg", 100, 100, 100, {0.5f, 0.5f}}));

        Object* cam = engine.scene.CreateObject("Main Camera");
        cam->GetTransform().SetLocalPosition({0, 0, -10});
        camera = cam->AddComponent<Camera>();
        camera->SetOrthographicSize(5);
        camera->SetBackgroundColor({51 / 255.0f, 102 / 255.0f, 153 / 255.0f, 1});
        Open(450, 800);
    }
    void TearDown() override {
        backend.reset();
        SpriteLibrary::Clear();
        fs::remove_all(data);
    }
    void Open(int w, int h) {
        backend.reset();
        backend = std::make_unique<SdlBackend>(engine, test::OffscreenOptions(w, h));
        ASSERT_TRUE(backend->Ok()) << backend->Error();
    }
    void Write(const std::string& file, const std::string& body) const {
        std::ofstream(data / file)
            << R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 100 100">)"
            << body << "</svg>";
    }
    SpriteRenderer* Add(const char* sprite, Vec3 position, Color color = Color::White(), int order = 0) {
        Object* o = engine.scene.CreateObject(sprite);
        o->GetTransform().SetLocalPosition(position);
        auto* r = o->AddComponent<SpriteRenderer>();
        EXPECT_TRUE(r->SetSprite(sprite));
        r->SetColor(color);
        r->SetSortingOrder(order);
        return r;
    }
    // The colour at window pixel (x, y) of what the scene looks like now.
    Rgb At(int x, int y) {
        backend->Draw();
        return PixelAt(backend->Renderer(), x, y);
    }
};

}  // namespace

TEST(RasterScale, RoundsUpToHalfOctavesWithinLimits) {
    struct Case {
        float scale, raster;
    };
    const Case cases[] = {
        {1, 1},
        {0.5f, 0.5f},
        {2, 2},
        {1.2f, 1.41421f},
        {1.5f, 2},
        {0.6f, 0.70711f},
        {0.71f, 1},
        {3, 4},
        {0.01f, 0.125f},
        {0, 0.125f},
        {-1, 0.125f},
        {100, 8},
        {std::nanf(""), 0.125f},
    };
    for (const auto& c : cases) EXPECT_NEAR(RasterScale(c.scale), c.raster, 1e-4) << c.scale;
}

TEST_F(DrawingTest, TheBackgroundFillsThePictureAndTheBarsStayBlack) {
    Open(600, 800);  // bars of 75 pixels left and right
    EXPECT_TRUE(Near(At(300, 400), kBackground));
    EXPECT_TRUE(Near(At(76, 10), kBackground));
    EXPECT_TRUE(Near(At(10, 400), kBlack));
    EXPECT_TRUE(Near(At(590, 400), kBlack));
    // A sprite across the picture's left edge is cut there: nothing is drawn on a bar.
    Add("White", {-5 * 720.0f / 1280.0f, 0, 0});
    EXPECT_TRUE(Near(At(75 + 20, 400), kWhite));
    EXPECT_TRUE(Near(At(75 - 20, 400), kBlack));
}

TEST_F(DrawingTest, SpritesSitAtTheirWorldPlaceWithTheirWorldSizeAndTint) {
    Add("White", {1, 2, 0}, {1, 0, 0, 1});  // centre at pixel (305, 240), 80 pixels across
    EXPECT_TRUE(Near(At(305, 240), kRed));
    EXPECT_TRUE(Near(At(305 - 36, 240 - 36), kRed));
    EXPECT_TRUE(Near(At(305 + 36, 240 + 36), kRed));
    EXPECT_TRUE(Near(At(305 - 44, 240), kBackground));
    EXPECT_TRUE(Near(At(305 + 44, 240), kBackground));
    EXPECT_TRUE(Near(At(305, 240 - 44), kBackground));
    EXPECT_EQ(backend->SpritesDrawn(), 1u);
}

TEST_F(DrawingTest, AlphaBlendsOverWhatIsBelowAndZeroAlphaDrawsNothing) {
    SpriteRenderer* r = Add("White", {0, 0, 0}, {1, 1, 1, 0.5f});
    Rgb half{(255 + kBackground.r) / 2, (255 + kBackground.g) / 2, (255 + kBackground.b) / 2};
    EXPECT_TRUE(Near(At(225, 400), half, 4));
    r->SetColor(r->GetColor().WithAlpha(0));
    EXPECT_TRUE(Near(At(225, 400), kBackground, 1));
    EXPECT_EQ(backend->SpritesDrawn(), 0u);
}

TEST_F(DrawingTest, ScaleAndTurnsGoAboutThePivotAndFlipsMirror) {
    struct Case {
        const char* name;
        float degrees;
        Vec3 scale;
        bool flipX;
        Rgb left, right, above, below;  // see the sample points below
    };
    // The sprite is red left of its middle and blue right of it. Samples: 25 pixels left and
    // right, 10 above the middle; 25 above and below, 3 left of it.
    const Rgb bg = kBackground;
    const Case cases[] = {
        {"upright", 0, {1, 1, 1}, false, kRed, kBlue, kRed, kRed},
        {"quarter turn left", 90, {1, 1, 1}, false, kBlue, kBlue, kBlue, kRed},
        {"quarter turn right", -90, {1, 1, 1}, false, kRed, kRed, kRed, kBlue},
        {"flipped", 0, {1, 1, 1}, true, kBlue, kRed, kBlue, kBlue},
        {"negative x scale", 0, {-1, 1, 1}, false, kBlue, kRed, kBlue, kBlue},
        {"half size", 0, {0.5f, 0.5f, 1}, false, bg, bg, bg, bg},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SpriteRenderer* r = Add("Halves", {0, 0, 0});
        Transform& t = r->Owner().GetTransform();
        t.SetLocalRotation(Quat::FromZDegrees(c.degrees));
        t.SetLocalScale(c.scale);
        r->SetFlipX(c.flipX);
        EXPECT_TRUE(Near(At(225 - 25, 400 - 10), c.left));
        EXPECT_TRUE(Near(At(225 + 25, 400 - 10), c.right));
        EXPECT_TRUE(Near(At(222, 400 - 25), c.above));
        EXPECT_TRUE(Near(At(222, 400 + 25), c.below));
        engine.scene.Destroy(&r->Owner());
        engine.scene.FlushDestroyed();
    }
}

TEST_F(DrawingTest, APivotAtTheCornerPutsTheSpriteUpAndRightOfItsPlace) {
    Add("Corner", {0, 0, 0}, {0, 1, 0, 1});
    EXPECT_TRUE(Near(At(225 + 40, 400 - 40), {0, 255, 0}));
    EXPECT_TRUE(Near(At(225 - 10, 400 + 10), kBackground));
    // Turning a quarter to the left swings it about the corner to the upper left.
    SpriteRenderer* r = Add("Corner", {0, 0, 0}, {1, 0, 0, 1}, 1);
    r->Owner().GetTransform().SetLocalRotation(Quat::FromZDegrees(90));
    EXPECT_TRUE(Near(At(225 - 40, 400 - 40), kRed));
    EXPECT_TRUE(Near(At(225 + 40, 400 - 40), {0, 255, 0}));
}

TEST_F(DrawingTest, HigherSortingOrderCoversLowerAndCullingMasksHideLayers) {
    Add("White", {0, 0, 0}, {0, 0, 1, 1}, 5);
    SpriteRenderer* top = Add("White", {0.25f, 0, 0}, {1, 0, 0, 1}, 1);
    EXPECT_TRUE(Near(At(225, 400), kBlue));      // order 5 over order 1 where they overlap
    EXPECT_TRUE(Near(At(225 + 50, 400), kRed));  // only the order-1 sprite reaches here
    top->Owner().SetLayer(3);
    camera->SetCullingMask(~(1 << 3));
    EXPECT_TRUE(Near(At(225 + 50, 400), kBackground));
    EXPECT_EQ(backend->SpritesDrawn(), 1u);
}

TEST_F(DrawingTest, MovingTheCameraMovesTheWorldTheOtherWay) {
    Add("White", {0, 0, 0}, {1, 0, 0, 1});
    camera->Owner().GetTransform().SetLocalPosition({1, 0, -10});
    EXPECT_TRUE(Near(At(225 - 80, 400), kRed));
    EXPECT_TRUE(Near(At(225, 400), kBackground));
    camera->SetOrthographicSize(2.5f);  // twice as close: 160 pixels per unit
    EXPECT_TRUE(Near(At(225 - 160, 400), kRed));
    EXPECT_TRUE(Near(At(225 - 160 + 75, 400), kRed));
    EXPECT_TRUE(Near(At(225 - 160 + 85, 400), kBackground));
}

TEST_F(DrawingTest, ParticlesAreDrawnWithTheirColourAndSizeBetweenSortingOrders) {
    Add("White", {0, 0, 0}, {0, 0, 1, 1}, 0);
    Add("White", {1, 0, 0}, {0, 1, 0, 1}, 10);
    Object* o = engine.scene.CreateObject("Sparks");
    o->GetTransform().SetLocalPosition({0.5f, 0, 0});
    auto* effect = o->AddComponent<ParticleEffect>();
    effect->settings.playOnEnable = false;
    effect->settings.emissionRate = 0;
    effect->settings.startSpeed = 0;
    effect->settings.startSize = 0.5f;  // 40 pixels
    effect->settings.endSize = 1;
    effect->settings.startLifetime = 100;
    effect->settings.radius = 0;
    effect->settings.startColor = {1, 0, 0, 1};
    effect->settings.sprite = "White";
    effect->settings.sortingOrder = 5;
    effect->settings.maxParticles = 4;
    effect->Play();
    ASSERT_EQ(effect->Emit(1), 1);
    // At x = 0.5: over the order-0 sprite's right edge, under the order-10 sprite's left edge.
    EXPECT_TRUE(Near(At(225 + 40 - 10, 400), kRed));
    EXPECT_TRUE(Near(At(225 + 40 + 10, 400), {0, 255, 0}));
    EXPECT_EQ(backend->ParticlesDrawn(), 1u);
    EXPECT_EQ(backend->SpritesDrawn(), 2u);
}

TEST_F(DrawingTest, TexturesLoadOncePerFileAndSizeAndMissingFilesAreNotRetried) {
    Add("White", {0, 0, 0});
    Add("White", {1, 1, 0});
    Add("Halves", {-1, 1, 0});
    Add("Missing", {2, 2, 0});
    ASSERT_TRUE(backend->Step());
    std::size_t loads = backend->Textures()->Loads();
    EXPECT_EQ(loads, 3u);  // White and Halves at one size, and the missing file tried once
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(backend->Step());
    EXPECT_EQ(backend->Textures()->Loads(), loads);
    EXPECT_EQ(backend->SpritesDrawn(), 3u);
    // A bigger window asks for bigger textures, once.
    SDL_SetWindowSize(backend->Window(), 900, 1600);
    ASSERT_TRUE(backend->Step());
    EXPECT_EQ(backend->Textures()->Loads(), loads + 2);
    ASSERT_TRUE(backend->Step());
    EXPECT_EQ(backend->Textures()->Loads(), loads + 2);
}

// An image with no see-through pixel is copied over what is below without blending; one with
// any (a round shape's corners) is blended. Drawn at less than full alpha, both blend.
TEST_F(DrawingTest, ImagesWithoutSeeThroughPixelsAreKnownAsOpaque) {
    Write("sprites/Dot.svg", R"(<circle cx="50" cy="50" r="40" fill="#ffffff"/>)");
    TextureCache& cache = *backend->Textures();
    bool opaque = false;
    ASSERT_NE(cache.Get("sprites/White.svg", 100, 100, &opaque), nullptr);
    EXPECT_TRUE(opaque);
    ASSERT_NE(cache.Get("sprites/Dot.svg", 100, 100, &opaque), nullptr);
    EXPECT_FALSE(opaque);
    opaque = true;
    EXPECT_EQ(cache.Get("sprites/Missing.svg", 100, 100, &opaque), nullptr);
    EXPECT_FALSE(opaque);

    Add("White", {0, 0, 0}, {1, 0, 0, 0.5f});
    Rgb half{(255 + kBackground.r) / 2, kBackground.g / 2, kBackground.b / 2};
    EXPECT_TRUE(Near(At(225, 400), half));
}

TEST_F(DrawingTest, PathsOutsideTheDataFolderAreRefused) {
    TextureCache& cache = *backend->Textures();
    EXPECT_EQ(cache.Get("../sprites/White.svg", 10, 10), nullptr);
    EXPECT_EQ(cache.Get("/sprites/White.svg", 10, 10), nullptr);
    EXPECT_NE(cache.Get("sprites/White.svg", 10, 10), nullptr);
}

TEST_F(DrawingTest, ASteadySceneDrawsWithoutAllocating) {
    for (int i = 0; i < 20; ++i)
        Add(i % 2 ? "White" : "Halves", {static_cast<float>(i % 5) - 2, static_cast<float>(i / 5) - 2, 0});
    Object* o = engine.scene.CreateObject("Sparks");
    auto* effect = o->AddComponent<ParticleEffect>();
    effect->settings.looping = true;
    effect->settings.emissionRate = 30;
    effect->settings.startLifetime = 0.5f;
    effect->settings.sprite = "White";
    effect->settings.maxParticles = 64;
    effect->Play();
    for (int i = 0; i < 60; ++i) ASSERT_TRUE(backend->Step());  // warm: lists at their largest
    std::size_t before = fruitcup::test::AllocationCount();
    for (int i = 0; i < 60; ++i) ASSERT_TRUE(backend->Step());
    EXPECT_EQ(fruitcup::test::AllocationCount(), before);
    EXPECT_EQ(backend->SpritesDrawn(), 20u);
    EXPECT_GT(backend->ParticlesDrawn(), 0u);
}

// A sprite inside a mask shows where the mask's shape covers it and nowhere else, however the
// two are placed, turned or mirrored. (In pixels: 80 a unit, world (0, 0) at (225, 400), y down.)
TEST_F(DrawingTest, ASpriteInsideAMaskIsDrawnOnlyInsideTheMasksShape) {
    struct Probe {
        int x, y;
        Rgb colour;
    };
    struct Case {
        const char* what;
        std::vector<Vec2> shape;  // in the frame of the mask's object
        float maskDegrees;        // the mask's object's turn
        const char* sprite;
        Vec3 spritePosition;  // below the mask's object
        float spriteDegrees;
        bool flipX;
        std::vector<Probe> probes;
    };
    const Rgb bg = kBackground;
    const std::vector<Vec2> square{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    const Case cases[] = {
        {"a triangle over an upright sprite",
         {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0, 0.5f}},
         0,
         "White",
         {0, 0, 0},
         0,
         false,
         {{225, 400, kWhite},
          {225 - 30, 400 + 30, kWhite},
          {225 - 30, 400 - 30, bg},
          {225 + 30, 400 - 30, bg},
          {225, 400 - 30, kWhite}}},
        // A cup's fill risen a third of the way: only its top part, inside the cup, shows.
        {"a sprite risen part of the way into the mask",
         square,
         0,
         "White",
         {0, -0.6937f, 0},
         0,
         false,
         {{225, 400 + 30, kWhite},
          {225 - 36, 400 + 36, kWhite},
          {225, 400 + 10, bg},
          {225, 400 + 50, bg},
          {225, 400 + 70, bg}}},
        {"a turned mask over a sprite turned with it",
         {{-0.25f, -0.25f}, {0.25f, -0.25f}, {0.25f, 0.25f}, {-0.25f, 0.25f}},
         45,
         "White",
         {0, 0, 0},
         0,
         false,
         {{225, 400 - 24, kWhite},
          {225 + 24, 400, kWhite},
          {225 + 22, 400 - 22, bg},
          {225 - 22, 400 + 22, bg},
          {225, 400 - 34, bg}}},
        {"a mirrored sprite keeps its mirrored picture inside the mask",
         {{0, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {0, 0.5f}},
         0,
         "Halves",
         {0, 0, 0},
         0,
         true,
         {{225 + 20, 400, kRed}, {225 + 36, 400 - 30, kRed}, {225 - 20, 400, bg}}},
        {"a turned sprite under an upright mask",
         square,
         0,
         "Halves",
         {0, 0.5f, 0},
         90,  // red now below its middle, blue above
         false,
         {{225, 400 - 20, kRed}, {225 - 30, 400 - 5, kRed}, {225, 400 - 60, bg}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Object* cup = engine.scene.CreateObject("Cup");
        cup->GetTransform().SetLocalRotation(Quat::FromZDegrees(c.maskDegrees));
        ASSERT_TRUE(cup->AddComponent<SpriteMask>()->SetPoints(c.shape));
        SpriteRenderer* fill = Add(c.sprite, c.spritePosition);
        fill->Owner().SetParent(cup, false);
        fill->Owner().GetTransform().SetLocalRotation(Quat::FromZDegrees(c.spriteDegrees));
        fill->SetFlipX(c.flipX);
        fill->SetMaskInteraction(SpriteMaskInteraction::VisibleInsideMask);
        for (const Probe& p : c.probes) EXPECT_TRUE(Near(At(p.x, p.y), p.colour)) << p.x << ", " << p.y;
        EXPECT_EQ(backend->SpritesDrawn(), 1u);
        engine.scene.Destroy(cup);
        engine.scene.FlushDestroyed();
    }
}

TEST_F(DrawingTest, ASpriteOutsideItsMaskOrWithoutOneIsNotDrawn) {
    Object* cup = engine.scene.CreateObject("Cup");
    auto* mask = cup->AddComponent<SpriteMask>();
    ASSERT_TRUE(mask->SetPoints({{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}}));
    SpriteRenderer* fill = Add("White", {0, -1.2f, 0});  // wholly below the mask
    fill->Owner().SetParent(cup, false);
    fill->SetMaskInteraction(SpriteMaskInteraction::VisibleInsideMask);
    EXPECT_TRUE(Near(At(225, 400 + 96), kBackground));
    EXPECT_EQ(backend->SpritesDrawn(), 0u);
    fill->Owner().GetTransform().SetLocalPosition({0, 0, 0});
    EXPECT_TRUE(Near(At(225, 400), kWhite));
    mask->SetEnabled(false);  // inside no mask now
    EXPECT_TRUE(Near(At(225, 400), kBackground));
    EXPECT_EQ(backend->SpritesDrawn(), 0u);
    fill->SetMaskInteraction(SpriteMaskInteraction::None);
    EXPECT_TRUE(Near(At(225, 400), kWhite));
}

TEST_F(DrawingTest, ASteadySceneOfMaskedSpritesDrawsWithoutAllocating) {
    for (int i = 0; i < 6; ++i) {
        Object* cup = engine.scene.CreateObject("Cup");
        cup->GetTransform().SetLocalPosition({static_cast<float>(i % 3) - 1, static_cast<float>(i / 3), 0});
        ASSERT_TRUE(cup->AddComponent<SpriteMask>()->SetPoints(
            {{-0.3f, 0.3f}, {-0.25f, -0.3f}, {0.25f, -0.3f}, {0.3f, 0.3f}}));
        SpriteRenderer* fill = Add("White", {0, -0.18f * static_cast<float>(i), 0}, {1, 0, 0, 1});
        fill->Owner().SetParent(cup, false);
        fill->SetMaskInteraction(SpriteMaskInteraction::VisibleInsideMask);
    }
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(backend->Step());
    std::size_t before = fruitcup::test::AllocationCount();
    for (int i = 0; i < 30; ++i) backend->Draw();  // every frame drawn, not skipped as unchanged
    EXPECT_EQ(fruitcup::test::AllocationCount(), before);
    EXPECT_EQ(backend->SpritesDrawn(), 5u);  // the sixth lies below its mask
}

// The picture a frame ends with is on screen; a frame that would draw it again as it stands
// leaves it there. These read the window as the frames left it, without drawing anew.
struct FrameSkipTest : DrawingTest {
    Rgb Shown(int x, int y) { return PixelAt(backend->Renderer(), x, y); }
};

TEST_F(FrameSkipTest, OnlyFramesThatChangeThePictureDrawItAndWhatTheyDrawIsShown) {
    SpriteRenderer* sprite = Add("White", {0, 0, 0}, {1, 0, 0, 1});
    ASSERT_TRUE(backend->Step());
    EXPECT_TRUE(Near(Shown(225, 400), kRed));
    std::uint64_t drawn = backend->FramesDrawn();
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(backend->Step());
    EXPECT_EQ(backend->FramesDrawn(), drawn) << "nothing changed";
    EXPECT_TRUE(Near(Shown(225, 400), kRed));

    struct Change {
        const char* what;
        std::function<void()> apply;
        Rgb centre;  // what the picture's middle then shows
    };
    const Change changes[] = {
        {"tinted",
         [&] {
             sprite->SetColor({0, 0, 1, 1});
         },
         kBlue},
        {"moved a unit right",
         [&] {
             sprite->Owner().GetTransform().SetLocalPosition({1, 0, 0});
         },
         kBackground},
        {"moved back a little short",
         [&] {
             sprite->Owner().GetTransform().SetLocalPosition({0.01f, 0, 0});
         },
         kBlue},
        {"another sprite",
         [&] {
             ASSERT_TRUE(sprite->SetSprite("Halves"));
             sprite->SetColor(Color::White());
         },
         kBlue},
        {"hidden", [&] { sprite->Owner().SetActive(false); }, kBackground},
        {"background colour",
         [&] {
             camera->SetBackgroundColor({1, 1, 1, 1});
         },
         kWhite},
        {"shown again", [&] { sprite->Owner().SetActive(true); }, kBlue},
        // Same calls, but every texture made anew: one may reuse a dropped one's address.
        {"textures dropped", [&] { backend->Textures()->Clear(); }, kBlue},
    };
    for (const Change& c : changes) {
        EXPECT_TRUE(DrawnOnceThenLeft(*backend, c.apply)) << c.what;
        EXPECT_TRUE(Near(Shown(227, 400), c.centre)) << c.what;
    }
}

TEST_F(FrameSkipTest, UncoveringOrResizingTheWindowAndAskingForAPictureDrawItAgain) {
    Add("White", {0, 0, 0});
    ASSERT_TRUE(backend->Step());
    ASSERT_TRUE(backend->Step());
    std::uint64_t drawn = backend->FramesDrawn();

    SDL_Event exposed{};
    exposed.type = SDL_WINDOWEVENT;
    exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
    exposed.window.windowID = SDL_GetWindowID(backend->Window());
    ASSERT_EQ(SDL_PushEvent(&exposed), 1);
    ASSERT_TRUE(backend->Step());
    EXPECT_EQ(backend->FramesDrawn(), ++drawn) << "uncovered";

    SDL_SetWindowSize(backend->Window(), 900, 1600);
    ASSERT_TRUE(backend->Step());
    EXPECT_EQ(backend->FramesDrawn(), ++drawn) << "resized";
    EXPECT_TRUE(Near(Shown(450, 800), kWhite));

    backend->Draw();
    EXPECT_EQ(backend->FramesDrawn(), ++drawn) << "asked for";
    ASSERT_TRUE(backend->Step());
    ASSERT_TRUE(backend->Step());
    EXPECT_EQ(backend->FramesDrawn(), drawn);
}
