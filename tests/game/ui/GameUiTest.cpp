// The layer manager: the UI root, groups by layer, the stack and the backdrop, the back key and a
// tap on the backdrop, the registry and screens made anew, hiding rules, input on and off.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/data/Template.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiDrawList.h"
#include "game/foundation/GameHelper.h"
#include "game/ui/GameUI.h"
#include "game/ui/UICanvas.h"
#include "tests/common/LogLines.h"
#include "tests/common/ResourceRoot.h"
#include "tests/common/TestWorld.h"
#include "tests/game/ui/UiTestScreens.h"

using namespace fruitcup;
using namespace fruitcup::test;

namespace {

struct GameUiTest : ::testing::Test {
    TestWorld w;
    LogLines log;
    ResourceRoot root;

    void SetUp() override {
        root.Set(std::string(FRUITCUP_TESTS_DIR) + "/data");
        GameUI::Initialise();
    }

    // The panels and the backdrop as drawn, each named after its screen: "UITestPopupA/Panel".
    std::vector<std::string> Drawn() {
        engine::UiDrawList list;
        list.Collect();
        std::vector<std::string> names;
        for (const auto& item : list) {
            const engine::Object* o = &item.graphic->Owner();
            if (o->Name() != "Panel" && o->Name() != "ScreenFade") continue;
            const UILayer* screen = o->GetComponentInParent<UILayer>();
            names.push_back((screen ? screen->Owner().Name() + "/" : std::string()) + o->Name());
        }
        return names;
    }
    engine::Object* FadeObject() { return &GameUI::ScreenFade()->Owner(); }
    engine::Vec2 Corner() const { return {5, 5}; }
};

}  // namespace

TEST_F(GameUiTest, InitialiseBuildsTheUiRootOnce) {
    engine::Canvas* canvas = GameUI::GetCanvas();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->Owner().Name(), "UICanvas");
    EXPECT_EQ(canvas->Owner().Layer(), 5);
    EXPECT_EQ(canvas->GetRenderMode(), engine::RenderMode::ScreenSpaceCamera);
    EXPECT_EQ(canvas->PlaneDistance(), 10);
    EXPECT_EQ(canvas->sortingLayerName, "UI");
    auto* scaler = canvas->Owner().GetComponent<engine::CanvasScaler>();
    ASSERT_NE(scaler, nullptr);
    EXPECT_EQ(scaler->referenceResolution, (engine::Vec2{720, 1280}));
    EXPECT_EQ(scaler->screenMatchMode, engine::ScreenMatchMode::Expand);
    EXPECT_NE(canvas->Owner().GetComponent<engine::GraphicRaycaster>(), nullptr);
    engine::Camera* camera = GameUI::RenderCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->Owner().Name(), "UICamera");
    EXPECT_EQ(camera->CullingMask(), 1 << 5);
    EXPECT_EQ(camera->GetTransform().LocalPosition(), (engine::Vec3{0, 0, -10}));
    ASSERT_NE(GameUI::GetEventSystem(), nullptr);
    EXPECT_EQ(GameUI::GetEventSystem(), engine::EventSystem::Current());
    engine::Image* fade = GameUI::ScreenFade();
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->Owner().Name(), "ScreenFade");
    EXPECT_FALSE(fade->Owner().ActiveSelf());
    EXPECT_EQ(fade->GetColor(), (engine::Color{0, 0, 0, 1}));
    EXPECT_FLOAT_EQ(fade->CanvasColor().a, 0.75f);
    EXPECT_EQ(fade->GetRectTransform()->OffsetMin(), (engine::Vec2{-2, -2}));
    EXPECT_EQ(fade->GetRectTransform()->OffsetMax(), (engine::Vec2{2, 2}));
    EXPECT_FLOAT_EQ(GameUI::CanvasScaleFactor(), 1);
    w.backend.SetScreen(1080, 1920);
    EXPECT_FLOAT_EQ(GameUI::CanvasScaleFactor(), 1.5f);

    // A scene whose UI root exists already keeps it, with its event system and camera.
    TestWorld other;
    engine::Object* root = other.scene().CreateObject("MyCanvas");
    auto* own = root->AddComponent<engine::Canvas>();
    root->AddComponent<UICanvas>();
    GameUI::Initialise();
    EXPECT_EQ(GameUI::GetCanvas(), own);
    EXPECT_EQ(other.scene().Find("UICamera"), nullptr);
    EXPECT_EQ(other.scene().Find("EventSystem"), nullptr);
    EXPECT_EQ(GameUI::ScreenFade()->Owner().Parent(), root);
}

