// Animation states by name: playing, looping, the end event, switching, time scale and data.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/data/Template.h"
#include "engine/render/Animator.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/common/TestWorld.h"

using namespace engine;
using fruitcup::test::TestWorld;

namespace {

// Curve time runs from 0 to 1 whatever the state's length, so the same track can serve states of
// different lengths. An empty path means the animator's own object, and "Icon" names a child below
// it.
AnimationTrack Track(AnimatedProperty p, float from, float to, std::string path = "") {
    return {std::move(path), p, AnimationCurve::Linear(0, from, 1, to)};
}

// A speech bubble: grows in over 0.25 s (15 frames at 60 per second), fades its icon out over
// 0.5 s, bobs up and down for ever while idle.
struct AnimatorTest : ::testing::Test {
    // The scene owns the objects and components, so the pointers below are plain views that SetUp
    // fills in for each test.
    TestWorld w;
    Object* bubble = nullptr;
    Object* icon = nullptr;
    Animator* animator = nullptr;
    SpriteRenderer* iconRenderer = nullptr;
    std::vector<std::string> ended;

    void SetUp() override {
        bubble = w.scene().CreateObject("Bubble");
        icon = w.scene().CreateObject("Icon", bubble);
        iconRenderer = icon->AddComponent<SpriteRenderer>();
        animator = bubble->AddComponent<Animator>();
        // The fields are name, length in seconds, whether it loops, and the tracks. The states
        // drive different properties, so a test can tell from the pose which one has been running.
        animator->states = {
            {"Idle", 1, true, {Track(AnimatedProperty::PositionY, 0, 0.5f)}},
            {"FadeIn",
             0.25f,
             false,
             {Track(AnimatedProperty::ScaleX, 0, 1), Track(AnimatedProperty::ScaleY, 0, 2)}},
            {"FadeOut", 0.5f, false, {Track(AnimatedProperty::Alpha, 1, 0, "Icon")}},
        };
        // Subscribed before any handler a test adds, so an end is recorded before such a handler
        // can react to it.
        animator->onStateEnd.Subscribe([this](const std::string& s) { ended.push_back(s); });
    }
    Vec3 Scale() const { return bubble->GetTransform().LocalScale(); }
};

}  // namespace

TEST_F(AnimatorTest, ANonLoopingStateTakesItsPoseOverItsLengthAndEndsOnce) {
    ASSERT_TRUE(animator->Play("FadeIn"));
    EXPECT_EQ(Scale().x, 0);  // the first pose is taken at once
    EXPECT_EQ(Scale().y, 0);
    EXPECT_EQ(animator->CurrentState(), "FadeIn");
    EXPECT_TRUE(animator->IsPlaying());
    // 6 frames are 0.1 s, which is 0.4 of the length: x is 0.4 on its way to 1, and y is 0.8 on
    // its way to 2.
    w.Frames(6);
    EXPECT_NEAR(animator->NormalizedTime(), 0.4f, 1e-4f);
    EXPECT_NEAR(Scale().x, 0.4f, 1e-4f);
    EXPECT_NEAR(Scale().y, 0.8f, 1e-4f);
    // 14 frames in all, about 0.233 s, one short of the end.
    w.Frames(8);
    EXPECT_TRUE(animator->IsPlaying());
    EXPECT_TRUE(ended.empty());
    w.Frames(1);  // the fifteenth frame reaches 0.25 s
    EXPECT_FALSE(animator->IsPlaying());
    EXPECT_EQ(ended, (std::vector<std::string>{"FadeIn"}));
    // Compared exactly, because the last pose is taken at the end of the curve itself and not at
    // wherever the summed frame times land.
    EXPECT_EQ(Scale().x, 1);
    EXPECT_EQ(Scale().y, 2);
    EXPECT_EQ(animator->NormalizedTime(), 1);
    // Two more seconds of frames must not report the same end again.
    w.Frames(120);
    EXPECT_EQ(ended.size(), 1u);
    EXPECT_EQ(animator->CurrentState(), "FadeIn");  // kept after the end

    ASSERT_TRUE(animator->Play("FadeIn"));  // played again from its start: ends again
    EXPECT_EQ(Scale().x, 0);
    w.Frames(15);
    EXPECT_EQ(ended, (std::vector<std::string>{"FadeIn", "FadeIn"}));
}

