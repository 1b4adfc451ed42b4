/*
 * Runs one showing of the revive offer at a time. Show stores the two actions, hides all three
 * buttons and starts a timer for each. Both ways of paying meet in Revive, which uses up the
 * stored action, while giving up hides this popup and opens the confirm one. Start's coin
 * subscription is not renewed by Show and serves later showings too.
 */
#include "game/screens/UIPopupLose.h"

#include "game/config/GameConfig.h"
#include "game/foundation/GameExtensions.h"
#include "game/screens/PopupParts.h"
#include "game/screens/UIPopupConfirm.h"
#include "game/session/GameManager.h"
#include "game/ui/GameUI.h"

namespace fruitcup {

void UIPopupLose::Start() {
    UILayer::Start();
    Bind(buttonClose, &UIPopupLose::OnButtonCloseClick);
    Bind(buttonRevive, &UIPopupLose::OnButtonReviveClick);
    Bind(buttonPlayOnCoin, &UIPopupLose::OnButtonPlayOnCoinClick);
    coins_ = GameManager::Instance().onCoinChanged.Subscribe([this](int coin) { OnCoinChanged(coin); });
}

void UIPopupLose::Show(int orderLeft, std::function<void()> revivedEvent, std::function<void()> hide) {
    onReviveCallback = std::move(revivedEvent);
    popup::SetNumber(textPlayOnCoin, GameConfig::Current().RevivePrice());
    popup::SetNumber(textOrderMissing, orderLeft);
    popup::PlaySound("GameOver");
    popup::SetActive(buttonClose, false);
    popup::SetActive(buttonRevive, false);
    popup::SetActive(buttonPlayOnCoin, false);
    // Written here as well, since the subscription made in Start reports nothing before the
    // popup's first frame.
    popup::SetNumber(textCoin, GameManager::Instance().gameData().currencies.coin);
    onHide = std::move(hide);
    UILayer::Show();
    // A timer left from an earlier showing could reveal its button too soon: reopened 2.5 s after
    // the last Show, the old 3 s timer would bring the close button after 0.5 s.
    for (engine::RoutineHandle& timer : timers_) timer.Stop();
    timers_[0] = GameExtensions::Schedule(*this, 1.0f, [this] { popup::SetActive(buttonRevive, true); });
    timers_[1] = GameExtensions::Schedule(*this, 2.0f, [this] { popup::SetActive(buttonPlayOnCoin, true); });
    timers_[2] = GameExtensions::Schedule(*this, 3.0f, [this] { popup::SetActive(buttonClose, true); });
}

void UIPopupLose::OnCoinChanged(int coin) {
    popup::SetNumber(textCoin, coin);
}

bool UIPopupLose::Revive() {
    // Emptied before the call, so a second payment arriving for the same showing finds no action
    // and returns false. The action runs while the popup is still up; Hide follows it.
    std::function<void()> revive = std::move(onReviveCallback);
    onReviveCallback = nullptr;
    if (!revive) return false;
    revive();
    Hide();
    return true;
}

void UIPopupLose::OnButtonReviveClick() {
    GameManager::Instance().ShowRewardedVideo("revive", [this] { Revive(); });
}

void UIPopupLose::OnButtonPlayOnCoinClick() {
    // Nothing is spent on a showing whose revive was taken already.
    if (!onReviveCallback) return;
    // Any result other than Paid leaves the popup open with its revive action intact, so the
    // player can try again.
    if (GameManager::Instance().Pay(Price::Revive) == Payment::Paid) Revive();
}

void UIPopupLose::OnButtonCloseClick() {
    Hide();
    if (UIPopupConfirm* confirm = GameUI::Get<UIPopupConfirm>()) confirm->Show();
}

}  // namespace fruitcup