TEST_F(GameUiTest, GroupsAskedInAnyOrderEndOrderedWithTheirSortingOrders) {
    for (int layer : {2, 0, 1}) GameUI::GetLayer(layer);
    engine::Object& canvas = GameUI::GetCanvas()->Owner();
    std::vector<std::string> groups;
    for (engine::Object* child : canvas.Children())
        if (child->Name().rfind("Layer: ", 0) == 0) groups.push_back(child->Name());
    EXPECT_EQ(groups, (std::vector<std::string>{"Layer: 0", "Layer: 1", "Layer: 2"}));
    for (int layer : {0, 1, 2}) {
        engine::RectTransform* group = GameUI::GetLayer(layer);  // the stored group, not a new one
        EXPECT_EQ(group->Owner().Name(), "Layer: " + std::to_string(layer));
        auto* sorting = group->Owner().GetComponent<engine::Canvas>();
        ASSERT_NE(sorting, nullptr);
        EXPECT_TRUE(sorting->OverrideSorting());
        EXPECT_EQ(sorting->SortingOrder(), layer * 10);
        EXPECT_EQ(sorting->sortingLayerName, "UI");
        EXPECT_NE(group->Owner().GetComponent<engine::GraphicRaycaster>(), nullptr);
        EXPECT_EQ(group->Owner().Layer(), canvas.Layer());
        EXPECT_EQ(group->AnchorMin(), (engine::Vec2{0, 0}));
        EXPECT_EQ(group->AnchorMax(), (engine::Vec2{1, 1}));
    }
    EXPECT_EQ(canvas.ChildCount(), 4u);  // three groups and the backdrop
}

TEST_F(GameUiTest, TheBackdropSitsBehindTheTopmostScreenThatWantsIt) {
    auto* home = GameUI::Get<UITestHome>();
    auto* a = GameUI::Get<UITestPopupA>();
    auto* b = GameUI::Get<UITestPopupB>();
    ASSERT_TRUE(home && a && b);
    home->Show();
    EXPECT_FALSE(FadeObject()->ActiveSelf());
    a->Show();
    b->Show();
    EXPECT_TRUE(FadeObject()->ActiveSelf());
    EXPECT_EQ(FadeObject()->Parent(), &b->Owner());
    EXPECT_EQ(FadeObject()->SiblingIndex(), 0u);
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"UITestHome/Panel", "UITestPopupA/Panel",
                                                 "UITestPopupB/ScreenFade", "UITestPopupB/Panel"}));
    b->Hide();
    EXPECT_EQ(FadeObject()->Parent(), &a->Owner());
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"UITestHome/Panel", "UITestPopupA/ScreenFade",
                                                 "UITestPopupA/Panel"}));
    a->Hide();
    EXPECT_FALSE(FadeObject()->ActiveSelf());
    EXPECT_EQ(FadeObject()->Parent(), &GameUI::GetCanvas()->Owner());
    EXPECT_EQ(FadeObject()->SiblingIndex(), GameUI::GetCanvas()->Owner().ChildCount() - 1);
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"UITestHome/Panel"}));
    // A screen shown again keeps its place in the stack but comes to the top of its group.
    a->Show();
    b->Show();
    a->Show();
    std::vector<UILayer*> stack;
    GameUI::ActiveLayers(stack);
    EXPECT_EQ(stack, (std::vector<UILayer*>{home, a, b}));
    EXPECT_EQ(FadeObject()->Parent(), &b->Owner());
    EXPECT_EQ(a->Owner().SiblingIndex(), a->Owner().Parent()->ChildCount() - 1);
}

