// Components: behaviour attached to a scene object, with the usual life cycle.
//
// Life cycle, driven by the scene:
//   Awake      once, when the object is first active in the hierarchy (or at creation if it is);
//   OnEnable   each time the component becomes active and enabled;
//   Start      once, before its first Update;
//   Update / LateUpdate   every frame while active and enabled, in creation order;
//   OnDisable  each time it stops being active and enabled;
//   OnDestroy  once, at the end of the frame in which it (or its object) was destroyed;
//   OnApplicationPause(paused), OnApplicationQuit   for active and enabled components.
//
// Designer fields (what templates set) are declared once, in the component's Fields(V&) (see
// engine/core/Fields.h); copying, reading and remapping are made from that declaration.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "engine/core/Fields.h"
#include "engine/core/Handle.h"
#include "engine/routine/Routine.h"

/// Declares a component's type name, used by templates, the registry and singletons.
#define ENGINE_COMPONENT(Type)                           \
  public:                                                \
    static constexpr std::string_view kTypeName = #Type; \
    std::string_view TypeName() const override {         \
        return kTypeName;                                \
    }

namespace engine {

/// Stores `value` in `field` and says whether the two differed: what a setter of drawn state
/// uses to tell a real change from an equal value (the value is stored either way, so a
/// zero of the other sign is kept as given).
template <class T, class U>
bool AssignChanged(T& field, U&& value) {
    const bool changed = !(field == value);
    field = std::forward<U>(value);
    return changed;
}

class Object;
class Scene;
class Transform;
class CloneMap;

class Component : public Entity {
  public:
    /// The nearest class at or above a component's class that is linked to its base for field
    /// visiting (Fields.h); Component itself ends the walk.
    using FieldsSelf = Component;

    Component() = default;
    /// Components are copied by Clone (designer fields onto a new instance), never constructed
    /// as copies.
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    ~Component() override;

    [[nodiscard]] Object& Owner() const { return *owner_; }
    [[nodiscard]] Transform& GetTransform() const;
    [[nodiscard]] Scene& GetScene() const;

    [[nodiscard]] bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    [[nodiscard]] bool IsActiveAndEnabled() const;
    [[nodiscard]] bool IsDestroyed() const { return destroyPending_; }

    /// Starts a routine hosted by this component; refused (empty handle) while the component's
    /// object is inactive in the hierarchy.
    RoutineHandle StartRoutine(Routine r);
    void StopRoutine(const RoutineHandle& h) { h.Stop(); }
    void StopAllRoutines();

    /// For a layout root (a canvas): whether something at or below its object changed since its
    /// last layout (Object::MarkLayoutDirty). A new layout root starts dirty.
    [[nodiscard]] bool LayoutDirty() const { return layoutDirty_; }
    void ClearLayoutDirty() { layoutDirty_ = false; }

    /// The type name used by templates and the component registry.
    [[nodiscard]] virtual std::string_view TypeName() const { return "Component"; }
    /// A copy for instantiation: a new instance of the same class with the enabled flag and the
    /// designer fields of this one and fresh run-time state; none for components that cannot be
    /// copied (those not made through CloneableComponent).
    [[nodiscard]] std::unique_ptr<Component> Clone() const { return CloneComponent(HookKey{}); }
    /// After a whole tree was copied: points the declared references that name nodes of the
    /// source tree at their copies.
    void RemapReferences(const CloneMap& map) { RemapFields(map, HookKey{}); }

    /// A component's designer fields; Component has none (see Fields.h for declaring them).
    template <class V>
    void Fields(V&) {}

