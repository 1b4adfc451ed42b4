#include "game/screens/UIHome.h"

#include <algorithm>
#include <charconv>
#include <typeinfo>

#include "engine/core/Log.h"
#include "engine/data/Template.h"
#include "engine/ui/Canvas.h"
#include "game/screens/PopupParts.h"
#include "game/screens/ScreenSeams.h"
#include "game/screens/ScreenTypes.h"
#include "game/screens/UIGamePlay.h"
#include "game/screens/UIPopupSettings.h"
#include "game/session/GameManager.h"
#include "game/ui/GameUI.h"

namespace fruitcup {
namespace {

GameManager& Session() {
    return GameManager::Instance();
}

}  // namespace

void UIHome::Install(GameManager& session) {
    RegisterScreenTypes();
    session.levelSeams.showHome = [] { ShowHome(); };
    // A level on screen never lies under the home screen: play hides it before the level loads,
    // and a level started any other way (a tool's load) takes its place the same way.
    session.levelSeams.showGamePlay = [show = std::move(session.levelSeams.showGamePlay)] {
        if (auto* home = static_cast<UIHome*>(GameUI::Registered(typeid(UIHome))); home && home->IsActive())
            home->Hide();
        if (show) show();
    };
    // The gameplay screen's way home: the board is cleared and the HUD hidden by then.
    ScreenSeams::Current().showHome = [] { ShowHome(); };
}

bool UIHome::ShowHome() {
    UIHome* home = GameUI::Get<UIHome>();
    if (!home) {
        engine::LogError("the home screen (UI/UIHome) cannot be shown");
        return false;
    }
    home->Show();
    return true;
}

void UIHome::Start() {
    UILayer::Start();
    Bind(buttonPlay, &UIHome::OnButtonPlayClick);
    Bind(buttonSettings, &UIHome::OnButtonSettingsClick);
    Bind(buttonCollection, &UIHome::OnButtonCollectionClick);
    Bind(buttonDailyRewards, &UIHome::OnButtonDailyRewardsClick);
    Bind(buttonDailyQuest, &UIHome::OnButtonDailyQuestClick);
    GameManager& session = Session();
    lives_ = session.onLiveChanged.Subscribe([this](int lives) { OnLiveChanged(lives); });
    coins_ = session.onCoinChanged.Subscribe([this](int coin) { OnCoinChanged(coin); });
    setUp_ = true;
}

void UIHome::OnDestroy() {
    // These three callbacks capture this and are registered with the session, so they are dropped
    // before the base teardown.
    update_ = {};
    lives_ = {};
    coins_ = {};
    following_ = false;
    UILayer::OnDestroy();
}

void UIHome::Show() {
    OnUpdate();
    UILayer::Show();
}

void UIHome::Hide() {
    update_ = {};
    following_ = false;
    dayCheckPending_ = false;  // every way back home runs the day check on arrival
    UILayer::Hide();
}

void UIHome::OnApplicationPause(bool paused) {
    if (!paused && IsActive()) dayCheckPending_ = true;
}

void UIHome::CheckDayAfterBackground() {
    if (!dayCheckPending_ || GameUI::Get() != this || GameManager::AnAdIsUp()) return;
    dayCheckPending_ = false;
    GameManager& session = Session();
    if (session.NewDayDue()) session.UpdateDailyFeatures();
}

void UIHome::OnUpdate() {
    GameManager& session = Session();
    const GameData& record = session.gameData();
    popup::SetActive(buttonCollection, record.collection.unlocked.size() > 1);
    const bool guideDone = record.guide.IsMainGuideDone();
    popup::SetActive(buttonDailyRewards, guideDone);
    popup::SetActive(buttonDailyQuest, guideDone);
    OnCoinChanged(record.currencies.coin);
    OnLiveChanged(record.currencies.lives);
    UpdateDailyQuestNotice();
    shownSecond_ = kUnknown;  // a fresh showing writes the countdown whatever it showed before
    UpdateLivesCooldown();
    UpdateLevelNodes();
    update_ = session.onUpdateEvent.Subscribe([this] {
        CheckDayAfterBackground();
        UpdateLivesCooldown();
    });
    following_ = true;
}

void UIHome::OnLiveChanged(int lives) {
    GameManager& session = Session();
    if (engine::Text* label = textLives.Get()) {
        // "{0}/{1}" written in place: the label keeps its storage.
        char buffer[32];
        char* end = std::to_chars(buffer, buffer + 12, lives).ptr;
        *end++ = '/';
        end = std::to_chars(end, buffer + sizeof buffer, session.Config().MaxLives()).ptr;
        label->SetText(std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
    }
    const bool free = session.InFreeLiveTime();
    popup::SetActive(textLives, !free);
    popup::SetActive(textInfinity, free);
}

void UIHome::OnCoinChanged(int coin) {
    popup::SetNumber(textCoin, coin);
}

void UIHome::UpdateLivesCooldown() {
    GameManager& session = Session();
    // The sentinel lies far outside real countdown values, so a remaining time of 0 is still
    // written as a time and not taken for an empty label.
    long long second = kNoCountdown;
    if (session.InFreeLiveTime()) {
        second = session.FreeLiveRemaining();
    } else if (const int left = session.TimeLeftToNewLife(); left > 0) {
        second = left;
    }
    // Most frames show the second the label already holds: nothing is built or written.
    if (second == shownSecond_) return;
    shownSecond_ = second;
    if (second == kNoCountdown)
        popup::SetText(textCooldown, "");
    else
        popup::SetTimeSpan(textCooldown, static_cast<int>(second));
}

void UIHome::UpdateDailyQuestNotice() {
    const GameData& record = Session().gameData();
    const auto& tasks = record.dailyQuest.tasks;
    // The sizes are compared first because all_of is true for an empty list: with 3 quests
    // configured and 2 tasks, both claimed, the mark stays on. With no quests and no tasks it is
    // hidden.
    const bool allClaimed =
        tasks.size() == Session().Config().DailyQuests().size() &&
        std::all_of(tasks.begin(), tasks.end(), [](const DailyQuest::Task& t) { return t.isClaimed; });
    popup::SetActive(dailyQuestNotice, !allClaimed);
}

void UIHome::UpdateLevelNodes() {
    const long long n = static_cast<long long>(levelNodes.size());
    // Also keeps the division below from dividing by zero.
    if (n == 0) return;
    GameManager& session = Session();
    // A stored level below 1 is repaired at load; the path still starts at level 1 if one slips by.
    const long long current = std::max(1, session.gameData().level);
    // With 5 nodes, level 7 gives (6 / 5) * 5 + 1 = 6, so the path shows 6 to 10; level 5 gives 1,
    // so the last level of a block stays in it.
    const long long first = ((current - 1) / n) * n + 1;
    const auto& cups = session.Config().Orders();
    UILevelNode* marked = nullptr;
    for (long long i = 0; i < n; ++i) {
        UILevelNode* node = levelNodes[static_cast<std::size_t>(i)].Get();
        // An unset node is skipped but still uses up its level, so the nodes after it keep their
        // numbers. If it was the current level's node, the marker stays where it was.
        if (!node) continue;
        const long long level = first + i;
        // The current level counts as passed, so a cup unlocking at exactly that level gets no
        // mark.
        const bool passed = level <= current;
        const bool reward =
            !passed && std::any_of(cups.begin(), cups.end(),
                                   [level](const OrderProperties& cup) { return cup.reach == level; });
        node->OnUpdate(static_cast<int>(level), passed, reward);
        if (level == current) marked = node;
    }
    engine::RectTransform* marker = pineapple.Get();
    if (!marked || !marker) return;
    // The nodes' places are those of the last layout: a screen made this frame is laid out first.
    engine::Canvas::ForceUpdateCanvases();
    // World positions are used, so the marker and the node need not share a parent.
    marker->Owner().GetTransform().SetPosition(marked->Owner().GetTransform().Position());
}

void UIHome::OnButtonPlayClick() {
    // Free-life time plays without a life in hand: no life is taken then.
    if (!popup::CanStartLevelElseOfferLives()) return;
    popup::Transition(
        [this] {
            Hide();
            if (!GameManager::Instance().LoadLevel()) {
                engine::LogError("the level could not be loaded; back to the home screen");
                Show();
            }
        },
        [] {
            if (const auto& check = GameManager::Instance().levelSeams.checkHardAlertDisplay) check();
        });
}

void UIHome::OnButtonSettingsClick() {
    if (UIPopupSettings* settings = GameUI::Get<UIPopupSettings>())
        settings->Show();
    else
        engine::LogError("no settings popup (UI/UIPopupSettings)");
}

void UIHome::OnButtonCollectionClick() {
    if (const auto& open = ScreenSeams::Current().openCollection) open();
}

void UIHome::OnButtonDailyRewardsClick() {
    if (const auto& open = ScreenSeams::Current().openDailyRewards) open();
}

void UIHome::OnButtonDailyQuestClick() {
    if (const auto& open = ScreenSeams::Current().openDailyQuest) open([this] { UpdateDailyQuestNotice(); });
}

}  // namespace fruitcup
