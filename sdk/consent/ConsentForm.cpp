/*
 * Builds a full-screen consent or privacy-options form in code and passes the player's answer to
 * the consent SDK. Open makes the overlay root, puts the form component on it, then adds the
 * backdrop, panel, texts and buttons through the small helpers above it. The button handlers come
 * back through Accept, Decline and OpenPrivacyPolicy. Both answers meet in Answer, which reports
 * one answer per form; following the privacy link leaves the form unanswered.
 */
#include "sdk/consent/ConsentForm.h"

#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/TextTable.h"
#include "sdk/common/OverlayRoot.h"

namespace sdk {
namespace {

// The service's own pictures, by sprite name.
constexpr const char* kPanelPicture = "Consent_Panel";
constexpr const char* kShieldPicture = "Consent_Shield";
constexpr const char* kAcceptPicture = "Consent_ButtonAccept";
constexpr const char* kDeclinePicture = "Consent_ButtonDecline";

constexpr engine::Color kInk{0.118f, 0.102f, 0.180f, 1};
constexpr engine::Color kLink{0.149f, 0.388f, 0.831f, 1};

// Anchors and pivot all sit at the centre, so `size` is the object's real size and `position` is
// the offset of its centre from the parent's centre, with positive y upwards.
engine::Object* Child(engine::Object& parent, const char* name, engine::Vec2 size, engine::Vec2 position) {
    engine::Object* o = parent.GetScene().CreateObject(name, &parent);
    o->SetLayer(engine::kUILayer);
    auto* rect = o->AddComponent<engine::RectTransform>();
    rect->SetAnchorMin({0.5f, 0.5f});
    rect->SetAnchorMax({0.5f, 0.5f});
    rect->SetPivot({0.5f, 0.5f});
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(position);
    return o;
}

// The form's words in the language the app shows, when its tables have them (keys "consent.…"),
// else the service's own English.
std::string Words(std::string_view key, const char* english) {
    // The shown language is asked first, then the table's fallback language, and `english` serves
    // only when both lack the key. The test is for a null pointer, so an entry that exists but is
    // empty is returned as it is.
    const engine::TextTable& table = engine::TextTable::Current();
    if (const std::string* t = table.Find(table.Language(), key)) return *t;
    if (const std::string* t = table.Find(table.Fallback(), key)) return *t;
    return english;
}

engine::Text* Label(engine::Object& o, const std::string& text, int size, engine::Color color, bool display,
                    bool bold) {
    auto* t = o.AddComponent<engine::Text>();
    t->SetText(text);
    t->SetFontSize(size);
    t->SetColor(color);
    t->SetAlignment(engine::TextAnchor::MiddleCenter);
    t->SetFontFamily(display ? engine::FontFamily::Display : engine::FontFamily::Sans);
    t->SetFontStyle(bold ? engine::FontStyle::Bold : engine::FontStyle::Regular);
    // Text lets touches through, so a label lying over a button doesn't take the press meant for
    // the button's picture.
    t->raycastTarget = false;
    return t;
}

engine::Image* Picture(engine::Object& o, const char* sprite, bool takesTouches = false) {
    auto* image = o.AddComponent<engine::Image>();
    image->SetSprite(sprite);
    image->raycastTarget = takesTouches;
    return image;
}

const char* kConsentText =
    "This game and its advertising partners would like to use data from this device, such as its "
    "advertising identifier, to show you ads that suit you and to measure how they do.\n\n"
    "You can change your choice later in the game's settings.";
const char* kPrivacyText =
    "Choose whether this game and its advertising partners may use data from this device, such as its "
    "advertising identifier, to show you ads that suit you and to measure how they do.";

}  // namespace

ConsentForm* ConsentForm::Open(ConsentSdk& sdk, ConsentFormKind kind, std::string privacyUrl) {
    engine::Object* root =
        OverlayRoot(kind == ConsentFormKind::Consent ? "ConsentForm" : "PrivacyOptionsForm", kSortingOrder);

    auto* form = root->AddComponent<ConsentForm>();
    form->sdk_ = &sdk;
    form->kind_ = kind;
    form->privacyUrl_ = std::move(privacyUrl);
    // The handlers below capture this reference rather than the raw pointer, and do nothing when
    // it yields null.
    engine::Ref<ConsentForm> self = form;

    // The backdrop takes every touch, so nothing under the form can be pressed.
    engine::Object* back = root->GetScene().CreateObject("Backdrop", root);
    back->SetLayer(engine::kUILayer);
    auto* backRect = back->AddComponent<engine::RectTransform>();
    // Anchors at opposite corners with no extra size stretch the backdrop over the whole root,
    // whatever the screen's shape.
    backRect->SetAnchorMin({0, 0});
    backRect->SetAnchorMax({1, 1});
    backRect->SetSizeDelta({0, 0});
    back->AddComponent<engine::Image>()->SetColor({0.08f, 0.07f, 0.12f, 0.82f});

    // In the 720 x 1280 reference this leaves 40 units at each side and 150 above and below. The
    // children are stacked by hand: the body spans y 205 to -125 and the link starts at -135, so a
    // taller body needs the rows under it moved.
    engine::Object* panel = Child(*root, "Panel", {640, 980}, {0, 0});
    Picture(*panel, kPanelPicture, true);

    engine::Object* shield = Child(*panel, "Icon", {150, 150}, {0, 375});
    Picture(*shield, kShieldPicture)->SetPreserveAspect(true);

    const bool consent = kind == ConsentFormKind::Consent;
    engine::Object* title = Child(*panel, "Title", {560, 76}, {0, 250});
    Label(
        *title,
        consent ? Words("consent.title", "Your privacy") : Words("consent.options_title", "Privacy options"),
        50, kInk, true, true)
        ->SetWrap(false);

    engine::Object* body = Child(*panel, "Body", {556, 330}, {0, 40});
    std::string text =
        consent ? Words("consent.body", kConsentText) : Words("consent.options_body", kPrivacyText);
    // Only the options form states the current choice, read once as the form is built. With any
    // choice other than these two, no line is added.
    if (!consent && sdk.Choice() == ConsentChoice::Accepted)
        text += "\n\n" + Words("consent.now_accepted", "Your choice now: you consented.");
    else if (!consent && sdk.Choice() == ConsentChoice::Declined)
        text += "\n\n" + Words("consent.now_declined", "Your choice now: you did not consent.");
    Label(*body, text, 27, kInk, false, false)->SetLineSpacing(1.1f);

    engine::Object* link = Child(*panel, "PrivacyLink", {480, 60}, {0, -165});
    // The link has no picture, so its text must take the touches itself, against Label's default.
    Label(*link, Words("consent.read_policy", "Read the privacy policy"), 28, kLink, false, true)
        ->raycastTarget = true;
    auto* linkButton = link->AddComponent<engine::Button>();
    linkButton->transition = engine::Transition::None;
    linkButton->onClick.Subscribe([self] {
        if (ConsentForm* f = self.Get()) f->OpenPrivacyPolicy();
    });

    engine::Object* accept = Child(*panel, "ButtonAccept", {520, 104}, {0, -272});
    Picture(*accept, kAcceptPicture, true);
    accept->AddComponent<engine::Button>()->onClick.Subscribe([self] {
        if (ConsentForm* f = self.Get()) f->Accept();
    });
    engine::Object* acceptLabel = Child(*accept, "Label", {480, 90}, {0, 0});
    Label(*acceptLabel, Words("consent.accept", "Consent"), 40, {1, 1, 1, 1}, true, true)->SetWrap(false);

    engine::Object* decline = Child(*panel, "ButtonDecline", {520, 92}, {0, -392});
    Picture(*decline, kDeclinePicture, true);
    decline->AddComponent<engine::Button>()->onClick.Subscribe([self] {
        if (ConsentForm* f = self.Get()) f->Decline();
    });
    engine::Object* declineLabel = Child(*decline, "Label", {480, 80}, {0, 2});
    Label(*declineLabel, Words("consent.decline", "Do not consent"), 34, kInk, true, true)->SetWrap(false);

    // Names by which FieldObject finds the form's parts.
    form->fields_ = {{"textTitle", title},
                     {"textBody", body},
                     {"buttonPrivacy", link},
                     {"buttonAccept", accept},
                     {"buttonDecline", decline}};
    return form;
}

std::string_view ConsentForm::ScreenName() const {
    return kind_ == ConsentFormKind::Consent ? "ConsentForm" : "PrivacyOptionsForm";
}

// Null for an unknown name.
engine::Object* ConsentForm::FieldObject(std::string_view field) const {
    for (const auto& [name, ref] : fields_)
        if (name == field) return ref.Get();
    return nullptr;
}

void ConsentForm::Accept() {
    Answer(true);
}

void ConsentForm::Decline() {
    Answer(false);
}

// The first answer wins: Accept followed by Decline reports only `true`. The flag is set before
// the call, so an answer arriving again from inside OnFormAnswered is ignored too.
void ConsentForm::Answer(bool accepted) {
    if (answered_) return;
    answered_ = true;
    if (ConsentSdk* sdk = sdk_.Get()) sdk->OnFormAnswered(*this, accepted);
}

bool ConsentForm::OpenPrivacyPolicy() {
    // Counted before the checks, so attempts that fail are included.
    ++linksOpened_;
    if (privacyUrl_.empty()) {
        engine::LogWarning("consent: the form's privacy link has no address");
        return false;
    }
    if (!engine::Engine::Current().platform.OpenUrl(privacyUrl_)) {
        engine::LogWarning("consent: the privacy address could not be opened: " + privacyUrl_);
        return false;
    }
    return true;
}

}  // namespace sdk
