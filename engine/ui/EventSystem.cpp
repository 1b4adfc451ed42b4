#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/data/Template.h"

namespace engine {
namespace {
// Enabled event systems in the order they were enabled; the first one is in charge.
std::vector<EventSystem*>& EnabledSystems() {
    static std::vector<EventSystem*> list;
    return list;
}

void Elect() {
    auto& list = EnabledSystems();
    UiRaycaster::SetCurrent(list.empty() ? nullptr : list.front());
}
}  // namespace

EventSystem::~EventSystem() {
    auto& list = EnabledSystems();
    if (std::find(list.begin(), list.end(), this) != list.end()) {
        std::erase(list, this);
        Elect();
    }
}

void EventSystem::RaycastAll(Vec2 screen, std::vector<Object*>& hits) {
    for (UiHitSource* s : sources_) s->Raycast(screen, hits);
}

void EventSystem::AddSource(UiHitSource* source) {
    if (!source || std::find(sources_.begin(), sources_.end(), source) != sources_.end()) return;
    sources_.push_back(source);
}

void EventSystem::RemoveSource(UiHitSource* source) { std::erase(sources_, source); }

EventSystem* EventSystem::Current() {
    auto& list = EnabledSystems();
    return list.empty() ? nullptr : list.front();
}

void EventSystem::OnEnable() {
    auto& list = EnabledSystems();
    if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
    Elect();
}

void EventSystem::OnDisable() {
    std::erase(EnabledSystems(), this);
    Elect();
}

void RegisterEventSystem() { ComponentRegistry::Register<EventSystem>(); }

}  // namespace engine