TEST_F(GameUiTest, ALaterLowerScreenIsTheTopOfTheStackButDrawnUnder) {
    auto* popup = GameUI::Get<UITestPopupA>();
    auto* collection = GameUI::Get<UITestCollection>();
    popup->Show();
    collection->Show();
    EXPECT_EQ(GameUI::Get(), collection);
    EXPECT_EQ(GameUI::ActiveElementCount(), 2);
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"UITestCollection/Panel", "UITestPopupA/ScreenFade",
                                                 "UITestPopupA/Panel"}));
    GameUI::HideOnTop();  // the back key acts on the top of the stack first
    EXPECT_FALSE(collection->IsActive());
    EXPECT_TRUE(popup->IsActive());
    EXPECT_EQ(GameUI::Get(), popup);
}

TEST_F(GameUiTest, TheBackKeyAndTheBackdropLeaveManualScreensAlone) {
    auto* home = GameUI::Get<UITestHome>();
    home->Show();
    GameUI::HideOnTop();
    EXPECT_TRUE(home->IsActive());
    EXPECT_EQ(GameUI::Get(), home);
    // A tap on the backdrop closes the popup above it …
    auto* popup = GameUI::Get<UITestPopupA>();
    popup->Show();
    w.Tap(Corner());
    EXPECT_FALSE(popup->IsActive());
    EXPECT_EQ(GameUI::Get(), home);
    // … but not a popup with manual hiding, nor does a tap on the popup's own panel close it.
    auto* guide = GameUI::Get<UITestGuide>();
    guide->Show();
    w.Tap(Corner());
    EXPECT_TRUE(guide->IsActive());
    GameUI::HideOnTop();
    EXPECT_TRUE(guide->IsActive());
    popup->Show();
    w.Tap({360, 640 + 120});  // on the panel, off its buttons
    EXPECT_TRUE(popup->IsActive());
    // Nothing shown: nothing happens.
    GameUI::HideAll(true);
    EXPECT_EQ(GameUI::Get(), nullptr);
    GameUI::HideOnTop();
    EXPECT_EQ(GameUI::ActiveElementCount(), 0);
}

TEST_F(GameUiTest, OnHideRunsOnceAndIsClearedEvenWhenReplacedDuringTheCall) {
    auto* popup = GameUI::Get<UITestPopupA>();
    int first = 0, second = 0;
    popup->ShowThen([&] { ++first; });
    popup->Hide();
    popup->Hide();
    EXPECT_EQ(first, 1);
    popup->ShowThen([&] {
        ++first;
        popup->onHide = [&] { ++second; };
    });
    popup->Hide();
    EXPECT_EQ(first, 2);
    EXPECT_FALSE(popup->onHide);
    popup->Show();
    popup->Hide();
    EXPECT_EQ(second, 0);
}

TEST_F(GameUiTest, HideAllGoesTopFirstAndKeepsManualScreensUnlessTold) {
    std::vector<std::string> hidden;
    auto* home = GameUI::Get<UITestHome>();
    auto* a = GameUI::Get<UITestPopupA>();
    auto* guide = GameUI::Get<UITestGuide>();
    auto* b = GameUI::Get<UITestPopupB>();
    for (UILayer* l : std::vector<UILayer*>{home, a, guide, b}) {
        std::string name(l->TypeName());
        l->ShowThen([&hidden, name] { hidden.push_back(name); });
    }
    GameUI::HideAll();
    EXPECT_EQ(hidden, (std::vector<std::string>{"UITestPopupB", "UITestPopupA"}));
    std::vector<UILayer*> stack;
    GameUI::ActiveLayers(stack);
    EXPECT_EQ(stack, (std::vector<UILayer*>{home, guide}));
    EXPECT_EQ(FadeObject()->Parent(), &guide->Owner());
    GameUI::HideAll(true);
    EXPECT_EQ(hidden,
              (std::vector<std::string>{"UITestPopupB", "UITestPopupA", "UITestGuide", "UITestHome"}));
    EXPECT_FALSE(FadeObject()->ActiveSelf());
}

