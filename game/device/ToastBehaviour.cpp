/*
 * Plays a toast as a routine: Show fills in the icon and text, activates the context object and
 * starts ShowSequence, which awaits a fade in, a real-time hold and a fade out, then deactivates
 * the context. The context's active flag is what tells whether a toast is up, so Show and
 * IsShowing both go by it. References are resolved at the point of use, and a part that is gone is
 * skipped.
 */
#include "game/device/ToastBehaviour.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "engine/core/Object.h"
#include "engine/data/Template.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace fruitcup {
namespace {

bool IsBlank(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; });
}

}  // namespace

void ToastBehaviour::Awake() {
    if (engine::Object* c = context.Get()) c->SetActive(false);
    if (engine::Image* i = icon.Get()) i->SetPreserveAspect(true);
}

void ToastBehaviour::Show(std::string_view message, float duration, std::string_view iconSprite) {
    if (IsBlank(message)) return;
    if (engine::Image* i = icon.Get()) {
        // The icon's own object is switched on every toast, so one without an icon hides the
        // picture left by the toast before.
        i->Owner().SetActive(!iconSprite.empty());
        if (!iconSprite.empty()) i->SetSprite(iconSprite);
    }
    if (engine::Text* t = textMessage.Get()) t->SetText(message);
    engine::Object* c = context.Get();
    if (c && c->ActiveSelf())
        sequence_.Stop();  // a toast is up: it starts over from where its fade stands
    else if (c)
        c->SetActive(true);
    sequence_ = StartRoutine(ShowSequence(duration > 0 ? duration : DEFAULT_SECONDS));
}

bool ToastBehaviour::IsShowing() const {
    const engine::Object* c = context.Get();
    return c && c->ActiveSelf();
}

float ToastBehaviour::Alpha() const {
    const engine::CanvasGroup* g = canvasGroup.Get();
    return g ? g->Alpha() : 0;
}

engine::Routine ToastBehaviour::ShowSequence(float duration) {
    co_await Fade(1);
    co_await engine::WaitRealtime{duration};
    co_await Fade(0);
    if (engine::Object* c = context.Get()) c->SetActive(false);
}

// Interpolates from the alpha found at the start, so an interrupted fade goes on without a jump:
// from 0.4 towards 1, after 0.125 s the alpha is 0.4 + 0.5 * 0.6 = 0.7.
engine::Routine ToastBehaviour::Fade(float target) {
    // Per frame: reads the time and sets one number; allocates nothing.
    const float source = Alpha();
    float elapsed = 0;
    if (engine::CanvasGroup* g = canvasGroup.Get()) g->SetAlpha(source);
    co_await engine::NextFrame{};
    for (;;) {
        elapsed += engine::Engine::Current().time.unscaledDeltaTime;
        // Resolved again each frame, since the group may be destroyed between frames; the loop
        // still runs its time without it.
        engine::CanvasGroup* g = canvasGroup.Get();
        if (elapsed >= FADE_SECONDS) {
            // Sets the target itself, so a long last frame ends on exactly 0 or 1.
            if (g) g->SetAlpha(target);
            co_return;
        }
        if (g) g->SetAlpha(source + std::clamp(elapsed / FADE_SECONDS, 0.0f, 1.0f) * (target - source));
        co_await engine::NextFrame{};
    }
}

}  // namespace fruitcup
