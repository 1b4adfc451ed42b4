// A slot of the board that holds at most one piece: an order point or a queue slot.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/board/SlotPiece.h"

namespace fruitcup {

class ObjectPoint final : public engine::CloneableComponent<ObjectPoint> {
    ENGINE_COMPONENT(ObjectPoint)
  public:
    // No designer fields: a copy of a slot starts empty.

    /// True when the slot holds nothing (also when what it held has been destroyed).
    [[nodiscard]] bool IsEmpty() const { return attachObject.Get() == nullptr; }
    /// World position of the slot's node.
    [[nodiscard]] engine::Vec3 position() const { return GetTransform().Position(); }

    /// The held piece as T; none when the slot is empty. Asking for a type the piece is not is a
    /// mistake of the caller: it is logged and answered with none.
    template <class T>
    [[nodiscard]] T* GetObject() const {
        engine::Component* held = attachObject.Get();
        if (!held) return nullptr;
        T* t = dynamic_cast<T*>(held);
        if (!t)
            engine::LogError("ObjectPoint " + Owner().Name() +
                             " holds a piece of another type than asked for");
        return t;
    }

    /// The slot now holds `obj` (an earlier holder is simply replaced).
    void Attach(SlotPiece& obj);
    /// The slot holds nothing.
    void Detach() { attachObject.Reset(); }

  private:
    engine::Ref<engine::Component> attachObject;
};

}  // namespace fruitcup
