// What every screen and widget of the game is made from (docs/screens.md tells the whole way):
//
//   class UIPopupWarning final : public Screen<UIPopupWarning> {
//       ENGINE_COMPONENT(UIPopupWarning)
//     public:
//       static constexpr ScreenTraits kTraits{.layer = 1, .fade = true, .destroyOnHide = true};
//       engine::Ref<UIButton> buttonClose, buttonAccept;
//       engine::Ref<engine::Text> textDescription;
//       SCREEN_FIELDS(buttonClose, buttonAccept, textDescription)
//       …
//   };
//   void UIPopupWarning::Awake() {
//       UILayer::Awake();
//       Bind(buttonClose, &UIPopupWarning::Hide);
//       Bind(buttonAccept, &UIPopupWarning::OnButtonAcceptClick);
//   }
//
// Screen<Self> is a copyable UILayer whose Traits() are Self::kTraits; Widget<Self> is a copyable
// component (a card, a row, a gift box) with the same Bind. SCREEN_FIELDS lists the template
// fields once; Bind subscribes a designer button or toggle and keeps the subscription as long as
// the component lives.
#pragma once

#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/data/Record.h"
#include "engine/events/Event.h"
#include "engine/ui/Selectable.h"
#include "game/ui/UILayer.h"

namespace fruitcup {

/// A copyable component (see engine::CloneableComponent) that binds its designer controls.
template <class Self, class Base = engine::Component>
class Widget : public engine::CloneableComponent<Self, Base> {
  public:
    using engine::CloneableComponent<Self, Base>::CloneableComponent;

    /// Subscriptions Bind holds (for tests and tools: a screen knows its own).
    [[nodiscard]] std::size_t BoundCount() const { return bound_.size(); }

  protected:
    /// A click on `button` (a Button, UIButton included) runs `handler` on this component: a
    /// member function taking nothing, whatever it answers, or anything callable with the
    /// component (a lambda taking `Self&`, for a handler that needs more, like an index). A switch
    /// (a Toggle, UIToggle included) runs it with the new value as well. Nothing when the template
    /// gave no control. The subscription lives as long as the component: the component's end
    /// takes it off the control.
    template <class Control, class Handler>
    void Bind(const engine::Ref<Control>& control, Handler handler) {
        Bind(control.Get(), std::move(handler));
    }
    /// The same for a control in hand (a copy the screen made at run time).
    template <class Control, class Handler>
    void Bind(Control* c, Handler handler) {
        if (!c) return;
        if constexpr (std::is_base_of_v<engine::Toggle, Control>) {
            bound_.emplace_back(
                c->onValueChanged.Subscribe([this, handler](bool on) { std::invoke(handler, Me(), on); }));
        } else {
            static_assert(std::is_base_of_v<engine::Button, Control>, "Bind takes a button or a switch");
            bound_.emplace_back(c->onClick.Subscribe([this, handler] { std::invoke(handler, Me()); }));
        }
    }

  private:
    Self& Me() { return static_cast<Self&>(*this); }

    std::vector<engine::ScopedSubscription> bound_;
};

/// A screen or popup: a copyable UILayer whose traits are Self::kTraits (a static constexpr
/// ScreenTraits), with Bind.
template <class Self>
class Screen : public Widget<Self, UILayer> {
  public:
    [[nodiscard]] ScreenTraits Traits() const final { return Self::kTraits; }
};

namespace detail {
/// The hand-written part of a SCREEN_FIELDS declaration, when the class has one.
template <class T, class V>
void ExtraFieldsOf(T& self, V& v) {
    if constexpr (requires { self.ExtraFields(v); }) self.ExtraFields(v);
}
}  // namespace detail

}  // namespace fruitcup

#define SCREEN_FIELDS_ONE(f) v(#f, f);
/// Writes the component's `template <class V> void Fields(V& v)`: each name is a member read
/// from the template key of the same name (`v("buttonClose", buttonClose)`: a reference, a list
/// of references or a plain value). Put it in the public part, after the members. A field with a
/// rule, a hook or another key is written by hand in a public `template <class V> void
/// ExtraFields(V& v)`, which the written Fields runs after the listed ones when the class has one.
#define SCREEN_FIELDS(...)                                                       \
    template <class V>                                                           \
    void Fields(V& v) {                                                          \
        JSON_RECORD_EXPAND(JSON_RECORD_FOR_EACH(SCREEN_FIELDS_ONE, __VA_ARGS__)) \
        ::fruitcup::detail::ExtraFieldsOf(*this, v);                             \
    }
