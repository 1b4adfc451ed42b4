// Pointer events that the event system delivers to UI components, and the handler interfaces a
// component implements to receive them. The event system finds a handler by starting at the
// object hit and walking up its parents: the first active and enabled component that implements
// the interface receives the event.
#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace engine {

class Object;

/// One pointer's press as the event system sees it. Positions are screen pixels from the
/// bottom-left.
struct PointerEventData {
    Vec2 position{};        ///< where the pointer is now
    Vec2 pressPosition{};   ///< where it went down
    Vec2 delta{};           ///< movement since the last event of this press
    Ref<Object> hit;        ///< the topmost UI object under `position` when the event was raised
    bool dragging = false;  ///< a drag has begun in this press
};

class IPointerDownHandler {
  public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& event) = 0;
};

/// Receives the release of a press that went down on it (wherever the pointer is released), or
/// the end of such a press when a drag takes it over or the event system is switched off.
class IPointerUpHandler {
  public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& event) = 0;
};

/// Receives a press that went down and came up over the same handler without becoming a drag.
class IPointerClickHandler {
  public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& event) = 0;
};

class IBeginDragHandler {
  public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& event) = 0;
};

class IDragHandler {
  public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& event) = 0;
};

class IEndDragHandler {
  public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& event) = 0;
};

}  // namespace engine
