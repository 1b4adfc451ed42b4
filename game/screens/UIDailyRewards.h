// The seven-day gift calendar: a box per day of the week with its rewards. The current box has
// its own look; a box already taken shows the taken mark. Each day the current box gives its
// gift for free; once it is taken the next box can be taken at once for a rewarded video, and so
// on to the end of the week. Other boxes do not react.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/events/Event.h"
#include "game/config/ConfigTypes.h"
#include "game/screens/UIRewardReceived.h"
#include "game/ui/Screen.h"
#include "game/ui/UIButton.h"

namespace fruitcup {

/// One day's box.
class UIDailyGiftBox final : public Widget<UIDailyGiftBox> {
    ENGINE_COMPONENT(UIDailyGiftBox)
  public:
    engine::Ref<UIButton> button;
    /// The current box's look, and any other box's.
    engine::Ref<engine::Object> awardDay;
    engine::Ref<engine::Object> regularDay;
    /// The taken mark and the watch-a-video mark.
    engine::Ref<engine::Object> rewardReceived;
    engine::Ref<engine::Object> getEarlyReward;
    /// The reward rows; the first is the template of the others.
    std::vector<engine::Ref<UIRewardItem>> rewardItems;
    /// Run by the box's button.
    std::function<void()> onClickEvent;

    SCREEN_FIELDS(button, awardDay, regularDay, rewardReceived, getEarlyReward, rewardItems)

    /// Shows `rewards`, one row each, and keeps `onClick` for the button.
    void OnUpdate(const std::vector<RewardData>& rewards, std::function<void()> onClick);
    void RewardReceived(bool shown);
    void GetEarlyReward(bool shown);
    /// The current box's look (true) or the other one.
    void ChangeState(bool current);

  protected:
    void Awake() override;

  private:
    void OnButtonClick();
    std::vector<UIRewardItem*> rows_;
};

class UIDailyRewards final : public Screen<UIDailyRewards> {
    ENGINE_COMPONENT(UIDailyRewards)
  public:
    static constexpr ScreenTraits kTraits{.layer = 1, .fade = true, .destroyOnHide = true};

    /// Placement of the rewarded video that opens the next box early.
    static constexpr std::string_view VIDEO_PLACEMENT = "getDailyRewards";

    /// The seven boxes, the first day's first.
    std::vector<engine::Ref<UIDailyGiftBox>> dailyGiftBoxes;
    engine::Ref<UIButton> buttonClose;

    SCREEN_FIELDS(dailyGiftBoxes, buttonClose)

    /// Fills the boxes from the configuration and the record's calendar, then shows.
    void Show() override;
    /// A tap on box `index` (0-based): the current box's gift, free or for a video.
    void OnGiftBoxClick(int index);
    /// Takes the current box's gift and shows it.
    void ApplyReward();

    /// The boxes' marks and looks as lists, box by box (awardDay, regularDay, rewardReceived,
    /// getEarlyReward).
    bool ListField(std::string_view field, std::vector<engine::Object*>& out) const override;

  protected:
    void Awake() override;

  private:
};

}  // namespace fruitcup
