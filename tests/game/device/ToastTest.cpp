// Toasts: what was asked for is kept in order (blank messages show nothing), and each message is
// shown by the one toast view made from the template "ToastBehaviour": the fades and the hold on
// real time, a toast shown again while up, the icon, the strip drawn over every screen without
// taking touches, and per-frame fades that allocate nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/data/Template.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiRaycast.h"
#include "game/device/Toast.h"
#include "game/device/ToastBehaviour.h"
#include "game/screens/ScreenTypes.h"
#include "game/ui/GameUI.h"
#include "tests/common/AllocationCounter.h"
#include "tests/common/LogLines.h"
#include "tests/common/ResourceRoot.h"
#include "tests/common/TestWorld.h"

using fruitcup::Toast;
using fruitcup::ToastBehaviour;
using fruitcup::test::TestWorld;

// Follows a message from Toast::Show into the list of what was asked for and on to the one view
// that displays it. The list is process-wide: Take hands it over and empties it, Shown only reads
// it, and Clear empties it, which is why tests start with Clear. The view is built from its
// template when first needed, so its tests also need a world, the registered screen types and a
// resource root. A toast fades in for 0.25 s, holds for 1 s or the given duration and fades out
// for 0.25 s, all in unscaled time.
TEST(Toast, KeepsTheMessagesAskedForInOrderUntilTaken) {
    Toast::Clear();
    Toast::Show("Not enough coin");
    Toast::Show("Lives Refilled", 2.5f);
    Toast::Show("Lives Refilled", "Icon_Lives");
    auto shown = Toast::Take();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].message, "Not enough coin");
    EXPECT_EQ(shown[0].duration, 0) << "no duration given: the view's default";
    EXPECT_EQ(shown[1].message, "Lives Refilled");
    EXPECT_EQ(shown[1].duration, 2.5f);
    EXPECT_EQ(shown[2].icon, "Icon_Lives");
    EXPECT_TRUE(Toast::Shown().empty()) << "taking forgets";
}

TEST(Toast, ABlankMessageShowsNothing) {
    Toast::Clear();
    // Tabs and newlines count as blank like spaces do, and such a message is turned away before it
    // reaches the list, not just before the view.
    for (const char* blank : {"", " ", "\t\n", "   "}) Toast::Show(blank);
    EXPECT_TRUE(Toast::Shown().empty());
}

TEST(Toast, KeepsOnlyTheLatestMessages) {
    Toast::Clear();
    // Three more than the list holds: m0, m1 and m2 drop out, which leaves m3 as the oldest.
    for (std::size_t i = 0; i < Toast::kToastLog + 3; ++i) Toast::Show("m" + std::to_string(i));
    ASSERT_EQ(Toast::Shown().size(), Toast::kToastLog);
    EXPECT_EQ(Toast::Shown().front().message, "m3");
    EXPECT_EQ(Toast::Shown().back().message, "m" + std::to_string(Toast::kToastLog + 2));
    // The list would otherwise stay full for whatever runs next.
    Toast::Clear();
}

namespace {

struct ToastView : ::testing::Test {
    TestWorld w;
    // Kept as a member so that a test can point it elsewhere, as the one without a template does.
    fruitcup::test::ResourceRoot root;
    ToastView() {
        Toast::Clear();
        fruitcup::RegisterScreenTypes();  // the toast's view is one of the game's widgets
        root.Set(FRUITCUP_TEST_DATA_DIR);
    }
    ~ToastView() override { Toast::Clear(); }

    // Looks without creating: null until a Show or a call to Toast::Behaviour() has made the view,
    // and null again once it is destroyed.
    ToastBehaviour* View() { return Toast::Existing(); }
    // Doesn't check for a view, so call it only after a toast has been shown.
    std::string Text() { return View()->textMessage->GetText(); }
    bool Up() { return View() && View()->IsShowing(); }
    // Runs frames until `seconds` of unscaled time have passed since `from`.
    void RunTo(double from, double seconds) { w.backend.RunUntil(from + seconds); }
    double Now() { return w.time().unscaledTime; }
};

}  // namespace

