/*
 * Sets the panel's top-right anchor once, at Awake; a later change of the safe area needs another
 * call to Adjust.
 */
#include "game/ui/UISafeArea.h"

#include "engine/runtime/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace fruitcup {

void UISafeArea::Awake() {
    Adjust();
}

void UISafeArea::Adjust() {
    engine::Canvas::ForceUpdateCanvases();
    const engine::Screen& screen = engine::Engine::Current().platform.screen;
    // Both sizes are divisors below.
    if (screen.width <= 0 || screen.height <= 0) return;
    engine::RectTransform* rect = Owner().GetComponent<engine::RectTransform>();
    if (!rect) return;
    // A 1000 x 2000 screen with a safe area at (0, 100) of 1000 x 1800 gives (1, 0.95).
    rect->SetAnchorMax({(screen.safeX + screen.safeWidth) / static_cast<float>(screen.width),
                        (screen.safeY + screen.safeHeight) / static_cast<float>(screen.height)});
}

}  // namespace fruitcup
