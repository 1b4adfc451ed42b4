// Weak references to scene objects and components: index + generation, none once destroyed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "engine/core/SlotTable.h"

namespace engine {

class Entity;

/// Slot table shared by everything that can be referenced weakly. A slot's generation changes when
/// its entity is destroyed, so old references stop matching.
class EntityTable : public SlotTable<Entity> {};

/// Base of scene objects and components: registers itself in the scene's slot table.
class Entity {
  public:
    Entity() = default;
    Entity(const Entity&) {}  // a copy is a new, unregistered entity
    // An assignment keeps this entity's own slot: the slot belongs to the object, not its value.
    Entity& operator=(const Entity&) { return *this; }  // NOLINT(bugprone-unhandled-self-assignment)
    virtual ~Entity();

    [[nodiscard]] EntityTable* Table() const { return table_; }
    [[nodiscard]] std::uint32_t SlotIndex() const { return index_; }
    [[nodiscard]] std::uint32_t SlotGeneration() const { return gen_; }

  protected:
    void RegisterIn(EntityTable& table) {
        table_ = &table;
        index_ = table.Register(this, gen_);
    }

  private:
    EntityTable* table_ = nullptr;
    std::uint32_t index_ = 0;
    std::uint32_t gen_ = 0;
};

/// A weak reference to an object or component of type T. Reads as none (nullptr) once the target
/// has been destroyed. A reference must not outlive the scene it points into.
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) {  // NOLINT: implicit on purpose, like a pointer
        if (p && p->Table()) {
            table_ = p->Table();
            index_ = p->SlotIndex();
            gen_ = p->SlotGeneration();
        }
    }
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.Get())) {}

    [[nodiscard]] T* Get() const {
        if (!table_) return nullptr;
        return static_cast<T*>(table_->Get(index_, gen_));
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }
    void Reset() { table_ = nullptr; }
    /// The target as an entity, or none once it is gone (T need not be complete).
    [[nodiscard]] Entity* Target() const { return table_ ? table_->Get(index_, gen_) : nullptr; }
    /// Points at `copy`, the copy of the current target made with it by Scene::Instantiate (so a
    /// T as well); for remapping a copy's references.
    void RetargetToCopy(Entity* copy) {
        table_ = copy ? copy->Table() : nullptr;
        if (!table_) return;
        index_ = copy->SlotIndex();
        gen_ = copy->SlotGeneration();
    }

  private:
    EntityTable* table_ = nullptr;
    std::uint32_t index_ = 0;
    std::uint32_t gen_ = 0;
};

}  // namespace engine
