#include "game/screens/UIPopupWarning.h"

#include "engine/ui/TextTable.h"

namespace fruitcup {

void UIPopupWarning::Awake() {
    UILayer::Awake();
    Bind(buttonClose, &UIPopupWarning::Hide);
    Bind(buttonAccept, &UIPopupWarning::OnButtonAcceptClick);
}

void UIPopupWarning::Show(std::string_view description, std::function<void()> onAccept) {
    acceptEvent_ = std::move(onAccept);
    if (engine::Text* t = textDescription.Get()) t->SetText(description);
    UILayer::Show();
}

void UIPopupWarning::AreYouSureToQuit(std::function<void()> onAccept) {
    Show(engine::Tr(QUIT_TEXT), std::move(onAccept));
}

void UIPopupWarning::OnButtonAcceptClick() {
    // The popup is destroyed at the end of the frame; the action is taken out first.
    std::function<void()> accept = std::move(acceptEvent_);
    acceptEvent_ = nullptr;
    Hide();
    if (accept) accept();
}

}  // namespace fruitcup
