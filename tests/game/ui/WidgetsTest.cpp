// The game's widgets: button and toggle press feedback, sound and vibration; the gliding slider;
// the scene transition; the safe area; the scrolling strips; the cut-out image.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/HeadlessAudioBackend.h"
#include "engine/data/Template.h"
#include "engine/render/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDrawList.h"
#include "game/audio/AudioManager.h"
#include "game/ui/GameUI.h"
#include "game/ui/UIButton.h"
#include "game/ui/UIImageCutout.h"
#include "game/ui/UIParallax.h"
#include "game/ui/UISafeArea.h"
#include "game/ui/UISlider.h"
#include "game/ui/UIToggle.h"
#include "game/ui/UITransition.h"
#include "tests/common/ResourceRoot.h"
#include "tests/common/TestWorld.h"

using namespace fruitcup;
using engine::Vec2;
using engine::Vec3;

namespace {

// Fixture for the widget tests, and the base of SliderTest. It puts a recording audio backend, a
// vibration counter and a minimal AudioManager in place before GameUI builds its layers, so a test
// can press a control and then ask what was heard and felt.
struct WidgetsTest : ::testing::Test {
    engine::HeadlessAudioBackend audio;  // outlives the world, whose players close their channels
    engine::ScopedAudioBackend useAudio{audio};
    test::TestWorld w;
    int vibrations = 0;
    test::ResourceRoot root;

    void SetUp() override {
        root.Set(FRUITCUP_TEST_DATA_DIR);
        // The hook is static and captures this fixture, so TearDown has to clear it; left set, it
        // would point at a destroyed fixture when the next test runs.
        UIFeedback::vibrate = [this] { ++vibrations; };
        engine::Object* obj = w.scene().CreateObject("AudioManager");
        // The object stays inactive until both track lists are filled, so the manager finds them
        // in place when it is activated.
        obj->SetActive(false);
        auto* sounds = obj->AddComponent<AudioManager>();
        // The clip's name is what Sounds() reports, so the click tests compare against "Button".
        sounds->soundTracks = {
            {std::make_shared<engine::AudioClip>(engine::AudioClip{"Button", "", 0.1f}), 0, 1}};
        sounds->musicTracks = {
            {std::make_shared<engine::AudioClip>(engine::AudioClip{"Music", "", 10}), 0, 1}};
        obj->SetActive(true);
        GameUI::Initialise();
    }
    void TearDown() override { UIFeedback::vibrate = nullptr; }

    // Returns the names of the clips started since the last call and empties the record, so a
    // second call reports new sounds only.
    std::vector<std::string> Sounds() {
        std::vector<std::string> names;
        for (const auto& s : audio.Started()) names.push_back(s.clip);
        audio.ClearStarted();
        return names;
    }

    // A 200 × 100 control at the centre of the layer-0 group, scaled `scale` before its creation,
    // with a label and an inactive icon inside.
    template <class Control>
    Control* Make(Vec3 scale = {1, 1, 1}) {
        engine::Object* o = w.scene().CreateObject("Control", &GameUI::GetLayer(0)->Owner());
        // The object is inactive while it is put together and the control is added last. On
        // activation the control therefore finds its image, its children and the final scale,
        // which it takes as its default.
        o->SetActive(false);
        o->AddComponent<engine::RectTransform>()->SetSizeDelta({200, 100});
        o->AddComponent<engine::Image>();
        o->GetTransform().SetLocalScale(scale);
        engine::Object* label = w.scene().CreateObject("Label", o);
        label->AddComponent<engine::RectTransform>()->SetSizeDelta({180, 60});
        // The label takes no touches, which leaves the control's own image as the graphic hit at
        // the centre.
        label->AddComponent<engine::Text>()->raycastTarget = false;
        engine::Object* icon = w.scene().CreateObject("Icon", o);
        icon->AddComponent<engine::RectTransform>();
        icon->AddComponent<engine::Image>();
        icon->SetActive(false);
        auto* control = o->AddComponent<Control>();
        o->SetActive(true);
        return control;
    }
    // Half of 720 × 1280. It is valid only while the screen has that size; a test that changes the
    // screen has to work out its own points.
    Vec2 Centre() const { return {360, 640}; }
    // The name must be that of an existing child, since the result of Find is used unchecked.
    // Inactive children such as "Icon" are found too.
    engine::Graphic* Child(engine::Component* c, const char* name) {
        return c->Owner().Find(name)->GetComponent<engine::Graphic>();
    }
};

// The value of a slider each frame until its glide ends (at most `limit` frames).
struct Glide {
    // One entry per frame run, the ending frame included, so after a finished glide the size is
    // endedAt + 1.
    std::vector<float> values;
    // Index into values of the frame in which the end callback ran, or -1 if the frame limit came
    // first.
    int endedAt = -1;
};

}  // namespace

