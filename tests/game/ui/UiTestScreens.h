// Screens for the layer manager's tests, with templates under tests/game/ui/data/UI/: each has a
// context with a panel, a UIButton "buttonClose" and a UIToggle "toggleSound"; UITestForm has a
// field of every kind the driver shows, and lists.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/data/Template.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/Screen.h"
#include "game/ui/UIButton.h"

namespace fruitcup::test {

#define FRUITCUP_TEST_SCREEN(Name, Layer, Manual, Fade, Destroy)                           \
    class Name final : public Screen<Name> {                                               \
        ENGINE_COMPONENT(Name)                                                             \
      public:                                                                              \
        static constexpr ScreenTraits kTraits{                                             \
            .layer = Layer, .fade = Fade, .manualHide = Manual, .destroyOnHide = Destroy}; \
    };

//                   type              layer manual fade   destroy
FRUITCUP_TEST_SCREEN(UITestHome, 0, true, false, false)         // like the home screen
FRUITCUP_TEST_SCREEN(UITestCollection, 0, false, false, false)  // a screen the back key closes
FRUITCUP_TEST_SCREEN(UITestPopupA, 1, false, true, false)
FRUITCUP_TEST_SCREEN(UITestPopupB, 1, false, true, false)
FRUITCUP_TEST_SCREEN(UITestGuide, 1, true, true, false)  // a popup only its buttons close
FRUITCUP_TEST_SCREEN(UITestNotice, 2, false, false, true)
FRUITCUP_TEST_SCREEN(UITestOverlay, 3, false, true, false)
FRUITCUP_TEST_SCREEN(UITestWrong, 1, false, false, false)    // its template holds another type
FRUITCUP_TEST_SCREEN(UITestMissing, 1, false, false, false)  // no template at all

#undef FRUITCUP_TEST_SCREEN

/// A popup (layer 1, no backdrop) with a label "title", a slider "progress", a filled image
/// "timer", buttons "buttonAdd" and "buttonLocked" (not interactable), and three list fields: the
/// images "stars" and the toggles "switches", as the template has them, and "slots", which it
/// keeps itself and grows: the template has one slot button, buttonAdd clones the last one 130 px
/// to its right. A press on slot I writes "Slot I" into the title and hides star I (of 3).
class UITestForm final : public Screen<UITestForm> {
    ENGINE_COMPONENT(UITestForm)
  public:
    static constexpr ScreenTraits kTraits{.layer = 1};

    /// The slot buttons, the template's first.
    std::vector<engine::Ref<UIButton>> slots;  // run-time: found at Awake, grown by AddSlot

    bool ListField(std::string_view field, std::vector<engine::Object*>& out) const override {
        if (field == "slots") return ListNodes(slots, out);
        return UILayer::ListField(field, out);
    }

    /// Clones the last slot button 130 px to its right.
    void AddSlot() {
        UIButton* last = slots.back().Get();
        engine::Object* copy = GetScene().Instantiate(last->Owner(), last->Owner().Parent());
        copy->GetComponent<engine::RectTransform>()->SetAnchoredPosition(
            {-250.0f + 130.0f * static_cast<float>(slots.size()), 0});
        Wire(copy->GetComponent<UIButton>());
    }

  protected:
    void Awake() override {
        UILayer::Awake();
        Wire(Owner().Find("Context/Panel/Slots/Slot0")->GetComponent<UIButton>());
        FieldObject("buttonAdd")->GetComponent<UIButton>()->onClick.Subscribe([this] { AddSlot(); });
    }

  private:
    void Wire(UIButton* slot) {
        int index = static_cast<int>(slots.size());
        slots.emplace_back(slot);
        slot->onClick.Subscribe([this, index] {
            FieldObject("title")->GetComponent<engine::Text>()->SetText("Slot " + std::to_string(index));
            Owner().Find("Context/Panel/Star" + std::to_string(index % 3))->SetActive(false);
        });
    }
};

/// The test screens are known to templates from the program's start (the game's own list is
/// RegisterScreenTypes; GameUI::Get registers nothing).
inline const bool kTestScreensRegistered = [] {
    engine::ComponentRegistry::Register<UITestHome>();
    engine::ComponentRegistry::Register<UITestCollection>();
    engine::ComponentRegistry::Register<UITestPopupA>();
    engine::ComponentRegistry::Register<UITestPopupB>();
    engine::ComponentRegistry::Register<UITestGuide>();
    engine::ComponentRegistry::Register<UITestNotice>();
    engine::ComponentRegistry::Register<UITestOverlay>();
    engine::ComponentRegistry::Register<UITestWrong>();
    engine::ComponentRegistry::Register<UITestMissing>();
    engine::ComponentRegistry::Register<UITestForm>();
    return true;
}();

}  // namespace fruitcup::test
