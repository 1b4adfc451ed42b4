// Cameras: the view size, screen ↔ world conversion on many screens, and which camera is main.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/core/Object.h"
#include "engine/data/Template.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderQueue.h"
#include "tests/common/TestWorld.h"

using namespace engine;
using fruitcup::test::TestWorld;

namespace {

// Checks the orthographic camera in a test world: conversion between pixels and world points, the
// view's extents, the choice of the main camera and the culling mask read from JSON. Cameras are
// components of scene objects, while the screen size belongs to the world's backend, so changing
// the screen there alters what a camera computes without touching the camera. The round-trip test
// runs over the table of screens below; the others set up the screen, scene or JSON they need
// themselves.
struct ScreenCase {
    int width, height;
    float orthographicSize;
    Vec3 cameraPosition;
};

const ScreenCase kScreens[] = {
    {720, 1280, 6.8625f, {0, 0, -10}},  // the default headless screen
    {1080, 1920, 5, {0, 0, -10}},      {1125, 2436, 7.5f, {1.5f, -2, -10}},
    {768, 1024, 6.1f, {0, 3, -10}},    {1280, 720, 4, {-3, 0, -10}},  // landscape desktop window
    {600, 600, 1, {0, 0, 0}},
};

}  // namespace

TEST(Camera, ScreenAndWorldPointsRoundTripOnEveryScreen) {
    TestWorld w;
    Object* o = w.scene().CreateObject("Main Camera");
    auto* cam = o->AddComponent<Camera>();
    // One camera serves all the screens, so an aspect or position kept from the row before would
    // show up here.
    for (const auto& s : kScreens) {
        w.backend.SetScreen(s.width, s.height);
        cam->SetOrthographicSize(s.orthographicSize);
        o->GetTransform().SetLocalPosition(s.cameraPosition);
        const float aspect = static_cast<float>(s.width) / static_cast<float>(s.height);
        // The orthographic size is half the view's height. The 1280 × 720 row at size 4 sees 7.11
        // units to each side, so with its camera at x = -3 the view spans -10.11 to 4.11.
        const float halfW = s.orthographicSize * aspect, halfH = s.orthographicSize;
        const Vec2 c = s.cameraPosition.xy();
        const float w0 = static_cast<float>(s.width), h0 = static_cast<float>(s.height);
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        EXPECT_FLOAT_EQ(cam->Aspect(), aspect);

        // The screen's corners and centre show the view's corners and the camera's position.
        struct Mark {
            Vec2 pixels, world;
        };
        // Pixels count from the bottom left with y up. On the 600 × 600 screen of size 1, pixel
        // (150, 450) is world (-0.5, 0.5).
        const Mark marks[] = {
            {{0, 0}, {c.x - halfW, c.y - halfH}},
            {{w0, h0}, {c.x + halfW, c.y + halfH}},
            {{w0, 0}, {c.x + halfW, c.y - halfH}},
            {{w0 / 2, h0 / 2}, c},
            {{w0 / 4, h0 * 0.75f}, {c.x - halfW / 2, c.y + halfH / 2}},
        };
        for (const auto& m : marks) {
            Vec2 world = cam->ScreenToWorldPoint(m.pixels);
            EXPECT_NEAR(world.x, m.world.x, 1e-4f);
            EXPECT_NEAR(world.y, m.world.y, 1e-4f);
            // The z of 5 must not shift the pixel, as an orthographic view ignores depth.
            Vec2 back = cam->WorldToScreenPoint(Vec3(m.world.x, m.world.y, 5));
            // Looser than the world check because a unit spans many pixels: about 93 on the
            // default screen, where 1e-4 units is already 0.01 pixel.
            EXPECT_NEAR(back.x, m.pixels.x, 1e-2f);
            EXPECT_NEAR(back.y, m.pixels.y, 1e-2f);
        }
        // Any pixel, on or off the screen, comes back where it started.
        for (Vec2 p : {Vec2{13, 977}, Vec2{-40, 2000}, Vec2{w0 - 1, 1}}) {
            // The point at x = -40 lies outside every screen in the table, so neither conversion
            // may clamp to the edges.
            Vec2 back = cam->WorldToScreenPoint(Vec3(cam->ScreenToWorldPoint(p)));
            EXPECT_NEAR(back.x, p.x, 1e-2f);
            EXPECT_NEAR(back.y, p.y, 1e-2f);
        }
    }
}

