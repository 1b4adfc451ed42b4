// A small UI world for the toolkit's tests: a root canvas drawn through its own camera with the
// game's scaler (720 × 1280, expand), and helpers that make rectangles and graphics under it.
#pragma once

#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDrawList.h"
#include "tests/common/TestWorld.h"

namespace fruitcup::test {

struct UiWorld : ::testing::Test {
    TestWorld w;
    engine::Camera* uiCamera = nullptr;
    engine::Canvas* canvas = nullptr;
    engine::EventSystem* events = nullptr;

    void SetUp() override {
        engine::RegisterUiComponents();
        events = w.scene().CreateObject("EventSystem")->AddComponent<engine::EventSystem>();
        canvas = MakeCanvas("Canvas", 0, true);
    }

    /// A root canvas with the game's scaler and a ray-caster; with `camera`, rendered through a
    /// camera of orthographic size 5 at (0, 0, −10), as the game's UI root is.
    engine::Canvas* MakeCanvas(const char* name, int sortingOrder, bool camera) {
        engine::Object* o = w.scene().CreateObject(name);
        auto* c = o->AddComponent<engine::Canvas>();
        c->SetSortingOrder(sortingOrder);
        if (camera) {
            engine::Object* co = w.scene().CreateObject(std::string(name) + " Camera");
            co->GetTransform().SetLocalPosition({0, 0, -10});
            auto* cam = co->AddComponent<engine::Camera>();
            cam->SetOrthographicSize(5);
            cam->SetDepth(1);
            if (!uiCamera) uiCamera = cam;
            c->SetRenderMode(engine::RenderMode::ScreenSpaceCamera);
            c->SetWorldCamera(cam);
            c->SetPlaneDistance(10);
        }
        auto* s = o->AddComponent<engine::CanvasScaler>();
        s->uiScaleMode = engine::ScaleMode::ScaleWithScreenSize;
        s->referenceResolution = {720, 1280};
        s->screenMatchMode = engine::ScreenMatchMode::Expand;
        o->AddComponent<engine::GraphicRaycaster>();
        return c;
    }

    /// A rectangle under `parent` (the canvas when none).
    engine::RectTransform* Rect(const char* name, engine::Object* parent = nullptr,
                                engine::Vec2 anchorMin = {0.5f, 0.5f}, engine::Vec2 anchorMax = {0.5f, 0.5f},
                                engine::Vec2 anchored = {}, engine::Vec2 size = {100, 100},
                                engine::Vec2 pivot = {0.5f, 0.5f}) {
        engine::Object* o = w.scene().CreateObject(name, parent ? parent : &canvas->Owner());
        auto* r = o->AddComponent<engine::RectTransform>();
        r->SetAnchorMin(anchorMin);
        r->SetAnchorMax(anchorMax);
        r->SetPivot(pivot);
        r->SetSizeDelta(size);
        r->SetAnchoredPosition(anchored);
        return r;
    }
    /// A full-parent image.
    engine::Image* FullImage(const char* name, engine::Object* parent = nullptr) {
        engine::RectTransform* r = Rect(name, parent, {0, 0}, {1, 1}, {}, {0, 0});
        return r->Owner().AddComponent<engine::Image>();
    }
    /// An image of `size` centred at `anchored` from the parent's centre.
    engine::Image* Box(const char* name, engine::Vec2 anchored, engine::Vec2 size,
                       engine::Object* parent = nullptr) {
        engine::RectTransform* r = Rect(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, anchored, size);
        return r->Owner().AddComponent<engine::Image>();
    }

    /// The screen centre, in pixels.
    engine::Vec2 Centre() const {
        const auto& s = w.engine.platform.screen;
        return {s.width * 0.5f, s.height * 0.5f};
    }
};

}  // namespace fruitcup::test
