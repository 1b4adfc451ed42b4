// One stop on the home screen's level path: the level's number, a switch that is on once the
// level has been reached, and the cup mark of a level that unlocks a cup. A plain component on a
// node of the home screen's template; the home screen fills every node from the player's level.
#pragma once

#include "game/ui/Screen.h"

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

namespace fruitcup {

class UILevelNode final : public Widget<UILevelNode> {
    ENGINE_COMPONENT(UILevelNode)
  public:
    /// On when the level has been reached (the level to play next counts as reached).
    engine::Ref<engine::Toggle> toggle;
    /// The level number, decimal.
    engine::Ref<engine::Text> textLevel;
    /// The mark of a level ahead that unlocks a cup.
    engine::Ref<engine::Object> bubble;

    SCREEN_FIELDS(toggle, textLevel, bubble)

    /// The node shows `level`, reached or not, with the cup mark or without. Writes the number in
    /// place: the label keeps its storage.
    void OnUpdate(int level, bool passedLevel, bool rewardLevel);
    /// The level shown since the last OnUpdate (0 before the first).
    [[nodiscard]] int Level() const { return level_; }

  private:
    int level_ = 0;
};

}  // namespace fruitcup
