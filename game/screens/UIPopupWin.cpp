/*
 * Runs the popup of a won level from the reveal to the pay-out. Show clears the parts and starts
 * Reveal, which sets coinReceive and canGetReward and brings the parts on one after another. A
 * rewarded video can then double coinReceive through DoubleReward, with CountUp drawing the
 * change. Home and Continue pay coinReceive and leave, so both depend on the values Reveal has
 * set. The routines keep their progress in members, and their handles let a new run stop the old
 * one.
 */
#include "game/screens/UIPopupWin.h"

#include <charconv>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "game/config/GameConfig.h"
#include "game/screens/PopupParts.h"
#include "game/screens/ScreenSeams.h"
#include "game/session/GameManager.h"

namespace fruitcup {

void UIPopupWin::Start() {
    UILayer::Start();
    Bind(buttonHome, &UIPopupWin::OnButtonHomeClick);
    Bind(buttonContinue, &UIPopupWin::OnButtonContinueClick);
    Bind(buttonX2Reward, &UIPopupWin::OnButtonX2RewardClick);
}

void UIPopupWin::Show() {
    UILayer::Show();
    canGetReward = false;
    popup::SetActive(coinReward, false);
    popup::SetActive(progress, false);
    popup::SetActive(buttonHome, false);
    popup::SetActive(buttonContinue, false);
    popup::SetActive(buttonX2Reward, false);
    // Routines left from an earlier showing must end first, or two of them would write the same
    // texts and buttons.
    reveal_.Stop();
    countUp_.Stop();
    reveal_ = StartRoutine(Reveal());
}

void UIPopupWin::UpdateTextPercent(float value) {
    char buffer[16];
    // 0.125 gives 12.5, which the default rounding mode takes to 12, so the text reads 12%.
    const auto percent = static_cast<long long>(std::nearbyint(static_cast<double>(value) * 100.0));
    // One byte is held back for the percent sign. to_chars writes no terminator, so the length of
    // the text comes from r.ptr.
    auto r = std::to_chars(buffer, buffer + sizeof buffer - 1, percent);
    *r.ptr++ = '%';
    popup::SetText(textPercent, std::string_view(buffer, static_cast<std::size_t>(r.ptr - buffer)));
}

engine::Routine UIPopupWin::Reveal() {
    const GameConfig& config = GameConfig::Current();
    coinReceive = config.RewardCoin();
    popup::SetNumber(textCoin, coinReceive);
    const int level = GameManager::Instance().gameData().level;  // already the next level
    // With 5 stored, level 4 was just won: the bar runs from the share of level 3 to the share of
    // level 4.
    currentLevelProcess_ = config.GetProcessToReachLevel(level - 1);
    previousLevelProcess_ = config.GetProcessToReachLevel(level - 2);
    // A falling share means the previous level closed one cup and this level began the next. Going
    // from 1.0 to 0.25, say, the bar starts at 0 instead of running backwards.
    if (previousLevelProcess_ > currentLevelProcess_) previousLevelProcess_ = 0;
    // Only a share of exactly 1 counts as a finished cup; Home and Continue both choose their path
    // by this flag.
    canGetReward = currentLevelProcess_ == 1.0f;
    popup::PlaySound("LevelComplete");
    co_await engine::WaitSeconds{1.0f};

    if (currentLevelProcess_ > 0) {
        if (UISlider* bar = progress.Get()) {
            popup::SetActive(progress, true);
            bar->SetValue(previousLevelProcess_);
            UpdateTextPercent(previousLevelProcess_);
            co_await engine::WaitSeconds{1.0f};
            popup::PlaySound("Count");
            // Cleared before FadeTo, whose end callback sets it: clearing it afterwards could wipe
            // out an early end and leave the loop below waiting.
            fadeEnded_ = false;
            bar->FadeTo(currentLevelProcess_, currentLevelProcess_ - previousLevelProcess_,
                        [this] { fadeEnded_ = true; });
            UpdateTextPercent(bar->Value());
            co_await engine::NextFrame{};
            while (!fadeEnded_) {
                UpdateTextPercent(bar->Value());
                co_await engine::NextFrame{};
            }
        }
    }
    popup::SetActive(coinReward, true);
    co_await engine::WaitSeconds{0.8f};
    popup::SetActive(buttonX2Reward, true);
    co_await engine::WaitSeconds{0.8f};
    popup::SetActive(buttonContinue, true);
    popup::SetActive(buttonHome, true);
}

void UIPopupWin::OnButtonX2RewardClick() {
    // The doubling sits in the callback, so the click itself changes no coins.
    GameManager::Instance().ShowRewardedVideo("doubleCoinReward", [this] { DoubleReward(); });
}

void UIPopupWin::DoubleReward() {
    // The sum to pay doubles before the count-up is drawn, so Home, which is not hidden here, pays
    // the full double even in the middle of the animation.
    coinReceive *= 2;
    popup::SetActive(buttonContinue, false);
    popup::SetActive(buttonX2Reward, false);
    countUp_.Stop();
    countUp_ = StartRoutine(CountUp());
}

engine::Routine UIPopupWin::CountUp() {
    // Starts from the configured reward because coinReceive is already doubled by now. A reward of
    // 10 shows 15 after half a second and ends at 20.
    startCoin_ = static_cast<float>(GameConfig::Current().RewardCoin());
    targetCoin_ = 2 * startCoin_;
    popup::PlaySound("Count");
    elapsed_ = 0;
    for (;;) {
        const float t = std::fmin(std::fmax(elapsed_, 0.0f), 1.0f);
        popup::SetNumber(textCoin, static_cast<long long>(startCoin_ + t * (targetCoin_ - startCoin_)));
        co_await engine::NextFrame{};
        elapsed_ += GetScene().GetTime().deltaTime;
        if (elapsed_ >= 1.0f) break;
    }
    // The loop breaks before drawing its last step, so the exact total is written here.
    popup::SetNumber(textCoin, static_cast<long long>(targetCoin_));
    popup::SetActive(buttonContinue, true);
}

void UIPopupWin::OnButtonHomeClick() {
    GameManager& session = GameManager::Instance();
    session.CoinModifier(coinReceive, "win");
    // A cup won here is still revealed: over the home screen, once the player is there.
    const int cupId = canGetReward ? session.gameData().collection.LastUnlockId() : 0;
    popup::Transition(
        [this] {
            Hide();
            popup::GoHome();
        },
        [cupId] {
            const auto& atHome = ScreenSeams::Current().showNewCupAtHome;
            // An id of 0 means no cup was completed. If the reveal opens, the arrival check is
            // skipped here; in every other case it runs.
            if (cupId != 0 && atHome && atHome(cupId)) return;
            popup::ArrivedHome();
        });
}

void UIPopupWin::OnButtonContinueClick() {
    GameManager& session = GameManager::Instance();
    // The reveal comes over this popup before it hides: it flies from the popup's cup mark.
    const auto& showNewCup = ScreenSeams::Current().showNewCup;
    // If the seam is unset or returns false, the click falls through to the ordinary next level
    // and the coins are paid there instead.
    if (canGetReward && showNewCup &&
        showNewCup(rewardPoint.Get(), session.gameData().collection.LastUnlockId())) {
        session.CoinModifier(coinReceive, "win");
        Hide();
        return;
    }
    // The next level, as any way into a level: without a life or free-life time the lives offer
    // opens over this popup, which stays (its Home is the way out), and nothing is paid yet.
    if (!popup::CanStartLevelElseOfferLives()) return;
    session.CoinModifier(coinReceive, "win");
    popup::Transition(
        [this] {
            Hide();
            if (!GameManager::Instance().LoadLevel()) engine::LogError("the next level could not be loaded");
        },
        popup::LevelShown);
}

}  // namespace fruitcup