TEST_F(AnimatorTest, ALoopingStateStartsOverAndNeverEnds) {
    animator->Play("Idle");
    w.Frames(30);
    EXPECT_NEAR(bubble->GetTransform().LocalPosition().y, 0.25f, 1e-4f);
    w.Frames(60);  // 1.5 s: half way through the second loop
    // The normalized time counts whole loops and is not wrapped. The pose uses the part after the
    // whole loops, 0.5, which gives the same height as in the first loop.
    EXPECT_NEAR(animator->NormalizedTime(), 1.5f, 1e-4f);
    EXPECT_NEAR(bubble->GetTransform().LocalPosition().y, 0.25f, 1e-4f);
    w.Frames(600);
    EXPECT_TRUE(animator->IsPlaying());
    EXPECT_TRUE(ended.empty());
}

TEST_F(AnimatorTest, SwitchingMidWayStartsTheNewStateAndDropsTheOldOnesEnd) {
    // Stops after 7 of FadeIn's 15 frames, so its end is still outstanding when the other state
    // takes over.
    animator->Play("FadeIn");
    w.Frames(7);
    ASSERT_TRUE(animator->Play("FadeOut"));
    EXPECT_EQ(animator->CurrentState(), "FadeOut");
    EXPECT_EQ(animator->NormalizedTime(), 0);
    // The new state's first pose is applied inside Play, before any frame has run.
    EXPECT_EQ(iconRenderer->GetColor().a, 1);
    w.Frames(15);
    EXPECT_NEAR(iconRenderer->GetColor().a, 0.5f, 1e-4f);
    // FadeOut drives the icon's alpha alone, so nothing moves the bubble's scale on or sets it
    // back: it stays at 7/15, about 0.467.
    EXPECT_NEAR(Scale().x, 7.0f / 15.0f, 1e-4f);  // FadeIn's tracks stopped where they were
    w.Frames(15);
    EXPECT_EQ(ended, (std::vector<std::string>{"FadeOut"}));
    EXPECT_EQ(iconRenderer->GetColor().a, 0);

    // A failed Play returns false and leaves the current state as it was, even one that has
    // already ended.
    EXPECT_FALSE(animator->Play("Wobble"));  // no such state: FadeOut stays current
    EXPECT_EQ(animator->CurrentState(), "FadeOut");
}

TEST_F(AnimatorTest, TheClockStartsTheFrameAfterPlayWhateverTheUpdateOrder) {
    // One starter updates before the animator, one after: both states take 15 frames.
    struct Starter : Component {
        Animator* target = nullptr;
        int countdown = 0;
        void Update() override {
            if (countdown > 0 && --countdown == 0) target->Play("FadeIn");
        }
    };
    // Made before the animator it starts, so it updates first in every frame.
    auto* early = w.scene().CreateObject("early")->AddComponent<Starter>();
    auto* second = w.scene().CreateObject("second")->AddComponent<Animator>();
    // A copy of the list, so the second animator has its own states and runs them separately.
    second->states = animator->states;
    early->target = second;
    int secondEnds = 0;
    second->onStateEnd.Subscribe([&](const std::string&) { ++secondEnds; });
    // Made after `animator` (from SetUp), so it updates after it.
    auto* late = w.scene().CreateObject("late")->AddComponent<Starter>();
    late->target = animator;
    // Both countdowns are still 0 here, so this frame lets the new components start without
    // playing anything.
    w.Frames(1);  // Start
    early->countdown = 1;
    late->countdown = 1;
    w.Frames(1);  // both Play calls happen in this frame
    // The frame of the Play call adds no time, and 14 more make about 0.233 s. If the animator
    // that updates after its starter counted the Play frame too, it would end one frame early and
    // secondEnds would be 1 here.
    w.Frames(14);
    EXPECT_TRUE(ended.empty());
    EXPECT_EQ(secondEnds, 0);
    w.Frames(1);
    EXPECT_EQ(ended, (std::vector<std::string>{"FadeIn"}));
    EXPECT_EQ(secondEnds, 1);
}

