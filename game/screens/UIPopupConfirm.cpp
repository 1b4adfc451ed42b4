/*
 * Shows the lives and the countdown of a popup that offers a restart or the way home. Show writes
 * both once and then subscribes to the session's frame and lives events; Hide drops the
 * subscriptions before the layer hides. Both buttons do their work inside a transition, where the
 * popup is hidden before the next scene is prepared.
 */
#include "game/screens/UIPopupConfirm.h"

#include <charconv>

#include "engine/core/Log.h"
#include "game/config/GameConfig.h"
#include "game/screens/PopupParts.h"
#include "game/session/GameManager.h"

namespace fruitcup {

void UIPopupConfirm::Awake() {
    UILayer::Awake();
    // A fresh popup per showing: it is shown at once after it is made, so the buttons are bound
    // as it is made rather than on a later frame.
    Bind(buttonHome, &UIPopupConfirm::OnButtonHomeClick);
    Bind(buttonRestart, &UIPopupConfirm::OnButtonRestartClick);
}

void UIPopupConfirm::Show() {
    GameManager& session = GameManager::Instance();
    OnLiveChanged(session.gameData().currencies.lives);
    UpdateLivesCooldown();
    update_ = session.onUpdateEvent.Subscribe([this] { UpdateLivesCooldown(); });
    lives_ = session.onLiveChanged.Subscribe([this](int lives) { OnLiveChanged(lives); });
    UILayer::Show();
}

void UIPopupConfirm::Hide() {
    update_ = {};
    lives_ = {};
    UILayer::Hide();
}

void UIPopupConfirm::OnLiveChanged(int lives) {
    char buffer[32];
    // The first number gets 12 characters and an int needs at most 11, so there is room for the
    // slash and for a second int after it.
    auto r = std::to_chars(buffer, buffer + 12, lives);
    *r.ptr++ = '/';
    r = std::to_chars(r.ptr, buffer + sizeof buffer, GameConfig::Current().MaxLives());
    popup::SetText(textLives, std::string_view(buffer, static_cast<std::size_t>(r.ptr - buffer)));
    const bool free = GameManager::Instance().InFreeLiveTime();
    popup::SetActive(textLives, !free);
    popup::SetActive(textInfinity, free);
    popup::SetActive(layoutInfinity, free);
    popup::SetActive(layoutDamages, !free);
}

void UIPopupConfirm::UpdateLivesCooldown() {
    const GameManager& session = GameManager::Instance();
    int seconds = 0;
    if (session.InFreeLiveTime()) {
        // Free-life time comes first: its remaining time is shown even when a new life is also
        // due.
        seconds = session.FreeLiveRemaining();
    } else {
        seconds = session.TimeLeftToNewLife();
        if (seconds <= 0) {
            popup::SetText(textCooldown, "");
            return;
        }
    }
    popup::SetTimeSpan(textCooldown, seconds);
}

void UIPopupConfirm::OnButtonHomeClick() {
    popup::Transition(
        [this] {
            // Hiding destroys the popup, so what follows here, and the arrival callback, uses none
            // of its members.
            Hide();
            popup::GoHome();
        },
        [] { popup::ArrivedHome(); });
}

void UIPopupConfirm::OnButtonRestartClick() {
    // When no level may start, the popup stays open with nothing changed.
    if (!popup::CanStartLevelElseOfferLives()) return;
    popup::Transition(
        [this] {
            Hide();
            if (!GameManager::Instance().LoadLevel()) engine::LogError("the level could not be loaded again");
        },
        popup::LevelShown);
}

}  // namespace fruitcup
