/*
 * Holds the one process-wide raycaster pointer, not owned, null until SetCurrent stores one.
 */
#include "engine/ui/UiRaycast.h"

namespace engine {
namespace {
UiRaycaster* g_current = nullptr;
}
UiRaycaster* UiRaycaster::Current() {
    return g_current;
}
void UiRaycaster::SetCurrent(UiRaycaster* raycaster) {
    g_current = raycaster;
}
}  // namespace engine
