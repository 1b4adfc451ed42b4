/*
 * Keeps the hearts and the countdown in step with the session while the popup is open. Show draws
 * the current state, then subscribes to life changes and to the frame update; Hide drops both
 * subscriptions. The buy buttons touch no hearts themselves: they ask the session for a life, and
 * the redraw comes through OnLiveChanged.
 */
#include "game/screens/UIPopupGetLives.h"

#include "engine/ui/TextTable.h"
#include "game/config/GameConfig.h"
#include "game/device/Toast.h"
#include "game/screens/PopupParts.h"
#include "game/session/GameManager.h"

namespace fruitcup {

void UIPopupGetLives::Awake() {
    UILayer::Awake();
    // Made anew for each showing and shown at once: the buttons are bound as it is made.
    Bind(buttonClose, &UIPopupGetLives::Hide);
    Bind(buttonBuyWithAds, &UIPopupGetLives::OnButtonBuyWithAdsClick);
    Bind(buttonBuyWithCoin, &UIPopupGetLives::OnButtonBuyWithCoinClick);
}

void UIPopupGetLives::Show() {
    UILayer::Show();
    popup::SetNumber(textCoinPrice, GameConfig::Current().LifePrice());
    GameManager& session = GameManager::Instance();
    // Drawn once by hand, so the hearts are right before any change is reported.
    OnLiveChanged(session.gameData().currencies.lives);
    lives_ = session.onLiveChanged.Subscribe([this](int lives) { OnLiveChanged(lives); });
    update_ = session.onUpdateEvent.Subscribe([this] { UpdateLiveCooldown(); });
}

void UIPopupGetLives::Hide() {
    lives_ = {};
    update_ = {};
    UILayer::Hide();
}

void UIPopupGetLives::OnLiveChanged(int lives) {
    // With 3 lives and five hearts, indices 0 to 2 are lit and 3 and 4 are dark; lives beyond the
    // last heart simply leave all of them lit.
    for (std::size_t i = 0; i < liveObjects.size(); ++i)
        popup::SetActive(liveObjects[i], static_cast<int>(i) < lives);
    popup::SetActive(cooldown, !GameManager::Instance().IsMaxLife());
}

void UIPopupGetLives::UpdateLiveCooldown() {
    const int seconds = GameManager::Instance().TimeLeftToNewLife();
    if (seconds <= 0) {
        popup::SetText(textCooldown, "");
        return;
    }
    popup::SetTimeSpan(textCooldown, seconds);
}

// Called before either payment starts, so a player with full lives spends no coins and watches no
// video.
bool UIPopupGetLives::RefusedAsFull() {
    if (!GameManager::Instance().IsMaxLife()) return false;
    Toast::Show(engine::Tr("toast.lives_refilled"));
    popup::PlaySound("Toast");
    return true;
}

void UIPopupGetLives::OnButtonBuyWithAdsClick() {
    if (RefusedAsFull()) return;
    // The lambda captures nothing of the popup, so the life is still granted if the popup was
    // closed during the video.
    GameManager::Instance().ShowRewardedVideo("buyLife", [] { GameManager::Instance().LiveModifier(+1); });
}

void UIPopupGetLives::OnButtonBuyWithCoinClick() {
    if (RefusedAsFull()) return;
    (void)GameManager::Instance().Pay(Price::Life);
}

}  // namespace fruitcup
