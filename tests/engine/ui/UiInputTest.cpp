// The UI toolkit's input: ray casts in drawing order and what blocks them, the event system's
// pointer delivery and its switch-off, buttons, toggles, sliders and the scrolling list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiRaycast.h"
#include "tests/engine/ui/UiFixture.h"

using namespace engine;
using fruitcup::test::UiWorld;

namespace {

struct UiInput : UiWorld {
    // Gives the names of the hit objects in the order the event system reports them, topmost
    // first, so a test can compare order and content in one go. The position is in screen pixels,
    // with y growing upwards; a miss gives an empty list.
    std::vector<std::string> Hits(Vec2 at) {
        std::vector<Object*> hits;
        events->RaycastAll(at, hits);
        std::vector<std::string> names;
        for (Object* o : hits) names.push_back(o->Name());
        return names;
    }
    // Feeds the move and then runs one frame, in which the event system handles it. Two calls are
    // therefore two separate steps of a drag, one frame apart.
    void Move(Vec2 at) {
        w.engine.input.FeedPointerMove(at);
        w.Frames(1);
    }
    Button* MakeButton(const char* name, Vec2 anchored, Vec2 size, Object* parent = nullptr) {
        // The image shares the button's object. It is the surface that rays hit, and the tests
        // read the button's tint from it.
        Image* img = Box(name, anchored, size, parent);
        return img->Owner().AddComponent<Button>();
    }
};

// An image drawn only outside its mask.
class Cutout final : public CloneableComponent<Cutout, Image> {
    ENGINE_COMPONENT(Cutout)
  public:
    [[nodiscard]] Material GetMaterialForRendering() const override {
        // Starts from the image's own material, which carries what the mask above it sets up, and
        // replaces only the stencil comparison. Hit testing has to respect this override as
        // drawing does.
        Material m = Image::GetMaterialForRendering();
        m.SetInt(Material::kStencilComp, 6);
        return m;
    }
};

// Reports a fixed object after the canvases, as a world-space control would.
struct FixedSource final : UiHitSource {
    // Must be set before the first ray cast: it is added to the hits without a check, and `Hits`
    // asks each hit for its name.
    Object* object = nullptr;
    // Ignores the position, so the object turns up in every ray cast for as long as the source is
    // registered.
    void Raycast(Vec2, std::vector<Object*>& hits) override { hits.push_back(object); }
};

}  // namespace

TEST_F(UiInput, RayCastsReportTopmostFirstAcrossCanvasesAndSources) {
    FullImage("Backdrop");
    Box("Card", {}, {300, 300});
    // Sorting order 10 puts this canvas above the fixture's, which has 0, so its hits come first.
    Canvas* popups = MakeCanvas("Popups", 10, true);
    Box("Popup", {}, {200, 200}, &popups->Owner());
    FixedSource world;
    world.object = w.scene().CreateObject("World Button");
    events->AddSource(&world);
    EXPECT_EQ(Hits(Centre()), (std::vector<std::string>{"Popup", "Card", "Backdrop", "World Button"}));
    // 120 to the right is outside the popup, which reaches 100 from the centre, but inside the
    // card, which reaches 150.
    EXPECT_EQ(Hits({Centre().x + 120, Centre().y}),
              (std::vector<std::string>{"Card", "Backdrop", "World Button"}));
    // The source is a local of this test and is gone before the fixture is torn down, so the event
    // system must not keep a pointer to it.
    events->RemoveSource(&world);
    EXPECT_EQ(UiRaycaster::Current(), events);
}

