/*
 * Turns the connectivity reports into showing and hiding the cover. Install gives Network a hook
 * that has GameUI make the popup; its creation runs Awake, which subscribes, and from then on the
 * reports call Show or Hide. The try-again wait only swaps the button for the spinner.
 */
#include "game/screens/UINoInternet.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/data/Template.h"
#include "game/device/Network.h"
#include "game/screens/ScreenTypes.h"
#include "game/screens/UISpinner.h"
#include "game/ui/GameUI.h"

namespace fruitcup {

void UINoInternet::Install() {
    RegisterScreenTypes();
    Network::prepareStatusView = [] {
        if (!GameUI::Get<UINoInternet>())
            engine::LogError("the no-internet popup cannot be made: its template UI/UINoInternet is missing");
    };
}

void UINoInternet::Awake() {
    UILayer::Awake();
    Bind(buttonTryAgain, &UINoInternet::OnButtonTryAgainClick);
    networkStatus_ = Network::Instance().onNetworkStatusChanged.Subscribe(
        [this](bool hasInternet) { OnNetworkStatusChanged(hasInternet); });
}

void UINoInternet::OnNetworkStatusChanged(bool hasInternet) {
    if (hasInternet) {
        // Ends a wait under way before the button is restored.
        StopAllRoutines();
        SetReconnect(false);
        Hide();
    } else {
        Show();
    }
}

void UINoInternet::SetReconnect(bool value) {
    if (engine::Object* spinner = iconLoading.Get()) spinner->SetActive(value);
    if (UIButton* button = buttonTryAgain.Get()) button->Owner().SetActive(!value);
}

void UINoInternet::OnButtonTryAgainClick() {
    SetReconnect(true);
    wait_ = StartRoutine(TryAgainRoutine());
}

engine::Routine UINoInternet::TryAgainRoutine() {
    for (int elapsed = 0;; ++elapsed) {
        // With connectTimeout 5, elapsed 0 to 5 each wait one second; at 6 the button returns.
        if (elapsed > connectTimeout) {
            SetReconnect(false);
            co_return;
        }
        co_await engine::WaitRealtime{1.0f};
    }
}

}  // namespace fruitcup
