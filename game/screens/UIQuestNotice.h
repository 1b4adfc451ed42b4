// The completion notice of a daily quest: a small banner with the quest's text at the top of the
// screen for 2 s (layer 2, no backdrop, closed only by itself). A second completion within the
// 2 s replaces the text and starts the 2 s again. It takes no touches: play goes on under it.
#pragma once

#include <string_view>

#include "engine/core/Handle.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Graphic.h"
#include "game/ui/Screen.h"

namespace fruitcup {

class UIQuestNotice final : public Screen<UIQuestNotice> {
    ENGINE_COMPONENT(UIQuestNotice)
  public:
    static constexpr ScreenTraits kTraits{.layer = 2, .manualHide = true};

    engine::Ref<engine::Object> popup;
    engine::Ref<engine::Text> textDescription;
    /// The pending hide, while the notice is up.
    engine::RoutineHandle delayToHide;

    SCREEN_FIELDS(popup, textDescription)

    /// Shows `description` and hides 2 s (scaled time) later.
    void Show(std::string_view description);
    /// Forgets the pending hide and hides.
    void Hide() override;

    /// Seconds the notice stays up.
    static constexpr float SHOW_SECONDS = 2.0f;
};

}  // namespace fruitcup
