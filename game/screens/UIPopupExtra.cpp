/*
 * Carries one delivery action through a popup offer. Each of the four item methods goes through
 * Open, which stores the action and placement, lights that item's group and shows the popup. Both
 * buttons pass the stored placement on, and a payment that succeeds ends in Deliver, which hides
 * the popup and runs the action.
 */
#include "game/screens/UIPopupExtra.h"

#include <charconv>

#include "game/session/GameManager.h"

namespace fruitcup {

void UIPopupExtra::Awake() {
    UILayer::Awake();
    Bind(buttonClose, &UIPopupExtra::Hide);
    Bind(buttonGetWithAds, &UIPopupExtra::OnButtonGetWithAdsClick);
    Bind(buttonGetWithCoin, &UIPopupExtra::OnButtonGetWithCoinClick);
}

void UIPopupExtra::ShowExtra(Action getEvent) {
    getCallback_ = std::move(getEvent);
    for (auto* group : {&groupExtraCup, &groupExtraDish, &groupExtraMagnet, &groupExtraShuffle})
        if (engine::Object* o = group->Get()) o->SetActive(false);
    if (engine::Text* t = textCoin.Get()) {
        char buffer[16];
        char* end = std::to_chars(buffer, buffer + sizeof buffer, GameConfig::Current().ExtraPrice()).ptr;
        t->SetText(std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
    }
}

// ShowExtra must run first: it switches off all four groups, so a group lit before it would go
// dark again. `placement_` is a view that owns no text, so callers must pass text that outlives
// the popup, as the literals below do.
void UIPopupExtra::Open(std::string_view placement, engine::Object* group, Action getEvent) {
    ShowExtra(std::move(getEvent));
    placement_ = placement;
    if (group) group->SetActive(true);
    Show();
}

void UIPopupExtra::ShowExtraCup(Action getEvent) {
    Open("getExtraCup", groupExtraCup.Get(), std::move(getEvent));
}
void UIPopupExtra::ShowExtraDish(Action getEvent) {
    Open("getExtraDish", groupExtraDish.Get(), std::move(getEvent));
}
void UIPopupExtra::ShowExtraMagnet(Action getEvent) {
    Open("getMagnet", groupExtraMagnet.Get(), std::move(getEvent));
}
void UIPopupExtra::ShowExtraShuffle(Action getEvent) {
    Open("getShuffle", groupExtraShuffle.Get(), std::move(getEvent));
}

void UIPopupExtra::Deliver() {
    // Moved to a local because hiding destroys the popup; the member is emptied so a second call
    // delivers nothing.
    Action deliver = std::move(getCallback_);
    getCallback_ = nullptr;
    Hide();
    if (deliver) deliver();
}

void UIPopupExtra::OnButtonGetWithAdsClick() {
    // The video may end after the popup has gone (closed meanwhile): the reward then finds no
    // popup and delivers nothing.
    engine::Ref<UIPopupExtra> self(this);
    GameManager::Instance().ShowRewardedVideo(placement_, [self] {
        if (UIPopupExtra* popup = self.Get(); popup && popup->IsActive()) popup->Deliver();
    });
}

void UIPopupExtra::OnButtonGetWithCoinClick() {
    if (GameManager::Instance().Pay(Price::Extra, placement_) == Payment::Paid) Deliver();
}

}  // namespace fruitcup
