// The one instance of a stand-in service in the current scene, found or made on demand.
//
// A real service library lives as long as the app; here each stand-in is a component of the scene
// it serves, so a new engine (a test, a tool) starts with fresh services, and the stand-in hears
// the app going to the background and quitting like everything else in the scene.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/runtime/Engine.h"

namespace sdk {

template <class T>
class SdkComponent : public engine::Component {
  public:
    /// The registered instance; when there is none, a new object named after the type is made in
    /// the current engine's scene with a T on it.
    static T& Instance() {
        if (instance_) return *instance_;
        engine::Object* object = engine::Engine::Current().scene.CreateObject(std::string(T::kTypeName));
        T* made = object->AddComponent<T>();
        if (!instance_) made->Register();  // an inactive object has not woken yet
        return *made;
    }
    /// The registered instance, or none; never makes one.
    [[nodiscard]] static T* TryInstance() { return instance_; }

    ~SdkComponent() override { Unregister(); }

  protected:
    /// The first instance registers; a later one stays unregistered and unused.
    void Awake() override {
        if (!instance_) Register();
    }
    void OnDestroy() override { Unregister(); }

  private:
    void Register() {
        instance_ = static_cast<T*>(this);
        registered_ = this;
    }
    // Compared as the base: the derived part may be gone already when the base's destructor runs.
    void Unregister() {
        if (registered_ != this) return;
        registered_ = nullptr;
        instance_ = nullptr;
    }
    static inline T* instance_ = nullptr;
    static inline const SdkComponent* registered_ = nullptr;
};

}  // namespace sdk
