// The UI toolkit's layout and drawing: rectangles under the screen-size scaler, the draw list's
// order, placement, colours, masks and clips, fills, templates, and a warm frame that allocates
// nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/data/Template.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Selectable.h"
#include "tests/common/AllocationCounter.h"
#include "tests/engine/ui/UiFixture.h"

using namespace engine;
using fruitcup::test::UiWorld;

namespace {

// Allows 0.05 of rounding on each value, because factors such as 1.6 leave small float errors in
// the products. The checks are non-fatal, so one failure still reports the other three values,
// each labelled with the caller's text.
void ExpectRect(const UiRect& got, const UiRect& want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 0.05f) << what;
    EXPECT_NEAR(got.y, want.y, 0.05f) << what;
    EXPECT_NEAR(got.width, want.width, 0.05f) << what;
    EXPECT_NEAR(got.height, want.height, 0.05f) << what;
}

// An image drawn only outside its mask, as the game's cut-out is.
class OutsideMask final : public CloneableComponent<OutsideMask, Image> {
    ENGINE_COMPONENT(OutsideMask)
  public:
    // Starts from the material Image prepares and replaces only the stencil comparison, so the
    // reference value set for the enclosing mask is kept. An ordinary masked child is drawn where
    // the stencil equals that value. This one is drawn where it differs, which turns the mask's
    // shape into a hole.
    [[nodiscard]] Material GetMaterialForRendering() const override {
        Material m = Image::GetMaterialForRendering();
        m.SetInt(Material::kStencilComp, static_cast<int>(StencilCompare::NotEqual));
        return m;
    }
};

using Layout = UiWorld;
using DrawList = UiWorld;

}  // namespace

// The two candidate factors are screen width / 720 and screen height / 1280. Expand takes the
// smaller and Shrink the larger. For 1080x2400 they are 1.5 and 1.875, so Expand gives 1.5 and
// Shrink 1.875. For 1536x2048 they are about 2.13 and 1.6, so Expand gives 1.6. A match of 0
// follows the width and 1 follows the height.
TEST(CanvasScaler, ExpandKeepsTheWholeReferenceAreaVisible) {
    CanvasScaler s;
    s.uiScaleMode = ScaleMode::ScaleWithScreenSize;
    s.referenceResolution = {720, 1280};
    struct Case {
        ScreenMatchMode mode;
        float match;
        Vec2 screen;
        float factor;
    };
    const Case cases[] = {
        {ScreenMatchMode::Expand, 0, {720, 1280}, 1},
        {ScreenMatchMode::Expand, 0, {1080, 1920}, 1.5f},
        {ScreenMatchMode::Expand, 0, {1080, 2400}, 1.5f},  // a tall phone: width decides
        {ScreenMatchMode::Expand, 0, {1536, 2048}, 1.6f},  // a tablet: height decides
        {ScreenMatchMode::Shrink, 0, {1080, 2400}, 1.875f},
        {ScreenMatchMode::MatchWidthOrHeight, 0, {1080, 2400}, 1.5f},
        {ScreenMatchMode::MatchWidthOrHeight, 1, {1080, 2400}, 1.875f},
        {ScreenMatchMode::Expand, 0, {0, 1280}, 1},  // no screen: no scaling
    };
    // One scaler serves every case, so both the mode and the match value are set before each query
    // and nothing carries over from the case before.
    for (const Case& c : cases) {
        s.screenMatchMode = c.mode;
        s.matchWidthOrHeight = c.match;
        EXPECT_NEAR(s.ScaleFactorFor(c.screen), c.factor, 1e-4f) << c.screen.x << "x" << c.screen.y;
    }
    // In constant pixel mode the screen size plays no part. The same 1080x1920 screen that gave
    // 1.5 above now gives exactly the 2 that was set.
    s.uiScaleMode = ScaleMode::ConstantPixelSize;
    s.scaleFactor = 2;
    EXPECT_EQ(s.ScaleFactorFor({1080, 1920}), 2);
}