TEST_F(WidgetsTest, PressScaleShrinksXAndYTo85PercentAndSetsZToOne) {
    struct Case {
        Vec3 scale, pressed;
    };
    // X and y are multiplied by 0.85 while z becomes 1 whatever it was: {1, 0.5, 3} gives {0.85,
    // 0.425, 1}. The uneven third case shows that the axes are scaled separately.
    const Case cases[] = {
        {{1, 1, 1}, {0.85f, 0.85f, 1}}, {{2, 2, 2}, {1.7f, 1.7f, 1}}, {{1, 0.5f, 3}, {0.85f, 0.425f, 1}}};
    for (const Case& c : cases) {
        auto* button = Make<UIButton>(c.scale);
        EXPECT_EQ(button->scaleDefault, c.scale);
        EXPECT_NEAR(button->scaleOnPress.x, c.pressed.x, 1e-6f);
        EXPECT_NEAR(button->scaleOnPress.y, c.pressed.y, 1e-6f);
        EXPECT_EQ(button->scaleOnPress.z, 1);
        auto* toggle = Make<UIToggle>(c.scale);
        EXPECT_EQ(toggle->scaleOnPress, button->scaleOnPress);
        w.scene().Destroy(&button->Owner());
        w.scene().Destroy(&toggle->Owner());
        // A frame lets the destruction go through, so the next case does not start with the old
        // controls still lying at the same spot.
        w.Frames(1);
    }
    // Without a target graphic the default is (1, 1, 1).
    engine::Object* bare = w.scene().CreateObject("Bare", &GameUI::GetLayer(0)->Owner());
    bare->GetTransform().SetLocalScale({3, 3, 3});
    auto* plain = bare->AddComponent<UIButton>();
    EXPECT_EQ(plain->scaleDefault, (Vec3{1, 1, 1}));
}

TEST_F(WidgetsTest, AButtonShrinksWhilePressedAndClicksWithSoundAndVibration) {
    auto* button = Make<UIButton>({2, 2, 2});
    int clicks = 0;
    button->onClick.Subscribe([&] { ++clicks; });
    // A reference to the transform's own scale, so the checks below read the current value without
    // fetching it again. It must not be used once the button is destroyed.
    const Vec3& scale = button->GetTransform().LocalScale();
    w.Press(Centre());
    EXPECT_EQ(scale, (Vec3{1.7f, 1.7f, 1}));
    w.Release(Centre());
    EXPECT_EQ(scale, (Vec3{2, 2, 2}));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(vibrations, 1);
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"Button"}));
    // With no vibration hook set, a click still works.
    UIFeedback::vibrate = nullptr;
    w.Run(0.2);  // past the sound's spacing
    w.Tap(Centre());
    EXPECT_EQ(clicks, 2);
}

// Interactability stops the shrink, the click, the sound and the vibration here, unlike on the
// toggle, whose tap still vibrates when it is not interactable.
TEST_F(WidgetsTest, ANonInteractableButtonKeepsItsSizeAndIsSilent) {
    auto* button = Make<UIButton>({2, 2, 2});
    int clicks = 0;
    button->onClick.Subscribe([&] { ++clicks; });
    button->SetInteractable(false);
    const Vec3& scale = button->GetTransform().LocalScale();
    w.Press(Centre());
    EXPECT_EQ(scale, (Vec3{2, 2, 2}));
    // Whatever happened meanwhile, the release puts the default back.
    button->GetTransform().SetLocalScale({9, 9, 9});
    w.Release(Centre());
    EXPECT_EQ(scale, (Vec3{2, 2, 2}));
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(vibrations, 0);
    EXPECT_TRUE(Sounds().empty());
}