TEST_F(UiInput, WhatIsNotHitIsWhatIsNotDrawnOrDoesNotBlock) {
    Image* backdrop = FullImage("Backdrop");
    // Covers the whole canvas but has no graphic, so it is never a hit itself. It only passes its
    // group, active state or clipping on to the card.
    RectTransform* panel = Rect("Panel", nullptr, {0, 0}, {1, 1}, {}, {0, 0});
    Image* card = Box("Card", {}, {300, 300}, &panel->Owner());
    struct Case {
        const char* name;
        // A plain function pointer, so the cases cannot capture anything and get the three objects
        // as arguments.
        void (*apply)(Image* backdrop, RectTransform* panel, Image* card);
        std::vector<std::string> hits;
    };
    const Case cases[] = {
        {"both", [](Image*, RectTransform*, Image*) {}, {"Card", "Backdrop"}},
        {"not a ray-cast target",
         [](Image*, RectTransform*, Image* c) { c->raycastTarget = false; },
         {"Backdrop"}},
        {"a group that lets rays through",
         [](Image*, RectTransform* p, Image*) {
             p->Owner().AddComponent<CanvasGroup>()->blocksRaycasts = false;
         },
         {"Backdrop"}},
        {"an invisible group still blocks",
         [](Image*, RectTransform* p, Image*) { p->Owner().AddComponent<CanvasGroup>()->SetAlpha(0); },
         {"Card", "Backdrop"}},
        {"an inactive parent",
         [](Image*, RectTransform* p, Image*) { p->Owner().SetActive(false); },
         {"Backdrop"}},
        {"a disabled graphic", [](Image* b, RectTransform*, Image*) { b->SetEnabled(false); }, {"Card"}},
        {"clipped away by its list",
         [](Image*, RectTransform* p, Image* c) {
             p->Owner().AddComponent<RectMask2D>();
             p->SetSizeDelta({-500, 0});  // 220 wide: the card's edge at +150 lies outside
             c->GetRectTransform()->SetAnchoredPosition({100, 0});
         },
         {"Backdrop"}},
    };
    for (const Case& c : cases) {
        // The cases share one set of objects, so whatever an earlier case may have changed is put
        // back before the next one is applied.
        backdrop->raycastTarget = true;
        backdrop->SetEnabled(true);
        card->raycastTarget = true;
        card->GetRectTransform()->SetAnchoredPosition({});
        panel->SetSizeDelta({0, 0});
        panel->Owner().SetActive(true);
        c.apply(backdrop, panel, card);
        Vec2 at = Centre();
        // The shifted card spans −50 to 250 from the centre, and the panel, 220 wide, ends at 110.
        // The point at 140 is therefore on the card but outside the panel, and only the clipping
        // can keep the card from being hit.
        if (std::string(c.name) == "clipped away by its list") at.x += 140;
        EXPECT_EQ(Hits(at), c.hits) << c.name;
        if (auto* g = panel->Owner().GetComponent<CanvasGroup>()) w.scene().Destroy(g);
        if (auto* m = panel->Owner().GetComponent<RectMask2D>()) w.scene().Destroy(m);
        // `Destroy` takes effect at the flush. Without it, the group or mask of this case could
        // still act on the next.
        w.scene().FlushDestroyed();
    }
}

TEST_F(UiInput, TurnedAndScaledRectanglesAreHitAsDrawn) {
    // Lying flat, the bar reaches only 20 above the centre, so a point 150 up misses it.
    Image* bar = Box("Bar", {}, {400, 40});
    EXPECT_TRUE(Hits({Centre().x, Centre().y + 150}).empty());
    // A quarter turn swaps the extents: the bar now reaches 200 up and 20 sideways, so 150 up hits
    // and 150 to the right misses.
    bar->GetTransform().SetLocalRotation(Quat::FromZDegrees(90));
    EXPECT_EQ(Hits({Centre().x, Centre().y + 150}), (std::vector<std::string>{"Bar"}));
    EXPECT_TRUE(Hits({Centre().x + 150, Centre().y}).empty());
    // With no width left nothing is drawn, so even the centre must miss. It is also the case where
    // the bar's transform has no inverse to bring the point back with.
    bar->GetTransform().SetLocalScale({0, 1, 1});
    EXPECT_TRUE(Hits(Centre()).empty());
}

