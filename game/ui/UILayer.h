// The base of every screen and popup: where it is drawn and how it leaves (its ScreenTraits),
// shown and hidden through the layer manager (GameUI). How a screen is made, with a whole small
// one as the example: docs/screens.md.
//
// A screen is absent (no instance), registered and hidden (instance made, `context` inactive, not
// on the stack), or shown (on the stack, `context` active). A screen registers itself with GameUI
// when its component is created. A concrete screen derives from Screen<Self> (game/ui/Screen.h),
// names itself with ENGINE_COMPONENT and states its traits once, as `static constexpr
// ScreenTraits kTraits{…}`; Screen<Self> answers Traits() from it. Show() and Hide() may be
// overridden (calling these); ShowThen(onHide) is not, so no override hides it.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class FieldKey;
}

namespace fruitcup {

/// How a screen sits among the others and how it goes. Written once per screen, as its kTraits.
struct ScreenTraits {
    /// Which sorting group the screen goes in: 0 screens, 1 popups, 2 notices and the transition,
    /// 3 the no-internet popup. A higher number is drawn over a lower one.
    int layer = 0;
    /// True: the backdrop is put behind it while it is the topmost such screen.
    bool fade = false;
    /// True: the back key and a tap on the backdrop do not close it.
    bool manualHide = false;
    /// True: destroyed and unregistered when hidden, made anew at the next request.
    bool destroyOnHide = false;

    friend bool operator==(const ScreenTraits&, const ScreenTraits&) = default;
};

class UILayer : public engine::FieldedComponent<UILayer> {
  public:
    /// Run once when the screen is next hidden, then cleared.
    std::function<void()> onHide;
    /// The screen's visible root, shown and hidden with the screen; none for a screen without one.
    engine::Ref<engine::Object> context;

    /// "context", and every field written {"ref": …} kept by name (FieldObject); a screen's own
    /// fields come after these. A copy keeps them (pointing into the copy), not onHide.
    template <class V>
    void Fields(V& v) {
        v("context", context);
        v("*", fields_, engine::ReadWith([](auto& key, auto& named) { ReadNamedReferences(key, named); }));
    }

    /// Where the screen is drawn and how it goes. Screen<Self> answers its kTraits.
    [[nodiscard]] virtual ScreenTraits Traits() const = 0;

    /// Stores `hide` as onHide, then Show().
    void ShowThen(std::function<void()> hide);
    /// Puts the screen on top of the stack (GameUI::Add) and activates `context`.
    virtual void Show();
    /// Takes the screen off the stack, runs and clears onHide, then destroys the screen
    /// (destroyOnHide) or deactivates `context`. Hiding a hidden screen runs no onHide.
    virtual void Hide();

    /// True while `context` is active.
    [[nodiscard]] bool IsActive() const;
    /// True when the screen's type is `Layer` or derives from it.
    template <class Layer>
    [[nodiscard]] bool IsType() const {
        return dynamic_cast<const Layer*>(this) != nullptr;
    }

    /// The node that the reference field `field` of the screen's template names ("buttonPlay"),
    /// or none when the template has no such reference field or the node is gone.
    [[nodiscard]] engine::Object* FieldObject(std::string_view field) const;
    /// Every reference field of the template, by name, in the template's order.
    [[nodiscard]] const std::vector<std::pair<std::string, engine::Ref<engine::Object>>>& FieldObjects()
        const {
        return fields_;
    }

    /// The live entries of the list field `field` (a template key written [{"ref": …}, …]), for
    /// a screen that keeps that list itself and changes it at run time, like one button cloned
    /// per dish slot from the template's one: appends each entry's node, in order (none for an
    /// entry that is gone), to `out` and answers true. The default answers false: the list is
    /// the template's entries, found in the screen by their paths. Only tools ask this (the
    /// driver's `ui` and `click FIELD[I]`); a screen answers for its own growing lists, with
    /// ListNodes, and passes other names on to its base.
    virtual bool ListField(std::string_view field, std::vector<engine::Object*>& out) const;
    /// Appends the nodes of `refs` (objects, or components' owners) to `out`; answers true.
    template <class T>
    static bool ListNodes(const std::vector<engine::Ref<T>>& refs, std::vector<engine::Object*>& out) {
        for (const auto& ref : refs) {
            if constexpr (std::is_same_v<T, engine::Object>) {
                out.push_back(ref.Get());
            } else {
                T* c = ref.Get();
                out.push_back(c ? &c->Owner() : nullptr);
            }
        }
        return true;
    }

  protected:
    /// The creation handler: GameUI::Register(this), then deactivates `context`.
    void Awake() override;
    /// A screen destroyed without Hide leaves the stack and the registry.
    void OnDestroy() override;

  private:
    using NamedReferences = std::vector<std::pair<std::string, engine::Ref<engine::Object>>>;
    /// Every key of the screen's JSON written {"ref": …}, in the template's order ("*" is no key).
    static void ReadNamedReferences(engine::FieldKey& key, NamedReferences& named);

    NamedReferences fields_;
};

}  // namespace fruitcup