// The expected rectangles are in screen pixels with the origin at the bottom left, while offsets
// and sizes are given in canvas units, so each one is multiplied by the scale. The corner button's
// pivot is its own top right, 20 and 30 units in from the screen corner. Its left edge is
// therefore at W - (20 + 100) * s and its bottom at H - (30 + 50) * s.
TEST_F(Layout, AnchorsPlaceRectanglesOnEveryScreenUnderTheExpandScaler) {
    // A corner button, a bottom bar stretched across with side margins, a centred panel.
    Image* corner =
        Rect("Corner", nullptr, {1, 1}, {1, 1}, {-20, -30}, {100, 50}, {1, 1})->Owner().AddComponent<Image>();
    // With anchors at both side edges, the size delta is added to the parent's width. A delta of
    // -40 about a centred pivot leaves 20 units free on each side, so on a 1080 pixel screen at
    // scale 1.5 the bar starts at 30 and is 1020 wide.
    Image* bar =
        Rect("Bar", nullptr, {0, 0}, {1, 0}, {0, 10}, {-40, 80}, {0.5f, 0})->Owner().AddComponent<Image>();
    Image* panel = Box("Panel", {0, 0}, {200, 300});
    struct Case {
        int width, height;
        float scale;
    };
    const Case screens[] = {
        {720, 1280, 1}, {1080, 1920, 1.5f}, {1080, 2400, 1.5f}, {1536, 2048, 1.6f}, {360, 640, 0.5f}};
    // Both render modes must give the same pixel rectangles, so the expected values do not depend
    // on the mode. It appears only in the failure text.
    for (bool overlay : {false, true}) {
        canvas->SetRenderMode(overlay ? RenderMode::ScreenSpaceOverlay : RenderMode::ScreenSpaceCamera);
        for (const Case& c : screens) {
            w.backend.SetScreen(c.width, c.height);
            UiDrawList list;
            // Nothing forces a layout after the screen changes, so Collect itself has to bring the
            // rectangles up to date with the new size.
            list.Collect();
            float W = static_cast<float>(c.width), H = static_cast<float>(c.height), s = c.scale;
            std::string what =
                std::to_string(c.width) + "x" + std::to_string(c.height) + (overlay ? " overlay" : " camera");
            // Fatal, because the Find results below are dereferenced without a null check and a
            // missing item would crash the test rather than fail it.
            ASSERT_EQ(list.size(), 3u) << what;
            ExpectRect(list.Find(corner)->rect, {W - 120 * s, H - 80 * s, 100 * s, 50 * s}, what + " corner");
            ExpectRect(list.Find(bar)->rect, {20 * s, 10 * s, W - 40 * s, 80 * s}, what + " bar");
            ExpectRect(list.Find(panel)->rect, {W / 2 - 100 * s, H / 2 - 150 * s, 200 * s, 300 * s},
                       what + " panel");
            // The canvas root is measured in canvas units, which is the screen width divided by
            // the scale. A 1080 wide screen at 1.5 gives 720, and the 1536 wide tablet at 1.6
            // gives 960, so the canvas grows beyond the reference width.
            EXPECT_NEAR(canvas->Owner().GetComponent<RectTransform>()->Rect().width, W / s, 0.01f) << what;
        }
    }
}

// A rectangle's local position is its anchor point plus its anchored position, here (360 - 50,
// -640 + 40) = (310, -600). Code may write either one, and the next layout has to tell a local
// position moved from outside apart from an anchor point moved by a resize.
TEST_F(Layout, MovingThroughTheTransformMovesTheAnchoredPosition) {
    RectTransform* r = Rect("Badge", nullptr, {1, 0}, {1, 0}, {-50, 40}, {60, 60});
    Canvas::ForceUpdateCanvases();
    // The anchor point is the canvas's bottom-right corner: (360, -640) from its centre.
    EXPECT_EQ(r->GetTransform().LocalPosition(), (Vec3{310, -600, 0}));
    r->GetTransform().SetLocalPosition(r->GetTransform().LocalPosition() +
                                       Vec3{0, 25, 0});  // what an animation or a tween does
    Canvas::ForceUpdateCanvases();
    // The layout takes the 25 units added to the local position into the anchored position, 40 +
    // 25 = 65, instead of putting the rectangle back at its old place.
    EXPECT_EQ(r->AnchoredPosition(), (Vec2{-50, 65}));
    // A taller screen moves the anchor point; the anchored position stays.
    w.backend.SetScreen(720, 1600);
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(r->AnchoredPosition(), (Vec2{-50, 65}));
    // At 720x1600 the width still decides the scale, so it stays 1 and the canvas becomes 1600
    // high. The bottom anchor moves to -800, and -800 + 65 = -735.
    EXPECT_EQ(r->GetTransform().LocalPosition(), (Vec3{310, -735, 0}));
    // Offsets and size delta are one rectangle, said two ways.
    r->SetOffsetMin({-100, 0});
    // Before the call the 60 by 60 box about (-50, 65) ran from (-80, 35) to (-20, 95). Setting
    // the lower corner to (-100, 0) leaves the upper corner where it was, so the size becomes (80,
    // 95).
    EXPECT_EQ(r->SizeDelta(), (Vec2{80, 95}));
    EXPECT_EQ(r->OffsetMax(), (Vec2{-20, 95}));
}