TEST_F(GameUiTest, AScreenDestroyedOnHideIsLoadedAfreshNextTime) {
    auto* notice = GameUI::Get<UITestNotice>();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(GameUI::Get<UITestNotice>(), notice);  // registered: the same one until hidden
    EXPECT_EQ(notice->Owner().Parent(), &GameUI::GetLayer(2)->Owner());
    EXPECT_FALSE(notice->IsActive());
    engine::Ref<UILayer> first = notice;
    notice->Show();
    notice->Hide();
    EXPECT_EQ(GameUI::Registered(typeid(UITestNotice)), nullptr);
    auto* again = GameUI::Get<UITestNotice>();
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, notice);
    EXPECT_EQ(GameUI::Registered(typeid(UITestNotice)), again);
    w.Frames(1);
    EXPECT_EQ(first.Get(), nullptr);  // the old one is gone at the end of the frame
    EXPECT_EQ(GameUI::Get<UITestNotice>(), again);
    EXPECT_EQ(GameUI::GetLayer(2)->Owner().ChildCount(), 1u);
}

TEST_F(GameUiTest, TheRegistryKeepsTheFirstScreenOfATypeAndRefusesBadTemplates) {
    auto* a = GameUI::Get<UITestPopupA>();
    engine::Object* copy = w.scene().Instantiate(a->Owner());  // a second screen of the same type
    auto* second = copy->GetComponent<UITestPopupA>();
    ASSERT_NE(second, a);
    EXPECT_EQ(GameUI::Get<UITestPopupA>(), a);
    EXPECT_FALSE(second->IsActive());  // it starts hidden all the same
    GameUI::Unregister(second);        // not the registered one: nothing changes
    EXPECT_EQ(GameUI::Get<UITestPopupA>(), a);

    EXPECT_EQ(GameUI::Get<UITestMissing>(), nullptr);
    EXPECT_EQ(GameUI::Get<UITestWrong>(), nullptr);
    EXPECT_EQ(GameUI::Get<UITestPopupA>(), a);  // the wrong template's screen did not take its place
    EXPECT_TRUE(log.Has("UITestWrong.json holds no UITestWrong"));
    w.Frames(1);
    EXPECT_EQ(GameUI::GetLayer(1)->Owner().ChildCount(), 1u);
}

TEST_F(GameUiTest, NamedButtonFieldsPointIntoTheScreensOwnCopy) {
    auto* a = GameUI::Get<UITestPopupA>();
    auto* b = GameUI::Get<UITestPopupB>();
    engine::Object* close = a->FieldObject("buttonClose");
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(close->IsChildOf(&a->Owner()));
    EXPECT_NE(close, b->FieldObject("buttonClose"));
    EXPECT_NE(a->FieldObject("toggleSound"), nullptr);
    EXPECT_EQ(a->FieldObject("context"), a->context.Get());
    EXPECT_EQ(a->FieldObject("buttonPlay"), nullptr);
}

TEST_F(GameUiTest, InteractableSwitchesUiInputAndRendererSwitchesDrawing) {
    auto* popup = GameUI::Get<UITestPopupA>();
    popup->Show();
    EXPECT_TRUE(GameUI::IsInteractable());
    EXPECT_TRUE(GameHelper::IsPointerOverUI({360, 640}));
    EXPECT_TRUE(GameHelper::IsPointerOverUI(Corner()));  // the backdrop covers the screen
    popup->Hide();
    EXPECT_FALSE(GameHelper::IsPointerOverUI({360, 640}));
    popup->Show();
    GameUI::Interactable(false);
    EXPECT_FALSE(GameUI::IsInteractable());
    w.Tap(Corner());
    EXPECT_TRUE(popup->IsActive());  // the tap on the backdrop reached nothing
    GameUI::Interactable(true);
    w.Tap(Corner());
    EXPECT_FALSE(popup->IsActive());
    popup->Show();
    GameUI::Renderer(false);
    EXPECT_TRUE(Drawn().empty());
    EXPECT_FALSE(GameHelper::IsPointerOverUI({360, 640}));  // what is not drawn takes no touch
    GameUI::Renderer(true);
    EXPECT_FALSE(Drawn().empty());
}

TEST_F(GameUiTest, ANewSceneForgetsTheOldOnesScreens) {
    auto* a = GameUI::Get<UITestPopupA>();
    a->Show();
    {
        TestWorld next;  // a new engine and scene become current
        EXPECT_EQ(GameUI::Get(), nullptr);
        EXPECT_EQ(GameUI::GetCanvas(), nullptr);
        EXPECT_EQ(GameUI::ActiveElementCount(), 0);
        GameUI::Initialise();
        EXPECT_NE(GameUI::Get<UITestPopupA>(), nullptr);
    }
}

