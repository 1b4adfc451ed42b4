// Pooled spawning of board pieces and effects, keyed by template name.
//
// One Pool per template name and one container object per group name, at the scene root, under
// which parked instances wait. The board uses the groups "Objects" (fruits and orders) and
// "Particles" (trails and impact effects) and returns each group whole when it is cleared;
// pools and containers live on between levels so that the next level reuses what is parked.
//
// Every instance carries its template's name, so an instance's name finds its pool; two
// templates with one name share the pool (and the first one's template). Pools and containers
// belong to the scene of the current engine: when another scene becomes current, they are
// forgotten (not destroyed) and made anew on first use.
//
// Parking runs the instances' disable handlers; those may spawn and despawn, but must not
// destroy pools or groups.
#pragma once

#include <cstddef>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/foundation/Pool.h"

namespace fruitcup {

class ObjectPool {
  public:
    /// The group of board pieces (fruits, orders).
    static constexpr std::string_view OBJECTS_GROUP = "Objects";
    /// The group of board effects (trails, impacts).
    static constexpr std::string_view PARTICLES_GROUP = "Particles";

    /// The pool of `templ`'s name, made with `groupName` on first request (a later request never
    /// changes its group); none for no template.
    static Pool* Get(const engine::Object* templ, std::string_view groupName);
    /// The container of `groupName`, a root object of that name made on first request; none for
    /// a blank name (empty or white space only) or when no engine is running.
    static engine::Transform* Get(std::string_view groupName);

    /// Hands out an instance of `templ` from its pool, put at world `position` and `rotation`,
    /// then made a child of `parent` (when given) keeping that world placement; none for no
    /// template, or when nothing is parked and the template is gone.
    static engine::Object* Spawn(const engine::Object* templ, engine::Vec3 position, engine::Quat rotation,
                                 engine::Transform* parent, std::string_view groupName);
    /// The same without a parent.
    static engine::Object* Spawn(const engine::Object* templ, engine::Vec3 position, engine::Quat rotation,
                                 std::string_view groupName);
    /// The same at world position (0, 0, 0) with no rotation, under `parent`.
    static engine::Object* Spawn(const engine::Object* templ, engine::Transform* parent,
                                 std::string_view groupName);
    /// The same at world position (0, 0, 0) with no rotation and no parent.
    static engine::Object* Spawn(const engine::Object* templ, std::string_view groupName);

    /// Spawn of the same arguments, giving the instance's component of type T (none when the
    /// instance has none; it stays handed out all the same).
    template <class T>
    static T* Spawn(const engine::Object* templ, engine::Vec3 position, engine::Quat rotation,
                    engine::Transform* parent, std::string_view groupName) {
        return ComponentOf<T>(Spawn(templ, position, rotation, parent, groupName));
    }
    template <class T>
    static T* Spawn(const engine::Object* templ, engine::Vec3 position, engine::Quat rotation,
                    std::string_view groupName) {
        return ComponentOf<T>(Spawn(templ, position, rotation, groupName));
    }
    template <class T>
    static T* Spawn(const engine::Object* templ, engine::Transform* parent, std::string_view groupName) {
        return ComponentOf<T>(Spawn(templ, parent, groupName));
    }
    template <class T>
    static T* Spawn(const engine::Object* templ, std::string_view groupName) {
        return ComponentOf<T>(Spawn(templ, groupName));
    }

    /// Parks `object` in the pool of its name; an object no pool knows is adopted by a new pool
    /// that has it as template and its name as group. Nothing for none.
    static void Despawn(engine::Object* object);
    /// Parks every handed-out instance of the pool of `object`'s name, or just `object` (as
    /// Despawn does) when there is no such pool. Nothing for none.
    static void DespawnPool(engine::Object* object);
    /// Parks every handed-out instance of every pool whose group is exactly `groupName`.
    static void DespawnPoolGroup(std::string_view groupName);
    /// Parks every handed-out instance of every pool.
    static void DespawnAll();

    /// Destroys the pool of `object`'s name with all its instances (and its container when the
    /// pool's group is that same name), or just `object` when there is no such pool. Nothing for none.
    static void DestroyPool(engine::Object* object);
    /// Destroys every pool of `groupName` with its instances, and the group's container; nothing
    /// when the group has no container.
    static void DestroyPoolGroup(std::string_view groupName);
    /// Destroys every pool, instance and container.
    static void DestroyAll();

    /// How many pools exist now.
    [[nodiscard]] static std::size_t PoolCount();

  private:
    template <class T>
    static T* ComponentOf(engine::Object* o) {
        return o ? o->GetComponent<T>() : nullptr;
    }
};

}  // namespace fruitcup