TEST_F(Layout, ACopyOfALaidOutRectangleKeepsItsAnchoredPosition) {
    // Never given an anchored position: the first layout takes it from the local position (0, 0).
    Object* o = w.scene().CreateObject("Corner", &canvas->Owner());
    auto* r = o->AddComponent<RectTransform>();
    r->SetAnchorMin({1, 0});
    r->SetAnchorMax({1, 0});
    r->SetSizeDelta({60, 60});
    Canvas::ForceUpdateCanvases();
    // The anchored position settled at (0, 0), so the local position is the anchor point itself.
    // This is a precondition for the copy below, hence the fatal check.
    ASSERT_EQ(r->GetTransform().LocalPosition(), (Vec3{360, -640, 0}));

    // The copy starts with fresh layout state and the anchored position, not the local one.
    Object* copy = w.scene().Instantiate(*o, &canvas->Owner());
    auto* c = copy->GetComponent<RectTransform>();
    // A copy that took the local position (360, -640) for its anchored position would land at
    // (720, -1280) after layout, one whole anchor offset too far.
    EXPECT_EQ(c->AnchoredPosition(), (Vec2{0, 0}));
    EXPECT_EQ(c->Rect().width, 0) << "not laid out yet";
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(c->GetTransform().LocalPosition(), (Vec3{360, -640, 0}));
    EXPECT_EQ(c->Rect().width, 60);
}

TEST_F(Layout, ACopyOfAGraphicKeepsItsCanvasColourButNotItsFade) {
    Image* img = Box("Tile", {0, 0}, {10, 10});
    img->SetColor({1, 0, 0, 1});
    img->SetCanvasAlpha(0.25f);
    // The fade is started but no time passes, so the canvas alpha is still 0.25 when the copy is
    // made. The copy should keep that momentary value without going on towards 1.
    img->CrossFadeAlpha(1, 5, true);
    ASSERT_TRUE(img->IsFading());
    auto* copy = w.scene().Instantiate(img->Owner(), &canvas->Owner())->GetComponent<Image>();
    EXPECT_EQ(copy->GetColor(), (Color{1, 0, 0, 1}));
    EXPECT_EQ(copy->CanvasColor().a, 0.25f);
    EXPECT_FALSE(copy->IsFading());
}

TEST_F(Layout, AWorldPositionOnTheCanvasIsWhereItsCameraShowsIt) {
    RectTransform* r = Rect("Marker", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {10, 10});
    Canvas::ForceUpdateCanvases();
    // A world point the camera shows a quarter of the way up the screen.
    Vec2 target{180, 320};
    // Writes a world position, which the next layout must turn into an anchored position. Pixel
    // (180, 320) on the 720x1280 screen lies (-180, -320) from the centre, where this rectangle is
    // anchored.
    r->GetTransform().SetPosition(canvas->ScreenToWorld(target));
    Canvas::ForceUpdateCanvases();
    EXPECT_NEAR(r->AnchoredPosition().x, -180, 0.01f);
    EXPECT_NEAR(r->AnchoredPosition().y, -320, 0.01f);
    // Goes the opposite way, from the laid-out rectangle back to pixels, so ScreenToWorld and
    // WorldToScreen are checked against each other as well as against the layout.
    Vec2 shown = canvas->WorldToScreen(r->WorldCenter());
    EXPECT_NEAR(shown.x, target.x, 0.01f);
    EXPECT_NEAR(shown.y, target.y, 0.01f);
}

