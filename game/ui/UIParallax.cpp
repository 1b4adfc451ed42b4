/*
 * Gives each strip a UV rectangle in Awake, shifts it sideways every frame and writes it back to
 * its image.
 */
#include "game/ui/UIParallax.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/time/Time.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace fruitcup {

void UIParallax::Awake() {
    rects.clear();
    // An empty reference still takes an entry, so index i means the same strip in both lists.
    for (auto& ref : rawImages) rects.push_back(ref ? ref->UvRect() : engine::UiRect{0, 0, 1, 1});
}

void UIParallax::Update() {
    float step = GetScene().GetTime().deltaTime * scrollSpeed;
    // At speed 0.5 and a 0.02 s frame the step is 0.01: strip 0 goes from 0 to -0.01, strip 1 to
    // 0.01.
    for (std::size_t i = 0; i < rects.size(); ++i) rects[i].x += i % 2 == 1 ? step : -step;
    ApplyUvRect();
}

void UIParallax::ApplyUvRect() {
    std::size_t n = std::min(rects.size(), rawImages.size());
    for (std::size_t i = 0; i < n; ++i)
        if (engine::RawImage* raw = rawImages[i].Get()) raw->SetUvRect(rects[i]);
}

float UIParallax::WaveHeight() const {
    if (rawImages.empty() || !rawImages.front()) return 0;
    const engine::RectTransform* rect = rawImages.front()->GetRectTransform();
    return rect ? rect->Rect().height : 0.0f;
}

void UIParallax::Clear() {
    for (auto& r : rects) r.x = 0;
    ApplyUvRect();
}

}  // namespace fruitcup