TEST_F(WidgetsTest, ANonInteractableButtonDimsItsChildrenAtOnce) {
    auto* button = Make<UIButton>();
    engine::Graphic* label = Child(button, "Label");
    engine::Graphic* icon = Child(button, "Icon");
    button->GetGraphicComponents();
    EXPECT_EQ(button->graphics.size(), 2u);  // the label and the inactive icon, not the target
    button->SetInteractable(false);
    EXPECT_FALSE(button->Interactable());
    EXPECT_FLOAT_EQ(label->CanvasColor().a, 0.5f);
    EXPECT_FLOAT_EQ(icon->CanvasColor().a, 0.5f);
    // No frame has run since SetInteractable, so the children's alpha was set directly and not
    // started as a fade.
    EXPECT_FALSE(label->IsFading());
    // The tolerance of 0.001 is tight enough to tell this value from the children's 0.5, which
    // shows that the target graphic is not dimmed along with them.
    EXPECT_NEAR(button->targetGraphic->CanvasColor().a, 0.502f, 1e-3f);  // the toolkit's own disabled tint
    button->SetInteractable(true);
    EXPECT_FLOAT_EQ(label->CanvasColor().a, 1);
    EXPECT_FLOAT_EQ(icon->CanvasColor().a, 1);
}

TEST_F(WidgetsTest, AToggleShrinksFlipsAndAlwaysVibratesWithoutSound) {
    auto* toggle = Make<UIToggle>({2, 2, 2});
    // The toggle starts on, so the first tap has to turn it off and report exactly one false. The
    // later tap, on a toggle that is not interactable, must add nothing to the list.
    toggle->SetIsOnWithoutNotify(true);
    std::vector<bool> values;
    toggle->onValueChanged.Subscribe([&](bool on) { values.push_back(on); });
    w.Press(Centre());
    EXPECT_EQ(toggle->GetTransform().LocalScale(), (Vec3{1.7f, 1.7f, 1}));
    w.Release(Centre());
    EXPECT_EQ(toggle->GetTransform().LocalScale(), (Vec3{2, 2, 2}));
    EXPECT_FALSE(toggle->IsOn());
    EXPECT_EQ(vibrations, 1);
    toggle->SetInteractable(false);
    w.Tap(Centre());
    EXPECT_FALSE(toggle->IsOn());
    EXPECT_EQ(vibrations, 2);  // a click vibrates even when it changes nothing
    EXPECT_EQ(values, (std::vector<bool>{false}));
    EXPECT_TRUE(Sounds().empty());
}

namespace {

// Adds a slider with a separate fill object to the fixture. The fill is assigned once the slider
// already exists on an active object, so the tests begin by setting a value before they look at
// the fill or start a glide.
struct SliderTest : WidgetsTest {
    UISlider* slider = nullptr;
    engine::RectTransform* fill = nullptr;
    void SetUp() override {
        // The base set-up has to come first, because GameUI::Initialise makes the layer that the
        // slider is parented to.
        WidgetsTest::SetUp();
        engine::Object* o = w.scene().CreateObject("Progress", &GameUI::GetLayer(0)->Owner());
        o->AddComponent<engine::RectTransform>()->SetSizeDelta({400, 40});
        engine::Object* f = w.scene().CreateObject("Fill", o);
        fill = f->AddComponent<engine::RectTransform>();
        f->AddComponent<engine::Image>();
        slider = o->AddComponent<UISlider>();
        slider->fillRect = fill;
        slider->transition = engine::Transition::None;
    }
    // Steps one frame at a time and notes the value after each, stopping at the first frame in
    // which the glide ended or at the limit. Call it after FadeTo, which sets onFadeEnded itself
    // and would replace the counter installed here.
    Glide Run(int limit) {
        Glide g;
        int ended = 0;
        auto previous = slider->onFadeEnded;
        slider->onFadeEnded = [&ended] { ++ended; };
        for (int i = 0; i < limit && g.endedAt < 0; ++i) {
            w.Frames(1);
            g.values.push_back(slider->Value());
            if (ended > 0) g.endedAt = i;
        }
        // The loop stops at the first frame with a call, so this catches a callback that ran twice
        // within that frame.
        EXPECT_LE(ended, 1);
        return g;
    }
};

}  // namespace