TEST_F(DrawList, CanvasesDrawBySortingOrderThenHierarchyAndGraphicsInHierarchyOrder) {
    Image* back = FullImage("Back");
    Image* front = FullImage("Front");
    Canvas* popups = MakeCanvas("Popups", 10, true);
    Image* popup = FullImage("Popup", &popups->Owner());
    // A nested canvas with its own sorting order draws on its own; one without draws in place.
    RectTransform* group = Rect("Group", nullptr, {0, 0}, {1, 1}, {}, {0, 0});
    auto* nested = group->Owner().AddComponent<Canvas>();
    // Overriding the sorting takes this canvas out of its parent's sequence. InGroup is created
    // before InPlain and Last but is drawn after both, at order 5, and still before the popup at
    // 10.
    nested->SetOverrideSorting(true);
    nested->SetSortingOrder(5);
    Image* inGroup = FullImage("InGroup", &group->Owner());
    RectTransform* plain = Rect("Plain", nullptr, {0, 0}, {1, 1}, {}, {0, 0});
    plain->Owner().AddComponent<Canvas>();
    Image* inPlain = FullImage("InPlain", &plain->Owner());
    Image* last = FullImage("Last");
    UiDrawList list;
    list.Collect();
    std::vector<const Graphic*> order;
    for (const UiDrawItem& item : list) order.push_back(item.graphic);
    // Comparing the whole sequence also shows that no graphic is listed twice or left out. InPlain
    // sits between Front and Last, which is its place in the hierarchy, because its canvas does
    // not override the sorting.
    EXPECT_EQ(order, (std::vector<const Graphic*>{back, front, inPlain, last, inGroup, popup}));
    EXPECT_EQ(list.Find(inGroup)->sortingOrder, 5);
    EXPECT_EQ(list.Find(popup)->camera, popups->RenderCamera());
    // A disabled canvas draws nothing below it, nested canvases included.
    canvas->SetEnabled(false);
    // The same list is collected again, so it must drop the earlier items. InGroup has to vanish
    // too, although its canvas has a sorting order of its own, since it lies below the disabled
    // one.
    list.Collect();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].graphic, popup);
    // Asked while the main canvas is still disabled: the popup canvas's camera counts as a UI
    // camera and uiCamera does not.
    EXPECT_TRUE(UiDrawList::IsUiCamera(popups->RenderCamera()));
    EXPECT_FALSE(UiDrawList::IsUiCamera(uiCamera));
}

