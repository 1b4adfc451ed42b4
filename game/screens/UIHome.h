// The home screen, between levels: the coins, the lives with the time to the next life (the
// infinity sign and the free time left during free-life time), a short path of level nodes around
// the level to play next with the marker figure on it and the cup levels ahead marked, and the
// buttons: play, settings, the cup collection, the daily gifts and the daily quests.
//
// It lies on layer 0 (as the gameplay screen), ignores the back key, has no backdrop and is kept
// once made. Every Show() refreshes it whole and follows the countdown each frame until Hide().
// The lives and coins labels follow every change from the screen's first frame on, shown or not.
//
// The path shows the block of n consecutive levels that holds the level to play next (n = the
// template's node count): levels 1..n, then n + 1..2n, and so on. A node is reached when its level
// is not past the level to play next; a node ahead whose level some cup unlocks at carries the cup
// mark. The marker figure (`pineapple`) stands on the node of the level to play next.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/events/Event.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/screens/UILevelNode.h"
#include "game/ui/Screen.h"
#include "game/ui/UIButton.h"

namespace fruitcup {

class GameManager;

class UIHome final : public Screen<UIHome> {
    ENGINE_COMPONENT(UIHome)
  public:
    static constexpr ScreenTraits kTraits{.layer = 0, .manualHide = true};

    engine::Ref<engine::Text> textCoin, textLives, textCooldown;
    engine::Ref<UIButton> buttonPlay, buttonSettings, buttonCollection, buttonDailyRewards, buttonDailyQuest;
    engine::Ref<engine::Object> dailyQuestNotice, textInfinity;
    engine::Ref<engine::RectTransform> pineapple;
    std::vector<engine::Ref<UILevelNode>> levelNodes;

    SCREEN_FIELDS(textCoin, textLives, textCooldown, buttonPlay, buttonSettings, buttonCollection,
                  buttonDailyRewards, buttonDailyQuest, dailyQuestNotice, textInfinity, pineapple, levelNodes)

    /// OnUpdate(), then the base show.
    void Show() override;
    /// Stops the per-frame countdown, then the base hide.
    void Hide() override;

    /// Refreshes every element (buttons shown by their rules, coins, lives, the quest mark, the
    /// countdown, the path) and follows the countdown each frame.
    void OnUpdate();
    void OnLiveChanged(int lives);
    void OnCoinChanged(int coin);
    /// The countdown: the free time left during free-life time, else the time to the next life
    /// ("hh:mm:ss"; empty when no life is due). Writes the label only when the shown second
    /// changes, and allocates nothing.
    void UpdateLivesCooldown();
    /// The quest mark is hidden only when every configured quest has its task and all are claimed.
    void UpdateDailyQuestNotice();
    void UpdateLevelNodes();
    /// With no life left (outside free-life time) the lives offer opens and nothing starts;
    /// otherwise the level to play next starts behind the scene transition.
    void OnButtonPlayClick();

    /// After a return from the background with the home screen shown: at the first frame on which
    /// it is the top screen (no popup over it, no ad up), runs the day check when a new day is due
    /// (GameManager::NewDayDue), so a day that began while the game was away opens its gift and
    /// its quests at once. Runs every frame while the screen is shown.
    void CheckDayAfterBackground();
    /// True from a return from the background with the screen shown until that check has run.
    [[nodiscard]] bool DayCheckPending() const { return dayCheckPending_; }

    /// True while the per-frame countdown is followed (from Show to Hide).
    [[nodiscard]] bool FollowsCountdown() const { return following_; }
    /// True once the first frame has bound the buttons and the lives and coins events.
    [[nodiscard]] bool SetUp() const { return setUp_; }

    /// Makes the screen's component types known to templates and fills the session's way home
    /// (levelSeams.showHome) and the gameplay screen's (ScreenSeams::showHome) with Show(). It wraps
    /// levelSeams.showGamePlay so that a level coming on screen hides the home screen first: call
    /// it after that seam is filled (InstallScreens does).
    static void Install(GameManager& session);
    /// The kept home screen shown (made on first request); false, with a log line, when its
    /// template is missing.
    static bool ShowHome();

  protected:
    /// The first frame: binds the five buttons and follows the lives and coins.
    void Start() override;
    void OnDestroy() override;
    /// A return from the background while the screen is shown asks for the day check.
    void OnApplicationPause(bool paused) override;

  private:
    void OnButtonSettingsClick();
    void OnButtonCollectionClick();
    void OnButtonDailyRewardsClick();
    void OnButtonDailyQuestClick();

    /// The second the countdown label shows, or kNoCountdown when it is empty, or kUnknown when
    /// the label must be written at the next update.
    static constexpr long long kNoCountdown = -(1LL << 40);
    static constexpr long long kUnknown = -(1LL << 41);
    long long shownSecond_ = kUnknown;
    bool setUp_ = false;
    bool following_ = false;
    bool dayCheckPending_ = false;
    engine::ScopedSubscription update_, lives_, coins_;
};

}  // namespace fruitcup