TEST_F(GameUiTest, InputOffHoldsEvenWithASecondEventSystemInTheScene) {
    // The main scene brings its own event system after the session built the UI root.
    auto* second = w.scene().CreateObject("EventSystem")->AddComponent<engine::EventSystem>();
    engine::EventSystem* first = GameUI::GetEventSystem();
    ASSERT_EQ(engine::EventSystem::Current(), first);
    auto* popup = GameUI::Get<UITestPopupA>();
    popup->Show();
    GameUI::Interactable(false);
    EXPECT_FALSE(GameUI::IsInteractable());
    EXPECT_EQ(engine::EventSystem::Current(), nullptr);
    w.Tap(Corner());
    EXPECT_TRUE(popup->IsActive());
    GameUI::Interactable(true);
    EXPECT_TRUE(first->Enabled());
    EXPECT_TRUE(second->Enabled());
    EXPECT_EQ(engine::EventSystem::Current(), first);
    w.Tap(Corner());
    EXPECT_FALSE(popup->IsActive());
}

// The stack's lifetime: it belongs to one scene's UI root, so worlds start clean, keep their own
// stacks side by side, lose it with the root, and calls with no stack in place fail cleanly.
namespace {

struct GameUiStack : ::testing::Test {
    LogLines log;
    ResourceRoot root;

    void SetUp() override { root.Set(std::string(FRUITCUP_TESTS_DIR) + "/data"); }
    bool Logged(std::string_view part) const { return log.Has(part); }
    static void Tap(TestWorld& w, engine::Vec2 at) {
        w.backend.PointerDown(at);
        w.Frames(1);
        w.backend.PointerUp(at);
        w.Frames(1);
    }
    // A touch on the centre of `node`, as a player's finger.
    static void TapOn(TestWorld& w, const engine::Object& node) {
        engine::Canvas::ForceUpdateCanvases();
        const auto* canvas = node.GetComponentInParent<engine::Canvas>();
        Tap(w, canvas->WorldToScreen(node.GetComponent<engine::RectTransform>()->WorldCenter()));
    }
};

}  // namespace

TEST_F(GameUiStack, EachWorldStartsWithAnEmptyStackAndRegistry) {
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        TestWorld w;
        GameUI::Initialise();
        GameUIStack* stack = GameUI::Current();
        ASSERT_NE(stack, nullptr);
        EXPECT_EQ(&stack->GetScene(), &w.scene());
        EXPECT_EQ(&stack->Owner(), &GameUI::GetCanvas()->Owner());  // it sits on the UI root
        EXPECT_EQ(GameUI::ActiveElementCount(), 0);
        EXPECT_EQ(stack->RegisteredCount(), 0u);
        EXPECT_EQ(GameUI::Registered(typeid(UITestPopupA)), nullptr);
        EXPECT_EQ(GameUI::Get(), nullptr);
        // The last world's screens and groups were its own: this world loads and makes its own.
        auto* a = GameUI::Get<UITestPopupA>();
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(&a->GetScene(), &w.scene());
        EXPECT_EQ(a->Owner().Parent(), &GameUI::GetLayer(1)->Owner());
        GameUI::Get<UITestNotice>()->Show();
        a->Show();
        EXPECT_EQ(stack->RegisteredCount(), 2u);
        EXPECT_EQ(GameUI::ActiveElementCount(), 2);
        w.Frames(1);
    }
    EXPECT_EQ(GameUI::Current(), nullptr);  // no engine, no stack
    EXPECT_FALSE(Logged("no screen stack"));
}

