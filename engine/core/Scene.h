// The scene: owns every object, runs the fixed frame order, applies destruction at frame end.
//
// Frame order (Scene::Tick, after the backend has advanced time and fed input):
//   1. Start for components enabled since the last frame, in creation order;
//   2. Update for every active and enabled component, in creation order;
//   3. routine resumption, in start order;
//   4. LateUpdate, in creation order;
//   (drawing is the backend's, after Tick)
//   5. destruction of everything destroyed during the frame.
// Components created during a frame get their Start and first Update in the next frame.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Current.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/routine/Routine.h"

namespace engine {

struct Time;

class Scene {
  public:
    explicit Scene(const Time& time);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    /// The current engine's scene (see engine/core/Current.h), or none.
    [[nodiscard]] static Scene* TryCurrent() { return CurrentScope<Scene>::Get(); }

    /// Makes an active object named `name` under `parent` (none = at the root).
    Object* CreateObject(std::string name, Object* parent = nullptr);
    /// Copies `source` and its whole subtree, with components copied through Component::Clone and
    /// references inside the tree pointed at the copies; Awake / OnEnable run after that.
    /// With `keepWorld` the copy keeps the source's world placement under `parent`.
    Object* Instantiate(const Object& source, Object* parent = nullptr, bool keepWorld = false);
    /// Destroys at the end of the frame (or at the next FlushDestroyed); routines hosted below stop at once.
    void Destroy(Object* object);
    void Destroy(Component* component);
    /// Applies pending destruction now. Called by Tick at the end of the frame.
    void FlushDestroyed();
    /// Destroys everything at once.
    void Clear();

    [[nodiscard]] const std::vector<Object*>& Roots() const { return roots_; }
    /// Finds an object by path from the roots, like "Canvas/Layer: 1".
    [[nodiscard]] Object* Find(std::string_view path) const;
    /// The first component of type T in creation order.
    template <class T>
    [[nodiscard]] T* FindComponent(bool includeInactive = false) const {
        for (auto* c : components_)
            if (c && !c->IsDestroyed())
                if (auto* t = ComponentCast<T>(c); t && (includeInactive || c->Owner().ActiveInHierarchy()))
                    return t;
        return nullptr;
    }

    /// Runs steps 1 to 4 of the frame order and then step 5.
    void Tick();
    /// Runs steps 1 to 4 only; FlushDestroyed must follow (the backend draws in between).
    void TickBeforeDraw();
    void BroadcastPause(bool paused);
    void BroadcastQuit();

    [[nodiscard]] RoutineScheduler& Routines() { return routines_; }
    [[nodiscard]] EntityTable& Entities() { return entities_; }
    [[nodiscard]] std::size_t ObjectCount() const { return objects_.size(); }
    [[nodiscard]] const Time& GetTime() const { return time_; }
    /// A count that moves on with every real change of what this scene draws: a setter of drawn
    /// state that finds a new value, a component added, enabled, disabled or destroyed, an object
    /// made, copied, destroyed, activated, moved in the hierarchy or given another layer. Equal
    /// versions mean an unchanged picture (animations aside: particles, animators and fades
    /// change it as they run).
    [[nodiscard]] std::uint64_t DrawVersion() const noexcept { return drawVersion_; }
    /// Moves the draw version on; the setters of drawn state call it on a real change.
    void NoteDrawnChange() noexcept { ++drawVersion_; }
    /// A number no other scene of this process has; caches keyed by scene use it.
    [[nodiscard]] std::uint64_t Serial() const { return serial_; }

  private:
    friend class Object;
    friend class Component;
    void RegisterComponent(Component* c);
    void QueueStart(Component* c);
    void AddRoot(Object* o);
    void RemoveRoot(Object* o);
    Object* CopyTree(const Object& source, CloneMap& map);
    void DestroyObjectNow(Object* o);
    void StopRoutinesBelow(Object& o);
    void DestroyComponentNow(Component* c);
    template <bool Late>
    void RunUpdates(std::vector<Component*>& list);
    template <class F>
    void ForEachLive(F&& f);

    const Time& time_;
    std::uint64_t serial_;
    std::uint64_t drawVersion_ = 0;
    EntityTable entities_;
    RoutineScheduler routines_;
    std::vector<std::unique_ptr<Object>> objects_;
    std::vector<Object*> roots_;
    std::vector<Component*> components_;  // creation order; holes until the next compaction
    // Those of components_ that may have an Update (a LateUpdate): all of them until the empty
    // one of Component ran, in creation order, with the same holes.
    std::vector<Component*> updaters_;
    std::vector<Component*> lateUpdaters_;
    std::vector<Component*> startQueue_;
    std::vector<Ref<Object>> destroyObjects_;
    std::vector<Ref<Component>> destroyComponents_;
    bool holes_ = false;
    int constructing_ = 0;  // > 0 while Instantiate builds a copy: no life cycle calls yet
};

}  // namespace engine
