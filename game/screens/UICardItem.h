// One cup of the collection popup: the cup's picture greyed with a lock while it is not owned,
// in colour with "Use" when it is owned, and marked "In use" (its toggle on) when the orders are
// served in it. The card's button hands the card to the popup.
#pragma once

#include "game/ui/Screen.h"

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/Graphic.h"
#include "game/ui/UIButton.h"
#include "game/ui/UIToggle.h"

namespace engine {
struct Sprite;
}

namespace fruitcup {

class UICardItem final : public Widget<UICardItem> {
    ENGINE_COMPONENT(UICardItem)
  public:
    using Click = std::function<void(UICardItem&)>;

    engine::Ref<UIToggle> toggle;
    engine::Ref<UIButton> button;
    engine::Ref<engine::Object> groupLocked;
    engine::Ref<engine::Image> thumbnailGrey;
    engine::Ref<engine::Text> textReach;
    engine::Ref<engine::Object> groupUnlocked;
    engine::Ref<engine::Text> textActive;
    engine::Ref<engine::Text> textUse;
    engine::Ref<engine::Image> thumbnail;
    /// What a press on the card runs, with the card (set by OnUpdate; none: nothing).
    Click clickEvent;

    SCREEN_FIELDS(toggle, button, groupLocked, thumbnailGrey, textReach, groupUnlocked, textActive, textUse,
                  thumbnail)

    /// The cup this card shows.
    [[nodiscard]] int ID() const { return id_; }
    /// Whether the card shows its cup as owned, and as the one in use.
    [[nodiscard]] bool IsUnlock() const { return isUnlock_; }
    [[nodiscard]] bool IsUse() const { return isUse_; }

    /// Shows cup `id`: locked (greyed) or owned, in use or selectable; `icon` (none: the pictures
    /// stay) goes on both pictures; `click` is what a press runs from now on.
    void OnUpdate(int id, const engine::Sprite* icon, bool isUnlock, bool isUse, Click click);

  protected:
    void Awake() override;

  private:
    void OnButtonClick();
    int id_ = 0;
    bool isUnlock_ = false, isUse_ = false;
};

}  // namespace fruitcup
