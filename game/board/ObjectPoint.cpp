/*
 * Puts a piece into a slot through its component side; a piece that has none is logged and changes
 * nothing.
 */
#include "game/board/ObjectPoint.h"

namespace fruitcup {

void ObjectPoint::Attach(SlotPiece& obj) {
    auto* component = dynamic_cast<engine::Component*>(&obj);
    if (!component) {
        engine::LogError("ObjectPoint " + Owner().Name() +
                         " was given a piece that is not a scene component");
        return;
    }
    attachObject = component;
}

}  // namespace fruitcup
