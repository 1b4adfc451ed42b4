// What moves a scene's draw version and what marks a canvas for a new layout: every setter of
// drawn state on a real change and never on an equal value; the life cycle of components and
// objects; and the layout, which runs only for a canvas that something changed under.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/SpriteMask.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "tests/engine/ui/UiFixture.h"

using namespace engine;
using fruitcup::test::UiWorld;

namespace {

// The targets the setter cases act on, filled by `Make`. The pointers own nothing, since the
// objects belong to the scene. `image`, `group` and `mask` sit on the same object as `rect`, and
// `sprite` and `spriteMask` share `object`, so a case on one field can also affect what its
// neighbours draw.
struct Drawn {
    Object* object = nullptr;
    SpriteRenderer* sprite = nullptr;
    Camera* camera = nullptr;
    RectTransform* rect = nullptr;
    Image* image = nullptr;
    RawImage* raw = nullptr;
    Text* text = nullptr;
    CanvasGroup* group = nullptr;
    Canvas* canvas = nullptr;
    Mask* mask = nullptr;
    SpriteMask* spriteMask = nullptr;
};

// One setter, given a value different from the one it holds (`change`) and that same value again.
struct SetterCase {
    // Appended to each failure message, as all the cases run inside one test.
    const char* name;
    // Takes its targets as an argument instead of capturing them, so one static table can serve a
    // new `Drawn` for each case.
    std::function<void(Drawn&)> change;
};

// Each case sets a value other than the default; run twice, the second run sets an equal value.
const std::vector<SetterCase>& SetterCases() {
    static const std::vector<SetterCase> cases = {
        {"Transform::SetLocalPosition",
         [](Drawn& d) {
             d.object->GetTransform().SetLocalPosition({1, 2, 3});
         }},
        {"Transform::SetLocalRotation",
         [](Drawn& d) { d.object->GetTransform().SetLocalRotation(Quat::FromZDegrees(30)); }},
        {"Transform::SetLocalScale",
         [](Drawn& d) {
             d.object->GetTransform().SetLocalScale({2, 2, 1});
         }},
        {"Transform::SetPosition",
         [](Drawn& d) {
             // The object is created without a parent, so its world position equals its local one
             // and the second call asks for exactly the position it already has.
             d.object->GetTransform().SetPosition({4, 5, 0});
         }},
        {"Object::SetLayer", [](Drawn& d) { d.object->SetLayer(5); }},
        {"Object::SetActive", [](Drawn& d) { d.object->SetActive(false); }},
        {"SpriteRenderer::SetColor",
         [](Drawn& d) {
             d.sprite->SetColor({1, 0, 0, 1});
         }},
        {"SpriteRenderer::SetFlipX", [](Drawn& d) { d.sprite->SetFlipX(true); }},
        {"SpriteRenderer::SetSortingOrder", [](Drawn& d) { d.sprite->SetSortingOrder(7); }},
        {"SpriteRenderer::SetMaskInteraction",
         [](Drawn& d) { d.sprite->SetMaskInteraction(SpriteMaskInteraction::VisibleInsideMask); }},
        {"SpriteRenderer::SetSprite", [](Drawn& d) { d.sprite->SetSprite("Apple"); }},
        {"SpriteMask::SetPoints",
         [](Drawn& d) {
             d.spriteMask->SetPoints({{0, 0}, {1, 0}, {0, 1}});
         }},
        {"Camera::SetOrthographicSize", [](Drawn& d) { d.camera->SetOrthographicSize(8); }},
        {"Camera::SetDepth", [](Drawn& d) { d.camera->SetDepth(3); }},
        {"Camera::SetCullingMask", [](Drawn& d) { d.camera->SetCullingMask(1); }},
        {"Camera::SetBackgroundColor",
         [](Drawn& d) {
             d.camera->SetBackgroundColor({0, 0, 0, 1});
         }},
        {"RectTransform::SetAnchorMin",
         [](Drawn& d) {
             // `Make` builds this rectangle with the defaults of `Rect`: anchors and pivot at 0.5,
             // size 100 by 100, anchored position zero. The five values set from here on differ
             // from those, so each first call is a real change.
             d.rect->SetAnchorMin({0, 0});
         }},
        {"RectTransform::SetAnchorMax",
         [](Drawn& d) {
             d.rect->SetAnchorMax({1, 1});
         }},
        {"RectTransform::SetPivot",
         [](Drawn& d) {
             d.rect->SetPivot({0, 1});
         }},
        {"RectTransform::SetSizeDelta",
         [](Drawn& d) {
             d.rect->SetSizeDelta({30, 40});
         }},
        {"RectTransform::SetAnchoredPosition",
         [](Drawn& d) {
             d.rect->SetAnchoredPosition({9, 9});
         }},
        {"Graphic::SetColor",
         [](Drawn& d) {
             d.image->SetColor({0, 1, 0, 1});
         }},
        {"Graphic::SetCanvasAlpha", [](Drawn& d) { d.image->SetCanvasAlpha(0.5f); }},
        {"Image::SetSprite", [](Drawn& d) { d.image->SetSprite("Pear"); }},
        {"Image::SetType", [](Drawn& d) { d.image->SetType(ImageType::Filled); }},
        {"Image::SetFillMethod", [](Drawn& d) { d.image->SetFillMethod(FillMethod::Horizontal); }},
        {"Image::SetFillOrigin", [](Drawn& d) { d.image->SetFillOrigin(2); }},
        {"Image::SetFillClockwise", [](Drawn& d) { d.image->SetFillClockwise(false); }},
        {"Image::SetPreserveAspect", [](Drawn& d) { d.image->SetPreserveAspect(true); }},
        {"Image::SetFillAmount", [](Drawn& d) { d.image->SetFillAmount(0.25f); }},
        {"RawImage::SetTexture", [](Drawn& d) { d.raw->SetTexture("Sky"); }},
        {"RawImage::SetUvRect",
         [](Drawn& d) {
             d.raw->SetUvRect({0, 0, 2, 1});
         }},
        {"Text::SetText", [](Drawn& d) { d.text->SetText("Level 3"); }},
        {"Text::SetFont", [](Drawn& d) { d.text->SetFont("Bold"); }},
        {"Text::SetFontSize", [](Drawn& d) { d.text->SetFontSize(40); }},
        {"Text::SetAlignment", [](Drawn& d) { d.text->SetAlignment(TextAnchor::MiddleCenter); }},
        {"Text::SetWrap", [](Drawn& d) { d.text->SetWrap(false); }},
        {"Text::SetLineSpacing", [](Drawn& d) { d.text->SetLineSpacing(1.5f); }},
        {"Text::SetFontFamily", [](Drawn& d) { d.text->SetFontFamily(FontFamily::Display); }},
        {"Text::SetFontStyle", [](Drawn& d) { d.text->SetFontStyle(FontStyle::Bold); }},
        {"Text::SetOutlineWidth", [](Drawn& d) { d.text->SetOutlineWidth(2); }},
        {"Text::SetOutlineColor",
         [](Drawn& d) {
             d.text->SetOutlineColor({1, 1, 1, 1});
         }},
        {"CanvasGroup::SetAlpha", [](Drawn& d) { d.group->SetAlpha(0.5f); }},
        {"Canvas::SetSortingOrder", [](Drawn& d) { d.canvas->SetSortingOrder(4); }},
        {"Canvas::SetOverrideSorting", [](Drawn& d) { d.canvas->SetOverrideSorting(true); }},
        {"Canvas::SetRenderMode", [](Drawn& d) { d.canvas->SetRenderMode(RenderMode::ScreenSpaceOverlay); }},
        {"Canvas::SetWorldCamera", [](Drawn& d) { d.canvas->SetWorldCamera(d.camera); }},
        {"Canvas::SetPlaneDistance", [](Drawn& d) { d.canvas->SetPlaneDistance(20); }},
        {"Mask::SetShowMaskGraphic", [](Drawn& d) { d.mask->SetShowMaskGraphic(false); }},
    };
    return cases;
}

// The loop over the setter cases calls `Make` many times in one world, so objects from earlier
// cases stay in the scene and names repeat. The tests therefore use the returned pointers and
// never look these objects up by name.
struct DrawVersion : UiWorld {
    Drawn Make() {
        Drawn d;
        d.object = w.scene().CreateObject("Fruit");
        d.sprite = d.object->AddComponent<SpriteRenderer>();
        d.spriteMask = d.object->AddComponent<SpriteMask>();
        // A camera of its own, not the one the canvas already renders through. Handing it to
        // `SetWorldCamera` is therefore a real change, and the cases on "Fruit" do not move it.
        d.camera = w.scene().CreateObject("Camera")->AddComponent<Camera>();
        d.rect = Rect("Panel");
        d.image = d.rect->Owner().AddComponent<Image>();
        d.raw = Rect("Sky")->Owner().AddComponent<RawImage>();
        d.text = Rect("Label")->Owner().AddComponent<Text>();
        d.group = d.rect->Owner().AddComponent<CanvasGroup>();
        // This canvas is shared by all calls of `Make` and keeps what earlier cases set. Each
        // canvas property may therefore appear in one case only: a second case setting sorting
        // order 4 would find 4 already there and see no change.
        d.canvas = canvas;  // rendered through its camera, plane 10 away (UiFixture.h)
        d.mask = d.rect->Owner().AddComponent<Mask>();
        // Lays out the new rectangles before the caller reads the version, so the baseline is a
        // settled tree and not one with a layout still pending.
        Canvas::ForceUpdateCanvases();
        return d;
    }
};

}  // namespace