TEST_F(DrawList, ItemsCarryPixelsTurnColourSpriteAndTextSizes) {
    // The sprite library is static state shared across tests, so it is emptied before this test
    // adds its sprite and again at the end.
    SpriteLibrary::Clear();
    ASSERT_TRUE(SpriteLibrary::Add({"Panel", "sprites/Panel.svg", 200, 100, 100, {0.5f, 0.5f}}));
    w.backend.SetScreen(1080, 1920);  // scale 1.5, centre (540, 960)
    Image* image = Box("Image", {100, 0}, {200, 100});
    image->SetSprite("Panel");
    image->SetColor({1, 0.5f, 1, 0.8f});
    image->SetCanvasAlpha(0.5f);
    // The group sits on the canvas's own object, so its alpha multiplies into everything beneath
    // it, the label included.
    canvas->Owner().AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    image->GetTransform().SetLocalRotation(Quat::FromZDegrees(90));
    image->GetTransform().SetLocalScale({2, 1, 1});
    RectTransform* labelRect = Rect("Label", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -300}, {400, 80});
    auto* label = labelRect->Owner().AddComponent<Text>();
    label->SetText("Level 12");
    label->SetFontSize(40);
    label->SetAlignment(TextAnchor::MiddleCenter);
    RectTransform* mirroredRect =
        Rect("Mirrored", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 300}, {100, 40}, {0, 0.5f});
    auto* mirrored = mirroredRect->Owner().AddComponent<Image>();
    // A negative horizontal scale about a left-edge pivot makes the box extend to the left of that
    // pivot. The pivot is at x = 540, so the 150 pixel wide rectangle starts at 390.
    mirroredRect->GetTransform().SetLocalScale({-1, 1, 1});

    UiDrawList list;
    list.Collect();
    const UiDrawItem* item = list.Find(image);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->kind, UiDrawKind::Image);
    EXPECT_EQ(item->sprite, "Panel");
    ASSERT_NE(item->spriteInfo, nullptr);
    EXPECT_EQ(item->spriteInfo->width, 200);
    // Turned a quarter about its pivot, which sits 150 px right of the centre.
    EXPECT_NEAR(item->rotation, 90, 0.01f);
    // The pivot is the box's centre: 100 units right of the canvas centre at scale 1.5, so 540 +
    // 150 = 690.
    EXPECT_NEAR(item->pivot.x, 690, 0.05f);
    EXPECT_NEAR(item->pivot.y, 960, 0.05f);
    // The rectangle is given unturned, with the rotation and pivot carried beside it. Its width is
    // 200 units * local scale 2 * canvas scale 1.5 = 600, and its height 100 * 1.5 = 150.
    ExpectRect(item->rect, {690 - 300, 960 - 75, 600, 150}, "scaled rectangle before turning");
    EXPECT_NEAR(item->color.g, 0.5f, 1e-5f);
    // Three alphas multiply: the graphic's colour 0.8, its canvas alpha 0.5 and the group's 0.5,
    // giving 0.2.
    EXPECT_NEAR(item->color.a, 0.8f * 0.5f * 0.5f, 1e-5f);
    EXPECT_EQ(item->stencilCompare, StencilCompare::Always);
    EXPECT_EQ(item->maskIndex, -1);

    const UiDrawItem* text = list.Find(label);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->kind, UiDrawKind::Text);
    EXPECT_EQ(text->text, "Level 12");
    EXPECT_NEAR(text->fontSize, 60, 0.01f);
    EXPECT_EQ(text->alignment, TextAnchor::MiddleCenter);
    EXPECT_NEAR(text->color.a, 0.5f, 1e-5f);  // the group's alpha only

    const UiDrawItem* flipped = list.Find(mirrored);
    ASSERT_NE(flipped, nullptr);
    // Mirroring is reported as a flip with a rotation of 0, and the rectangle keeps a positive
    // width.
    EXPECT_TRUE(flipped->flipX);
    EXPECT_NEAR(flipped->rotation, 0, 0.01f);
    ExpectRect(flipped->rect, {540 - 150, 960 + 450 - 30, 150, 60}, "mirrored about its left-edge pivot");
    SpriteLibrary::Clear();
}

TEST_F(DrawList, MasksGiveStencilsAndCutOutsAndRectMasksClip) {
    // A round hole in a dimming layer: the mask shapes the hole, the dim is drawn outside it.
    Image* hole = Box("Hole", {0, 0}, {200, 200});
    // The mask's own image stays in the list even when it is not to be shown, because its shape is
    // still needed to write the stencil for the children.
    hole->Owner().AddComponent<Mask>()->SetShowMaskGraphic(false);
    auto* dimRect = Rect("Dim", &hole->Owner(), {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {2000, 3000});
    auto* dim = dimRect->Owner().AddComponent<OutsideMask>();
    Image* inside = Box("Inside", {0, 0}, {50, 50}, &hole->Owner());
    // A list viewport clips its rows.
    RectTransform* viewport = Rect("Viewport", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -400}, {300, 200});
    viewport->Owner().AddComponent<RectMask2D>();
    Image* row = Box("Row", {0, 0}, {280, 50}, &viewport->Owner());

    UiDrawList list;
    list.Collect();
    // Four graphics give four items. The viewport has no graphic, so its RectMask2D adds none and
    // shows up only as the clip on its row. The hole comes first in the hierarchy, which makes it
    // item 0.
    ASSERT_EQ(list.size(), 4u);
    EXPECT_TRUE(list[0].maskShape);
    EXPECT_FALSE(list[0].showMaskShape);
    EXPECT_EQ(list[0].stencilCompare, StencilCompare::Always);
    const UiDrawItem* cut = list.Find(dim);
    // maskIndex is the position in this list of the item that shapes the mask. The stencil
    // reference is 1 for both children of the hole, and only the comparison separates the cut-out
    // from the ordinary child.
    EXPECT_EQ(cut->maskIndex, 0);
    EXPECT_EQ(cut->stencilRef, 1);
    EXPECT_EQ(cut->stencilCompare, StencilCompare::NotEqual);
    const UiDrawItem* in = list.Find(inside);
    EXPECT_EQ(in->maskIndex, 0);
    EXPECT_EQ(in->stencilCompare, StencilCompare::Equal);
    EXPECT_EQ(in->stencilRef, 1);
    const UiDrawItem* clipped = list.Find(row);
    EXPECT_TRUE(clipped->clipped);
    // The viewport's centre is at (360, 640 - 400) = (360, 240) in pixels at scale 1, so its lower
    // left corner is (210, 140). Clipping to a rectangle needs no stencil, hence the mask index of
    // -1 below.
    ExpectRect(clipped->clipRect, {360 - 150, 640 - 400 - 100, 300, 200}, "viewport");
    EXPECT_EQ(clipped->maskIndex, -1);
    // A mask without a drawn graphic masks nothing.
    hole->SetEnabled(false);
    list.Collect();
    EXPECT_EQ(list.Find(inside)->stencilCompare, StencilCompare::Always);
    // Only the reference is checked for the dim layer, since OutsideMask sets NotEqual whether or
    // not a mask is in force.
    EXPECT_EQ(list.Find(dim)->stencilRef, 0);
}

