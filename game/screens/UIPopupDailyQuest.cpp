/*
 * Lists the configured daily quests with their progress, pays the claims and counts down to the
 * end of the day. FillCards joins each quest of GameConfig with its task in the game data and sets
 * `tomorrow`, the moment UpdateRemaining counts towards, so it has to run before the countdown
 * does. While the popup is shown, the session's frame event drives the countdown; when the day
 * ends, it has the session update its daily features and fills the cards again. A claim goes from
 * the card's button through its callback to OnQuestClaimed, which also refills the cards.
 */
#include "game/screens/UIPopupDailyQuest.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>
#include <type_traits>

#include "engine/core/Log.h"
#include "game/config/GameConfig.h"
#include "game/config/Languages.h"
#include "game/foundation/GameExtensions.h"
#include "game/foundation/GameHelper.h"
#include "game/screens/PopupParts.h"
#include "game/screens/ScreenSeams.h"
#include "game/screens/UIRewardReceived.h"
#include "game/session/GameManager.h"
#include "game/ui/GameUI.h"

namespace fruitcup {
namespace {

constexpr int kSecondsPerDay = 86400;
constexpr int kAllQuestsQuest = 8;

}  // namespace

void UICardQuest::Awake() {
    Bind(buttonGo, &UICardQuest::OnButtonGoClick);
    Bind(buttonClaim, &UICardQuest::OnButtonClaimClick);
}

// The callbacks are copied before they run: a claim fills the cards again, which gives this card
// new ones while the old one is still running.
void UICardQuest::OnButtonGoClick() {
    if (std::function<void()> go = onGo) go();
}

void UICardQuest::OnButtonClaimClick() {
    if (std::function<void(UICardQuest&)> claim = onClaimed) claim(*this);
}

void UICardQuest::OnUpdate(const DailyQuestBase& quest, const DailyQuest::Task& task,
                           std::function<void()> go, std::function<void(UICardQuest&)> claim) {
    onGo = std::move(go);
    onClaimed = std::move(claim);
    // Only the id is kept: a claim looks up the quest and the task again, so it works on their
    // current state.
    taskId_ = task.id;
    popup::SetNumber(textCoin, quest.coinReward);
    popup::SetText(textDescription, GameHelper::CreateText(QuestFormat(quest), quest.requireNumber));
    const int require = quest.requireNumber;
    // The inner max keeps the upper bound from falling below 0, which std::clamp does not allow. A
    // quantity of 3 out of 5 gives "3/5" and a bar at 0.6.
    const int progress = std::clamp(task.quantity, 0, std::max(require, 0));
    char buffer[32];
    // A negative result means the formatting failed; the label is then written empty.
    const int n = std::snprintf(buffer, sizeof buffer, "%d/%d", progress, require);
    popup::SetText(textProcess, std::string_view(buffer, n > 0 ? static_cast<std::size_t>(n) : 0));
    if (UISlider* bar = progressBar.Get())
        bar->SetValue(require > 0 ? static_cast<float>(progress) / static_cast<float>(require) : 0.0f);
    const bool isClaimed = task.isClaimed;
    const bool complete = !isClaimed && task.quantity == require;
    popup::SetActive(buttonGo, !isClaimed && !complete);
    popup::SetActive(buttonClaim, complete);
    popup::SetActive(claimed, isClaimed);
}

// Gathers the template's cards once into cards_, leaving out empty references, so the code that
// walks the list need not test for null.
void UIPopupDailyQuest::Awake() {
    UILayer::Awake();
    for (const auto& ref : cardQuests)
        if (UICardQuest* card = ref.Get()) cards_.push_back(card);
    Bind(buttonClose, &UIPopupDailyQuest::Hide);
}

void UIPopupDailyQuest::Show() {
    FillCards();
    UILayer::Show();
    if (engine::ScrollRect* list = scrollRect.Get()) list->SetVerticalNormalizedPosition(1.0f);
    // Called once directly, so the label is right before the first frame event; FillCards has
    // already set `tomorrow`.
    UpdateRemaining();
    update_ = GameManager::Instance().onUpdateEvent.Subscribe([this] { UpdateRemaining(); });
}

void UIPopupDailyQuest::Hide() {
    update_ = {};
    UILayer::Hide();
}

void UIPopupDailyQuest::FillCards() {
    GameManager& session = GameManager::Instance();
    GameData& data = session.gameData();
    // One day after the start of today, held at the largest value when the sum would overflow.
    tomorrow = data.statistics.today < std::numeric_limits<std::int64_t>::max() - kSecondsPerDay
                   ? data.statistics.today + kSecondsPerDay
                   : std::numeric_limits<std::int64_t>::max();
    if (cards_.empty()) {
        engine::LogError("the daily quest popup has no card to show the quests on");
        return;
    }
    GameExtensions::DeactivateObjectInList(cards_);
    // Refers to the card itself and not to its slot in the list, so it stays valid if the list
    // grows while cards are cloned.
    UICardQuest& templ = *cards_.front();
    engine::Object* parent = templ.Owner().Parent();
    for (const DailyQuestBase& quest : GameConfig::Current().DailyQuests()) {
        UICardQuest* card = GameExtensions::CloneObjectInList(cards_, templ, parent);
        const DailyQuest::Task& task = data.dailyQuest.GetTask(quest.id);
        card->OnUpdate(
            quest, task, [this] { OnQuestLetsGo(); }, [this](UICardQuest& c) { OnQuestClaimed(c); });
        // Local placement is reset for reused cards as well as for new copies.
        GameExtensions::Reset(card->GetTransform(), Space::Local);
    }
}

void UIPopupDailyQuest::UpdateRemaining() {
    // The whole seconds left before the day ends: its last second reads 00:00:00, and the second
    // at which it ends is the new day's first, 23:59:59.
    const std::int64_t remaining = GameHelper::SecondsBetween(GameHelper::NowSeconds(), tomorrow);
    if (remaining > 0) {
        ShowRemaining(remaining);
        return;
    }
    popup::SetTimeSpan(textRemaining, 0);
    // Before the main tutorial is done the day does not change: the end is handled once.
    if (handledTomorrow_ == tomorrow) return;
    // Noted before the update. If the day does change, FillCards moves `tomorrow` on and the
    // countdown resumes; if it does not, `tomorrow` stays equal to this value and later frames
    // stop at the test above, with the label at 00:00:00.
    handledTomorrow_ = tomorrow;
    GameManager::Instance().UpdateDailyFeatures();
    FillCards();
    ShowRemaining(GameHelper::SecondsBetween(GameHelper::NowSeconds(), tomorrow));
}

// The clamp also covers a device clock that has been set: more than a day left shows as 23:59:59,
// and nothing left, as when the day did not change, as 00:00:00. It also makes the narrowing to
// int lossless.
void UIPopupDailyQuest::ShowRemaining(std::int64_t remaining) {
    // The whole seconds left: the second under way is not counted.
    popup::SetTimeSpan(textRemaining,
                       static_cast<int>(std::clamp<std::int64_t>(remaining, 1, kSecondsPerDay) - 1));
}

void UIPopupDailyQuest::OnQuestLetsGo() {
    // Copied before Hide, and the transition's callback captures nothing, so no step after Hide
    // uses the popup.
    std::function<void()> play = ScreenSeams::Current().playLevel;
    Hide();
    if (play) {
        play();
        return;
    }
    popup::Transition(
        [] {
            if (GameManager* s = GameManager::TryInstance(); s && !s->LoadLevel())
                engine::LogError("the level could not be loaded");
        },
        nullptr);
}

// Checks, then marks, then pays. The card supplies only the id; whether the quest can be claimed
// is decided from the game data, so a card that is out of date cannot be paid twice. An unknown id
// or a refused claim is logged and changes nothing.
void UIPopupDailyQuest::OnQuestClaimed(UICardQuest& card) {
    GameManager& session = GameManager::Instance();
    const int id = card.CurrentTaskId();
    const DailyQuestBase* quest = GameConfig::Current().GetDailyQuest(id);
    if (!quest) {
        engine::LogWarning("daily quest " + std::to_string(id) + " is not configured: the claim is ignored");
        return;
    }
    DailyQuest::Task& task = session.gameData().dailyQuest.GetTask(id);
    // Only a complete quest that has not been claimed pays, once.
    if (task.isClaimed || task.quantity < quest->requireNumber) {
        engine::LogWarning("daily quest " + std::to_string(id) + " cannot be claimed (" +
                           (task.isClaimed ? "already claimed" : "not complete") + ")");
        return;
    }
    const int amount = quest->coinReward;
    // Set before the coins are added, so whatever the payment sets off already finds the quest
    // claimed.
    task.isClaimed = true;
    session.CoinModifier(amount, "dailyQuest");
    // Reported before the cards are filled again, so that progress it adds shows at once.
    session.AddDailyQuest(kAllQuestsQuest);
    FillCards();
    // The coins are already paid here: a missing display costs the player only the animation, not
    // the reward.
    if (UIRewardReceived* display = GameUI::Get<UIRewardReceived>())
        display->Show(RewardData(RewardTypes::Coin, amount), nullptr);
    else
        engine::LogError("no reward display (UI/UIRewardReceived)");
}

bool UIPopupDailyQuest::ListField(std::string_view field, std::vector<engine::Object*>& out) const {
    // Collects one element from every card through a member pointer. A card without that element
    // adds a null, so entry i still belongs to card i.
    const auto each = [this, &out](auto member) {
        for (UICardQuest* card : cards_) {
            auto* c = (card->*member).Get();
            // `claimed` refers to an Object directly; the other members are components, for which
            // the object they sit on is listed.
            if constexpr (std::is_same_v<std::remove_pointer_t<decltype(c)>, engine::Object>)
                out.push_back(c);
            else
                out.push_back(c ? &c->Owner() : nullptr);
        }
        return true;
    };
    if (field == "cardQuests") {
        for (UICardQuest* card : cards_) out.push_back(&card->Owner());
        return true;
    }
    if (field == "buttonGo") return each(&UICardQuest::buttonGo);
    if (field == "buttonClaim") return each(&UICardQuest::buttonClaim);
    if (field == "claimed") return each(&UICardQuest::claimed);
    if (field == "textProcess") return each(&UICardQuest::textProcess);
    if (field == "textDescription") return each(&UICardQuest::textDescription);
    if (field == "textCoin") return each(&UICardQuest::textCoin);
    if (field == "progressBar") return each(&UICardQuest::progressBar);
    // Names not known here go to the layer.
    return UILayer::ListField(field, out);
}

}  // namespace fruitcup
