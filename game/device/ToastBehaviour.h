// The toast view: a short message strip over everything, apart from the screens, that fades in,
// stays a while and fades out, all on real time (it works while the game's time scale is 0).
//
// Made from the designer's template "ToastBehaviour" (data/ToastBehaviour.json) by Toast on first
// use. The template gives the strip its own canvas, drawn over every screen and taking no touches.
//
// Show(message, duration, icon): fade in (0.25 s), hold `duration` seconds (1 s when 0 or less),
// fade out (0.25 s), hide. A fade always takes its 0.25 s, from whatever alpha the strip has. A
// message shown while one is up replaces its text and starts the sequence again from the alpha
// the strip has then. A blank message (empty or white space only) changes nothing.
#pragma once

#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace fruitcup {

class ToastBehaviour final : public engine::CloneableComponent<ToastBehaviour> {
    ENGINE_COMPONENT(ToastBehaviour)
  public:
    /// Seconds each fade takes.
    static constexpr float FADE_SECONDS = 0.25f;
    /// Seconds a toast holds when no duration is given.
    static constexpr float DEFAULT_SECONDS = 1.0f;

    /// Optional picture left of the text; shown only for a toast with an icon, at its own aspect.
    engine::Ref<engine::Image> icon;
    /// The message.
    engine::Ref<engine::Text> textMessage;
    /// The visible root; inactive while no toast is up.
    engine::Ref<engine::Object> context;
    /// Fades the whole strip.
    engine::Ref<engine::CanvasGroup> canvasGroup;

    /// The template's fields, all references.
    template <class V>
    void Fields(V& v) {
        v("icon", icon);
        v("textMessage", textMessage);
        v("context", context);
        v("canvasGroup", canvasGroup);
    }

    /// Shows `message` for `duration` seconds of real time (0 or less: DEFAULT_SECONDS), with the
    /// sprite named `iconSprite` left of it ("" for none). See the file comment.
    void Show(std::string_view message, float duration, std::string_view iconSprite);

    /// True while a toast is up (from Show until its fade-out has ended).
    [[nodiscard]] bool IsShowing() const;
    /// The strip's alpha now (0 without a canvas group).
    [[nodiscard]] float Alpha() const;

  protected:
    /// Hides the strip; the icon keeps its aspect ratio.
    void Awake() override;

  private:
    engine::Routine ShowSequence(float duration);
    engine::Routine Fade(float target);

    engine::RoutineHandle sequence_;
};

}  // namespace fruitcup