TEST_F(UiInput, ACutOutIsHitOnlyOutsideItsMask) {
    Image* hole = Box("Hole", {}, {200, 200});
    hole->Owner().AddComponent<Mask>()->SetShowMaskGraphic(false);
    // Keeps the hole itself out of the results, so an empty list below means that neither child
    // was hit.
    hole->raycastTarget = false;
    // A child of the mask that reaches far beyond the screen. An ordinary image here would be hit
    // only within the hole; the cutout reverses that.
    Rect("Dim", &hole->Owner(), {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {2000, 3000})->Owner().AddComponent<Cutout>();
    Box("Inside", {}, {50, 50}, &hole->Owner());
    EXPECT_EQ(Hits(Centre()), (std::vector<std::string>{"Inside"}));
    // 80 to the right is past "Inside", which reaches 25, but still in the hole, which reaches
    // 100. At 150 the point has left the hole and meets the cutout.
    EXPECT_EQ(Hits({Centre().x + 80, Centre().y}), std::vector<std::string>{});
    EXPECT_EQ(Hits({Centre().x + 150, Centre().y}), (std::vector<std::string>{"Dim"}));
}

TEST_F(UiInput, APressThatComesUpOverItsButtonClicksIt) {
    Button* play = MakeButton("Play", {}, {200, 100});
    int clicks = 0;
    play->onClick.Subscribe([&] { ++clicks; });
    w.Press(Centre());
    EXPECT_TRUE(play->IsPressed());
    EXPECT_EQ(events->PressedObject(), &play->Owner());
    EXPECT_EQ(clicks, 0);
    w.Release(Centre());
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(play->IsPressed());
    // Released elsewhere: the button lets go without a click.
    w.Press(Centre());
    // The corner point is well outside the button, so the release ends the press but does not
    // count as a click.
    w.Release({10, 10});
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(play->IsPressed());
    // Down and up in one frame is a tap too.
    w.backend.PointerDown(Centre());
    w.backend.PointerUp(Centre());
    w.Frames(1);
    EXPECT_EQ(clicks, 2);
    // A press on the label inside goes to the button above it.
    Box("Label", {}, {100, 40}, &play->Owner());
    w.Tap(Centre());
    EXPECT_EQ(clicks, 3);
}

TEST_F(UiInput, NonInteractableButtonsTakeThePressButDoNothing) {
    Button* play = MakeButton("Play", {}, {200, 100});
    Image* image = play->Owner().GetComponent<Image>();
    int clicks = 0;
    play->onClick.Subscribe([&] { ++clicks; });
    play->SetInteractable(false);
    EXPECT_EQ(play->CurrentState(), SelectionState::Disabled);
    EXPECT_NEAR(image->CanvasColor().a, 0.502f, 1e-3f);  // the disabled tint, at once
    w.Tap(Centre());
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(play->IsPressed());
    // Under a group that forbids interaction it is not interactable either.
    play->SetInteractable(true);
    // The group sits on the canvas object, an ancestor of the button, so its setting has to be
    // found by looking up the hierarchy.
    auto* group = canvas->Owner().AddComponent<CanvasGroup>();
    group->interactable = false;
    w.Tap(Centre());
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(play->CurrentState(), SelectionState::Disabled);
    group->interactable = true;
    // The group's flag is assigned directly, so the button is given a frame to notice it before
    // its state is read.
    w.Frames(1);
    EXPECT_EQ(play->CurrentState(), SelectionState::Normal);
    w.Tap(Centre());
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiInput, PressedButtonsTintOverTheirFadeOnUnscaledTime) {
    Button* play = MakeButton("Play", {}, {200, 100});
    Image* image = play->Owner().GetComponent<Image>();
    w.time().timeScale = 0;  // menus work while the game is frozen
    w.Press(Centre());
    EXPECT_TRUE(image->IsFading());
    // Long enough for the fade to finish. With the time scale at zero, scaled time stands still,
    // so reaching the pressed tint shows that the fade runs on unscaled time.
    w.Run(0.2);
    EXPECT_NEAR(image->CanvasColor().r, 0.784f, 1e-3f);
    w.Release(Centre());
    w.Run(0.2);
    EXPECT_NEAR(image->CanvasColor().r, 1, 1e-3f);
    // With no transition, a press leaves the colour alone, so red is still 1 after the same wait
    // that brought it to 0.784 before.
    play->transition = Transition::None;
    w.Press(Centre());
    w.Run(0.2);
    EXPECT_NEAR(image->CanvasColor().r, 1, 1e-3f);
}

TEST_F(UiInput, SwitchingTheEventSystemOffStopsInputAndEndsAPress) {
    Button* play = MakeButton("Play", {}, {200, 100});
    int clicks = 0;
    play->onClick.Subscribe([&] { ++clicks; });
    w.Press(Centre());
    ASSERT_TRUE(play->IsPressed());
    events->SetEnabled(false);
    // The release below no longer reaches the button, so without letting go here it would stay
    // pressed.
    EXPECT_FALSE(play->IsPressed());  // it let go
    EXPECT_EQ(UiRaycaster::Current(), nullptr);
    w.Release(Centre());
    w.Tap(Centre());
    EXPECT_EQ(clicks, 0);
    events->SetEnabled(true);
    EXPECT_EQ(UiRaycaster::Current(), events);
    w.Tap(Centre());
    EXPECT_EQ(clicks, 1);
    // A click handler may switch the event system off; the press ends cleanly.
    play->onClick.Subscribe([&] { events->SetEnabled(false); });
    // The counting handler was subscribed first and still runs. The second one then disables the
    // event system while the click is being delivered, and the pressed object must be cleared all
    // the same.
    w.Tap(Centre());
    EXPECT_EQ(clicks, 2);
    EXPECT_FALSE(events->Enabled());
    EXPECT_EQ(events->PressedObject(), nullptr);
}

TEST_F(UiInput, AHandlerThatDestroysItsButtonEndsThePressSafely) {
    Button* close = MakeButton("Close", {}, {200, 100});
    Button* under = MakeButton("Under", {}, {400, 400});
    // Created after "Close", this larger button would be drawn over it and take the tap. Index 0
    // puts it behind.
    under->Owner().SetSiblingIndex(0);
    int underClicks = 0;
    under->onClick.Subscribe([&] { ++underClicks; });
    close->onClick.Subscribe([&] { w.scene().Destroy(&close->Owner()); });
    w.Tap(Centre());
    EXPECT_EQ(w.scene().Find("Canvas/Close"), nullptr);
    // The same point now reaches the button behind. A count of one also shows that the first tap
    // did not fall through to it when "Close" was destroyed.
    w.Tap(Centre());
    EXPECT_EQ(underClicks, 1);
}

TEST_F(UiInput, TogglesFlipOnClickAndReportTheirValue) {
    Image* box = Box("Sound", {}, {100, 100});
    Image* check = Box("Check", {}, {60, 60}, &box->Owner());
    auto* toggle = box->Owner().AddComponent<Toggle>();
    toggle->graphic = check;
    // Starts the toggle on without an event, so `values` holds only what the taps below cause.
    toggle->SetIsOnWithoutNotify(true);
    std::vector<bool> values;
    toggle->onValueChanged.Subscribe([&](bool on) { values.push_back(on); });
    w.Tap(Centre());
    EXPECT_FALSE(toggle->IsOn());
    // The off state hides the check mark through its canvas alpha. The exact comparison right
    // after the tap leaves no room for a fade still under way.
    EXPECT_EQ(check->CanvasColor().a, 0);
    w.Tap(Centre());
    EXPECT_TRUE(toggle->IsOn());
    EXPECT_EQ(check->CanvasColor().a, 1);
    toggle->SetIsOn(true);  // no change, no event
    toggle->SetInteractable(false);
    w.Tap(Centre());
    EXPECT_EQ(values, (std::vector<bool>{false, true}));
}

TEST_F(UiInput, SlidersClampTheirValueAndMoveTheirFill) {
    RectTransform* bar = Rect("Bar", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {400, 40});
    RectTransform* fill = Rect("Fill", &bar->Owner(), {0, 0}, {1, 1}, {}, {0, 0});
    fill->Owner().AddComponent<Image>();
    auto* slider = bar->Owner().AddComponent<Slider>();
    slider->fillRect = fill;
    slider->SetRange(0, 10);
    std::vector<float> values;
    slider->onValueChanged.Subscribe([&](float v) { values.push_back(v); });
    struct Case {
        float set, value, anchorMaxX;
    };
    // The fill's right anchor is the clamped value's share of the range 0 to 10. For example, 2.5
    // gives 0.25, while 12 is clamped to 10 and gives 1.
    const Case cases[] = {{2.5f, 2.5f, 0.25f}, {12, 10, 1}, {-3, 0, 0}, {5, 5, 0.5f}, {5, 5, 0.5f}};
    for (const Case& c : cases) {
        slider->SetValue(c.set);
        EXPECT_EQ(slider->Value(), c.value) << c.set;
        EXPECT_FLOAT_EQ(fill->AnchorMax().x, c.anchorMaxX) << c.set;
        EXPECT_EQ(fill->AnchorMin().x, 0) << c.set;
    }
    EXPECT_EQ(values, (std::vector<float>{2.5f, 10, 0, 5}));  // the repeated 5 is no change
    // The setter only moves anchors; the rectangle follows at the layout. At value 5 the fill
    // covers half of the 400 wide bar, which is 200.
    Canvas::ForceUpdateCanvases();
    EXPECT_FLOAT_EQ(fill->Rect().width, 200);
    slider->direction = SliderDirection::TopToBottom;
    // Sets the value after the new direction so that the fill is placed again. Filling from the
    // top, a quarter leaves the lower anchor at 1 − 0.25 = 0.75, and `values` keeps its four
    // entries.
    slider->SetValueWithoutNotify(2.5f);
    EXPECT_FLOAT_EQ(fill->AnchorMin().y, 0.75f);
    EXPECT_EQ(values.size(), 4u);
    slider->wholeNumbers = true;
    slider->SetValue(6.6f);
    EXPECT_EQ(slider->Value(), 7);
    // Narrowing the range clamps the value already held, so 7 becomes 4 without a call of
    // `SetValue`.
    slider->SetRange(0, 4);
    EXPECT_EQ(slider->Value(), 4);
}

TEST_F(UiInput, ListsScrollByDragWithinTheirEndsAndADragCancelsTheClick) {
    // A 300-unit viewport over ten 100-unit rows.
    RectTransform* view = Rect("List", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {400, 300});
    view->Owner().AddComponent<Image>();
    view->Owner().AddComponent<RectMask2D>();
    auto* scroll = view->Owner().AddComponent<ScrollRect>();
    // Anchor and pivot are at the top edge, so the content grows downwards from the top of the
    // view. Its height starts at zero and comes from the layout group: ten rows of 100 without
    // spacing make 1000.
    RectTransform* content = Rect("Content", &view->Owner(), {0, 1}, {1, 1}, {}, {0, 0}, {0.5f, 1});
    auto* layout = content->Owner().AddComponent<VerticalLayoutGroup>();
    layout->SetSpacing(0);
    scroll->content = content;
    // Without a glide after the release, the position stays exactly where the drag left it and can
    // be compared with 250.
    scroll->inertia = false;
    int clicks = 0;
    for (int i = 0; i < 10; ++i) {
        Button* row = MakeButton(("Row " + std::to_string(i)).c_str(), {}, {0, 100}, &content->Owner());
        row->onClick.Subscribe([&] { ++clicks; });
    }
    Canvas::ForceUpdateCanvases();
    EXPECT_FLOAT_EQ(content->Rect().height, 1000);
    EXPECT_FLOAT_EQ(scroll->MaxScroll(), 700);
    // This point is 50 below the top of the view, within the first row. The centre, pressed next,
    // is 150 below it and so on row 1.
    EXPECT_EQ(Hits({Centre().x, Centre().y + 100})[0], "Row 0");
    // Drag up by 250 px: the rows move up with the pointer, and the press on row 1 loses its click.
    Button* row1 = w.scene().Find("Canvas/List/Content/Row 1")->GetComponent<Button>();
    w.Press(Centre());
    EXPECT_TRUE(row1->IsPressed());
    // Far enough to count as a drag, which takes the press away from the row. These 50 pixels
    // still count towards the total scroll of 250.
    Move({Centre().x, Centre().y + 50});
    EXPECT_TRUE(events->Dragging());
    EXPECT_FALSE(row1->IsPressed());
    Move({Centre().x, Centre().y + 250});
    w.Release({Centre().x, Centre().y + 250});
    EXPECT_EQ(clicks, 0);
    EXPECT_FLOAT_EQ(scroll->ScrollPosition(), 250);
    // The point 50 below the view's top is now 50 + 250 = 300 down the content, where row 3
    // begins.
    EXPECT_EQ(Hits({Centre().x, Centre().y + 100})[0], "Row 3");
    // Never past the end, never before the top.
    scroll->SetScrollPosition(5000);
    EXPECT_FLOAT_EQ(scroll->ScrollPosition(), 700);
    // The normalized position runs the other way from the scroll position: 0 is the end of the
    // list and 1 is the top.
    EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 0);
    scroll->SetVerticalNormalizedPosition(1);
    EXPECT_FLOAT_EQ(scroll->ScrollPosition(), 0);
    // A tap in the list still clicks its row.
    w.Tap({Centre().x, Centre().y + 100});
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiInput, AReleasedDragGlidesAndSlowsDown) {
    RectTransform* view = Rect("List", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {400, 300});
    // The content has no graphic here, so this image is what the press hits.
    view->Owner().AddComponent<Image>();
    auto* scroll = view->Owner().AddComponent<ScrollRect>();
    // A fixed height of 5000 under a 300 high view leaves 4700 to scroll, so the glide has plenty
    // of room before the end.
    RectTransform* content = Rect("Content", &view->Owner(), {0, 1}, {1, 1}, {}, {0, 5000}, {0.5f, 1});
    scroll->content = content;
    w.Press(Centre());
    // Two moves in separate frames give the list a steady motion to take its speed from, and the
    // release adds no further movement.
    Move({Centre().x, Centre().y + 20});
    Move({Centre().x, Centre().y + 40});
    w.Release({Centre().x, Centre().y + 40});
    float atRelease = scroll->ScrollPosition();
    float speed = scroll->Velocity();
    EXPECT_GT(speed, 0);
    w.Run(0.5);
    EXPECT_GT(scroll->ScrollPosition(), atRelease);
    EXPECT_LT(scroll->Velocity(), speed);
    w.Run(10);
    // The speed has to reach exactly zero, not just become very small, so the glide really ends.
    EXPECT_EQ(scroll->Velocity(), 0);
}
