// Driver commands for the outside services: the events the services received, scripting the ad
// units and the analytics dependency check, the remote configuration's server, asking for a
// rewarded video, and the ad screen as a screen (`click AdScreen buttonClose`, listed in
// `state.screens` while it is up). State fields: "ads", "remoteConfig", "remoteFetch", "analytics".
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/driver/Driver.h"
#include "engine/core/Object.h"
#include "engine/events/Event.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/services/Analytics.h"
#include "game/services/FirebaseSDK.h"
#include "game/services/MaxMediation.h"
#include "game/session/GameManager.h"
#include "sdk/ads/AdScreen.h"
#include "sdk/ads/AdSdk.h"
#include "sdk/analytics/AnalyticsSdk.h"
#include "sdk/analytics/EventLog.h"
#include "sdk/consent/ConsentForm.h"
#include "sdk/consent/ConsentSdk.h"
#include "sdk/remoteconfig/HttpGet.h"
#include "sdk/remoteconfig/RemoteConfigSdk.h"

namespace fruitcup {
namespace {

// `click`, `screens` and `on-top` all use this one name for the ad screen, so what `state.screens`
// lists can be passed back to the other two.
constexpr std::string_view kAdScreen = "AdScreen";

// Only tells that a name belongs to a consent form, not that the form is up; FindConsentButton
// checks that.
bool IsConsentFormName(std::string_view name) {
    return name == "ConsentForm" || name == "PrivacyOptionsForm";
}

// Writes `out` only when it returns true. Callers declare their format without a value, so they
// must test the result before they read it.
bool FormatOf(std::string_view name, sdk::AdFormat& out) {
    if (name == "rewarded") {
        out = sdk::AdFormat::Rewarded;
    } else if (name == "banner") {
        out = sdk::AdFormat::Banner;
    } else if (name == "appopen") {
        out = sdk::AdFormat::AppOpen;
    } else {
        return false;
    }
    return true;
}

// The two get_if calls try string and whole number first; what is left must be the real number, as
// std::get throws for any other type held. JSON has no infinity or NaN, so those become null.
engine::Json ValueJson(const sdk::ParameterValue& v) {
    if (const auto* s = std::get_if<std::string>(&v)) return *s;
    if (const auto* i = std::get_if<std::int64_t>(&v)) return *i;
    const double d = std::get<double>(v);
    return std::isfinite(d) ? engine::Json(d) : engine::Json(nullptr);
}

// Each parameter becomes a [name, value] pair inside an array, which keeps the order they were
// logged in and any repeated name; an object keyed by name would not.
engine::Json EventJson(const sdk::Event& e) {
    engine::Json params = engine::Json::array();
    for (const auto& p : e.parameters) params.push_back(engine::Json::array({p.name, ValueJson(p.value)}));
    return {{"sdk", std::string(sdk::SourceName(e.source))}, {"name", e.name}, {"params", params}};
}

engine::Json ScriptJson(const sdk::AdUnitScript& s) {
    return {{"load", std::string(sdk::LoadScriptName(s.load))},
            {"latency", s.latency},
            {"fillRate", s.fillRate},
            {"displayFails", s.displayFails}};
}

std::string_view StatusName(sdk::LastFetchStatus s) {
    switch (s) {
        case sdk::LastFetchStatus::Success:
            return "success";
        case sdk::LastFetchStatus::Failure:
            return "failure";
        case sdk::LastFetchStatus::Pending:
            return "pending";
    }
    // Reached only by a value that matches none of the cases above.
    return "failure";
}

// The rewards the driver's requests earned since the last `state`.
std::vector<std::string>& Rewards() {
    // One list for the whole process. The reward callback of `rewarded` may run long after its
    // command has answered, so the list has to outlive the handler; AdsState() empties it.
    static std::vector<std::string> rewards;
    return rewards;
}

// Works with either service absent: the pointers may be null, and each field then falls back to
// false, 0 or null. Building the answer has a side effect, since it hands out the earned rewards
// and forgets them.
engine::Json AdsState() {
    engine::Json ads = engine::Json::object();
    const MaxMediation* m = MaxMediation::TryInstance();
    const sdk::AdSdk* service = sdk::AdSdk::TryInstance();
    ads["initialized"] = m && m->IsInitialized();
    ads["rewarded"] = {{"ready", m && m->IsRewardedAdReady()},
                       {"retryAttempt", m ? m->rewardedVideoRetryAttempt : 0},
                       {"available", m && m->isRewardedVideoAvailable}};
    ads["banner"] = {{"ready", service && service->BannerFilled()},
                     {"retryAttempt", m ? m->bannerRetryAttempt : 0},
                     {"shown", service && service->BannerShown()}};
    // "ready" is the mediation's own answer, while "loaded" asks the ad service about the unit
    // whose id the mediation holds, so it needs both. The two can differ.
    ads["appOpen"] = {{"ready", m && m->IsAppOpenAdReady()},
                      {"loaded", m && service && service->IsAppOpenAdReady(m->appOpenAdUnitId)},
                      {"retryAttempt", m ? m->appOpenAdRetryAttempt : 0}};
    ads["anotherAdDisplay"] = m && m->anotherAdDisplay;
    // Null both when there is no ad service and when it has no ad up; either way "screen" is
    // reported as null.
    if (const sdk::AdScreen* screen = service ? service->Screen() : nullptr) {
        ads["screen"] = {{"format", std::string(sdk::AdFormatLabel(screen->Format()))},
                         {"remaining", screen->Remaining()},
                         {"countdownOver", screen->CountdownOver()}};
    } else {
        ads["screen"] = nullptr;
    }
    // Copy first, then clear: a reward shows up in exactly one `state` answer, and a second
    // `state` right after it lists none.
    engine::Json rewards = engine::Json::array();
    for (const auto& r : Rewards()) rewards.push_back(r);
    Rewards().clear();
    ads["rewards"] = rewards;
    return ads;
}

// The button `field` of a service's own screen and the pixel at its centre, or an error.
struct AdTarget {
    // Null whenever `error` is set, so callers test this pointer to tell success from failure. It
    // is borrowed from the scene, not owned.
    engine::Button* button = nullptr;
    engine::Vec2 centre{};
    std::string error;
};

using FieldList = std::vector<std::pair<std::string, engine::Ref<engine::Object>>>;

// Shared by the consent form and the ad screen: finds the field by name, makes sure it is a button
// on a canvas, and turns its centre into screen pixels. Nothing is pressed here.
AdTarget FindOverlayButton(std::string_view screenName, const FieldList& fields, std::string_view field) {
    AdTarget t;
    engine::Object* node = nullptr;
    // The loop does not stop at a match, so the last field of that name would win. A reference
    // whose object is gone gives null and is treated below like an unknown name.
    for (const auto& [name, ref] : fields)
        if (name == field) node = ref.Get();
    // A field that exists but is no button, such as a label, is refused in the same way as an
    // unknown one. The message then lists the fields that would work, joined as "a, b".
    if (!node || !node->GetComponent<engine::Button>()) {
        std::string names;
        for (const auto& [name, ref] : fields)
            if (ref.Get() && ref.Get()->GetComponent<engine::Button>())
                names += (names.empty() ? "" : ", ") + name;
        t.error = std::string(screenName) + " has no button field " + std::string(field) +
                  " (its button fields: " + names + ")";
        return t;
    }
    // Brings the layout up to date before the rectangle is read; without it the centre could come
    // from positions that are no longer current, and the press would land elsewhere.
    engine::Canvas::ForceUpdateCanvases();
    const auto* rect = node->GetComponent<engine::RectTransform>();
    // The canvas is looked up through the parents because it does the conversion from world
    // position to pixel. Without it there is no point on screen to press.
    const auto* canvas = node->GetComponentInParent<engine::Canvas>();
    if (!rect || !canvas) {
        t.error = std::string(screenName) + "." + std::string(field) + " is not on a canvas";
        return t;
    }
    // Set only once every check has passed, which keeps the button null on all the error returns
    // above.
    t.button = node->GetComponent<engine::Button>();
    t.centre = canvas->WorldToScreen(rect->WorldCenter());
    return t;
}

// The form that is up must be the one asked for. With ConsentForm up, asking for
// PrivacyOptionsForm gives "no shown screen PrivacyOptionsForm (the form up is ConsentForm)"; with
// none up, the message says so.
AdTarget FindConsentButton(std::string_view screenName, std::string_view field) {
    const sdk::ConsentSdk* consent = sdk::ConsentSdk::TryInstance();
    const sdk::ConsentForm* form = consent ? consent->Form() : nullptr;
    if (!form || form->ScreenName() != screenName) {
        AdTarget t;
        t.error = "no shown screen " + std::string(screenName) + " (" +
                  (form ? "the form up is " + std::string(form->ScreenName())
                        : std::string("no consent form is up")) +
                  ")";
        return t;
    }
    return FindOverlayButton(screenName, form->FieldObjects(), field);
}

AdTarget FindAdButton(std::string_view field) {
    // Either service's ad: the mediation's rewarded or app-open ad, or the ad network's app-open ad.
    sdk::AdScreen* screen = sdk::AdScreen::Shown();
    if (!screen) {
        AdTarget t;
        t.error = "no shown screen AdScreen (no ad is on screen)";
        return t;
    }
    return FindOverlayButton(kAdScreen, screen->FieldObjects(), field);
}

}  // namespace

// The consent service's and the ad network's commands and state fields (ConsentCommands.cpp).
void RegisterConsentCommands(Driver& driver);

void RegisterServiceCommands(Driver& driver) {
    driver.Register("events", []() {
        sdk::EventLog& log = sdk::EventLog::Instance();
        // Read before Take() so that the count describes the log as it stood when the list was
        // handed out.
        const std::uint64_t dropped = log.Dropped();
        engine::Json list = engine::Json::array();
        for (const sdk::Event& e : log.Take()) list.push_back(EventJson(e));
        return Driver::Answer::Ok({{"events", list}, {"dropped", dropped}});
    });

    driver.Register("ad-script", [](std::string_view args) {
        constexpr const char* usage =
            "ad-script takes a unit (rewarded, banner, appopen), a load (fill, fail, hold), and optionally "
            "a latency in seconds and a fill rate from 0 to 1";
        CommandArgs a(args);
        sdk::AdFormat format;
        sdk::LoadScript load;
        // The `||` fixes the reading order: the unit is the first word and the load the second. A
        // missing word becomes an empty one, which FormatOf refuses. Past this line both `format`
        // and `load` have values.
        if (!FormatOf(a.Word().value_or(""), format) || !sdk::ParseLoadScript(a.Word().value_or(""), load))
            return Driver::Answer::Fail(usage);
        // -1 lies outside both accepted ranges, 0 to 3600 and 0 to 1, so it can stand for "not
        // given". Zero is a real value, which is why the tests further down use >= 0.
        double latency = -1, fillRate = -1;
        if (!a.AtEnd()) {
            std::optional<double> l = a.Number(0, 3600);
            if (!l) return Driver::Answer::Fail(usage);
            latency = *l;
        }
        // The fill rate can be given only after a latency: `ad-script banner fill 0.5` sets a
        // latency of half a second, and `ad-script banner fill 0 0.5` sets the fill rate.
        if (!a.AtEnd()) {
            std::optional<double> f = a.Number(0, 1);
            if (!f) return Driver::Answer::Fail(usage);
            fillRate = *f;
        }
        if (!a.AtEnd()) return Driver::Answer::Fail(usage);
        // The service is touched only after every word has been accepted, so a refused command
        // changes nothing. The reference makes the writes land in the service's own script, and
        // values not given keep what they had.
        sdk::AdUnitScript& script = sdk::AdSdk::Instance().Script(format);
        script.load = load;
        if (latency >= 0) script.latency = latency;
        if (fillRate >= 0) script.fillRate = fillRate;
        return Driver::Answer::Ok({{"script", ScriptJson(script)}});
    });

    driver.Register("ad-display", [](std::string_view args) {
        CommandArgs a(args);
        sdk::AdFormat format;
        const bool known = FormatOf(a.Word().value_or(""), format);
        const std::string_view outcome = a.Word().value_or("");
        // `known` is tested first because `format` has no value when the unit was not recognised.
        // FormatOf accepts banner, so it has to be turned away here by hand.
        if (!known || format == sdk::AdFormat::Banner || (outcome != "ok" && outcome != "fail") || !a.AtEnd())
            return Driver::Answer::Fail("ad-display takes a unit (rewarded, appopen) and ok or fail");
        sdk::AdUnitScript& script = sdk::AdSdk::Instance().Script(format);
        // Changes only this flag; the load, latency and fill rate set by `ad-script` stay as they
        // are.
        script.displayFails = outcome == "fail";
        return Driver::Answer::Ok({{"script", ScriptJson(script)}});
    });

    driver.Register("analytics-check", [](std::string_view args) {
        constexpr const char* usage =
            "analytics-check takes available or unavailable, and optionally a delay in seconds";
        CommandArgs a(args);
        const std::string_view answer = a.Word().value_or("");
        if (answer != "available" && answer != "unavailable") return Driver::Answer::Fail(usage);
        // As in `ad-script`, -1 means no delay was given and leaves the current one in place.
        double delay = -1;
        if (!a.AtEnd()) {
            std::optional<double> d = a.Number(0, 3600);
            if (!d) return Driver::Answer::Fail(usage);
            delay = *d;
        }
        if (!a.AtEnd()) return Driver::Answer::Fail(usage);
        sdk::AnalyticsSdk& analytics = sdk::AnalyticsSdk::Instance();
        analytics.settings.dependencyCheck =
            answer == "available" ? sdk::DependencyStatus::Available : sdk::DependencyStatus::Unavailable;
        if (delay >= 0) analytics.settings.dependencyCheckDelay = delay;
        return Driver::Answer::Ok({{"checksRun", analytics.ChecksRun()}});
    });

    driver.Register("remote-url", [](std::string_view args) {
        CommandArgs a(args);
        // With no word the address is empty, which skips the check below and takes the server
        // away.
        const std::string url(a.Word().value_or(""));
        if (!a.AtEnd())
            return Driver::Answer::Fail("remote-url takes one address, or none to have no server");
        std::string why;
        // CheckUrl fills `why` when it refuses an address, and the old address then stays in
        // place.
        if (!url.empty() && !sdk::CheckUrl(url, why)) return Driver::Answer::Fail("remote-url: " + why);
        sdk::RemoteConfigSdk::Instance().settings.url = url;
        return Driver::Answer::Ok({{"url", url}});
    });

    driver.Register("rewarded", [](std::string_view args) {
        CommandArgs a(args);
        // Taken with Rest(), so a placement may hold spaces; the reward is later listed under the
        // same text.
        const std::string placement(a.Rest().value_or(""));
        if (placement.empty())
            return Driver::Answer::Fail("rewarded takes a placement, like: rewarded revive");
        // The callback captures its own copy of the placement because it can run after this
        // handler has returned. "shown" is the call's immediate result; whether the reward was
        // earned appears later in the "rewards" of `state.ads`.
        const bool shown = GameManager::Instance().ShowRewardedVideo(
            placement, [placement] { Rewards().push_back(placement); });
        return Driver::Answer::Ok({{"shown", shown}});
    });

    // The ad screen is a screen: `click AdScreen FIELD` presses its buttons, and `state.screens`
    // ends with it while it is up (it is drawn over every other).
    Driver::Handler uiClick = driver.Command("click");
    // Replaces the command while keeping the earlier handler in `uiClick`, which must therefore be
    // fetched before this call; fetched afterwards, it would be this handler and would call
    // itself.
    driver.Register("click", [&driver, uiClick](std::string_view args) {
        CommandArgs a(args);
        const std::string_view screen = a.Word().value_or("");
        const std::string_view field = a.Word().value_or("");
        const bool consentForm = IsConsentFormName(screen);
        // Anything not meant for an overlay goes to the earlier handler with the untouched
        // argument text, so that handler does its own reading and words its own errors. `click
        // AdScreen` with no field takes this path too.
        if ((screen != kAdScreen && !consentForm) || field.empty() || !a.AtEnd()) {
            if (uiClick) return uiClick(args);
            return Driver::Answer::Fail("click takes a screen type and a field");
        }
        AdTarget t = consentForm ? FindConsentButton(screen, field) : FindAdButton(field);
        if (!t.button) return Driver::Answer::Fail(t.error);
        std::string hit;
        // Looks up what lies at the pixel before the press, since the press may close the screen.
        // If something else covers the button, "hit" names it, which explains a "clicked" of
        // false.
        if (engine::EventSystem* events = engine::EventSystem::Current()) {
            std::vector<engine::Object*> hits;
            events->RaycastAll(t.centre, hits);
            if (!hits.empty()) hit = hits.front()->Name();
        }
        int clicks = 0;
        // Counts through the button's own event, so "clicked" is true only if the press really
        // reached it. The subscription refers to the local `clicks`; being declared after it, it
        // is dropped first when the handler ends.
        engine::ScopedSubscription counting = t.button->onClick.Subscribe([&clicks] { ++clicks; });
        // Press and release go to the same pixel with a frame run after each, so the game handles
        // them in separate frames. Every such click therefore moves the game on by two frames.
        driver.Backend().PointerDown(t.centre);
        driver.Backend().RunFrames(1);
        driver.Backend().PointerUp(t.centre);
        driver.Backend().RunFrames(1);
        // A press that did not reach the button is still an ok answer; callers must look at
        // "clicked".
        return Driver::Answer::Ok({{"clicked", clicks > 0},
                                   {"hit", hit.empty() ? engine::Json(nullptr) : engine::Json(hit)},
                                   {"at", {{"x", t.centre.x}, {"y", t.centre.y}}},
                                   {"frame", driver.GetEngine().time.frameCount}});
    });
    std::function<engine::Json()> uiScreens = driver.StateField("screens");
    // Extends the earlier field instead of replacing its content, and starts from an empty list if
    // there was none. The consent form is added after the ad, so the last entry is the one in
    // front.
    driver.RegisterStateField("screens", [uiScreens] {
        engine::Json list = uiScreens ? uiScreens() : engine::Json::array();
        if (sdk::AdScreen::Shown()) list.push_back(std::string(kAdScreen));
        if (const sdk::ConsentSdk* consent = sdk::ConsentSdk::TryInstance(); consent && consent->Form())
            list.push_back(std::string(consent->Form()->ScreenName()));
        return list;
    });

    // The consent form and the ad screen are drawn over every game screen, the form over the ad.
    Driver::Handler onTop = driver.Command("on-top");
    driver.Register("on-top", [onTop, &driver](std::string_view args) {
        CommandArgs a(args);
        const std::string screenName(a.Word().value_or(""));
        std::string overlay;
        // The order of these two tests matters: the form overwrites the ad's name because it is
        // drawn over it. With both up, `on-top AdScreen` fails with "AdScreen is not on top:
        // ConsentForm is in front of it" if that is the form shown.
        if (sdk::AdScreen::Shown()) overlay = kAdScreen;
        if (const sdk::ConsentSdk* consent = sdk::ConsentSdk::TryInstance(); consent && consent->Form())
            overlay = consent->Form()->ScreenName();
        // With no overlay up, or with arguments that are not exactly one word, the earlier handler
        // decides and gets the original text.
        if (overlay.empty() || screenName.empty() || !a.AtEnd()) return onTop(args);
        if (screenName == overlay)
            return Driver::Answer::Ok(
                {{"screen", screenName}, {"frame", driver.GetEngine().time.frameCount}});
        return Driver::Answer::Fail(screenName + " is not on top: " + overlay + " is in front of it");
    });
    RegisterConsentCommands(driver);
    driver.RegisterStateField("ads", [] { return AdsState(); });
    driver.RegisterStateField("remoteConfig",
                              [] { return engine::ToJsonValue(FirebaseSDK::Instance().RemoteConfig()); });
    driver.RegisterStateField("remoteFetch", [] {
        const sdk::RemoteConfigSdk* remote = sdk::RemoteConfigSdk::TryInstance();
        if (!remote) return engine::Json(nullptr);
        const sdk::FetchInfo& info = remote->Info();
        engine::Json reason = nullptr;
        // The reason is looked at only after a failure, so a success or a pending fetch reports
        // null whatever the reason field holds.
        if (info.lastFetchStatus == sdk::LastFetchStatus::Failure) {
            if (info.lastFetchFailureReason == sdk::FetchFailureReason::Throttled) reason = "throttled";
            if (info.lastFetchFailureReason == sdk::FetchFailureReason::Error) reason = "error";
        }
        // A failure whose reason is Invalid is reported as status "none" with a null reason, apart
        // from real failures: Failure with Throttled gives "failure" and "throttled".
        const bool none = info.lastFetchStatus == sdk::LastFetchStatus::Failure &&
                          info.lastFetchFailureReason == sdk::FetchFailureReason::Invalid;
        return engine::Json{{"status", none ? "none" : std::string(StatusName(info.lastFetchStatus))},
                            {"reason", reason},
                            {"error", info.lastError},
                            {"throttledUntil", info.throttledEndTime},
                            {"lastFetchTime", info.fetchTime},
                            {"url", remote->settings.url}};
    });
    // Either service may be absent, which reads as not available and 0 checks.
    driver.RegisterStateField("analytics", [] {
        const FirebaseSDK* f = FirebaseSDK::TryInstance();
        const sdk::AnalyticsSdk* a = sdk::AnalyticsSdk::TryInstance();
        return engine::Json{{"available", f && f->IsAvailable()},
                            {"checksRun", a ? a->ChecksRun() : 0},
                            {"eventFile", sdk::EventLog::Instance().FilePath()}};
    });
}

}  // namespace fruitcup
