// Driver commands for the consent service and the ad network: what the consent information
// update answers, whether the privacy options form is required, forgetting the stored answer,
// each ad network unit's script, `ui` of the consent forms (their buttons are pressed with
// `click ConsentForm FIELD`, see ServiceCommands.cpp). State fields: "consent", "admob".
#include <optional>
#include <string>
#include <string_view>

#include "app/driver/Driver.h"
#include "engine/core/Object.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/services/AdmobManager.h"
#include "sdk/adnetwork/AdNetworkSdk.h"
#include "sdk/ads/AdScreen.h"
#include "sdk/consent/ConsentForm.h"
#include "sdk/consent/ConsentSdk.h"

namespace fruitcup {
namespace {

// The switch has no default, so a compiler can warn when a status is added. The return after it
// serves a value outside the named ones.
std::string_view PrivacyName(sdk::PrivacyOptionsRequirementStatus s) {
    switch (s) {
        case sdk::PrivacyOptionsRequirementStatus::Required:
            return "required";
        case sdk::PrivacyOptionsRequirementStatus::NotRequired:
            return "not-required";
        case sdk::PrivacyOptionsRequirementStatus::Unknown:
            return "unknown";
    }
    return "unknown";
}

// Shared by the commands that change the consent script, so each reply shows the whole script as
// it stands after the change, not just the setting touched.
engine::Json ConsentScriptJson(const sdk::ConsentSdk& c) {
    return {{"answer", std::string(sdk::ConsentAnswerName(c.settings.answer))},
            {"updateDelay", c.settings.updateDelay},
            {"privacyOptionsRequired", c.settings.privacyOptionsRequired},
            {"formError", c.settings.formError},
            {"updates", c.Updates()}};
}

// Answers null when there is no consent service, so a test can tell that apart from a service with
// nothing decided yet. TryInstance is used so that reading the state needs no service to be there.
engine::Json ConsentState() {
    const sdk::ConsentSdk* c = sdk::ConsentSdk::TryInstance();
    if (!c) return nullptr;
    // Read straight from the preference store under the service's own key, not from the service.
    // The "stored" field therefore shows what is on record, beside the status and choice the
    // service holds; a missing key gives null.
    std::optional<std::string> stored =
        engine::Engine::Current().Prefs().GetString(sdk::ConsentSdk::kStoreKey);
    const sdk::ConsentForm* form = c->Form();
    return {{"status", std::string(sdk::ConsentStatusName(c->Status()))},
            {"choice", std::string(sdk::ConsentChoiceName(c->Choice()))},
            {"canRequestAds", c->CanRequestAds()},
            {"privacyOptions", std::string(PrivacyName(c->PrivacyOptionsRequirement()))},
            {"form", form ? engine::Json(std::string(form->ScreenName())) : engine::Json(nullptr)},
            {"updates", c->Updates()},
            {"formsShown", c->FormsShown()},
            {"stored", stored ? engine::Json(*stored) : engine::Json(nullptr)}};
}

// Keeps the same shape whether or not the manager and the network exist. Each value tests its
// pointer first and falls back: with no manager the unit is empty, "loaded" is false and "loads"
// is 0. Keep the test in front when adding a field.
engine::Json AdmobState() {
    const AdmobManager* m = AdmobManager::TryInstance();
    const sdk::AdNetworkSdk* network = sdk::AdNetworkSdk::TryInstance();
    engine::Json appOpen = {{"unit", m ? m->appOpenAdId : std::string()},
                            {"loaded", m && m->appOpenAd && m->appOpenAd->CanShowAd()},
                            {"canShow", m && m->CanShowAppOpenAd()},
                            {"loads", network && m ? network->Loads(m->appOpenAdId) : 0},
                            {"lastTimeOpenAdDisplay", m ? m->lastTimeOpenAdDisplay : 0.0f}};
    return {{"initialized", m && m->IsInitialized()},
            {"appOpenEnabled", m && m->AppOpenAdsEnabled()},
            {"followsAppState", m && m->FollowsAppState()},
            {"anotherAdOverlap", m && m->AnotherAdOverlap},
            {"appOpen", appOpen},
            {"network",
             {{"initialized", network && network->IsInitialized()},
              {"screen", network && network->Screen() != nullptr}}}};
}

// The unit is echoed as typed, so a change to the shared defaults comes back with the unit
// "default".
engine::Json UnitJson(const std::string& unit, const sdk::NetworkUnitScript& s) {
    return {{"unit", unit},
            {"script",
             {{"load", std::string(sdk::LoadScriptName(s.load))},
              {"latency", s.latency},
              {"showFails", s.showFails}}}};
}

// What a player sees of a part of a consent form, as `ui` shows a game screen's field.
engine::Json FieldView(const engine::Object* node) {
    if (!node) return nullptr;
    // "text" and "interactable" are added only when the node has a Text or a Button, so a missing
    // key means there is no such component, not an empty or disabled one.
    engine::Json view = {{"active", node->ActiveInHierarchy()}};
    if (const auto* text = node->GetComponent<engine::Text>()) view["text"] = text->GetText();
    if (const auto* button = node->GetComponent<engine::Button>())
        view["interactable"] = button->IsInteractable();
    return view;
}

}  // namespace

// Call this after the plain `ui` command has been registered: the handler in place is fetched
// once, below, and wrapped. Registered the other way round, the plain `ui` would replace the
// wrapper and the consent forms could no longer be viewed.
void RegisterConsentCommands(Driver& driver) {
    driver.Register("consent", [](std::string_view args) {
        constexpr const char* usage =
            "consent takes required, not-required or error, and optionally the update's delay in seconds";
        CommandArgs a(args);
        sdk::ConsentAnswer answer;
        // A missing word reaches the parser as empty text. `answer` has no value until the parser
        // succeeds, so it must not be read on the failing path.
        if (!sdk::ParseConsentAnswer(a.Word().value_or(""), answer)) return Driver::Answer::Fail(usage);
        // Minus one stands for "no delay given", which cannot clash with a real one because the
        // accepted range starts at 0. `consent error 0` sets the delay to 0, while `consent error`
        // keeps the delay set before.
        double delay = -1;
        if (!a.AtEnd()) {
            std::optional<double> d = a.Number(0, 3600);
            if (!d || !a.AtEnd()) return Driver::Answer::Fail(usage);
            delay = *d;
        }
        // The service is touched only once all the words have been accepted, so a usage error
        // leaves the script as it was.
        sdk::ConsentSdk& c = sdk::ConsentSdk::Instance();
        c.settings.answer = answer;
        if (delay >= 0) c.settings.updateDelay = delay;
        return Driver::Answer::Ok({{"consent", ConsentScriptJson(c)}});
    });

    driver.Register("consent-privacy", [](std::string_view args) {
        CommandArgs a(args);
        const std::string_view word = a.Word().value_or("");
        // The word is taken before AtEnd is asked, so `consent-privacy required now` is refused
        // for the word left over.
        if ((word != "required" && word != "not-required") || !a.AtEnd())
            return Driver::Answer::Fail("consent-privacy takes required or not-required");
        sdk::ConsentSdk& c = sdk::ConsentSdk::Instance();
        c.settings.privacyOptionsRequired = word == "required";
        return Driver::Answer::Ok({{"consent", ConsentScriptJson(c)}});
    });

    driver.Register("consent-form-error", [](std::string_view args) {
        CommandArgs a(args);
        const std::string_view word = a.Word().value_or("");
        if ((word != "on" && word != "off") || !a.AtEnd())
            return Driver::Answer::Fail("consent-form-error takes on (the forms cannot load) or off");
        sdk::ConsentSdk& c = sdk::ConsentSdk::Instance();
        c.settings.formError = word == "on";
        return Driver::Answer::Ok({{"consent", ConsentScriptJson(c)}});
    });

    // Registered without arguments, so the driver itself refuses extra words before this runs.
    driver.Register("consent-reset", []() {
        sdk::ConsentSdk::Instance().ResetStoredAnswer();
        return Driver::Answer::Ok({{"stored", nullptr}});
    });

    driver.Register("adnet-script", [](std::string_view args) {
        constexpr const char* usage =
            "adnet-script takes a unit id (or default), a load (fill, fail, hold), and optionally a latency "
            "in "
            "seconds";
        CommandArgs a(args);
        const std::string unit(a.Word().value_or(""));
        sdk::LoadScript load;
        if (unit.empty() || !sdk::ParseLoadScript(a.Word().value_or(""), load))
            return Driver::Answer::Fail(usage);
        // As with the consent delay, a negative value marks a latency that was not given.
        double latency = -1;
        if (!a.AtEnd()) {
            std::optional<double> l = a.Number(0, 3600);
            if (!l || !a.AtEnd()) return Driver::Answer::Fail(usage);
            latency = *l;
        }
        sdk::AdNetworkSdk& network = sdk::AdNetworkSdk::Instance();
        // A reference, so the assignments below change the script in place. The word "default" is
        // reserved for the shared defaults; a unit with that very id cannot be reached from here.
        sdk::NetworkUnitScript& script = unit == "default" ? network.settings.defaults : network.Script(unit);
        script.load = load;
        // The load is replaced each time, the latency only when given, and showFails is left to
        // adnet-display.
        if (latency >= 0) script.latency = latency;
        return Driver::Answer::Ok(UnitJson(unit, script));
    });

    driver.Register("adnet-display", [](std::string_view args) {
        CommandArgs a(args);
        const std::string unit(a.Word().value_or(""));
        const std::string_view outcome = a.Word().value_or("");
        if (unit.empty() || (outcome != "ok" && outcome != "fail") || !a.AtEnd())
            return Driver::Answer::Fail("adnet-display takes a unit id (or default) and ok or fail");
        sdk::AdNetworkSdk& network = sdk::AdNetworkSdk::Instance();
        sdk::NetworkUnitScript& script = unit == "default" ? network.settings.defaults : network.Script(unit);
        // Only the display outcome changes; the load and latency set by adnet-script stay, so the
        // two commands can be given in either order.
        script.showFails = outcome == "fail";
        return Driver::Answer::Ok(UnitJson(unit, script));
    });

    // `ui ConsentForm` and `ui PrivacyOptionsForm`: the form's parts, as for a game screen.
    Driver::Handler uiView = driver.Command("ui");
    // This replaces the entry for `ui`, while the captured copy keeps the earlier handler
    // reachable.
    driver.Register("ui", [uiView](std::string_view args) {
        CommandArgs a(args);
        const std::string_view screen = a.Word().value_or("");
        // Anything but exactly one of the two form names goes to the earlier handler with its
        // arguments untouched, so `ui ConsentForm extra` is answered there. The handler is empty
        // if no `ui` was registered before, and calling an empty std::function would throw, hence
        // the test.
        if ((screen != "ConsentForm" && screen != "PrivacyOptionsForm") || !a.AtEnd()) {
            if (uiView) return uiView(args);
            return Driver::Answer::Fail("ui takes a screen type");
        }
        const sdk::ConsentSdk* c = sdk::ConsentSdk::TryInstance();
        const sdk::ConsentForm* form = c ? c->Form() : nullptr;
        // The form that is up must be the one asked for. With PrivacyOptionsForm showing, `ui
        // ConsentForm` fails and names the form that is up.
        if (!form || form->ScreenName() != screen)
            return Driver::Answer::Fail("no shown screen " + std::string(screen) + " (" +
                                        (form ? "the form up is " + std::string(form->ScreenName())
                                              : std::string("no consent form is up")) +
                                        ")");
        // Made an object at once, so that a form without fields gives {} and not null.
        engine::Json fields = engine::Json::object();
        for (const auto& [name, ref] : form->FieldObjects()) fields[name] = FieldView(ref.Get());
        return Driver::Answer::Ok({{"screen", std::string(screen)}, {"fields", fields}});
    });

    // Both fields are worked out anew each time the state is asked for.
    driver.RegisterStateField("consent", [] { return ConsentState(); });
    driver.RegisterStateField("admob", [] { return AdmobState(); });
}

}  // namespace fruitcup