TEST_F(GameUiStack, WorldsSideBySideKeepTheirOwnStacks) {
    TestWorld outer;
    GameUI::Initialise();
    GameUIStack* outerStack = GameUI::Current();
    auto* a = GameUI::Get<UITestPopupA>();
    a->Show();
    {
        TestWorld inner;  // becomes the current engine; outer's stack is not reachable from it
        EXPECT_EQ(GameUI::Current(), nullptr);
        EXPECT_EQ(GameUI::Get(), nullptr);
        GameUI::Initialise();
        ASSERT_NE(GameUI::Current(), outerStack);
        EXPECT_EQ(GameUI::ActiveElementCount(), 0);
        auto* b = GameUI::Get<UITestPopupB>();
        b->Show();
        EXPECT_EQ(GameUI::Get(), b);
        EXPECT_EQ(GameUI::Registered(typeid(UITestPopupA)), nullptr);
        inner.Frames(1);
    }
    // Back in the outer world: its stack, registry and backdrop are as they were.
    EXPECT_EQ(GameUI::Current(), outerStack);
    EXPECT_EQ(GameUI::Get(), a);
    EXPECT_EQ(GameUI::ActiveElementCount(), 1);
    EXPECT_EQ(GameUI::Registered(typeid(UITestPopupB)), nullptr);
    EXPECT_EQ(GameUI::ScreenFade()->Owner().Parent(), &a->Owner());
    Tap(outer, {5, 5});  // a tap on the backdrop still closes the top screen
    EXPECT_FALSE(a->IsActive());
    EXPECT_EQ(GameUI::Get(), nullptr);
}

TEST_F(GameUiStack, ShowAndHideTakeEffectAtOnceEvenInsideAHandler) {
    TestWorld w;
    GameUI::Initialise();
    auto* home = GameUI::Get<UITestHome>();
    auto* a = GameUI::Get<UITestPopupA>();
    home->Show();
    a->Show();
    // The close button of A hides it and brings up a screen loaded right there, as a popup's
    // button hands over to the next screen; each step is seen at once, in the same frame.
    std::vector<std::string> seen;
    auto note = [&seen](std::string_view what) {
        UILayer* top = GameUI::Get();
        seen.push_back(std::string(what) + ":" + (top ? std::string(top->TypeName()) : "none") + "/" +
                       std::to_string(GameUI::ActiveElementCount()));
    };
    auto* close = a->FieldObject("buttonClose")->GetComponent<engine::Button>();
    close->onClick.Subscribe([&] {
        std::uint64_t frame = w.time().frameCount;
        a->Hide();
        note("hidden");
        EXPECT_FALSE(a->IsActive());
        EXPECT_FALSE(GameUI::ScreenFade()->Owner().ActiveSelf());
        auto* notice = GameUI::Get<UITestNotice>();
        ASSERT_NE(notice, nullptr);
        notice->Show();
        note("shown");
        EXPECT_TRUE(notice->IsActive());
        notice->Hide();  // destroyed on hide: gone from the stack and the registry at once
        note("notice hidden");
        EXPECT_EQ(GameUI::Registered(typeid(UITestNotice)), nullptr);
        EXPECT_EQ(w.time().frameCount, frame);
    });
    TapOn(w, *a->FieldObject("buttonClose"));
    EXPECT_EQ(seen, (std::vector<std::string>{"hidden:UITestHome/1", "shown:UITestNotice/2",
                                              "notice hidden:UITestHome/1"}));
}

TEST_F(GameUiStack, TheUiRootGoneTakesTheStackWithIt) {
    TestWorld w;
    GameUI::Initialise();
    auto* a = GameUI::Get<UITestPopupA>();
    a->Show();
    engine::Ref<GameUIStack> stack = GameUI::Current();
    engine::Ref<UILayer> screen = a;
    std::size_t objectsBefore = w.scene().ObjectCount();
    w.scene().Destroy(&GameUI::GetCanvas()->Owner());
    w.Frames(1);
    EXPECT_EQ(stack.Get(), nullptr);
    EXPECT_EQ(screen.Get(), nullptr);
    EXPECT_EQ(GameUI::Current(), nullptr);
    EXPECT_EQ(GameUI::Get(), nullptr);
    EXPECT_TRUE(Logged("GameUI::Get: no screen stack"));
    EXPECT_LT(w.scene().ObjectCount(), objectsBefore);
    // A new Initialise builds a new root with an empty stack and registry.
    GameUI::Initialise();
    ASSERT_NE(GameUI::Current(), nullptr);
    EXPECT_EQ(GameUI::Current()->RegisteredCount(), 0u);
    EXPECT_EQ(GameUI::ActiveElementCount(), 0);
    EXPECT_NE(GameUI::Get<UITestPopupA>(), nullptr);
}

