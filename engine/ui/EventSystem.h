// The UI event system: the one component that answers "which UI elements lie under this screen
// point" for the game. Put one in the main scene; while it is enabled it is UiRaycaster::Current().
//
// It asks its hit sources (canvases register themselves as sources) in the order they were added
// and hands back what they report, topmost first within each source. With no source, nothing is
// ever under the pointer, so game code that ignores taps over the UI sees every tap.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/UiRaycast.h"

namespace engine {

/// Something that can report the UI objects under a screen point (a canvas, a test double).
class UiHitSource {
public:
    virtual ~UiHitSource() = default;
    /// Appends the UI objects under `screen` (pixels from the bottom-left), topmost first.
    virtual void Raycast(Vec2 screen, std::vector<Object*>& hits) = 0;
};

class EventSystem final : public CloneableComponent<EventSystem>, public UiRaycaster {
    ENGINE_COMPONENT(EventSystem)
public:
    EventSystem() = default;
    /// A copy has no sources and is not in charge until it is enabled.
    EventSystem(const EventSystem& other) : CloneableComponent(other), UiRaycaster() {}
    ~EventSystem() override;

    /// Appends what every source reports under `screen`, sources in the order they were added.
    /// Allocates nothing once `hits` has room.
    void RaycastAll(Vec2 screen, std::vector<Object*>& hits) override;

    /// Adds `source` (not owned; remove it before it goes away). Adding one twice is ignored.
    void AddSource(UiHitSource* source);
    void RemoveSource(UiHitSource* source);
    [[nodiscard]] std::size_t SourceCount() const { return sources_.size(); }

    /// The enabled event system in charge, or none.
    [[nodiscard]] static EventSystem* Current();

protected:
    /// Takes charge unless another enabled event system already is.
    void OnEnable() override;
    /// Gives up charge; the earliest other enabled event system, if any, takes over.
    void OnDisable() override;

private:
    std::vector<UiHitSource*> sources_;
};

/// Registers EventSystem with the ComponentRegistry, for templates and scenes.
void RegisterEventSystem();

}  // namespace engine
