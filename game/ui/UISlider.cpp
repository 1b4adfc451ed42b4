#include "game/ui/UISlider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/time/Time.h"
#include "engine/ui/RectTransform.h"

namespace fruitcup {

void UISlider::FadeTo(float value, float speed, std::function<void()> fadeEnd) {
    fadingSpeed = speed;
    onFadeEnded = std::move(fadeEnd);
    values.clear();
    // A stop outside the range could never be reached: the glide would run for ever.
    float stop = std::isnan(value) ? MinValue() : std::clamp(value, MinValue(), MaxValue());
    if (Value() > stop) values.push_back(MaxValue());
    values.push_back(stop);
    isFading = true;
}

void UISlider::SetValue(float value) {
    Slider::SetValue(value);
    if (engine::RectTransform* fill = fillRect.Get()) fill->Owner().SetActive(Value() != 0);
}

void UISlider::Update() {
    Slider::Update();
    if (!isFading) return;
    if (!values.empty()) {
        if (Value() == MaxValue()) SetValue(0);  // the wrap after a full bar (clamped to the minimum)
        float dt = GetScene().GetTime().deltaTime;
        if (fadingSpeed == 0) fadingSpeed = dt;
        // A negative speed would move away from the stop for ever; its size is what counts.
        float step = dt * std::fabs(fadingSpeed);
        float stop = values.front();
        float current = Value();
        if (std::fabs(stop - current) > step) {
            SetValue(current + (stop > current ? step : -step));
        } else {
            SetValue(stop);
        }
        if (Value() == values.front()) values.erase(values.begin());
    } else {
        isFading = false;
        if (onFadeEnded) {
            auto end = onFadeEnded;  // kept: the next FadeTo replaces it
            end();
        }
    }
}

}  // namespace fruitcup
