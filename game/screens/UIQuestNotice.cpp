/*
 * Shows a self-closing banner whose one pending hide is cancelled and scheduled anew by each Show,
 * so an older timer cannot cut a newer text short.
 */
#include "game/screens/UIQuestNotice.h"

#include "game/foundation/GameExtensions.h"
#include "game/screens/PopupParts.h"

namespace fruitcup {

void UIQuestNotice::Show(std::string_view description) {
    // Switched off and on again so that a repeated notice re-enables the banner.
    popup::SetActive(popup, false);
    delayToHide.Stop();
    delayToHide = {};
    popup::SetText(textDescription, description);
    UILayer::Show();
    popup::SetActive(popup, true);
    delayToHide = GameExtensions::Schedule(*this, SHOW_SECONDS, [this] {
        delayToHide = {};  // this is the routine running now
        Hide();
    });
}

void UIQuestNotice::Hide() {
    delayToHide.Stop();
    delayToHide = {};
    UILayer::Hide();
}

}  // namespace fruitcup