TEST(Camera, ViewWidthFollowsTheAspect) {
    TestWorld w;
    auto* cam = w.scene().CreateObject("cam")->AddComponent<Camera>();
    cam->SetOrthographicSize(6.8625f);
    EXPECT_NEAR(cam->HalfExtents().x, 6.8625f * 0.5625f, 1e-5f);  // 720 × 1280 is aspect 0.5625
    w.backend.SetScreen(640, 1280);
    // 640 / 1280 is 0.5, and 6.8625 × 0.5 is 3.43125; the height below stays as set.
    EXPECT_NEAR(cam->HalfExtents().x, 3.43125f, 1e-5f);
    EXPECT_FLOAT_EQ(cam->HalfExtents().y, 6.8625f);
    w.backend.SetScreen(100, 0);  // a window being minimised
    // A height of 0 can't be divided by, so the aspect falls back to 1.
    EXPECT_FLOAT_EQ(cam->Aspect(), 1);
}

TEST(Camera, MainIsTheNamedCameraElseTheLowestDepth) {
    TestWorld w;
    EXPECT_EQ(Camera::Main(), nullptr);
    auto* ui = w.scene().CreateObject("UI Camera")->AddComponent<Camera>();
    ui->SetDepth(5);
    auto* low = w.scene().CreateObject("Overlay")->AddComponent<Camera>();
    low->SetDepth(-1);
    auto* lowTwin = w.scene().CreateObject("Overlay 2")->AddComponent<Camera>();
    lowTwin->SetDepth(-1);
    EXPECT_EQ(Camera::Main(), low);  // lowest depth, first made among equals

    auto* main = w.scene().CreateObject("Main Camera")->AddComponent<Camera>();
    // The highest depth of the four, so only the name can make this camera win.
    main->SetDepth(10);
    EXPECT_EQ(Camera::Main(), main);  // the name wins over depth
    main->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), low);
    main->SetEnabled(true);
    main->Owner().SetActive(false);
    EXPECT_EQ(Camera::Main(), low);
    main->Owner().SetActive(true);
    // Enabled and active again by now, so only the pending destruction can rule it out.
    w.scene().Destroy(&main->Owner());
    EXPECT_EQ(Camera::Main(), low);  // already, before the end of the frame

    std::vector<Camera*> all;
    Camera::AllCameras(all);
    // Sorted by depth, then by order of making: -1, -1, 5. The destroyed camera is left out.
    EXPECT_EQ(all, (std::vector<Camera*>{low, lowTwin, ui}));
}

TEST(Camera, CullingMaskReadsNumbersOrLayerNames) {
    TestWorld w;
    RegisterLayer(8, "Fruit");
    RegisterRenderComponents();
    struct Case {
        const char* json;
        int mask;
        std::size_t problems;
    };
    // An empty list is a valid mask of 0. One unknown name refuses the whole list, so "Default"
    // alone isn't kept and the mask stays at all layers.
    const Case cases[] = {
        {R"({"cullingMask": ["Default", "Fruit"]})", 1 | (1 << NameToLayer("Fruit")), 0},
        {R"({"cullingMask": 32})", 32, 0},
        {R"({"cullingMask": []})", 0, 0},
        {R"({"cullingMask": ["Default", "Nowhere"]})", Camera::kAllLayers, 1},
        {R"({"cullingMask": "Default"})", Camera::kAllLayers, 1},
        {R"({"orthographicSize": 0})", Camera::kAllLayers, 1},
    };
    for (const auto& c : cases) {
        Object* o = w.scene().CreateObject("cam");
        auto* cam = o->AddComponent<Camera>();
        ReadResult r;
        Json j = Json::parse(c.json);
        FieldReader reader(j, *o, "cam", r);
        engine::ReadFields(*cam, reader);
        EXPECT_EQ(cam->CullingMask(), c.mask) << c.json;
        EXPECT_EQ(r.problems.size(), c.problems) << c.json;
        // The size is 5 in every case: the field is either absent or, in the last one, a refused
        // 0.
        EXPECT_EQ(cam->OrthographicSize(), 5) << c.json;
    }
}
