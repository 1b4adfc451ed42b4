/*
 * Fills reward rows with icons and quantities, and plays the timed display that brings them on one
 * by one. UIRewardItem draws a single reward, and FillRows fills a whole list at once.
 * UIRewardReceived keeps its working rows in rows_, gathered in Awake and extended by cloning the
 * first. Show stores the rewards before it starts Display, which reads them across its waits.
 */
#include "game/screens/UIRewardReceived.h"

#include <charconv>
#include <string>

#include "game/foundation/GameExtensions.h"
#include "game/foundation/GameHelper.h"
#include "game/screens/PopupParts.h"

namespace fruitcup {

void WriteRewardQuantity(const RewardData& reward, std::string& out) {
    if (reward.type == RewardTypes::FreeLives) {
        out = GameHelper::ConvertToDateTimeFormat(reward.quantity);
        const auto first = out.find_first_not_of(' ');
        // A text of nothing but spaces becomes empty.
        out.erase(0, first == std::string::npos ? out.size() : first);
        return;
    }
    char buffer[16];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, reward.quantity);
    out.assign(buffer, r.ptr);
}

void UIRewardItem::OnUpdate(std::string_view iconName, std::string_view text) {
    if (engine::Image* image = icon.Get()) image->SetSprite(iconName);
    popup::SetText(quantity, text);
}

void UIRewardItem::OnUpdate(const RewardData& reward) {
    std::string name = "Icon_";
    name += RewardTypeName(reward.type);
    std::string text;
    WriteRewardQuantity(reward, text);
    OnUpdate(name, text);
}

void UIRewardItem::FillRows(std::vector<UIRewardItem*>& rows, const std::vector<RewardData>& rewards) {
    if (rows.empty()) return;
    GameExtensions::DeactivateObjectInList(rows);
    // The reference is to the row itself, not to its slot in the vector, so it holds when cloning
    // makes the list grow.
    UIRewardItem& templ = *rows.front();
    engine::Object* parent = templ.Owner().Parent();
    for (const RewardData& reward : rewards) {
        UIRewardItem* row = GameExtensions::CloneObjectInList(rows, templ, parent);
        row->OnUpdate(reward);
        GameExtensions::Reset(row->GetTransform(), Space::Local);
    }
}

void UIRewardReceived::Awake() {
    UILayer::Awake();
    for (const auto& ref : rewardItems)
        if (UIRewardItem* row = ref.Get()) rows_.push_back(row);
}

void UIRewardReceived::Show(std::vector<RewardData> rewards, std::function<void()> end) {
    // Hiding first also stops the old routine before rewards_, which it may be looping over, is
    // replaced.
    if (IsActive()) Hide();  // the running display ends, with its end action
    rewards_ = std::move(rewards);
    ShowThen(std::move(end));
    GameExtensions::DeactivateObjectInList(rows_);
    display_ = StartRoutine(Display());
}

void UIRewardReceived::Show(const RewardData& reward, std::function<void()> end) {
    Show(std::vector<RewardData>{reward}, std::move(end));
}

void UIRewardReceived::Hide() {
    display_.Stop();
    UILayer::Hide();
}

// Three rewards take 0.9 + 3 × 0.2 + 2 = 3.5 s in all, as the 0.2 s wait also follows the last
// row. With no template row the sound, the final wait and the hide still happen.
engine::Routine UIRewardReceived::Display() {
    co_await engine::WaitSeconds{0.9f};
    popup::PlaySound("Received");
    if (!rows_.empty()) {
        UIRewardItem& templ = *rows_.front();
        engine::Object* parent = templ.Owner().Parent();
        for (const RewardData& reward : rewards_) {
            UIRewardItem* row = GameExtensions::CloneObjectInList(rows_, templ, parent);
            row->OnUpdate(reward);
            GameExtensions::Reset(row->GetTransform(), Space::Local);
            co_await engine::WaitSeconds{0.2f};
        }
    }
    co_await engine::WaitSeconds{2.0f};
    // The handle is emptied before hiding because the end action may start a new display, whose
    // handle must not be wiped. The base Hide is called since this class's own would stop the
    // routine it runs in.
    display_ = {};
    UILayer::Hide();
}

bool UIRewardReceived::ListField(std::string_view field, std::vector<engine::Object*>& out) const {
    if (field == "rewardItems") {
        // Lists the working rows, clones included, not just those set in the field.
        for (UIRewardItem* row : rows_) out.push_back(&row->Owner());
        return true;
    }
    return UILayer::ListField(field, out);
}

}  // namespace fruitcup
