// The game's slider: a bar that glides to a value at a speed, through stops, and reports the end.
//
// FadeTo(value) glides from the current value to `value`; when `value` is below the current one the
// bar first runs up to the maximum, starts again from the minimum and goes on to `value`. Each
// frame the value moves frame time × fadingSpeed towards the next stop (a speed of 0 becomes the
// frame's duration on the first frame: a very slow glide). The frame after the last stop is
// reached, onFadeEnded runs. A new FadeTo replaces the stops, the speed and the end action.
// Stops are kept within the slider's range, so every glide ends.
#pragma once

#include <functional>
#include <vector>

#include "engine/ui/Selectable.h"

namespace fruitcup {

class UISlider : public engine::CloneableComponent<UISlider, engine::Slider> {
    ENGINE_COMPONENT(UISlider)
  public:
    bool isFading = false;
    /// Value units per second.
    float fadingSpeed = 0;
    std::function<void()> onFadeEnded;
    /// The stops still to reach, in order.
    std::vector<float> values;

    // Designer fields: the Slider's; a copy does not glide.

    void FadeTo(float value, float speed, std::function<void()> fadeEnd);
    void FadeTo(float value, std::function<void()> fadeEnd) { FadeTo(value, 0, std::move(fadeEnd)); }
    void FadeTo(float value, float speed) { FadeTo(value, speed, nullptr); }
    void FadeTo(float value) { FadeTo(value, 0, nullptr); }

    /// Stores the value clamped to the range; the fill rectangle's object shows only when the
    /// stored value is not exactly 0.
    void SetValue(float value) override;

  protected:
    /// The toolkit's update, then one step of a running glide.
    void Update() override;
};

}  // namespace fruitcup