TEST_F(ToastView, IsMadeFromItsTemplateOnFirstUseAndStartsHidden) {
    // Has to come before Behaviour(), which makes the view if there is none.
    EXPECT_EQ(View(), nullptr);
    ToastBehaviour* view = Toast::Behaviour();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->Owner().Name(), "ToastBehaviour");
    // The parts the template must supply; the checks below go straight through these references.
    ASSERT_TRUE(view->context && view->canvasGroup && view->textMessage && view->icon);
    EXPECT_FALSE(view->IsShowing());
    EXPECT_TRUE(view->icon->PreserveAspect());
    EXPECT_EQ(Toast::Behaviour(), view) << "one view for the whole run";
}

TEST_F(ToastView, FadesInHoldsAndFadesOutOnRealTime) {
    w.time().timeScale = 0;  // a paused game still shows its toasts
    const double start = Now();
    Toast::Show("Not enough coin");
    // Show puts the toast up within the call, before any frame has run, which is why the alpha is
    // still 0 here.
    ASSERT_TRUE(Up());
    EXPECT_EQ(Text(), "Not enough coin");
    EXPECT_FALSE(View()->icon->Owner().ActiveSelf());
    EXPECT_EQ(View()->Alpha(), 0);
    RunTo(start, 0.125);
    EXPECT_NEAR(View()->Alpha(), 0.5f, 0.05f) << "halfway through the 0.25 s fade-in";
    RunTo(start, 0.3);
    EXPECT_EQ(View()->Alpha(), 1);
    // The hold runs from 0.25 to 1.25 s, so this is shortly before its end.
    RunTo(start, 1.2);
    EXPECT_EQ(View()->Alpha(), 1) << "the hold";
    // The fade-out starts at 1.25 s, and half of 0.25 s later is 1.375 s.
    RunTo(start, 1.375);
    EXPECT_NEAR(View()->Alpha(), 0.5f, 0.05f) << "halfway through the fade-out";
    // The end at 1.5 s is checked from both sides, at 1.45 and 1.55 s, to leave room for the
    // length of a frame.
    RunTo(start, 1.45);
    EXPECT_TRUE(Up());
    RunTo(start, 1.55);
    EXPECT_FALSE(Up()) << "0.25 + 1 + 0.25 s";
}

TEST_F(ToastView, ShownTwiceWithinASecondIsGoneAboutOneAndAHalfSecondsAfterTheSecond) {
    Toast::Show("Not enough coin");
    w.Run(0.6);  // in the hold
    const double second = Now();
    Toast::Show("Not enough coin");
    RunTo(second, 0.2);
    EXPECT_EQ(View()->Alpha(), 1) << "the fade-in takes its time even from full alpha";
    // The first toast would have ended 1.5 s after its own start, about 0.9 s after the second
    // Show. Still being up at 1.4 s shows that the old sequence no longer hides the view.
    RunTo(second, 1.4);
    EXPECT_TRUE(Up()) << "past the first toast's end: its sequence was stopped";
    RunTo(second, 1.55);
    EXPECT_FALSE(Up());
}

TEST_F(ToastView, ANewMessageDuringTheFadeOutStartsOverFromTheAlphaThen) {
    const double start = Now();
    Toast::Show("first");
    RunTo(start, 1.375);  // halfway out
    const float alpha = View()->Alpha();
    // The bounds make sure that the fade-out is really under way; at 0 or 1 the comparison below
    // would say little about where the new fade starts.
    ASSERT_GT(alpha, 0.2f);
    ASSERT_LT(alpha, 0.8f);
    Toast::Show("second");
    EXPECT_EQ(Text(), "second");
    // Compared exactly, since no frame runs between the two readings.
    EXPECT_EQ(View()->Alpha(), alpha) << "no jump";
    w.Run(0.3);
    EXPECT_EQ(View()->Alpha(), 1);
}

TEST_F(ToastView, AGivenDurationHoldsThatLong) {
    const double start = Now();
    // The duration is the hold alone. With the two fades the toast lasts 1 s, so it is checked at
    // 0.95 and 1.05 s.
    Toast::Show("Lives Refilled", 0.5f);
    RunTo(start, 0.95);
    EXPECT_TRUE(Up());
    RunTo(start, 1.05);
    EXPECT_FALSE(Up()) << "0.25 + 0.5 + 0.25 s";
}

TEST_F(ToastView, TheIconShowsOnlyForAToastWithOne) {
    Toast::Show("Lives Refilled", "Icon_Lives");
    // This pointer stays good across the second Show because the same view is used again.
    engine::Image* icon = View()->icon.Get();
    EXPECT_TRUE(icon->Owner().ActiveSelf());
    EXPECT_EQ(icon->SpriteName(), "Icon_Lives");
    // Shown while the first toast is still up, so the icon has to be hidden by the new message
    // itself and not by the end of the old one.
    Toast::Show("Not enough coin");
    EXPECT_FALSE(icon->Owner().ActiveSelf());
}

