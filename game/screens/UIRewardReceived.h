// The reward display: the rewards just given, one row at a time over the screen (layer 2, no
// backdrop of the layer manager, closed only by itself). Used by the gift calendar and by a
// claimed daily quest.
//
// Display (scaled time): the layer shows with the rows hidden; 0.9 s; the sound "Received"; each
// reward's row 0.2 s after the last; 2 s; then it hides and runs the end action.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Graphic.h"
#include "game/config/ConfigTypes.h"
#include "game/ui/Screen.h"

namespace fruitcup {

/// One reward row: its icon and its quantity.
class UIRewardItem final : public Widget<UIRewardItem> {
    ENGINE_COMPONENT(UIRewardItem)
  public:
    engine::Ref<engine::Image> icon;
    engine::Ref<engine::Text> quantity;

    SCREEN_FIELDS(icon, quantity)

    /// Shows the sprite `iconName` and the text `text`.
    void OnUpdate(std::string_view iconName, std::string_view text);
    /// Shows `reward`: the icon "Icon_{type}", the quantity as a number, or for free lives as a
    /// duration ("1h", "30m").
    void OnUpdate(const RewardData& reward);

    /// Fills rows for `rewards` in order: every row of `rows` is hidden, then a free one (the
    /// first row is the template of new ones, made under its parent) shows each reward.
    static void FillRows(std::vector<UIRewardItem*>& rows, const std::vector<RewardData>& rewards);
};

/// The text a reward's quantity is shown as.
void WriteRewardQuantity(const RewardData& reward, std::string& out);

class UIRewardReceived final : public Screen<UIRewardReceived> {
    ENGINE_COMPONENT(UIRewardReceived)
  public:
    static constexpr ScreenTraits kTraits{.layer = 2, .manualHide = true};

    /// The rows; the first is the template of the others.
    std::vector<engine::Ref<UIRewardItem>> rewardItems;

    SCREEN_FIELDS(rewardItems)

    /// Runs the display of `rewards`; `end` (may be empty) runs when it hides. A display still
    /// running ends first (its end action runs).
    void Show(std::vector<RewardData> rewards, std::function<void()> end);
    /// The same for one reward.
    void Show(const RewardData& reward, std::function<void()> end);
    /// Stops the display and hides.
    void Hide() override;

    bool ListField(std::string_view field, std::vector<engine::Object*>& out) const override;

  protected:
    void Awake() override;

  private:
    engine::Routine Display();

    std::vector<RewardData> rewards_;
    std::vector<UIRewardItem*> rows_;
    engine::RoutineHandle display_;
};

}  // namespace fruitcup