TEST_F(DrawList, AWarmFrameAllocatesNothing) {
    for (int i = 0; i < 20; ++i) {
        Image* img = Box(("Item " + std::to_string(i)).c_str(), {0, i * 10.0f}, {50, 50});
        img->Owner().AddComponent<Text>();
    }
    UiDrawList list;
    // One collection and one raycast run before the counter is read, so that buffers which grow on
    // first use have already reached their size. Reading the count any earlier would charge that
    // growth to the measured frames.
    list.Collect();
    std::vector<Object*> hits;
    // Room for 64 hits is more than the 40 graphics in the scene, so the test's own vector does
    // not add to the count. Clearing it in the loop keeps its capacity.
    hits.reserve(64);
    events->RaycastAll(Centre(), hits);
    std::size_t before = fruitcup::test::AllocationCount();
    for (int i = 0; i < 10; ++i) {
        list.Collect();
        hits.clear();
        events->RaycastAll(Centre(), hits);
    }
    EXPECT_EQ(fruitcup::test::AllocationCount(), before);
    EXPECT_EQ(list.size(), 40u);  // one item per graphic: each object carries an image and a text
}

// Points lie in a unit square with (0, 0) at the bottom left, and a 360 degree fill begins with
// the centre, the shared corner of the fan. In each case the points run anticlockwise, whichever
// way the fill sweeps. A clockwise quarter from the bottom covers the lower left, so its list goes
// from the left edge through the corner back to the bottom.
TEST(FillPolygon, GivesTheFilledShareAsAFan) {
    struct Case {
        const char* name;
        FillMethod method;
        int origin;
        float amount;
        bool clockwise;
        std::vector<Vec2> points;
    };
    const Case cases[] = {
        {"nothing", FillMethod::Radial360, 0, 0, true, {}},
        {"left quarter", FillMethod::Horizontal, 0, 0.25f, true, {{0, 0}, {0.25f, 0}, {0.25f, 1}, {0, 1}}},
        {"right quarter", FillMethod::Horizontal, 1, 0.25f, true, {{0.75f, 0}, {1, 0}, {1, 1}, {0.75f, 1}}},
        {"top half", FillMethod::Vertical, 1, 0.5f, true, {{0, 0.5f}, {1, 0.5f}, {1, 1}, {0, 1}}},
        {"over full is full", FillMethod::Vertical, 0, 7, true, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
        {"clock quarter from the bottom",
         FillMethod::Radial360,
         0,
         0.25f,
         true,
         {{0.5f, 0.5f}, {0, 0.5f}, {0, 0}, {0.5f, 0}}},
        {"anticlockwise quarter from the top",
         FillMethod::Radial360,
         2,
         0.25f,
         false,
         {{0.5f, 0.5f}, {0.5f, 1}, {0, 1}, {0, 0.5f}}},
        {"full clock",
         FillMethod::Radial360,
         0,
         1,
         true,
         {{0.5f, 0.5f}, {0.5f, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}, {0.5f, 0}}},
        {"half a corner's quarter turn", FillMethod::Radial90, 0, 0.5f, true, {{0, 0}, {1, 1}, {0, 1}}},
        {"half of a half turn", FillMethod::Radial180, 0, 0.5f, true, {{0.5f, 0}, {0.5f, 1}, {0, 1}, {0, 0}}},
    };
    for (const Case& c : cases) {
        // The caller supplies the storage and gets back the number of points used. The longest
        // case here, the full clock, needs 7: the centre, the four corners, and the bottom
        // midpoint at both the start and the end to close the fan.
        std::array<Vec2, 8> points{};
        std::size_t n = FillPolygon(c.method, c.origin, c.amount, c.clockwise, points);
        // Fatal, since the loop below indexes the expected points up to n and would read past
        // their end if the polygon came out longer. An amount of 0 must give no points, and an
        // amount of 7 must give the same square as 1.
        ASSERT_EQ(n, c.points.size()) << c.name;
        for (std::size_t i = 0; i < n; ++i) {
            EXPECT_NEAR(points[i].x, c.points[i].x, 1e-5f) << c.name << " point " << i;
            EXPECT_NEAR(points[i].y, c.points[i].y, 1e-5f) << c.name << " point " << i;
        }
    }
}

TEST_F(DrawList, TemplatesReadTheToolkitsFieldsAndReportBadOnes) {
    // The data holds values that must be converted or resolved: enums written by name, a reference
    // to a child by its name, and a fill amount of 0.3 that disagrees with the slider's own value.
    const char* text = R"({
      "name": "Bar", "layer": "UI",
      "components": [
        {"type": "RectTransform", "anchorMin": {"x": 0, "y": 1}, "anchorMax": {"x": 1, "y": 1},
         "pivot": {"x": 0.5, "y": 1}, "sizeDelta": {"x": -40, "y": 60}, "anchoredPosition": {"x": 0, "y": -20}},
        {"type": "Image", "sprite": "ProgressBar_Back", "color": {"r": 1, "g": 1, "b": 1, "a": 0.5}},
        {"type": "Slider", "fillRect": {"ref": "Fill"}, "minValue": 0, "maxValue": 10, "value": 4, "transition": "None"}
      ],
      "children": [
        {"name": "Fill", "components": [
          {"type": "RectTransform", "offsetMin": {"x": 0, "y": 0}, "offsetMax": {"x": 0, "y": 0}},
          {"type": "Image", "imageType": "Filled", "fillMethod": "Radial90", "fillOrigin": 2, "fillAmount": 0.3}]}
      ]})";
    ReadResult r;
    Object* templ = Resources::BuildTemplate(w.scene(), Json::parse(text), "UI/Test.json", r);
    ASSERT_NE(templ, nullptr);
    EXPECT_TRUE(r.Clean()) << (r.problems.empty() ? r.error : r.problems.front());
    Object* copy = w.scene().Instantiate(*templ, &canvas->Owner());
    copy->SetActive(true);  // a built template's root is inactive; loaded ones take the data's flag
    auto* slider = copy->GetComponent<Slider>();
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->Value(), 4);
    EXPECT_EQ(slider->transition, Transition::None);
    ASSERT_NE(slider->fillRect.Get(), nullptr);
    EXPECT_EQ(&slider->fillRect->Owner(), copy->Find("Fill"));  // the copy's own node
    auto* fill = copy->Find("Fill")->GetComponent<Image>();
    EXPECT_EQ(fill->GetFillMethod(), FillMethod::Radial90);
    EXPECT_EQ(fill->FillOrigin(), 2);
    // The slider's value of 4 in the range 0 to 10 is a share of 0.4, which replaces the 0.3
    // written in the template.
    EXPECT_FLOAT_EQ(fill->FillAmount(), 0.4f);  // the slider shows its value through a filled image
    Canvas::ForceUpdateCanvases();
    // The anchors span the canvas's 720 units and the size delta takes off 40.
    EXPECT_EQ(copy->GetComponent<RectTransform>()->Rect().width, 680);

    // Three faults of different kinds: a name that is no fill method, a number out of range, and a
    // number where an alignment name belongs.
    const char* bad = R"({"name": "Bad", "components": [
        {"type": "Image", "fillMethod": "Spiral", "fillOrigin": 5},
        {"type": "Text", "alignment": 3}]})";
    ReadResult rb;
    Object* broken = Resources::BuildTemplate(w.scene(), Json::parse(bad), "UI/Bad.json", rb);
    // Bad fields do not stop the build. The object still comes back, and each fault is listed with
    // the file, the component's index and type, and the field. A range fault also states the
    // allowed range.
    ASSERT_NE(broken, nullptr);
    ASSERT_EQ(rb.problems.size(), 3u);
    EXPECT_EQ(rb.problems[0], "UI/Bad.json.components[0](Image).fillMethod");
    EXPECT_EQ(rb.problems[1], "UI/Bad.json.components[0](Image).fillOrigin: should be 0 to 3");
    EXPECT_EQ(rb.problems[2], "UI/Bad.json.components[1](Text).alignment");
}

