// The current instance of a kind: the scene, the input and the platform of the engine that was
// made last of those alive. The engine makes its parts current when it is made and gives them up
// when it goes, as it does its own Engine::Current(); the parts below the engine reach what they
// need through their kind's current (Scene::TryCurrent(), Input::TryCurrent(),
// Platform::TryCurrent()) without knowing the engine.
#pragma once

namespace engine {

/// While it lives, makes `instance` the current T. Scopes stack: the current T is the one of the
/// scope made last of those alive, so when a scope ends, the one made before it (and still alive)
/// is current again, whichever order they end in (engines need not go in the order they came).
/// Main thread only.
template <class T>
class CurrentScope {
  public:
    explicit CurrentScope(T& instance) : instance_(&instance), below_(top_) { top_ = this; }
    ~CurrentScope() {
        if (top_ == this) {
            top_ = below_;
            return;
        }
        for (CurrentScope* s = top_; s; s = s->below_)
            if (s->below_ == this) {
                s->below_ = below_;
                return;
            }
    }
    CurrentScope(const CurrentScope&) = delete;
    CurrentScope& operator=(const CurrentScope&) = delete;

    /// The current T, or none when no scope of T lives.
    [[nodiscard]] static T* Get() { return top_ ? top_->instance_ : nullptr; }

  private:
    static inline CurrentScope* top_ = nullptr;
    T* instance_;
    CurrentScope* below_;
};

}  // namespace engine