TEST_F(SliderTest, TheFillShowsOnlyForAValueOtherThanZero) {
    struct Case {
        float set, value;
        bool shown;
    };
    // The cases alternate between shown and hidden, so each one has to switch the fill. -1 is
    // clamped to 0 and hides it, 1.5 is clamped to 1, and 0.01 shows that there is no threshold
    // above zero.
    const Case cases[] = {
        {0.5f, 0.5f, true}, {0, 0, false}, {0.01f, 0.01f, true}, {-1, 0, false}, {1.5f, 1, true}};
    for (const Case& c : cases) {
        slider->SetValue(c.set);
        EXPECT_FLOAT_EQ(slider->Value(), c.value) << c.set;
        EXPECT_EQ(fill->Owner().ActiveSelf(), c.shown) << c.set;
    }
}

TEST_F(SliderTest, AGlideTakesDistanceOverSpeedAndEndsTheFrameAfter) {
    slider->SetValue(0.2f);
    int ended = 0;
    slider->FadeTo(0.6f, 0.4f, [&] { ++ended; });
    EXPECT_TRUE(slider->isFading);
    int frames = 0;
    // The exact comparison works because the glide lands on its target instead of stepping past
    // it. The limit of 200 frames keeps a broken glide from looping for ever.
    while (slider->Value() != 0.6f && frames < 200) {
        w.Frames(1);
        ++frames;
        // This also holds for the frame that reaches 0.6: arriving and reporting the end are
        // separate frames.
        EXPECT_EQ(ended, 0);
    }
    EXPECT_NEAR(frames, 60, 1);  // 0.4 at 0.4 a second, 60 frames a second
    EXPECT_EQ(ended, 0);
    w.Frames(1);
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(slider->isFading);
    w.Frames(10);
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(slider->onFadeEnded);  // kept until the next FadeTo replaces it
}

// A target below the current value is not approached backwards: from 0.8 the slider climbs to 1,
// drops to 0 and climbs to 0.3, as a progress bar does when it passes into a new level.
TEST_F(SliderTest, AGlideDownRunsUpToFullAndStartsAgainFromTheBottom) {
    slider->SetValue(0.8f);
    slider->FadeTo(0.3f, 1.0f);
    Glide g = Run(300);
    ASSERT_GE(g.endedAt, 0);
    // Index of the first frame that shows exactly 1. The full bar is visible for a frame before
    // the wrap, and the checks below split the glide at this point.
    std::size_t top = 0;
    while (top < g.values.size() && g.values[top] != 1.0f) ++top;
    ASSERT_LT(top, g.values.size()) << "never reached the top";
    for (std::size_t i = 1; i <= top; ++i) EXPECT_GE(g.values[i], g.values[i - 1]);
    EXPECT_NEAR(g.values[top + 1], 1.0f / 60, 1e-5f);  // wrapped to the bottom and moved on
    // Starts at top + 2 because the step from top to top + 1 is the wrap, the one place where the
    // value falls.
    for (std::size_t i = top + 2; i < g.values.size(); ++i) EXPECT_GE(g.values[i], g.values[i - 1]);
    EXPECT_FLOAT_EQ(g.values.back(), 0.3f);
    // The way is 0.2 up to the top plus 0.3 from the bottom, at 1 a second: 0.5 × 60 = 30 frames,
    // and one more for the end callback.
    EXPECT_NEAR(static_cast<double>(g.endedAt), (0.2 + 0.3) * 60 + 1, 2);
}