TEST_F(AnimatorTest, ScaledTimeFreezesStatesUnlessTheyRunOnUnscaledTime) {
    Object* menu = w.scene().CreateObject("Menu");
    auto* menuAnimator = menu->AddComponent<Animator>();
    menuAnimator->states = animator->states;
    // This animator ignores the time scale, as a menu over a frozen game needs.
    menuAnimator->unscaledTime = true;
    animator->Play("FadeIn");
    menuAnimator->Play("FadeIn");
    w.time().timeScale = 0;
    // Half a second of real frames is twice FadeIn's length, so the menu is done while the scaled
    // animator has not moved at all.
    w.Frames(30);
    EXPECT_EQ(animator->NormalizedTime(), 0);
    EXPECT_TRUE(animator->IsPlaying());
    EXPECT_FALSE(menuAnimator->IsPlaying());
    w.time().timeScale = 2;
    // At scale 2 each frame adds 1/30 s: 7 frames give about 0.233 s and the eighth passes 0.25 s.
    w.Frames(7);  // 14 frames' worth of game time
    EXPECT_TRUE(ended.empty());
    w.Frames(1);
    EXPECT_EQ(ended, (std::vector<std::string>{"FadeIn"}));
}

TEST_F(AnimatorTest, TheEndEventMayStartTheNextState) {
    // Play runs here while the end of FadeIn is still being reported. The animator must therefore
    // not write its finished state over the new one once the handlers return.
    animator->onStateEnd.Subscribe([this](const std::string& s) {
        if (s == "FadeIn") animator->Play("Idle");
    });
    animator->Play("FadeIn");
    w.Frames(15);
    EXPECT_EQ(animator->CurrentState(), "Idle");
    EXPECT_TRUE(animator->IsPlaying());
    w.Frames(30);
    // 30 frames put Idle exactly half way, so the new state began from 0 with nothing carried over
    // from the old one.
    EXPECT_NEAR(bubble->GetTransform().LocalPosition().y, 0.25f, 1e-4f);
    EXPECT_EQ(ended, (std::vector<std::string>{"FadeIn"}));
}

TEST_F(AnimatorTest, TheDefaultStateRestartsWheneverAPooledObjectComesBack) {
    animator->defaultState = "FadeIn";
    // The default state was set after the object became active, so it takes an off and on to start
    // it.
    bubble->SetActive(false);
    bubble->SetActive(true);
    EXPECT_EQ(animator->CurrentState(), "FadeIn");
    w.Frames(10);
    bubble->SetActive(false);  // back to the pool half way
    // FadeIn had 5 frames left, so 10 would have finished it if the clock ran on while the object
    // was inactive.
    w.Frames(10);
    EXPECT_TRUE(ended.empty());
    bubble->SetActive(true);  // reused: from the start again
    // The half-grown pose from the last use is replaced as soon as the object is active again,
    // with no frame showing the old size.
    EXPECT_EQ(Scale().x, 0);
    EXPECT_EQ(animator->NormalizedTime(), 0);
    w.Frames(15);
    EXPECT_EQ(ended, (std::vector<std::string>{"FadeIn"}));
}

