// The daily quest popup: one card per configured quest in a scrolling list, and the time left
// until the day ends. A card shows the quest's text, its progress and coin reward, and either
// its go button (still counting), its claim button (complete) or the claimed mark. When the
// countdown runs out with the popup open, the day changes and the cards are filled again.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/events/Event.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollRect.h"
#include "game/config/ConfigTypes.h"
#include "game/session/GameData.h"
#include "game/ui/Screen.h"
#include "game/ui/UIButton.h"
#include "game/ui/UISlider.h"

namespace fruitcup {

/// One quest's card.
class UICardQuest final : public Widget<UICardQuest> {
    ENGINE_COMPONENT(UICardQuest)
  public:
    engine::Ref<engine::Text> textCoin;
    engine::Ref<engine::Text> textProcess;
    engine::Ref<engine::Text> textDescription;
    engine::Ref<UISlider> progressBar;
    engine::Ref<UIButton> buttonGo;
    engine::Ref<UIButton> buttonClaim;
    engine::Ref<engine::Object> claimed;

    /// Run by the go button and by the claim button (with this card).
    std::function<void()> onGo;
    std::function<void(UICardQuest&)> onClaimed;

    SCREEN_FIELDS(textCoin, textProcess, textDescription, progressBar, buttonGo, buttonClaim, claimed)

    /// Shows `quest` with the progress of `task` and keeps both callbacks.
    void OnUpdate(const DailyQuestBase& quest, const DailyQuest::Task& task, std::function<void()> go,
                  std::function<void(UICardQuest&)> claim);
    /// The id of the quest whose task the card shows (the task itself lives in the record).
    [[nodiscard]] int CurrentTaskId() const noexcept { return taskId_; }

  protected:
    void Awake() override;

  private:
    void OnButtonGoClick();
    void OnButtonClaimClick();
    int taskId_ = 0;
};

class UIPopupDailyQuest final : public Screen<UIPopupDailyQuest> {
    ENGINE_COMPONENT(UIPopupDailyQuest)
  public:
    static constexpr ScreenTraits kTraits{.layer = 1, .fade = true, .destroyOnHide = true};

    engine::Ref<engine::Text> textRemaining;
    engine::Ref<UIButton> buttonClose;
    engine::Ref<engine::ScrollRect> scrollRect;
    /// The cards; the first is the template of the others.
    std::vector<engine::Ref<UICardQuest>> cardQuests;
    /// The game clock's second at which the current day ends.
    std::int64_t tomorrow = 0;

    SCREEN_FIELDS(textRemaining, buttonClose, scrollRect, cardQuests)

    /// Fills the cards, shows the list from its top and follows the end of the day.
    void Show() override;
    /// Stops the countdown, then hides (and so destroys) the popup.
    void Hide() override;

    /// One card per configured quest, in the configured order (every quest gets its task).
    void FillCards();
    /// The countdown's frame: the time left as "hh:mm:ss", or at the end of the day the day
    /// change and the cards anew.
    void UpdateRemaining();
    void OnQuestLetsGo();
    void OnQuestClaimed(UICardQuest& card);

    /// The cards' fields as lists, card by card (buttonGo, buttonClaim, claimed, textProcess,
    /// textDescription, textCoin, progressBar), and the live list of cards.
    bool ListField(std::string_view field, std::vector<engine::Object*>& out) const override;

  protected:
    void Awake() override;

  private:
    /// The whole seconds left before `tomorrow` (`remaining` − 1, as the clock's second under way
    /// is not whole) as "hh:mm:ss", held within 00:00:00 to 23:59:59.
    void ShowRemaining(std::int64_t remaining);

    std::vector<UICardQuest*> cards_;
    /// The end of the day already handled: the day change is tried once per end.
    std::int64_t handledTomorrow_ = 0;
    engine::ScopedSubscription update_;
};

}  // namespace fruitcup
