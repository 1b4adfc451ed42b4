// The UI event system: the one component that answers "which UI elements lie under this screen
// point" for the game, and that turns the pointer into UI events. Put one in the main scene; while
// it is enabled it is UiRaycaster::Current(). Disabling it switches UI input off: nothing is
// delivered, Current() is none (or the next enabled event system), and a press in progress ends
// with a pointer-up and no click.
//
// Ray casts go first to the canvases: every graphic that takes ray casts (Graphic.h) under the
// point, topmost first (the reverse of the drawing order of Canvas.h). Then to the hit sources
// added with AddSource, in the order they were added, each reporting topmost first.
//
// Each frame, in its Update, the event system in charge reads the engine's input:
//   1. pointer down: ray cast; the first hit's pointer-down handler (IPointerDownHandler, found
//      from the hit object upwards) gets OnPointerDown; the click handler found the same way is
//      remembered, and so is the drag handler;
//   2. pointer held and moved at least dragThreshold pixels from where it went down: the drag
//      handler gets OnBeginDrag, then OnDrag with each move; when the drag handler is not the
//      pressed handler, the pressed handler gets OnPointerUp at once and the press loses its click;
//   3. pointer up: the pressed handler gets OnPointerUp; ray cast again; when the click handler
//      under the point is the one remembered at the press, it gets OnPointerClick; a drag gets
//      OnEndDrag.
// A press that goes down and up within one frame is delivered as down, then up and click.
// Handlers may destroy, hide or disable anything, the event system included.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/UiEvents.h"
#include "engine/ui/UiRaycast.h"

namespace engine {

/// Something that can report the UI objects under a screen point (a test double, a world-space
/// control).
class UiHitSource {
  public:
    virtual ~UiHitSource() = default;
    /// Appends the UI objects under `screen` (pixels from the bottom-left), topmost first.
    virtual void Raycast(Vec2 screen, std::vector<Object*>& hits) = 0;
};

class EventSystem final : public CloneableComponent<EventSystem>, public UiRaycaster {
    ENGINE_COMPONENT(EventSystem)
  public:
    /// Pixels the pointer must move from where it went down before a press becomes a drag.
    float dragThreshold = 10;

    EventSystem() = default;
    ~EventSystem() override;

    /// "dragThreshold". A copy has no sources, no press and is not in charge until it is enabled.
    template <class V>
    void Fields(V& v) {
        v("dragThreshold", dragThreshold);
    }

    /// Appends what the canvases and then every source report under `screen` (file comment).
    /// Lays the canvases out first. Allocates nothing once `hits` has room.
    void RaycastAll(Vec2 screen, std::vector<Object*>& hits) override;

    /// Adds `source` (not owned; remove it before it goes away). Adding one twice is ignored.
    void AddSource(UiHitSource* source);
    void RemoveSource(UiHitSource* source);
    [[nodiscard]] std::size_t SourceCount() const { return sources_.size(); }

    /// The object whose pointer-down handler holds the current press, or none.
    [[nodiscard]] Object* PressedObject() const;
    /// True while the current press is a drag.
    [[nodiscard]] bool Dragging() const { return event_.dragging; }

    /// The enabled event system in charge, or none.
    [[nodiscard]] static EventSystem* Current();

  protected:
    /// Takes charge unless another enabled event system already is.
    void OnEnable() override;
    /// Gives up charge (the earliest other enabled event system, if any, takes over) and ends
    /// the press in progress without a click.
    void OnDisable() override;
    /// Delivers this frame's pointer events while in charge.
    void Update() override;

  private:
    void PointerDown(Vec2 position);
    void PointerMoved(Vec2 position);
    void PointerUp(Vec2 position);
    void CancelPress();
    /// Ends the press's hold on its handlers (taken out first, so a handler that starts a new
    /// press keeps it) and tells the pressed one the pointer is up; returns the click and drag
    /// handlers it had.
    struct Released {
        Ref<Component> click, drag;
    };
    Released ReleaseHandlers();
    Object* TopHit(Vec2 position);

    std::vector<UiHitSource*> sources_;
    std::vector<Object*> hits_;
    PointerEventData event_;
    Ref<Component> pressHandler_;  // IPointerDownHandler / IPointerUpHandler of the press
    Ref<Component> clickHandler_;  // IPointerClickHandler remembered at the press
    Ref<Component> dragHandler_;   // IDragHandler remembered at the press
    bool pressing_ = false;
    bool eligibleForClick_ = false;
};

/// Registers EventSystem with the ComponentRegistry, for templates and scenes.
void RegisterEventSystem();

/// Registers every UI toolkit component (RectTransform, Canvas, CanvasScaler, GraphicRaycaster,
/// CanvasGroup, Image, RawImage, Text, Mask, RectMask2D, Button, Toggle, Slider, ScrollRect,
/// VerticalLayoutGroup, EventSystem) with the ComponentRegistry. Calling it again changes nothing.
void RegisterUiComponents();

/// The first active and enabled component implementing `I` on `object` or above it, or none.
template <class I>
[[nodiscard]] Component* FindEventHandler(Object* object);

}  // namespace engine

#include "engine/core/Object.h"

namespace engine {
template <class I>
Component* FindEventHandler(Object* object) {
    for (Object* o = object; o; o = o->Parent()) {
        if (o->IsDestroyed()) return nullptr;  // on its way out with everything below
        for (std::size_t i = 0; i < o->ComponentCount(); ++i) {
            Component* c = o->ComponentAt(i);
            if (c->IsActiveAndEnabled() && !c->IsDestroyed() && dynamic_cast<I*>(c)) return c;
        }
    }
    return nullptr;
}
}  // namespace engine