TEST_F(DrawVersion, EverySetterMovesItOnARealChangeAndNotOnAnEqualValue) {
    for (const SetterCase& c : SetterCases()) {
        // New targets for each case keep the cases independent. With shared ones,
        // `SetActive(false)` would leave the sprite cases that follow it working on an inactive
        // object.
        Drawn d = Make();
        // Read after `Make`, because creating objects and adding components moves the version too.
        const std::uint64_t before = w.scene().DrawVersion();
        c.change(d);
        const std::uint64_t changed = w.scene().DrawVersion();
        // Only growth is required, not a step of one, so a setter may move the version more than
        // once for a single change.
        EXPECT_GT(changed, before) << c.name << ": a new value";
        c.change(d);
        EXPECT_EQ(w.scene().DrawVersion(), changed) << c.name << ": the same value again";
    }
}

TEST_F(DrawVersion, TheLifeOfComponentsAndObjectsMovesIt) {
    Object* o = w.scene().CreateObject("Cup");
    Object* other = w.scene().CreateObject("Shelf");
    // Null until the first step assigns it. The steps capture it by reference, so the later ones
    // see the new component; none uses it once its destruction has been applied.
    SpriteRenderer* sr = nullptr;
    struct Step {
        const char* name;
        std::function<void()> run;
    };
    // The order matters, as each step builds on the state left by the one before. Destroying and
    // applying the destruction are separate steps because both must move the version: the first
    // when the component is given up, the second when it is flushed.
    const Step steps[] = {
        {"add a component", [&] { sr = o->AddComponent<SpriteRenderer>(); }},
        {"disable it", [&] { sr->SetEnabled(false); }},
        {"enable it", [&] { sr->SetEnabled(true); }},
        {"make an object", [&] { w.scene().CreateObject("Dish"); }},
        {"instantiate a copy", [&] { w.scene().Instantiate(*o); }},
        {"move it under another", [&] { o->SetParent(other); }},
        {"give it a sibling index", [&] { other->SetAsFirstSibling(); }},
        {"destroy the component", [&] { w.scene().Destroy(sr); }},
        {"apply the destruction", [&] { w.scene().FlushDestroyed(); }},
        {"destroy the object", [&] { w.scene().Destroy(o); }},
    };
    // The shelf is the second root after the cup was moved under it; first sibling is a change.
    for (const Step& s : steps) {
        // Read anew for each step, so a step that moves nothing fails by itself and cannot hide
        // behind the growth of earlier ones.
        const std::uint64_t before = w.scene().DrawVersion();
        s.run();
        EXPECT_GT(w.scene().DrawVersion(), before) << s.name;
    }
    // Enabling what is enabled, a sibling index it already has: no change.
    Object* lone = w.scene().CreateObject("Lone");
    auto* c = lone->AddComponent<SpriteRenderer>();
    // Taken after the object and its component exist, since making them moves the version.
    const std::uint64_t still = w.scene().DrawVersion();
    c->SetEnabled(true);
    lone->SetActive(true);
    // "Lone" was the last root created, so it already is the last sibling and this call has
    // nothing to move.
    lone->SetAsLastSibling();
    lone->SetLayer(lone->Layer());
    EXPECT_EQ(w.scene().DrawVersion(), still);
}

