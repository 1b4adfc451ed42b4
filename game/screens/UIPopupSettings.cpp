/*
 * Connects the settings controls to the services behind them. Show fills in the switches, the
 * language name and the privacy choices button before the base show, and Start binds the handlers
 * afterwards. The language row reads the text table each time instead of keeping its own copy, and
 * the two privacy handlers report failure by a log line and a false result.
 */
#include "game/screens/UIPopupSettings.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/TextTable.h"
#include "game/config/Constant.h"
#include "game/config/Languages.h"
#include "game/screens/PopupParts.h"
#include "game/services/AdmobManager.h"
#include "game/session/GameManager.h"

namespace fruitcup {
namespace {

// Depth-first search that tests the root itself before its children. With duplicate names the
// first in child order wins, and null means no object in the tree has the name.
engine::Object* FindByName(engine::Object& root, std::string_view name) {
    if (root.Name() == name) return &root;
    for (engine::Object* child : root.Children())
        if (engine::Object* found = FindByName(*child, name)) return found;
    return nullptr;
}

}  // namespace

void UIPopupSettings::Start() {
    UILayer::Start();
    Bind(buttonClose, &UIPopupSettings::Hide);
    Bind(buttonPrivacy, &UIPopupSettings::OnButtonPrivacyClick);
    Bind(buttonPrivacyChoices, &UIPopupSettings::OnButtonPrivacyChoicesClick);
    // The table pairs a pointer to a toggle member with the setting it switches, so one loop binds
    // them all.
    for (const auto& [toggle, which] : popup::kSwitches<UIPopupSettings>)
        Bind(this->*toggle, popup::SwitchHandler(which));
    Bind(buttonLanguage, &UIPopupSettings::OnButtonLanguageClick);
}

void UIPopupSettings::Show() {
    popup::ShowSwitches(*this);
    ShowLanguageName();
    if (UIButton* b = buttonPrivacyChoices.Get()) {
        const AdmobManager* ads = AdmobManager::TryInstance();
        // Hidden both when there is no ads manager and when it reports no choices, so the button
        // never leads nowhere at opening.
        b->Owner().SetActive(ads && ads->PrivacyChoicesAvailable());
    }
    UILayer::Show();
}

bool UIPopupSettings::OnButtonPrivacyClick() {
    const std::string& address = Constant::PRIVACY_POLICY_URL;
    if (engine::Engine::Current().platform.OpenUrl(address)) return true;
    engine::LogWarning("the privacy policy could not be opened: no browser answered for " + address);
    return false;
}

bool UIPopupSettings::OnButtonPrivacyChoicesClick() {
    AdmobManager* ads = AdmobManager::TryInstance();
    if (ads && ads->ShowPrivacyChoices()) return true;
    engine::LogWarning("the privacy choices cannot be opened: the consent service offers no privacy options");
    return false;
}

void UIPopupSettings::ShowLanguageName() {
    const std::string& shown = engine::TextTable::Current().Language();
    // A code missing from the list leaves the label's text as it was.
    for (const LanguageInfo& l : kLanguages)
        if (shown == l.code) popup::SetText(textLanguage, l.name);
}

void UIPopupSettings::OnButtonLanguageClick() {
    const std::string& shown = engine::TextTable::Current().Language();
    // Stays 0 when the shown code is not in the list, which picks the first language. Of six,
    // index 2 leads to 3, and index 5 gives (5 + 1) % 6 = 0, back to the first.
    std::size_t next = 0;
    for (std::size_t i = 0; i < kLanguages.size(); ++i)
        if (shown == kLanguages[i].code) next = (i + 1) % kLanguages.size();
    (void)GameManager::Instance().PickLanguage(kLanguages[next].code);
    // Reads the table again, so the row names the language really in force, whatever came of the
    // pick.
    ShowLanguageName();
}

engine::Object* UIPopupSettings::NativeBannerSlot() const {
    // The search starts at the popup's own object, so a slot of the same name elsewhere on screen
    // is not found.
    return FindByName(Owner(), NATIVE_BANNER_SLOT);
}

}  // namespace fruitcup