TEST_F(SliderTest, AZeroSpeedBecomesTheFramesDurationOnTheFirstFrame) {
    slider->SetValue(0);
    slider->FadeTo(0.5f);
    w.Frames(1);
    const float dt = 1.0f / 60;
    EXPECT_FLOAT_EQ(slider->fadingSpeed, dt);
    // The speed is now 1/60 a second and the frame lasts 1/60 s, so one step is 1/3600, about
    // 0.00028.
    EXPECT_FLOAT_EQ(slider->Value(), dt * dt);
    w.Frames(1);
    // The speed was fixed on the first frame, so the second step is the same size. At this pace
    // 0.5 would take about 1800 frames, hence the glide is still running.
    EXPECT_FLOAT_EQ(slider->Value(), 2 * dt * dt);
    EXPECT_TRUE(slider->isFading);
}

TEST_F(SliderTest, StopsBeyondTheRangeStillEndAndANewFadeReplacesTheOld) {
    slider->SetValue(0.5f);
    int first = 0, second = 0;
    slider->FadeTo(1.5f, 2.0f, [&] { ++first; });
    // FadeTo clamps the stop from 1.5 to 1, a value the slider can reach. Without that the glide
    // could not arrive and end; with it, 0.5 at 2 a second takes a quarter of a second.
    EXPECT_EQ(slider->values, (std::vector<float>{1}));
    w.Run(1);
    EXPECT_EQ(first, 1);
    EXPECT_FLOAT_EQ(slider->Value(), 1);
    slider->SetValue(0.2f);
    slider->FadeTo(0.9f, 0.1f, [&] { ++first; });
    w.Frames(5);
    // The running fade needs 7 seconds and has had five frames, so it is replaced near 0.208. Its
    // callback is dropped, not called early, which is why first stays at 1 below.
    slider->FadeTo(0.4f, 10.0f, [&] { ++second; });
    w.Run(0.5);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_FLOAT_EQ(slider->Value(), 0.4f);
}

TEST_F(WidgetsTest, ATransitionCallsBackAfterTwoSecondsAndEndsAfterFour) {
    auto* transition = GameUI::Get<UITransition>();
    ASSERT_NE(transition, nullptr);
    EXPECT_EQ(transition->Owner().Parent(), &GameUI::GetLayer(2)->Owner());
    EXPECT_FALSE(transition->IsActive());
    ASSERT_NE(transition->animator.Get(), nullptr);
    double calledAt = -1, endedAt = -1;
    double start = w.time().time;
    // Both callbacks note game time since the start, and -1 stands for not called yet.
    transition->Run([&] { calledAt = w.time().time - start; }, [&] { endedAt = w.time().time - start; });
    EXPECT_TRUE(transition->IsActive());
    EXPECT_TRUE(transition->Running());
    EXPECT_EQ(transition->animator->CurrentState(), "CoverIn");
    GameUI::HideOnTop();  // the back key cannot take it away
    EXPECT_TRUE(transition->IsActive());
    // The runs add up to 1.95, 2.05, 3.95 and 4.05 seconds, so they check the state 0.05 s before
    // and after both the callback and the end.
    w.Run(1.95);
    EXPECT_LT(calledAt, 0);
    w.Run(0.1);
    EXPECT_NEAR(calledAt, 2.0, 1.5 / 60);
    EXPECT_EQ(transition->animator->CurrentState(), "FadeOut");
    EXPECT_LT(endedAt, 0);
    w.Run(1.9);
    EXPECT_LT(endedAt, 0);
    EXPECT_TRUE(transition->IsActive());
    w.Run(0.1);
    EXPECT_NEAR(endedAt, 4.0, 2.5 / 60);
    EXPECT_FALSE(transition->IsActive());
    EXPECT_FALSE(transition->Running());
    EXPECT_EQ(GameUI::ActiveElementCount(), 0);
    EXPECT_EQ(GameUI::Get<UITransition>(), transition);  // one kept instance
    // Without an end action, and on a frozen clock nothing moves on.
    int called = 0;
    w.time().timeScale = 0;
    transition->Run([&] { ++called; });
    w.Run(3);
    EXPECT_EQ(called, 0);
    w.time().timeScale = 1;
    // The three seconds run on the frozen clock counted for nothing, so the transition still needs
    // its full four seconds from here.
    w.Run(4.1);
    EXPECT_EQ(called, 1);
    EXPECT_FALSE(transition->IsActive());
}

