#include "game/screens/UICardItem.h"

#include "engine/render/Sprite.h"
#include "game/screens/PopupParts.h"

namespace fruitcup {

void UICardItem::Awake() {
    Bind(button, &UICardItem::OnButtonClick);
}

void UICardItem::OnButtonClick() {
    // The click is looked up at the press, so OnUpdate can hand in another one.
    if (clickEvent) {
        Click click = clickEvent;  // the handler may refresh this card
        click(*this);
    }
}

void UICardItem::OnUpdate(int id, const engine::Sprite* icon, bool isUnlock, bool isUse, Click click) {
    clickEvent = std::move(click);
    id_ = id;
    isUnlock_ = isUnlock;
    isUse_ = isUse;
    popup::SetActive(groupLocked, !isUnlock);
    popup::SetActive(groupUnlocked, isUnlock);
    if (isUnlock) {
        popup::SetActive(textActive, isUse_);
        popup::SetActive(textUse, !isUse_);
    }
    if (icon) {
        if (engine::Image* grey = thumbnailGrey.Get()) grey->SetSprite(icon->name);
        if (engine::Image* picture = thumbnail.Get()) picture->SetSprite(icon->name);
    }
    if (UIToggle* t = toggle.Get()) t->SetIsOnWithoutNotify(isUse_);
}

}  // namespace fruitcup