  protected:
    /// Tells the scene that something this component draws changed (a setter found a real
    /// change): its draw version moves on. Nothing before the component is attached.
    void NoteDrawnChange() const noexcept;
    /// The same, and the layout roots above the component's object need a new layout.
    void NoteLayoutChange() const noexcept;
    /// Called in the constructor of a component that lays out the tree below its object (a
    /// canvas): changes at or below its object then mark it dirty.
    void MakeLayoutRoot() noexcept { layoutRoot_ = true; }
    /// Called in the constructor of a component whose object's placement the layout reads and
    /// writes (a rectangle).
    void MakeLayoutNode() noexcept { layoutNode_ = true; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    /// Update and LateUpdate as Component has them do nothing but tell the scene so, which then
    /// stops calling them for this component (it keeps lists of the components that have them).
    /// An override never calls Component's own.
    virtual void Update() { noUpdate_ = true; }
    virtual void LateUpdate() { noLateUpdate_ = true; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

  private:
    friend class Object;
    friend class Scene;
    friend class RoutineScheduler;
    friend struct detail::RoutinePromise;
    template <class, class>
    friend class CloneableComponent;

    // The copy hooks, overridden only by CloneableComponent: no other class can name HookKey,
    // so no component writes them by hand.
    struct HookKey {
        explicit HookKey() = default;
    };
    [[nodiscard]] virtual std::unique_ptr<Component> CloneComponent(HookKey) const { return nullptr; }
    virtual void RemapFields(const CloneMap&, HookKey) {}

    Object* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;  // OnEnable ran and OnDisable has not yet
    bool startQueued_ = false;
    bool destroyPending_ = false;
    bool noUpdate_ = false;      // has no Update of its own (found when the empty one ran)
    bool noLateUpdate_ = false;  // the same for LateUpdate
    bool layoutRoot_ = false;
    bool layoutNode_ = false;
    bool layoutDirty_ = true;
    int routineCount_ = 0;
};

/// Links a component class that declares designer fields of its own to its base class, whose
/// fields are then visited first. For abstract bases (Selectable, Graphic, …) and for components
/// that are never copied; copied components use CloneableComponent, which links as well.
template <class Self, class Base = Component>
class FieldedComponent : public Base {
  public:
    using Base::Base;
    using FieldsSelf = Self;
    using FieldsParent = Base;
};

/// Makes a component copyable: Clone makes a default-constructed Derived (fresh run-time state),
/// copies the enabled flag and every designer field that Derived and its bases declare, and
/// RemapReferences points the copy's declared references at the copy's own nodes.
template <class Derived, class Base = Component>
class CloneableComponent : public FieldedComponent<Derived, Base> {
  public:
    using FieldedComponent<Derived, Base>::FieldedComponent;

  private:
    [[nodiscard]] std::unique_ptr<Component> CloneComponent(Component::HookKey) const override {
        auto copy = std::make_unique<Derived>();
        const auto& self = static_cast<const Derived&>(*this);
        static_cast<Component&>(*copy).enabled_ = static_cast<const Component&>(self).enabled_;
        detail::FieldCopier copier(reinterpret_cast<const std::byte*>(&self),
                                   reinterpret_cast<std::byte*>(copy.get()));
        engine::VisitFields(*copy, copier);
        return copy;
    }
    void RemapFields(const CloneMap& map, Component::HookKey) override {
        detail::FieldRemapper remapper(map);
        engine::VisitFields(static_cast<Derived&>(*this), remapper);
    }
};

namespace detail {

/// Whether the components of one class are a T, remembered by the class's type_info (one table
/// for each T and thread). The answer of a cast depends on the class alone, so it is asked of
/// dynamic_cast once per class; GetComponent, asked every frame of classes that are not what it
/// looks for, then compares pointers instead of walking the class tree and its names.
template <class T>
class CastMemo {
  public:
    /// 1: a T; 0: not one; -1: not known (the table is full round that slot).
    [[nodiscard]] static int Find(const std::type_info* type) {
        std::size_t i = SlotOf(type);
        for (std::size_t n = 0; n < kProbes; ++n, i = (i + 1) % kSize) {
            if (slots_[i].type == type) return slots_[i].is ? 1 : 0;
            if (!slots_[i].type) return -1;
        }
        return -1;
    }
    static void Keep(const std::type_info* type, bool is) {
        std::size_t i = SlotOf(type);
        for (std::size_t n = 0; n < kProbes; ++n, i = (i + 1) % kSize)
            if (!slots_[i].type) {
                slots_[i] = {type, is};
                return;
            }
    }

  private:
    static constexpr std::size_t kSize = 64;  // a power of two
    static constexpr std::size_t kProbes = 8;
    struct Slot {
        const std::type_info* type;
        bool is;
    };
    static std::size_t SlotOf(const std::type_info* type) {
        auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(type));
        return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> 58) % kSize;
    }
    static thread_local inline std::array<Slot, kSize> slots_{};
};

}  // namespace detail

/// dynamic_cast<T*>(c) for a component (T a component class or an interface that components
/// implement), with the answer for c's class remembered: the same result, a pointer comparison
/// instead of the class walk from the second time on.
template <class T, class C>
[[nodiscard]] T* ComponentCast(C* c) {
    static_assert(std::is_base_of_v<Component, std::remove_const_t<C>>);
    static_assert(!std::is_const_v<C> || std::is_const_v<T>, "the cast would drop const");
    using Plain = std::remove_cv_t<T>;
    if (!c) return nullptr;
    if constexpr (std::is_base_of_v<Plain, Component>) {
        return c;
    } else {
        const std::type_info* type = &typeid(*c);
        int known = detail::CastMemo<Plain>::Find(type);
        if (known < 0) {
            T* t = dynamic_cast<T*>(c);
            detail::CastMemo<Plain>::Keep(type, t != nullptr);
            return t;
        }
        if (known == 0) return nullptr;
        if constexpr (requires(C * p) { static_cast<T*>(p); })
            return static_cast<T*>(c);  // a class derived from Component, not virtually
        else
            return dynamic_cast<T*>(c);  // across to an interface
    }
}

}  // namespace engine