TEST_F(WidgetsTest, WhileTheTransitionIsUpNoControlBelowCanBePressed) {
    auto* button = Make<UIButton>();
    button->Owner().SetParent(&GameUI::GetLayer(1)->Owner(), false);  // over popups' layer
    int clicks = 0;
    button->onClick.Subscribe([&] { ++clicks; });
    auto* transition = GameUI::Get<UITransition>();
    ASSERT_NE(transition, nullptr);
    // The three sizes have different proportions (9:16, 9:20 and 3:4), so a cover that fits just
    // one shape of screen would leave a gap in another.
    for (auto size : {Vec2{720, 1280}, Vec2{1080, 2400}, Vec2{1536, 2048}}) {
        w.backend.SetScreen(static_cast<int>(size.x), static_cast<int>(size.y));
        transition->Run(nullptr);
        for (Vec2 at : {Vec2{size.x / 2, size.y / 2}, Vec2{1, 1}, Vec2{size.x - 1, size.y - 1}}) {
            w.Tap(at);
            std::vector<engine::Object*> hits;
            engine::EventSystem::Current()->RaycastAll(at, hits);
            ASSERT_FALSE(hits.empty());
            // The button lies in the middle, so a tap near a corner could not click it anyway. For
            // the corners it is this check, that the topmost hit belongs to the transition, which
            // proves the cover.
            EXPECT_TRUE(hits.front()->IsChildOf(&transition->Owner())) << hits.front()->Name();
        }
        EXPECT_EQ(clicks, 0);
        w.Run(4.1);
        EXPECT_FALSE(transition->IsActive());
        // The same tap now clicks, which shows that the button was reachable and that the
        // transition was what held the earlier taps back.
        w.Tap({size.x / 2, size.y / 2});
        EXPECT_EQ(clicks, 1);
        clicks = 0;
    }
}

TEST_F(WidgetsTest, TheSafeAreaPullsInTheTopAndRightEdges) {
    w.backend.SetScreen(1080, 2400);
    auto& screen = w.engine.platform.screen;
    // The safe rectangle has to be set before the component is added. Its right edge is 0 + 1000
    // of 1080 and its top 100 + 2200 = 2300 of 2400; the 100 pixels free at the bottom leave the
    // lower anchor at 0.
    screen.safeX = 0;
    screen.safeY = 100;
    screen.safeWidth = 1000;
    screen.safeHeight = 2200;
    engine::Object* o = w.scene().CreateObject("Panel", &GameUI::GetLayer(0)->Owner());
    auto* rect = o->AddComponent<engine::RectTransform>();
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({1, 1});
    auto* safe = o->AddComponent<UISafeArea>();  // adjusts at creation
    EXPECT_FLOAT_EQ(rect->AnchorMax().x, 1000.0f / 1080);
    EXPECT_FLOAT_EQ(rect->AnchorMax().y, 2300.0f / 2400);
    EXPECT_EQ(rect->AnchorMin(), (Vec2{0, 0}));
    screen.safeWidth = 1080;
    safe->Adjust();
    EXPECT_FLOAT_EQ(rect->AnchorMax().x, 1);
}

