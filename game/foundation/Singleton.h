// Base of every scene-wide controller: one registered instance per type, found or made on demand.
// `Base` is the component base the controller builds on: engine::Component, or
// engine::CloneableComponent<T> / engine::FieldedComponent<T> for a controller with designer
// fields (engine/core/Fields.h) that is copied from a template or only read from one.
#pragma once

#include <string>

#include "engine/core/Object.h"
#include "engine/runtime/Engine.h"

namespace fruitcup {

template <class T, class Base = engine::Component>
class Singleton : public Base {
  public:
    /// The registered controller; when none is registered, the first active T in the scene is
    /// registered, else a new object named after the type is made with a T on it. Never none.
    static T& Instance() {
        if (instance_) return *instance_;
        auto& scene = engine::Engine::Current().scene;
        if (T* found = scene.FindComponent<T>()) {
            instance_ = found;
            return *found;
        }
        engine::Object* obj = scene.CreateObject(std::string(T::kTypeName));
        T* made = obj->AddComponent<T>();
        instance_ = made;  // Awake registered it already when the object is active
        return *made;
    }
    /// The registered controller, or none; never makes one.
    [[nodiscard]] static T* TryInstance() { return instance_; }
    /// Unregisters this component if it is the registered one.
    void ClearInstance() {
        if (instance_ == static_cast<T*>(this)) instance_ = nullptr;
    }

  protected:
    /// Registers the first controller; a later duplicate destroys its own scene object.
    void Awake() override {
        if (!instance_) {
            instance_ = static_cast<T*>(this);
        } else if (instance_ != static_cast<T*>(this)) {
            this->GetScene().Destroy(&this->Owner());
        }
    }
    void OnDestroy() override { ClearInstance(); }
    void OnApplicationQuit() override { ClearInstance(); }

  private:
    static inline T* instance_ = nullptr;
};

}  // namespace fruitcup