TEST_F(AnimatorTest, StatesComeFromDataAndBadStatesAreReported) {
    RegisterRenderComponents();
    ReadResult r;
    // FadeIn gives no "loop" and must end, so the absent field has to mean false. The scale curve
    // gives no tangents, while the alpha curve gives slopes of 1 at both keys, which makes it a
    // straight line.
    Json j = Json::parse(R"({"name": "Cup", "components": [
        {"type": "Animator", "defaultState": "Idle", "states": [
          {"name": "Idle", "length": 1, "loop": true, "tracks": []},
          {"name": "FadeIn", "length": 0.25, "tracks": [
            {"property": "scaleY", "curve": {"keys": [{"time": 0, "value": 0}, {"time": 1, "value": 3}]}},
            {"path": "Icon", "property": "alpha",
             "curve": {"keys": [{"time": 0, "value": 0, "outTangent": 1}, {"time": 1, "value": 1, "inTangent": 1}]}}]}]}],
      "children": [{"name": "Icon", "components": [{"type": "SpriteRenderer", "color": {"r": 1, "g": 0, "b": 0, "a": 1}}]}]})");
    Object* tmpl = Resources::BuildTemplate(w.scene(), j, "Cup", r);
    ASSERT_NE(tmpl, nullptr);
    ASSERT_TRUE(r.Clean()) << (r.problems.empty() ? r.error : r.problems.front());

    Object* cup = w.scene().Instantiate(*tmpl);
    cup->SetActive(true);
    auto* a = cup->GetComponent<Animator>();
    ASSERT_NE(a, nullptr);
    // The default state is current right after activation, without a frame having run.
    EXPECT_EQ(a->CurrentState(), "Idle");
    int ends = 0;
    a->onStateEnd.Subscribe([&](const std::string&) { ++ends; });
    a->Play("FadeIn");
    w.Frames(15);
    EXPECT_EQ(ends, 1);
    EXPECT_FLOAT_EQ(cup->GetTransform().LocalScale().y, 3);
    // The copy animates its own icon, not the template's.
    EXPECT_FLOAT_EQ(cup->Find("Icon")->GetComponent<SpriteRenderer>()->GetColor().a, 1);
    EXPECT_FLOAT_EQ(tmpl->Find("Icon")->GetComponent<SpriteRenderer>()->GetColor().a, 1);
    // At the end of FadeIn the copy's alpha is 1, the same as the template's, which cannot show
    // whose icon was driven. Playing again sets the first pose, 0, on the copy, and the template
    // has to stay at 1.
    a->Play("FadeIn");
    EXPECT_FLOAT_EQ(cup->Find("Icon")->GetComponent<SpriteRenderer>()->GetColor().a, 0);
    EXPECT_FLOAT_EQ(tmpl->Find("Icon")->GetComponent<SpriteRenderer>()->GetColor().a, 1);

    struct Bad {
        const char* fields;
        const char* needle;
        // How many states survive the bad data, since one bad entry must not cost the others.
        std::size_t statesKept;
    };
    // Of two states with one name the first is kept. A negative length drops that state but not B
    // after it. A loop of length 0 and a state without a name are dropped. An unknown track
    // property or default state is reported while the state itself stays.
    const Bad bad[] = {
        {R"("states": [{"name": "A"}, {"name": "A"}])", "twice", 1},
        {R"("states": [{"name": "A", "length": -1}, {"name": "B"}])", "negative", 1},
        {R"("states": [{"name": "A", "loop": true, "length": 0}])", "loops", 0},
        {R"("states": [{"length": 1}])", "no name", 0},
        {R"("states": [{"name": "A", "tracks": [{"property": "colour"}]}])", "property", 1},
        {R"("states": [{"name": "A"}], "defaultState": "B")", "defaultState", 1},
    };
    for (const auto& b : bad) {
        ReadResult rb;
        Json jb = Json::parse(std::string("{") + b.fields + "}");
        Object* o = w.scene().CreateObject("o");
        auto* an = o->AddComponent<Animator>();
        // Reads the fields straight into a component, without building a template, so the problems
        // come from this reader alone.
        FieldReader reader(jb, *o, "o", rb);
        engine::ReadFields(*an, reader);
        ASSERT_FALSE(rb.problems.empty()) << b.fields;
        EXPECT_NE(rb.problems.front().find(b.needle), std::string::npos) << rb.problems.front();
        EXPECT_EQ(an->states.size(), b.statesKept) << b.fields;
        // A default that names no known state must not survive the reading: in the last case "B"
        // has to be cleared, because "A" is the one state there is.
        EXPECT_TRUE(an->defaultState.empty() || an->FindState(an->defaultState)) << b.fields;
    }
}