TEST_F(WidgetsTest, ParallaxStripsScrollInOppositeDirections) {
    engine::Object* o = w.scene().CreateObject("Waves", &GameUI::GetLayer(0)->Owner());
    // Kept inactive until rawImages is filled, so that the parallax finds the strips on activation
    // and builds one rect for each.
    o->SetActive(false);
    o->AddComponent<engine::RectTransform>()->Stretch();
    std::vector<engine::RawImage*> strips;
    for (int i = 0; i < 3; ++i) {
        engine::Object* s = w.scene().CreateObject("Strip " + std::to_string(i), o);
        s->AddComponent<engine::RectTransform>()->SetSizeDelta({720, 150.0f + 10 * i});
        auto* raw = s->AddComponent<engine::RawImage>();
        raw->SetUvRect({0.25f * i, 0, 2, 1});
        strips.push_back(raw);
    }
    auto* parallax = o->AddComponent<UIParallax>();
    parallax->scrollSpeed = 0.3f;
    for (auto* s : strips) parallax->rawImages.emplace_back(s);
    o->SetActive(true);
    ASSERT_EQ(parallax->rects.size(), 3u);
    w.Run(1);
    // The direction alternates with the index: strips 0 and 2 lose 0.3 in a second and strip 1
    // gains it, each from its own starting offset of 0, 0.25 or 0.5.
    EXPECT_NEAR(strips[0]->UvRect().x, -0.3f, 1e-4f);
    EXPECT_NEAR(strips[1]->UvRect().x, 0.25f + 0.3f, 1e-4f);
    EXPECT_NEAR(strips[2]->UvRect().x, 0.5f - 0.3f, 1e-4f);
    EXPECT_EQ(strips[1]->UvRect().width, 2);
    w.time().timeScale = 0;  // game time frozen: the strips stand still
    w.Run(1);
    EXPECT_NEAR(strips[0]->UvRect().x, -0.3f, 1e-4f);
    parallax->Clear();
    // Clear sets the offset to 0 and does not bring back the starting 0.25 and 0.5.
    for (auto* s : strips) EXPECT_EQ(s->UvRect().x, 0);
    // Lays the canvases out now, so that the heights are current when WaveHeight reads them
    // without another frame.
    engine::Canvas::ForceUpdateCanvases();
    EXPECT_FLOAT_EQ(parallax->WaveHeight(), 150);
    parallax->rawImages.clear();
    EXPECT_EQ(parallax->WaveHeight(), 0);
}

TEST_F(WidgetsTest, ACutOutImageIsDrawnOnlyOutsideItsMask) {
    engine::Object* hole = w.scene().CreateObject("Hole", &GameUI::GetLayer(1)->Owner());
    hole->AddComponent<engine::RectTransform>()->SetSizeDelta({200, 200});
    hole->AddComponent<engine::Image>()->raycastTarget = false;  // the hole's shape takes no touch itself
    // The mask's own shape is not shown, so it serves just to mark the area the dim image must
    // leave out.
    hole->AddComponent<engine::Mask>()->SetShowMaskGraphic(false);
    engine::Object* dim = w.scene().CreateObject("Dim", hole);
    // Much larger than the screen, so the dimming covers everything around the hole.
    dim->AddComponent<engine::RectTransform>()->SetSizeDelta({4000, 4000});
    auto* cutout = dim->AddComponent<UIImageCutout>();
    engine::Material m = cutout->GetMaterialForRendering();
    EXPECT_EQ(m.GetInt(engine::Material::kStencilComp), 6);
    EXPECT_EQ(m.GetInt(engine::Material::kStencilRef), 1);
    m.SetInt(engine::Material::kStencilComp, 3);  // a copy: the next one is made afresh
    EXPECT_EQ(cutout->GetMaterialForRendering().GetInt(engine::Material::kStencilComp), 6);
    engine::UiDrawList list;
    list.Collect();
    const engine::UiDrawItem* item = list.Find(cutout);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->stencilCompare, engine::StencilCompare::NotEqual);
    // Find returns a pointer into the list, so subtracting the address of the first item gives the
    // index of the hole's item, which the cut-out must name as its mask.
    EXPECT_EQ(item->maskIndex, static_cast<int>(list.Find(hole->GetComponent<engine::Image>()) - &list[0]));
    std::vector<engine::Object*> hits;
    engine::EventSystem::Current()->RaycastAll({360, 640}, hits);
    EXPECT_TRUE(hits.empty());  // the hole lets touches through
    // The 200 × 200 hole at the centre spans x 260 to 460 and y 540 to 740, so this point lies
    // outside it, where the dim image does block touches.
    engine::EventSystem::Current()->RaycastAll({60, 60}, hits);
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits.front(), dim);
}