TEST_F(ToastView, ABlankMessageLeavesAToastThatIsUpAsItIs) {
    const double start = Now();
    Toast::Show("Not enough coin");
    // Still in the hold. A restart from here would keep the toast up until 2.5 s, so its being
    // gone at 1.55 s shows that the blank message changed nothing.
    RunTo(start, 1.0);
    Toast::Show("  ");
    EXPECT_EQ(Text(), "Not enough coin");
    RunTo(start, 1.55);
    EXPECT_FALSE(Up()) << "not restarted";
}

TEST_F(ToastView, IsMadeAgainAfterItWasDestroyed) {
    Toast::Show("first");
    w.scene().Destroy(&View()->Owner());
    // A frame runs after Destroy before the view is expected to be gone.
    w.Frames(1);
    EXPECT_EQ(View(), nullptr);
    Toast::Show("second");
    ASSERT_NE(View(), nullptr);
    EXPECT_EQ(Text(), "second");
}

TEST_F(ToastView, TheStripIsDrawnOverEveryScreenAndTakesNoTouches) {
    // The layers must exist before GetLayer(3) is asked for one.
    fruitcup::GameUI::Initialise();
    engine::Object* top = w.scene().CreateObject("TopScreen", &fruitcup::GameUI::GetLayer(3)->Owner());
    top->AddComponent<engine::RectTransform>()->Stretch();
    // Gives the screen something that is drawn and can be hit, so there is a target beneath the
    // strip.
    top->AddComponent<engine::Image>();
    Toast::Show("Not enough coin");
    // Past the 0.25 s fade-in, so the message is fully visible when the list is collected.
    w.Run(0.3);
    engine::UiDrawList list;
    list.Collect();
    ASSERT_FALSE(list.empty());
    const engine::UiDrawItem* text = list.Find(View()->textMessage.Get());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(&list.Items().back(), text) << "the message comes last, over the top layer";
    // The point is taken from the message's own drawn rectangle, so it is sure to lie on the
    // strip. Were the strip to take touches, it would come before `top` in the hits.
    const engine::Vec2 centre{text->rect.x + text->rect.width / 2, text->rect.y + text->rect.height / 2};
    std::vector<engine::Object*> hits;
    engine::UiRaycaster::Current()->RaycastAll(centre, hits);
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits.front(), top) << "a touch on the strip reaches what lies below it";
}

TEST_F(ToastView, WithoutItsTemplateNothingIsShownAndALineIsLogged) {
    // No view has been made yet, so the Show below has to look for the template and can't find it
    // in this folder.
    root.Set(std::string(FRUITCUP_TESTS_DIR) + "/no-such-data");
    fruitcup::test::LogLines log;
    Toast::Show("Not enough coin");
    log.Stop();
    const std::vector<std::string>& logged = log.lines;
    EXPECT_EQ(View(), nullptr);
    bool named = false;
    for (const std::string& line : logged)
        named = named || line.find("no toast can be shown") != std::string::npos;
    EXPECT_TRUE(named) << "a line says why";
    EXPECT_EQ(Toast::Shown().size(), 1u) << "what was asked for is still kept";
}

TEST_F(ToastView, FramesOfAToastAllocateNothing) {
    // A first round makes the view and warms the routines up, a restart included.
    Toast::Show("warm");
    // Stops within the hold, so the next Show restarts a running sequence instead of beginning a
    // new one.
    w.Run(0.5);
    Toast::Show("warm");
    // Longer than a whole toast of 1.5 s, so the measured part starts with the view hidden again.
    w.Run(2);
    Toast::Show("Not enough coin");
    // Show stays outside the counted part here and below: the promise is about the frames, not
    // about asking for a toast.
    EXPECT_EQ(fruitcup::test::AllocationsIn([&] { w.Run(0.5); }), 0u) << "the fade-in and the hold";
    Toast::Show("Not enough coin");  // again: the sequence starts over
    // 1.6 s from the restart covers the whole toast, the frame that hides it included.
    EXPECT_EQ(fruitcup::test::AllocationsIn([&] { w.Run(1.6); }), 0u) << "through the fade-out";
    EXPECT_FALSE(Up());
}
