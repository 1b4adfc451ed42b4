// What every screen and widget is made from (game/ui/Screen.h): Bind keeps a control's
// subscription exactly as long as its component, and a copy binds its own; SCREEN_FIELDS reads,
// copies and remaps the fields it lists and runs the hand-written ExtraFields.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/data/Json.h"
#include "engine/data/Template.h"
#include "game/ui/GameUI.h"
#include "game/ui/Screen.h"
#include "game/ui/UIButton.h"
#include "game/ui/UIToggle.h"
#include "tests/common/TestWorld.h"

namespace fruitcup::test {
namespace {

/// A widget with a button, a switch and a number that must not be negative.
class ScreenTestPanel final : public Widget<ScreenTestPanel> {
    ENGINE_COMPONENT(ScreenTestPanel)
  public:
    engine::Ref<UIButton> button;
    engine::Ref<UIToggle> toggle;
    int count = 0;

    SCREEN_FIELDS(button, toggle, count)
    template <class V>
    void ExtraFields(V& v) {
        v.Check("count", count >= 0, "should be 0 or more");
    }

    /// Presses seen by any panel, so that one destroyed can still be asked about.
    static inline int allClicks = 0;
    int clicks = 0;
    std::vector<bool> switched;

    void BindControls() {
        Bind(button, &ScreenTestPanel::OnClick);
        Bind(toggle, &ScreenTestPanel::OnSwitch);
    }
    using Widget::Bind;  // the tests bind controls from outside too

  private:
    void OnClick() {
        ++clicks;
        ++allClicks;
    }
    void OnSwitch(bool on) { switched.push_back(on); }
};

struct ScreenBase : ::testing::Test {
    TestWorld w;
    void SetUp() override {
        RegisterUiTypes();
        engine::ComponentRegistry::Register<ScreenTestPanel>();
        ScreenTestPanel::allClicks = 0;
    }
    /// The panel's template: the component on the root, a button and a switch as its children.
    engine::Object* Build(const std::string& count, engine::ReadResult& r) {
        const engine::Json j = engine::Json::parse(
            R"({"name": "Panel", "components": [{"type": "ScreenTestPanel", "button": {"ref": "Button"},
                 "toggle": {"ref": "Toggle"}, "count": )" +
            count + R"(}], "children": [{"name": "Button", "components": [{"type": "UIButton"}]},
                 {"name": "Toggle", "components": [{"type": "UIToggle"}]}]})");
        return engine::Resources::BuildTemplate(w.scene(), j, "Panel.json", r);
    }
};

}  // namespace

TEST_F(ScreenBase, BindHoldsEachSubscriptionUntilTheComponentGoes) {
    // The controls live apart from the panel, so they outlast it.
    auto* button = w.scene().CreateObject("Button")->AddComponent<UIButton>();
    auto* toggle = w.scene().CreateObject("Toggle")->AddComponent<UIToggle>();
    engine::Object* owner = w.scene().CreateObject("Panel");
    auto* panel = owner->AddComponent<ScreenTestPanel>();
    panel->button = button;
    panel->toggle = toggle;
    const std::size_t toggleHandlers = toggle->onValueChanged.size();
    panel->BindControls();
    EXPECT_EQ(panel->BoundCount(), 2u);

    button->onClick.Invoke();
    toggle->SetIsOn(!toggle->IsOn());
    EXPECT_EQ(panel->clicks, 1);
    EXPECT_EQ(panel->switched, std::vector<bool>{toggle->IsOn()})
        << "the switch's handler gets the new value";

    w.scene().Destroy(owner);
    w.scene().FlushDestroyed();
    EXPECT_FALSE(button->onClick.HasSubscribers()) << "the panel's end took its subscription off the button";
    EXPECT_EQ(toggle->onValueChanged.size(), toggleHandlers) << "and off the switch";
    button->onClick.Invoke();
    EXPECT_EQ(ScreenTestPanel::allClicks, 1) << "a press after the panel's end reaches nothing";
}

TEST_F(ScreenBase, BindWithoutAControlSubscribesNothing) {
    auto* panel = w.scene().CreateObject("Panel")->AddComponent<ScreenTestPanel>();
    panel->BindControls();
    EXPECT_EQ(panel->BoundCount(), 0u);
}

TEST_F(ScreenBase, BindTakesAHandlerOfTheComponentForControlsMadeAtRunTime) {
    // As the HUD's dish buttons: copies made in code, each with its own index.
    auto* panel = w.scene().CreateObject("Panel")->AddComponent<ScreenTestPanel>();
    std::vector<UIButton*> copies;
    std::vector<int> pressed;
    for (int i = 0; i < 3; ++i) {
        copies.push_back(w.scene().CreateObject("Copy")->AddComponent<UIButton>());
        panel->Bind(copies.back(), [i, &pressed](ScreenTestPanel& p) {
            pressed.push_back(i);
            ++p.clicks;
        });
    }
    copies[2]->onClick.Invoke();
    copies[0]->onClick.Invoke();
    EXPECT_EQ(pressed, (std::vector<int>{2, 0}));
    EXPECT_EQ(panel->clicks, 2);
    EXPECT_EQ(panel->BoundCount(), 3u);
}

TEST_F(ScreenBase, ListedFieldsAreReadCopiedAndRemappedAndTheHandWrittenRuleRuns) {
    struct Case {
        const char* count;
        int read;      // the count the panel has after the read
        bool refused;  // the rule reported the value
    };
    for (const Case& c : {Case{"3", 3, false}, Case{"0", 0, false}, Case{"-2", -2, true}}) {
        SCOPED_TRACE(c.count);
        engine::ReadResult r;
        engine::Object* root = Build(c.count, r);
        ASSERT_NE(root, nullptr);
        bool reported = false;
        for (const std::string& p : r.problems)
            reported |= p.find("should be 0 or more") != std::string::npos;
        EXPECT_EQ(reported, c.refused);
        auto* panel = root->GetComponent<ScreenTestPanel>();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->count, c.read);
        EXPECT_EQ(panel->button.Get(), root->Find("Button")->GetComponent<UIButton>());
        EXPECT_EQ(panel->toggle.Get(), root->Find("Toggle")->GetComponent<UIToggle>());

        // A copy holds its own controls and none of the original's subscriptions.
        panel->BindControls();
        engine::Object* copyRoot = w.scene().Instantiate(*root);
        auto* copy = copyRoot->GetComponent<ScreenTestPanel>();
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->count, c.read);
        EXPECT_EQ(copy->button.Get(), copyRoot->Find("Button")->GetComponent<UIButton>());
        EXPECT_EQ(copy->BoundCount(), 0u);
        copy->BindControls();
        copy->button->onClick.Invoke();
        EXPECT_EQ(copy->clicks, 1);
        EXPECT_EQ(panel->clicks, 0) << "the copy's button is not the original's";
    }
}

}  // namespace fruitcup::test
