// Endlessly scrolling background strips: raw images whose textures repeat, their UV rectangles
// sliding sideways every frame, neighbouring strips in opposite directions.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiTypes.h"

namespace fruitcup {

class UIParallax final : public engine::CloneableComponent<UIParallax> {
    ENGINE_COMPONENT(UIParallax)
  public:
    /// The strips' UV rectangles as they scroll (filled at creation, so not copied).
    std::vector<engine::UiRect> rects;
    /// UV units per second.
    float scrollSpeed = 0;
    std::vector<engine::Ref<engine::RawImage>> rawImages;

    /// Each raw image's UV rectangle = the matching entry of `rects`.
    void ApplyUvRect();
    /// The height of the first raw image's rectangle (0 without one).
    [[nodiscard]] float WaveHeight() const;
    /// Every strip back to x = 0.
    void Clear();

    /// "scrollSpeed" and "rawImages" (a list of references).
    template <class V>
    void Fields(V& v) {
        v("scrollSpeed", scrollSpeed);
        v("rawImages", rawImages);
    }

  protected:
    void Awake() override;
    /// Strip i moves by frame time × scrollSpeed: added for odd i, taken away for even i.
    void Update() override;
};

}  // namespace fruitcup