TEST_F(DrawVersion, AUiChangeMarksOnlyItsCanvasAndACleanCanvasIsNotLaidOut) {
    Canvas* second = MakeCanvas("Second", 1, false);
    // Created before "Neighbour", so it is not the last child of the canvas. Without that sibling
    // behind it, the later `SetAsLastSibling` would change nothing and could not mark the canvas.
    RectTransform* a = Rect("A");
    Rect("Neighbour");
    RectTransform* b = Rect("B", &second->Owner());
    Canvas::ForceUpdateCanvases();
    ASSERT_FALSE(canvas->LayoutDirty());
    ASSERT_FALSE(second->LayoutDirty());

    // Nothing changed: no tree is laid out again.
    std::uint64_t runs = Canvas::LayoutRuns();
    // `LayoutRuns` counts canvas trees laid out, not calls of `ForceUpdateCanvases`, so a call
    // that finds both canvases clean must leave it where it was.
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(Canvas::LayoutRuns(), runs);

    struct Change {
        const char* name;
        std::function<void()> run;
    };
    // Both components are added and laid out before the table runs. Adding them marks the canvas,
    // and that mark must be gone before the first change is judged.
    Text* label = a->Owner().AddComponent<Text>();
    auto* group = a->Owner().AddComponent<VerticalLayoutGroup>();
    Canvas::ForceUpdateCanvases();
    // The entries run in order on the same rectangle. From the deactivation on, "A" stays
    // inactive, so the later entries also show that changes on or under an inactive object mark
    // its canvas.
    const Change changes[] = {
        {"a size",
         [&] {
             a->SetSizeDelta({10, 20});
         }},
        {"an anchor",
         [&] {
             a->SetAnchorMin({0, 0});
         }},
        {"a pivot",
         [&] {
             a->SetPivot({0, 0});
         }},
        {"an anchored position",
         [&] {
             a->SetAnchoredPosition({3, 4});
         }},
        {"a move through the transform",
         [&] {
             // Sets no rectangle property directly, yet the canvas must still be marked, because
             // the layout has to take a position written through the transform into account.
             a->GetTransform().SetLocalPosition({5, 6, 0});
         }},
        {"a text", [&] { label->SetText("12 coins"); }},
        {"a font size", [&] { label->SetFontSize(30); }},
        {"deactivation", [&] { a->Owner().SetActive(false); }},
        {"a child added", [&] { w.scene().CreateObject("Child", &a->Owner()); }},
        {"a component added", [&] { a->Owner().AddComponent<Image>(); }},
        {"a sibling index", [&] { a->Owner().SetAsLastSibling(); }},
        {"a layout group's spacing", [&] { group->SetSpacing(4); }},
        {"a layout group's padding", [&] { group->SetPadding(1, 2, 3, 4); }},
        {"a layout group's fit", [&] { group->SetFitHeight(false); }},
    };
    for (const Change& c : changes) {
        c.run();
        EXPECT_TRUE(canvas->LayoutDirty()) << c.name;
        EXPECT_FALSE(second->LayoutDirty()) << c.name;
        // Read after the change and before the update, so the difference covers just this one
        // pass: 1 if only the marked canvas was laid out, 2 if the clean one was as well.
        runs = Canvas::LayoutRuns();
        Canvas::ForceUpdateCanvases();
        EXPECT_EQ(Canvas::LayoutRuns(), runs + 1) << c.name << ": only the marked canvas is laid out";
        EXPECT_FALSE(canvas->LayoutDirty()) << c.name;
    }

    // Moving a rectangle to the other canvas marks both.
    b->Owner().SetParent(&a->Owner());
    // The old canvas loses a rectangle and the new one gains it, so both trees may need a
    // different arrangement.
    EXPECT_TRUE(canvas->LayoutDirty());
    EXPECT_TRUE(second->LayoutDirty());
    // Clears both marks, so that the checks below start from clean canvases.
    Canvas::ForceUpdateCanvases();

    // A colour, a turn and a scale are drawn but lay nothing out; a new screen size lays every
    // canvas out again.
    const std::uint64_t version = w.scene().DrawVersion();
    // This image is the one added by the "a component added" entry above. The draw version is
    // checked once for colour, turn and scale together; the setter table already tests each alone.
    a->Owner().GetComponent<Image>()->SetColor({1, 0, 0, 1});
    a->GetTransform().SetLocalRotation(Quat::FromZDegrees(10));
    a->GetTransform().SetLocalScale({2, 2, 1});
    EXPECT_FALSE(canvas->LayoutDirty());
    EXPECT_GT(w.scene().DrawVersion(), version);
    w.backend.SetScreen(720, 1600);
    runs = Canvas::LayoutRuns();
    Canvas::ForceUpdateCanvases();
    // Two runs, one for the fixture's canvas and one for "Second", although nothing under either
    // of them was touched.
    EXPECT_EQ(Canvas::LayoutRuns(), runs + 2);
}

