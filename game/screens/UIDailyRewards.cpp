/*
 * Fills the gift calendar from the configuration and the player's record and hands out the current
 * box's gift. Show gives the boxes their rewards, marks and a click that carries the box's index;
 * a tap on the current box leads to GiveGift, at once or after a rewarded video. There the session
 * takes the gift first, and the marks and the reward display follow. The record decides what is
 * taken, so the popup may go away in between without losing the gift.
 */
#include "game/screens/UIDailyRewards.h"

#include "engine/core/Log.h"
#include "game/config/GameConfig.h"
#include "game/foundation/GameExtensions.h"
#include "game/screens/PopupParts.h"
#include "game/session/GameManager.h"
#include "game/ui/GameUI.h"

namespace fruitcup {
namespace {

// Slots count from 1 while boxes and calendar days count from 0, so callers pass index + 1: box 0
// shows slot 1. A slot without a gift yields a shared empty list, which keeps the returned
// reference valid.
const std::vector<RewardData>& GiftOf(int slot) {
    static const std::vector<RewardData> none;
    const DailyRewardBase* gift = GameConfig::Current().GetDailyRewards(slot);
    return gift ? gift->rewardDatas : none;
}

// Takes the calendar's current gift and shows it; `view` (may be gone) marks its boxes.
void GiveGift(const engine::Ref<UIDailyRewards>& view) {
    GameManager& session = GameManager::Instance();
    const int taken = session.TakeDailyGift();
    // A negative result means no gift was taken, so neither marks nor display may follow.
    if (taken < 0) return;
    // Read after the take, so this is the day the calendar has moved on to, not the one just
    // given.
    const int next = session.gameData().dailyRewards.day;
    engine::Ref<UIDailyGiftBox> takenBox;
    if (UIDailyRewards* popup = view.Get()) {
        const auto& boxes = popup->dailyGiftBoxes;
        // A day past the last box marks nothing: with seven boxes, 7 is out of range.
        if (next < static_cast<int>(boxes.size()))
            if (UIDailyGiftBox* box = boxes[static_cast<std::size_t>(next)].Get()) box->GetEarlyReward(true);
        if (taken < static_cast<int>(boxes.size())) takenBox = boxes[static_cast<std::size_t>(taken)];
    }
    // Holds the taken box by Ref, not by pointer, because the popup and its boxes can be destroyed
    // while the reward display is open.
    auto end = [takenBox] {
        if (UIDailyGiftBox* box = takenBox.Get()) {
            box->RewardReceived(true);
            box->GetEarlyReward(false);
            box->ChangeState(false);
        }
    };
    if (UIRewardReceived* display = GameUI::Get<UIRewardReceived>())
        display->Show(GiftOf(taken + 1), end);
    else {
        engine::LogError("no reward display (UI/UIRewardReceived)");
        // Without a display the box is still marked as taken at once; the gift itself is already
        // in the record.
        end();
    }
}

}  // namespace

void UIDailyGiftBox::Awake() {
    Bind(button, &UIDailyGiftBox::OnButtonClick);
}

void UIDailyGiftBox::OnButtonClick() {
    if (std::function<void()> click = onClickEvent) click();  // a copy: a fill may replace it
}

void UIDailyGiftBox::OnUpdate(const std::vector<RewardData>& rewards, std::function<void()> onClick) {
    onClickEvent = std::move(onClick);
    // The box is filled before its popup first shows, so before its own Awake.
    if (rows_.empty())
        for (const auto& ref : rewardItems)
            if (UIRewardItem* row = ref.Get()) rows_.push_back(row);
    // The rows are gathered only while rows_ is empty, so a later fill hands FillRows the same
    // list again.
    UIRewardItem::FillRows(rows_, rewards);
}

void UIDailyGiftBox::RewardReceived(bool shown) {
    popup::SetActive(rewardReceived, shown);
}

void UIDailyGiftBox::GetEarlyReward(bool shown) {
    popup::SetActive(getEarlyReward, shown);
}

void UIDailyGiftBox::ChangeState(bool current) {
    popup::SetActive(awardDay, current);
    popup::SetActive(regularDay, !current);
}

void UIDailyRewards::Awake() {
    UILayer::Awake();
    Bind(buttonClose, &UIDailyRewards::Hide);
}

// With day 2 and its gift received, boxes 0 and 1 show the taken mark, box 2 has the current look
// with the video mark, and boxes 3 to 6 are plain. The boxes are filled before the base class
// shows the popup.
void UIDailyRewards::Show() {
    const DailyRewards& calendar = GameManager::Instance().gameData().dailyRewards;
    for (std::size_t i = 0; i < dailyGiftBoxes.size(); ++i) {
        UIDailyGiftBox* box = dailyGiftBoxes[i].Get();
        if (!box) continue;
        const int index = static_cast<int>(i);
        box->OnUpdate(GiftOf(index + 1), [this, index] { OnGiftBoxClick(index); });
        box->GetEarlyReward(index == calendar.day && calendar.received);
        box->RewardReceived(index < calendar.day);
        box->ChangeState(index == calendar.day);
    }
    UILayer::Show();
}

void UIDailyRewards::OnGiftBoxClick(int index) {
    GameManager& session = GameManager::Instance();
    const DailyRewards& calendar = session.gameData().dailyRewards;
    // The calendar is read at the tap, not at the fill, so a box whose day has passed since Show
    // no longer reacts.
    if (index != calendar.day) return;
    if (!calendar.received) {
        ApplyReward();
        return;
    }
    // The popup may be gone when the video ends: the gift is given all the same.
    session.ShowRewardedVideo(VIDEO_PLACEMENT,
                              [view = engine::Ref<UIDailyRewards>(this)] { GiveGift(view); });
}

void UIDailyRewards::ApplyReward() {
    GiveGift(engine::Ref<UIDailyRewards>(this));
}

bool UIDailyRewards::ListField(std::string_view field, std::vector<engine::Object*>& out) const {
    engine::Ref<engine::Object> UIDailyGiftBox::*member = nullptr;
    if (field == "awardDay") member = &UIDailyGiftBox::awardDay;
    if (field == "regularDay") member = &UIDailyGiftBox::regularDay;
    if (field == "rewardReceived") member = &UIDailyGiftBox::rewardReceived;
    if (field == "getEarlyReward") member = &UIDailyGiftBox::getEarlyReward;
    if (!member) return UILayer::ListField(field, out);
    for (const auto& ref : dailyGiftBoxes) {
        const UIDailyGiftBox* box = ref.Get();
        // A missing box still adds a null entry, so position i in the list stays box i.
        out.push_back(box ? (box->*member).Get() : nullptr);
    }
    return true;
}

}  // namespace fruitcup