// A label's font and outline come from its template, survive a copy, and reach the draw list in
// pixels, the outline's colour faded with the label.
TEST_F(DrawList, TextsTakeTheirFontAndOutlineFromTemplatesToTheDrawList) {
    const char* text = R"({"name": "Price", "components": [
        {"type": "RectTransform", "sizeDelta": {"x": 200, "y": 80}},
        {"type": "Text", "text": "12", "fontSize": 40, "fontFamily": "Display", "fontStyle": "Bold",
         "outlineWidth": 4, "outlineColor": {"r": 0.29, "g": 0.18, "b": 0.16, "a": 1}}]})";
    ReadResult r;
    Object* templ = Resources::BuildTemplate(w.scene(), Json::parse(text), "UI/Price.json", r);
    ASSERT_NE(templ, nullptr);
    ASSERT_TRUE(r.Clean()) << (r.problems.empty() ? r.error : r.problems.front());
    w.backend.SetScreen(1080, 1920);  // scale 1.5
    Object* copy = w.scene().Instantiate(*templ, &canvas->Owner());
    copy->SetActive(true);
    auto* label = copy->GetComponent<Text>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetFontFamily(), FontFamily::Display);
    EXPECT_EQ(label->GetFontStyle(), FontStyle::Bold);
    EXPECT_FLOAT_EQ(label->OutlineWidth(), 4);
    EXPECT_EQ(label->OutlineColor(), (Color{0.29f, 0.18f, 0.16f, 1}));
    // Added after the copy was placed under the canvas, so the fade has to be worked out when the
    // list is collected rather than when the label is created.
    canvas->Owner().AddComponent<CanvasGroup>()->SetAlpha(0.5f);

    UiDrawList list;
    list.Collect();
    const UiDrawItem* item = list.Find(label);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->fontFamily, FontFamily::Display);
    EXPECT_EQ(item->fontStyle, FontStyle::Bold);
    EXPECT_NEAR(item->fontSize, 60, 0.01f);
    // The width of 4 canvas units times 1.5 gives 6 pixels, just as the font size goes from 40 to
    // 60.
    EXPECT_NEAR(item->outlineWidth, 6, 0.01f);  // scaled as the font is
    EXPECT_NEAR(item->outlineColor.r, 0.29f, 1e-5f);
    EXPECT_NEAR(item->outlineColor.a, 0.5f, 1e-5f);  // faded with the group

    const char* bad = R"({"name": "Bad", "components": [
        {"type": "Text", "fontFamily": "Comic", "fontStyle": "Heavy", "outlineWidth": -2}]})";
    ReadResult rb;
    Object* broken = Resources::BuildTemplate(w.scene(), Json::parse(bad), "UI/Bad.json", rb);
    ASSERT_NE(broken, nullptr);
    // The whole list is compared, so a further problem or a different order fails as well.
    EXPECT_EQ(rb.problems,
              (std::vector<std::string>{
                  "UI/Bad.json.components[0](Text).fontFamily", "UI/Bad.json.components[0](Text).fontStyle",
                  "UI/Bad.json.components[0](Text).outlineWidth: should be 0 or more"}));
    // The refused -2 is not stored, and the outline width remains 0.
    EXPECT_EQ(broken->GetComponent<Text>()->OutlineWidth(), 0);
}
