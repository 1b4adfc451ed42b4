#include "game/screens/UIGuide.h"

#include <cmath>
#include <utility>

#include "engine/core/Log.h"
#include "game/audio/AudioManager.h"
#include "game/screens/UIGamePlay.h"
#include "game/session/GameManager.h"
#include "game/ui/GameUI.h"
#include "game/ui/UIButton.h"

namespace fruitcup {
namespace {

void SetActive(const engine::Ref<engine::Object>& object, bool active) {
    if (engine::Object* o = object.Get()) o->SetActive(active);
}

// Puts `node` at world point `at`, its own z kept. The nodes moved this way have their anchors at
// the centre of the full-screen `context`, where the anchored position is the local position.
// The anchored position is rounded to whole canvas units, so that the edges of a hole cut around
// the node fall on whole pixels and the dimmed pieces around it meet without a seam.
void PlaceAt(engine::Object& node, engine::Vec3 at) {
    engine::Transform& t = node.GetTransform();
    at.z = t.Position().z;
    t.SetPosition(at);
    if (auto* rect = node.GetComponent<engine::RectTransform>())
        rect->SetAnchoredPosition({std::round(t.LocalPosition().x), std::round(t.LocalPosition().y)});
}

// Puts the group `node` over `target`: centred on it and as large as it is on screen (the group's
// children stretch with it).
void PlaceOver(engine::Object& node, const engine::RectTransform& target) {
    PlaceAt(node, target.WorldCenter());
    auto* rect = node.GetComponent<engine::RectTransform>();
    if (!rect) return;
    const auto corners = target.WorldCorners();  // bottom-left, top-left, top-right, bottom-right
    const engine::Transform* parent = node.GetTransform().Parent();
    const engine::Vec3 scale = parent ? parent->LossyScale() : engine::Vec3{1, 1, 1};
    const float width = (corners[3] - corners[0]).Length();
    const float height = (corners[1] - corners[0]).Length();
    // An even whole size about a whole centre keeps the hole's edges on whole pixels too.
    auto even = [](float v) { return 2.0f * std::round(v / 2.0f); };
    if (scale.x != 0 && scale.y != 0) rect->SetSizeDelta({even(width / scale.x), even(height / scale.y)});
}

}  // namespace

void UIGuide::CentreCaption(engine::Object& group) const {
    // The caption stays on the screen: centred across it, wherever the guided control lies.
    const engine::Object* screen = context.Get();
    if (!screen) return;
    for (engine::Object* child : group.Children()) {
        if (child->Name() != "Caption") continue;
        engine::Vec3 at = child->GetTransform().Position();
        at.x = screen->GetTransform().Position().x;
        child->GetTransform().SetPosition(at);
        if (auto* rect = child->GetComponent<engine::RectTransform>())
            rect->SetAnchoredPosition({child->GetTransform().LocalPosition().x, rect->AnchoredPosition().y});
    }
}

void UIGuide::Awake() {
    UILayer::Awake();
    if (engine::Object* c = context.Get()) contextImage = c->GetComponent<engine::Image>();
    Bind(buttonMatch, &UIGuide::OnButtonMatchClick);
    Bind(buttonMagnet, &UIGuide::OnButtonMagnetClick);
    Bind(buttonShuffle, &UIGuide::OnButtonShuffleClick);
    Bind(buttonSelectCup, &UIGuide::OnButtonSelectCupClick);
    Bind(buttonCollection, &UIGuide::OnButtonCollectionClick);
}

void UIGuide::Show() {
    ++shows_;
    SetActive(cursorHand, false);
    SetActive(guideMatch, false);
    SetActive(guideMagnet, false);
    SetActive(guideShuffle, false);
    SetActive(guideSelectCup, false);
    SetActive(guideCollection, false);
    if (engine::Image* surface = contextImage.Get()) surface->raycastTarget = true;
    UILayer::Show();
}

bool UIGuide::SwallowsTouches() const {
    const engine::Image* surface = contextImage.Get();
    return IsActive() && surface && surface->raycastTarget;
}

void UIGuide::ShowMatchGuide(engine::Vec3 position, std::function<void()> match) {
    Show();
    matchEvent = std::move(match);
    SetActive(guideMatch, true);
    engine::Object* group = guideMatch.Get();
    if (!group) return;
    PlaceAt(*group, position);
    CentreCaption(*group);
}

void UIGuide::ShowMagnetGuide() {
    Show();
    SetActive(guideMagnet, true);
}

void UIGuide::ShowShuffleGuide() {
    Show();
    SetActive(guideShuffle, true);
}

void UIGuide::ShowCollectionGuide(const engine::RectTransform& target, std::function<void()> openCollection) {
    Show();
    collectionEvent_ = std::move(openCollection);
    SetActive(guideCollection, true);
    if (engine::Object* g = guideCollection.Get()) {
        PlaceOver(*g, target);
        CentreCaption(*g);
    }
}

void UIGuide::ShowSelectCupGuide(const engine::RectTransform& target, std::function<void()> selectCup) {
    Show();
    selectCupEvent_ = std::move(selectCup);
    SetActive(guideSelectCup, true);
    if (engine::Object* g = guideSelectCup.Get()) {
        PlaceOver(*g, target);
        CentreCaption(*g);
    }
}

void UIGuide::SetCursorPosition(engine::Vec3 position) {
    Show();
    SetActive(cursorHand, true);
    if (engine::Image* surface = contextImage.Get()) surface->raycastTarget = false;
    if (engine::Object* hand = cursorHand.Get()) PlaceAt(*hand, position);
}

void UIGuide::Press(Feel feel, bool Guide::*flag, const std::function<void()>& action) {
    // The press feels like one on the control under the guide: a game button's pulse and
    // "Button", or a fruit's "Pickup" without a pulse, as a tap on the board gives.
    if (feel == Feel::GameButton) UIFeedback::Vibrate();
    AudioManager::Instance().PlaySound(feel == Feel::GameButton ? "Button" : "Pickup");
    if (flag)
        if (GameManager* session = GameManager::TryInstance()) session->gameData().guide.*flag = true;
    const std::uint32_t shown = shows_;
    if (action) action();
    if (shows_ == shown) Hide();
}

void UIGuide::OnButtonMatchClick() {
    // The action is kept (the last one handed in stays), but run from a copy: it may replace it.
    const std::function<void()> match = matchEvent;
    Press(Feel::Fruit, &Guide::intro, match);
}

void UIGuide::OnButtonMagnetClick() {
    Press(Feel::GameButton, &Guide::magnet, [] {
        if (UIGamePlay* hud = GameUI::Get<UIGamePlay>()) hud->OnButtonMagnetClick();
    });
}

void UIGuide::OnButtonShuffleClick() {
    Press(Feel::GameButton, &Guide::shuffle, [] {
        if (UIGamePlay* hud = GameUI::Get<UIGamePlay>()) hud->OnButtonShuffleClick();
    });
}

void UIGuide::OnButtonSelectCupClick() {
    const std::function<void()> selectCup = selectCupEvent_;
    Press(Feel::GameButton, &Guide::collection, selectCup);
}

void UIGuide::OnButtonCollectionClick() {
    const std::function<void()> openCollection = collectionEvent_;
    Press(Feel::GameButton, nullptr, openCollection);
}

}  // namespace fruitcup