TEST_F(GameUiStack, InitialisingAgainRetiresTheEarlierStackAndItsBackdrop) {
    TestWorld w;
    GameUI::Initialise();
    auto* a = GameUI::Get<UITestPopupA>();
    a->Show();
    engine::Ref<GameUIStack> first = GameUI::Current();
    engine::Ref<engine::Image> firstFade = GameUI::ScreenFade();
    engine::Canvas* canvas = GameUI::GetCanvas();
    engine::EventSystem* events = GameUI::GetEventSystem();
    GameUI::Interactable(false);  // the new stack must not start with input it cannot switch on
    GameUI::Initialise();
    GameUIStack* second = GameUI::Current();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first.Get());
    EXPECT_EQ(GameUI::GetCanvas(), canvas);  // the same root is taken again
    EXPECT_EQ(GameUI::ActiveElementCount(), 0);
    EXPECT_EQ(second->RegisteredCount(), 0u);
    EXPECT_TRUE(GameUI::IsInteractable());
    EXPECT_EQ(GameUI::GetEventSystem(), events);
    w.Frames(1);
    EXPECT_EQ(first.Get(), nullptr);
    EXPECT_EQ(firstFade.Get(), nullptr);  // it no longer dims the screen behind A
    EXPECT_EQ(GameUI::Current(), second);
    EXPECT_FALSE(GameUI::ScreenFade()->Owner().ActiveSelf());
}

TEST_F(GameUiStack, CallsWithNoStackFailCleanlyAndChangeNothing) {
    TestWorld w;  // no Initialise: no stack in this scene
    engine::Object* loose = w.scene().CreateObject("Loose");
    std::size_t objects = w.scene().ObjectCount();
    struct Case {
        const char* call;
        std::function<bool()> failed;  // true when the call answered none, false or 0
    };
    const std::vector<Case> cases = {
        {"Get<UITestPopupA>", [] { return GameUI::Get<UITestPopupA>() == nullptr; }},
        {"Get", [] { return GameUI::Get() == nullptr; }},
        {"Registered", [] { return GameUI::Registered(typeid(UITestPopupA)) == nullptr; }},
        {"GetLayer", [] { return GameUI::GetLayer(1) == nullptr; }},
        {"GetCanvas", [] { return GameUI::GetCanvas() == nullptr; }},
        {"ScreenFade", [] { return GameUI::ScreenFade() == nullptr; }},
        {"GetEventSystem", [] { return GameUI::GetEventSystem() == nullptr; }},
        {"RenderCamera", [] { return GameUI::RenderCamera() == nullptr; }},
        {"ActiveElementCount", [] { return GameUI::ActiveElementCount() == 0; }},
        {"CanvasScaleFactor", [] { return GameUI::CanvasScaleFactor() == 1.0f; }},
        {"FindShown", [] { return GameUI::FindShown("UITestPopupA") == nullptr; }},
        {"ActiveLayers",
         [] {
             std::vector<UILayer*> out{nullptr};
             GameUI::ActiveLayers(out);
             return out.empty();
         }},
        {"HideOnTop", [] { return GameUI::HideOnTop(), true; }},
        {"HideAll", [] { return GameUI::HideAll(true), true; }},
        {"Interactable", [] { return GameUI::Interactable(false), true; }},
        {"Renderer", [] { return GameUI::Renderer(false), true; }},
        {"SetRenderCamera", [] { return GameUI::SetRenderCamera(nullptr), true; }},
        {"UpdateScreenFadeSibling", [] { return GameUI::UpdateScreenFadeSibling(), true; }},
        {"InstantiateImageFade", [] { return GameUI::InstantiateImageFade(), true; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        log.lines.clear();
        EXPECT_TRUE(c.failed());
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find(std::string("GameUI::") + c.call + ": no screen stack"),
                  std::string::npos)
            << log.lines[0];
        EXPECT_EQ(w.scene().ObjectCount(), objects);  // nothing loaded, nothing built
    }
    // A screen made without a stack says so; taking one off no stack is nothing to report.
    log.lines.clear();
    auto* screen = loose->AddComponent<UITestPopupA>();
    EXPECT_TRUE(Logged("GameUI::Register: no screen stack"));
    log.lines.clear();
    GameUI::Remove(screen);
    GameUI::Unregister(screen);
    screen->Hide();
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(GameUI::Current(), nullptr);
}
