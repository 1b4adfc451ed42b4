// The layer manager: finds or loads screens by type, files them into sorting groups by layer
// number, keeps the stack of shown screens, puts the one shared dimming backdrop behind the
// topmost screen that wants it, and closes the top screen on the back key or a tap on the
// backdrop.
//
// Under the root canvas, each layer number N has a group "Layer: N": a full-screen rectangle with
// its own canvas at sorting order N × LAYER_ORDER_SPACING, so a higher layer is drawn over a lower
// one whatever the order of showing. Within a group, the screen shown last is drawn on top. The
// stack (activeLayers) is in showing order: its last screen is the top, the one the back key
// closes, even when it is drawn under a screen of a higher layer.
//
// The backdrop "ScreenFade" (black at alpha 0.75, a little larger than the screen, a button
// without transition whose click calls HideOnTop) is the first child of the topmost shown screen
// that uses it, so it is drawn behind that screen's content and over everything drawn before that
// screen; with no such screen it waits, inactive, as the canvas's last child.
//
// The state (stack, registry, groups, backdrop, the canvas, event system and camera taken at
// Initialise) lives in a GameUIStack: a component that Initialise puts on the UI root's object.
// It belongs to that scene and goes with it (or with the root), so every scene, and every test
// world, starts with an empty stack and registry, and nothing of one scene can be reached from
// another. GameUI is the static front the screens call: each call goes to the stack of the
// current engine's scene. With no stack there (Initialise has not run in this scene, or its UI
// root is gone) a call does nothing, answers none, false or 0, and logs a line; Remove and
// Unregister only say nothing, since a screen with no stack is on none. Shows and hides take
// effect at once; destroying a screen's objects still waits for the end of the frame.
#pragma once

#include <cstddef>
#include <map>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/ui/UILayer.h"

namespace engine {
class Camera;
class Canvas;
class EventSystem;
class Image;
class RectTransform;
}  // namespace engine

namespace fruitcup {

/// The layer manager's state for one scene, and the operations on it. GameUI::Initialise puts it
/// on the UI root's object; it is not copied with that object and goes when the object or the
/// scene goes. Screens reach it through the GameUI front; each operation means what the front's
/// operation of the same name says (Top is the front's Get()).
class GameUIStack final : public engine::Component {
    ENGINE_COMPONENT(GameUIStack)
  public:
    GameUIStack() = default;
    GameUIStack(const GameUIStack&) = delete;
    ~GameUIStack() override;

    /// Takes `canvas` as the root, with the current event system and the canvas's camera, and
    /// makes the backdrop.
    void Initialise(engine::Canvas& canvas);

    /// The registered screen of exactly `type`, else the template "UI/" + `typeName` loaded into
    /// its layer's group, hidden; none when there is no such template or it holds no such screen.
    [[nodiscard]] UILayer* Find(std::type_index type, std::string_view typeName);
    /// The top shown screen, or none.
    [[nodiscard]] UILayer* Top() const;
    void HideOnTop();
    void HideAll(bool ignoreManualHide);
    void Interactable(bool interactable);
    void Renderer(bool enable);
    void SetRenderCamera(engine::Camera* camera);
    [[nodiscard]] engine::Camera* RenderCamera() const;
    [[nodiscard]] int ActiveElementCount();
    [[nodiscard]] float CanvasScaleFactor() const;
    void Add(UILayer* element);
    void Remove(UILayer* element);
    void Register(UILayer* element);
    void Unregister(UILayer* element);
    engine::RectTransform* GetLayer(int layer);
    void UpdateScreenFadeSibling();
    void InstantiateImageFade();
    [[nodiscard]] engine::Canvas* GetCanvas() const;
    [[nodiscard]] engine::Image* ScreenFade() const;
    [[nodiscard]] engine::EventSystem* GetEventSystem() const;
    void ActiveLayers(std::vector<UILayer*>& out) const;
    [[nodiscard]] UILayer* FindShown(std::string_view typeName) const;
    [[nodiscard]] UILayer* Registered(std::type_index type) const;
    /// Number of screens in the registry (entries whose screen is gone are not counted).
    [[nodiscard]] std::size_t RegisteredCount() const;

  protected:
    void OnDestroy() override;

  private:
    UILayer* Load(std::type_index type, std::string_view typeName);
    void Prune();