TEST_F(DrawVersion, ALaidOutTreeIsTheSameWhetherLaidOutOnceOrEveryTime) {
    // A rectangle moved through its transform, laid out once, and again with nothing changed.
    RectTransform* r = Rect("Badge", nullptr, {1, 0}, {1, 0}, {-50, 40}, {60, 60});
    Canvas::ForceUpdateCanvases();
    Vec3 moved = r->GetTransform().LocalPosition();
    moved.y += 25;
    // Writes the transform, not the anchored position, so the layout that follows has to bring the
    // two into agreement. That is the case where a repeated layout could drift.
    r->GetTransform().SetLocalPosition(moved);
    Canvas::ForceUpdateCanvases();
    // The reference values come from after the layout that took in the move. The comparisons below
    // are exact, so even a rounding difference from one more pass would fail.
    const Vec2 anchored = r->AnchoredPosition();
    const Vec3 local = r->GetTransform().LocalPosition();
    const UiRect rect = r->Rect();
    const std::uint64_t version = w.scene().DrawVersion();
    // Forces a real pass. On a clean canvas the update would skip the tree, and the comparisons
    // below would hold without testing anything.
    canvas->Owner().MarkLayoutDirty();
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(r->AnchoredPosition(), anchored);
    EXPECT_EQ(r->GetTransform().LocalPosition(), local);
    EXPECT_EQ(r->Rect(), rect);
    // The version was read before the mark was set, so this also shows that marking a canvas for
    // layout does not by itself count as a drawn change.
    EXPECT_EQ(w.scene().DrawVersion(), version) << "a layout that finds nothing new changes nothing drawn";
}
