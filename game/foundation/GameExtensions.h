// Extension helpers: scheduling, components, view-item lists, transform resets, shuffling.
#pragma once

#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/routine/Routine.h"

namespace fruitcup {

enum class Space { Local, World, None };

class GameExtensions {
  public:
    /// Runs `task` `seconds` of scaled time later on `behaviour`; the handle can stop it.
    /// Refused (empty handle, task never runs) while the behaviour's object is inactive.
    static engine::RoutineHandle Schedule(engine::Component& behaviour, float seconds,
                                          std::function<void()> task);
    /// The same on real time when `unscaledTime`.
    static engine::RoutineHandle Schedule(engine::Component& behaviour, float seconds, bool unscaledTime,
                                          std::function<void()> task);

    /// The object's T, or a new one added to it.
    template <class T>
    static T* TryAddComponent(engine::Object& object) {
        if (T* t = object.GetComponent<T>()) return t;
        return object.AddComponent<T>();
    }

    /// Reuses the first inactive item of `list` (re-parented under `parent`, world placement kept,
    /// activated), or appends a copy of `templ` made under `parent` with the template's name.
    template <class T>
    static T* CloneObjectInList(std::vector<T*>& list, const T& templ, engine::Object* parent) {
        for (T* item : list) {
            engine::Object& o = item->Owner();
            if (!o.ActiveSelf()) {
                o.SetParent(parent, true);
                o.SetActive(true);
                return item;
            }
        }
        engine::Object& src = templ.Owner();
        engine::Object* copy = src.GetScene().Instantiate(src, parent, true);
        copy->SetName(src.Name());
        T* item = copy->GetComponent<T>();
        list.push_back(item);
        return item;
    }

    /// Deactivates the object of every item in `list`.
    template <class T>
    static void DeactivateObjectInList(const std::vector<T*>& list) {
        for (T* item : list) item->Owner().SetActive(false);
    }

    /// Lets `camera` draw the engine layer named `layerName` (mask |= 1 << (layer & 31)).
    static void CullingMaskEnable(engine::Camera& camera, std::string_view layerName);
    /// Stops `camera` drawing the engine layer named `layerName` (mask &= ~(1 << (layer & 31))).
    static void CullingMaskDisable(engine::Camera& camera, std::string_view layerName);

    /// Local: position 0, rotation none, scale 1. World: world position 0, world rotation none,
    /// local scale the reciprocal of the world scale. None: nothing.
    static void Reset(engine::Transform& transform, Space space);

    /// The one generator of the run; seeded from the clock at first use unless Seed() came first.
    static std::mt19937& Random();
    static void Seed(std::uint32_t seed);
    /// A uniform int in 0 … n − 1 (0 when n ≤ 1) from the shared generator.
    static int Next(int n);
    /// A uniform whole number in 0 … n − 1 (n ≥ 1) from the shared generator, drawn the same way
    /// whatever the standard library (whose distributions may each draw differently), so that a
    /// seed deals the same board on the desktop and in the browser. One draw or more, also for n 1.
    static std::uint32_t Below(std::uint32_t n);

    /// Fisher–Yates from the back with the shared generator: every order equally likely.
    template <class T>
    static void Shuffle(std::vector<T>& list) {
        auto n = static_cast<int>(list.size());
        while (n > 1) {
            int k = Next(n);
            n -= 1;
            std::swap(list[static_cast<std::size_t>(k)], list[static_cast<std::size_t>(n)]);
        }
    }
};

}  // namespace fruitcup