    engine::Ref<engine::Canvas> canvas_;
    engine::Ref<engine::Image> screenFade_;
    engine::Ref<engine::EventSystem> eventSystem_;
    engine::Ref<engine::Camera> renderCamera_;
    std::vector<engine::Ref<UILayer>> activeLayers_;  // bottom first
    std::map<std::type_index, engine::Ref<UILayer>> layers_;
    std::map<int, engine::Ref<engine::RectTransform>> groups_;
    std::vector<engine::Ref<engine::EventSystem>> switchedOff_;  // by Interactable(false)
};

/// The static front of the layer manager: every call goes to the stack of the current engine's
/// scene (Current()). Without one, each call except Remove and Unregister logs a line and does
/// nothing; those answering something answer none, false or 0 (1 for CanvasScaleFactor).
class GameUI {
  public:
    /// A group's sorting order is its layer number × this.
    static constexpr int LAYER_ORDER_SPACING = 10;

    /// Registers the UI component types; takes the scene's UICanvas (or builds the UI root:
    /// UICanvas::InstantiateUIDocument), the current event system and the canvas's camera; puts a
    /// new, empty stack on the root and makes the backdrop. An earlier stack of the scene goes,
    /// with its backdrop, after switching back on the UI input it had switched off.
    static void Initialise();
    /// The stack of the current engine's scene, or none.
    [[nodiscard]] static GameUIStack* Current();

    /// The registered screen of exactly type `Layer`; else the template "UI/" + the type's name
    /// is loaded, instantiated (it registers itself) and put in its layer's group, hidden. None
    /// when there is no such template, it holds no `Layer`, or `Layer` is not a registered
    /// component type (the game's are registered by RegisterScreenTypes, before any Get).
    template <class Layer>
    static Layer* Get() {
        static_assert(std::is_base_of_v<UILayer, Layer>, "screens derive from UILayer");
        return static_cast<Layer*>(Find(typeid(Layer), Layer::kTypeName));
    }
    /// The top shown screen, or none.
    [[nodiscard]] static UILayer* Get();
    /// Hides the top screen unless it uses manual hiding; nothing when none is shown.
    static void HideOnTop();
    /// Hides every shown screen, top first; unless `ignoreManualHide`, screens with manual
    /// hiding stay.
    static void HideAll(bool ignoreManualHide = false);
    /// Switches UI input on or off (the event system component). Off also switches off any other
    /// event system that would take charge meanwhile; on switches back on what off switched off.
    static void Interactable(bool interactable);
    /// True while a UI event system is in charge (UI input is on); needs no stack.
    [[nodiscard]] static bool IsInteractable();
    /// Switches drawing of the root canvas on or off.
    static void Renderer(bool enable);
    /// The root canvas renders with `camera` from now on; RenderCamera() stays as it was.
    static void SetRenderCamera(engine::Camera* camera);
    /// The camera the canvas rendered with at Initialise.
    [[nodiscard]] static engine::Camera* RenderCamera();
    /// Number of shown screens.
    [[nodiscard]] static int ActiveElementCount();
    /// The root canvas's scale factor (1 without a canvas).
    [[nodiscard]] static float CanvasScaleFactor();

    /// Puts `element` on the stack (a screen shown again keeps its place), makes it the last child
    /// of its group and moves the backdrop. Called by UILayer::Show.
    static void Add(UILayer* element);
    /// Takes `element` off the stack and moves the backdrop; nothing when it was not on it.
    static void Remove(UILayer* element);
    /// Enters `element` under its exact type, unless that type is registered already.
    static void Register(UILayer* element);
    /// Removes the entry of `element`'s exact type (when it is `element`'s).
    static void Unregister(UILayer* element);
    /// The sorting group of `layer`, made on first request.
    static engine::RectTransform* GetLayer(int layer);
    /// Moves the backdrop to where it belongs (file comment).
    static void UpdateScreenFadeSibling();
    /// Makes the backdrop.
    static void InstantiateImageFade();

    /// The root canvas, the backdrop and the event system taken at Initialise (none before).
    [[nodiscard]] static engine::Canvas* GetCanvas();
    [[nodiscard]] static engine::Image* ScreenFade();
    [[nodiscard]] static engine::EventSystem* GetEventSystem();
    /// The shown screens, bottom first (empty without a stack).
    static void ActiveLayers(std::vector<UILayer*>& out);
    /// The shown screen whose type is named `typeName` ("UIHome"), or none.
    [[nodiscard]] static UILayer* FindShown(std::string_view typeName);
    /// The registered screen of exactly `type`, or none.
    [[nodiscard]] static UILayer* Registered(std::type_index type);

  private:
    static UILayer* Find(std::type_index type, std::string_view typeName);
};

/// Registers the UI toolkit's components and the game's widgets with the ComponentRegistry.
/// Calling it again changes nothing.
void RegisterUiTypes();

}  // namespace fruitcup
