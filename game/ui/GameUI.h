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
// State lives for one scene: Initialise (called once by the session controller when it is
// created) starts it afresh, and a new scene forgets the old one's screens.
#pragma once

#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/data/Template.h"
#include "game/ui/UILayer.h"

namespace engine {
class Camera;
class Canvas;
class EventSystem;
class Image;
class RectTransform;
}  // namespace engine

namespace fruitcup {

class GameUI {
  public:
    /// A group's sorting order is its layer number × this.
    static constexpr int LAYER_ORDER_SPACING = 10;

    /// Empties the stack, the registry and the groups; takes the scene's UICanvas (or builds the
    /// UI root: UICanvas::InstantiateUIDocument), the current event system and the canvas's
    /// camera; makes the backdrop. Registers the UI component types first.
    static void Initialise();

    /// The registered screen of exactly type `Layer`; else the template "UI/" + the type's name
    /// is loaded, instantiated (it registers itself) and put in its layer's group, hidden. None
    /// when there is no such template or it holds no `Layer`.
    template <class Layer>
    static Layer* Get() {
        static_assert(std::is_base_of_v<UILayer, Layer>, "screens derive from UILayer");
        if (UILayer* found = Registered(typeid(Layer))) return static_cast<Layer*>(found);
        if constexpr (!std::is_abstract_v<Layer>)
            if (!engine::ComponentRegistry::Has(Layer::kTypeName))
                engine::ComponentRegistry::Register<Layer>();
        return static_cast<Layer*>(Load(typeid(Layer), Layer::kTypeName));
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
    /// True while a UI event system is in charge (UI input is on).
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
    /// The shown screens, bottom first.
    static void ActiveLayers(std::vector<UILayer*>& out);
    /// The shown screen whose type is named `typeName` ("UIHome"), or none.
    [[nodiscard]] static UILayer* FindShown(std::string_view typeName);
    /// The registered screen of exactly `type`, or none.
    [[nodiscard]] static UILayer* Registered(std::type_index type);

  private:
    static UILayer* Load(std::type_index type, std::string_view typeName);
};

/// Registers the UI toolkit's components and the game's widgets with the ComponentRegistry.
/// Calling it again changes nothing.
void RegisterUiTypes();

}  // namespace fruitcup
