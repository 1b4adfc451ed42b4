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
#pragma once

#include <memory>
#include <string_view>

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

class Object;
class Scene;
class Transform;
class CloneMap;
class FieldReader;

class Component : public Entity {
  public:
    Component() = default;
    Component(const Component& o) : Entity(o), enabled_(o.enabled_) {}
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

    /// The type name used by templates and the component registry.
    [[nodiscard]] virtual std::string_view TypeName() const { return "Component"; }
    /// A copy for instantiation, or none for components that cannot be copied.
    [[nodiscard]] virtual std::unique_ptr<Component> Clone() const { return nullptr; }
    /// After a whole tree was copied: points references to nodes of the source tree at the copies.
    virtual void RemapReferences(const CloneMap&) {}
    /// Reads the designer-set fields from a template (see engine/data/Template.h).
    virtual void ReadFields(FieldReader&) {}

  protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

  private:
    friend class Object;
    friend class Scene;
    friend class RoutineScheduler;
    friend struct detail::RoutinePromise;

    Object* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;  // OnEnable ran and OnDisable has not yet
    bool startQueued_ = false;
    bool destroyPending_ = false;
    int routineCount_ = 0;
};

/// Gives a component a copy for instantiation through its copy constructor.
template <class Derived, class Base = Component>
class CloneableComponent : public Base {
  public:
    using Base::Base;
    [[nodiscard]] std::unique_ptr<Component> Clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

}  // namespace engine
