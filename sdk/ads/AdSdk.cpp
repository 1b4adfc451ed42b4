/*
 * Keeps a table of ad units by id and moves each through idle, loading, ready and, for full-screen
 * ads, showing. Load and Show are shared by the public calls of the formats; they check the unit's
 * state, change it at once and hand the event to Later. Initialisation has to finish before a load
 * is accepted, and a load has to fill before a show succeeds. At most one full-screen ad and one
 * banner strip are tracked at a time, each with the id of the unit it belongs to. The screen
 * reports back through OnScreenCountdownOver and OnScreenClosed.
 */
#include "sdk/ads/AdSdk.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/runtime/Engine.h"
#include "sdk/ads/AdScreen.h"

namespace sdk {
namespace {

// Error codes as the mediation service numbers them.
constexpr int kNoFill = 204;
constexpr int kNotReady = -24;
constexpr int kDisplayFailed = -23;

}  // namespace

std::string_view AdFormatLabel(AdFormat format) {
    switch (format) {
        case AdFormat::Rewarded:
            return "REWARDED";
        case AdFormat::Banner:
            return "BANNER";
        case AdFormat::AppOpen:
            return "APPOPEN";
    }
    return "REWARDED";
}

std::string_view LoadScriptName(LoadScript script) {
    switch (script) {
        case LoadScript::Fill:
            return "fill";
        case LoadScript::Fail:
            return "fail";
        case LoadScript::Hold:
            return "hold";
    }
    return "fill";
}

// The match is exact, case included, and `out` keeps its old value when nothing matches. Comparing
// against LoadScriptName keeps reading and writing in step.
bool ParseLoadScript(std::string_view text, LoadScript& out) {
    for (LoadScript s : {LoadScript::Fill, LoadScript::Fail, LoadScript::Hold})
        if (text == LoadScriptName(s)) {
            out = s;
            return true;
        }
    return false;
}

AdSdk::AdSdk() : random_(1) {}
AdSdk::~AdSdk() = default;

// A negative delay counts as zero. The task holds a Ref, not a bare pointer, so one that comes due
// after this component is gone does nothing.
void AdSdk::Later(double delay, std::function<void(AdSdk&)> task) {
    engine::Engine& engine = engine::Engine::Current();
    engine.mainThread.PostAt(engine.time.realtimeSinceStartup + (delay > 0 ? delay : 0),
                             [self = engine::Ref<AdSdk>(this), task = std::move(task)] {
                                 if (AdSdk* sdk = self.Get()) task(*sdk);
                             });
}

// `initializing_` covers the wait, when `initialized_` is still false, so a second call cannot
// post a second answer. Seeding here makes the fill draws repeatable for a given seed; a seed
// changed after this call has no effect.
void AdSdk::InitializeSdk() {
    if (initialized_ || initializing_) return;
    initializing_ = true;
    random_.seed(settings.seed);
    Later(settings.initDelay, [](AdSdk& sdk) {
        // The flags change before the event is raised, so a handler can start loading straight
        // away.
        sdk.initialized_ = true;
        sdk.initializing_ = false;
        sdk.onSdkInitialized.Invoke();
    });
}

void AdSdk::ShowMediationDebugger() {
    std::string text = "house ads: " + std::to_string(units_.size()) + " ad unit(s)";
    // Indexed by the numeric value of State, so the order must follow that enum and a new state
    // needs its name here.
    static constexpr const char* kStates[] = {"idle", "loading", "ready", "showing"};
    for (const auto& [id, unit] : units_)
        text += "; " + std::string(AdFormatLabel(unit.format)) + " " + id + " " +
                kStates[static_cast<int>(unit.state)];
    engine::LogInfo(text);
}

AdCallbacks& AdSdk::Callbacks(AdFormat format) {
    switch (format) {
        case AdFormat::Rewarded:
            return rewarded;
        case AdFormat::Banner:
            return banner;
        case AdFormat::AppOpen:
            return appOpen;
    }
    return rewarded;
}

AdUnitScript& AdSdk::Script(AdFormat format) {
    switch (format) {
        case AdFormat::Rewarded:
            return settings.rewarded;
        case AdFormat::Banner:
            return settings.banner;
        case AdFormat::AppOpen:
            return settings.appOpen;
    }
    return settings.rewarded;
}

// Script only picks a reference and changes nothing itself, so the cast just lets both versions
// share one switch.
const AdUnitScript& AdSdk::ScriptOf(AdFormat format) const {
    return const_cast<AdSdk*>(this)->Script(format);
}

// Adds an idle unit on first use, which lets a banner's colour or extras be set before
// CreateBanner. An id keeps the format it was first used with: asked for again with another
// format, the old unit comes back unchanged, so Load and CreateBanner compare formats afterwards.
// References stay valid while other units are added, because a std::map does not move its
// elements.
AdSdk::Unit& AdSdk::UnitFor(std::string_view id, AdFormat format) {
    auto it = units_.find(id);
    if (it == units_.end()) {
        it = units_.emplace(std::string(id), Unit{}).first;
        it->second.id = std::string(id);
        it->second.format = format;
    }
    return it->second;
}

// Unlike UnitFor, this adds nothing and treats a unit of another format as absent, so asking about
// readiness leaves the table as it was.
const AdSdk::Unit* AdSdk::FindUnit(std::string_view id, AdFormat format) const {
    auto it = units_.find(id);
    if (it == units_.end() || it->second.format != format) return nullptr;
    return &it->second;
}

AdInfo AdSdk::InfoFor(const Unit& unit) const {
    AdInfo info;
    info.adUnitIdentifier = unit.id;
    info.adFormat = std::string(AdFormatLabel(unit.format));
    info.networkName = settings.networkName;
    info.placement = unit.placement;
    info.revenue = ScriptOf(unit.format).revenue;
    return info;
}

void AdSdk::Load(std::string_view id, AdFormat format) {
    if (!initialized_) {
        engine::LogWarning("house ads: a load before initialisation is ignored");
        return;
    }
    Unit& unit = UnitFor(id, format);
    if (unit.format != format) {
        engine::LogWarning("house ads: ad unit " + unit.id + " is a " +
                           std::string(AdFormatLabel(unit.format)) + " unit; it cannot load as " +
                           std::string(AdFormatLabel(format)));
        return;
    }
    if (unit.state == State::Loading || unit.state == State::Showing) return;  // one at a time
    // Counts only loads that get past the checks above; one refused before initialisation, or
    // while the unit is loading or showing, is not included.
    ++loads_[static_cast<int>(format)];
    // Copied, so the outcome and latency are settled now and later changes to the settings affect
    // only later loads.
    const AdUnitScript script = Script(format);
    // A unit that was ready stops being ready here, until the new load fills.
    unit.state = State::Loading;
    const std::uint64_t token = ++unit.loadToken;
    // The unit stays in Loading, so further loads of it return at the state check above.
    if (script.load == LoadScript::Hold) return;  // never answers
    // The draw lies from 0 up to but not including 1: with a fill rate of 0.3, a draw of 0.29
    // fills and 0.3 fails, and a rate of 0 never fills. A rate of 1 takes no draw and leaves the
    // random sequence where it was.
    bool fill = script.load == LoadScript::Fill;
    if (fill && script.fillRate < 1)
        fill = std::uniform_real_distribution<double>(0, 1)(random_) < script.fillRate;
    Later(script.latency, [id = std::string(id), format, token, fill](AdSdk& sdk) {
        // Looked up again by id, because the unit may have been erased by DestroyBanner during the
        // wait.
        auto it = sdk.units_.find(id);
        if (it == sdk.units_.end() || it->second.loadToken != token || it->second.state != State::Loading)
            return;
        Unit& u = it->second;
        if (fill) {
            u.state = State::Ready;
            u.revenuePaid = false;
            sdk.Callbacks(format).onAdLoaded.Invoke(u.id, sdk.InfoFor(u));
            if (format == AdFormat::Banner) sdk.UpdateBannerView();
        } else {
            // Idle before the event, so a handler may ask for the next load at once.
            u.state = State::Idle;
            sdk.Callbacks(format).onAdLoadFailed.Invoke(u.id, AdErrorInfo{kNoFill, "No Fill"});
        }
    });
}

void AdSdk::Show(std::string_view id, AdFormat format, std::string_view placement) {
    Unit* unit = nullptr;
    if (auto it = units_.find(id); it != units_.end() && it->second.format == format) unit = &it->second;
    if (!unit || unit->state != State::Ready || screen_) {
        // A temporary unit gives InfoFor the requested id and placement without adding to the
        // table. A ready ad refused because another is on screen stays ready and can be shown
        // later.
        Unit probe;
        probe.id = std::string(id);
        probe.format = format;
        probe.placement = std::string(placement);
        AdInfo info = InfoFor(probe);
        const char* why = screen_ ? "another ad is on screen" : "the ad is not ready";
        Later(0, [id = std::string(id), format, info, why](AdSdk& sdk) {
            sdk.Callbacks(format).onAdDisplayFailed.Invoke(id, AdErrorInfo{kNotReady, why}, info);
        });
        return;
    }
    unit->placement = std::string(placement);
    // Taken as a copy now, since closing the screen clears the placement before later callbacks
    // may run.
    const AdInfo info = InfoFor(*unit);
    if (Script(format).displayFails) {
        unit->state = State::Idle;  // the ad is used up
        Later(0, [id = unit->id, format, info](AdSdk& sdk) {
            sdk.Callbacks(format).onAdDisplayFailed.Invoke(
                id, AdErrorInfo{kDisplayFailed, "the ad could not be shown"}, info);
        });
        return;
    }
    unit->state = State::Showing;
    const double seconds = format == AdFormat::Rewarded ? settings.rewardedSeconds : settings.appOpenSeconds;
    screen_ = AdScreen::Open(*this, format, seconds);
    screenUnit_ = unit->id;
    // Both events go out from one task, which fixes their order: displayed, then revenue paid.
    Later(0, [id = unit->id, format, info](AdSdk& sdk) {
        sdk.Callbacks(format).onAdDisplayed.Invoke(id, info);
        sdk.Callbacks(format).onAdRevenuePaid.Invoke(id, info);
    });
}

// Reports from a screen other than the current one are ignored, as are app-open countdowns, which
// earn nothing.
void AdSdk::OnScreenCountdownOver(AdScreen& screen) {
    if (screen_.Get() != &screen || screen.Format() != AdFormat::Rewarded) return;
    auto it = units_.find(screenUnit_);
    if (it == units_.end()) return;
    const AdInfo info = InfoFor(it->second);
    Later(0, [id = it->second.id, info](AdSdk& sdk) {
        sdk.rewarded.onAdReceivedReward.Invoke(id, Reward{}, info);
    });
}

// The format, id and info are read before the screen is destroyed and the fields are cleared.
// Resetting `screen_` lets the next ad show and makes a repeated report from the same screen fail
// the first check. The unit returns to idle, so it must be loaded again.
void AdSdk::OnScreenClosed(AdScreen& screen) {
    if (screen_.Get() != &screen) return;
    const AdFormat format = screen.Format();
    AdInfo info;
    std::string id = screenUnit_;
    if (auto it = units_.find(screenUnit_); it != units_.end()) {
        info = InfoFor(it->second);
        it->second.state = State::Idle;
        it->second.placement.clear();
    }
    screen.Owner().GetScene().Destroy(&screen.Owner());
    screen_.Reset();
    screenUnit_.clear();
    Later(0, [id, format, info](AdSdk& sdk) { sdk.Callbacks(format).onAdHidden.Invoke(id, info); });
}

void AdSdk::LoadRewardedAd(std::string_view adUnitId) {
    Load(adUnitId, AdFormat::Rewarded);
}
bool AdSdk::IsRewardedAdReady(std::string_view adUnitId) const {
    const Unit* u = FindUnit(adUnitId, AdFormat::Rewarded);
    return u && u->state == State::Ready;
}
void AdSdk::ShowRewardedAd(std::string_view adUnitId, std::string_view placement, std::string_view) {
    Show(adUnitId, AdFormat::Rewarded, placement);
}

void AdSdk::LoadAppOpenAd(std::string_view adUnitId) {
    Load(adUnitId, AdFormat::AppOpen);
}
bool AdSdk::IsAppOpenAdReady(std::string_view adUnitId) const {
    const Unit* u = FindUnit(adUnitId, AdFormat::AppOpen);
    return u && u->state == State::Ready;
}
void AdSdk::ShowAppOpenAd(std::string_view adUnitId, std::string_view placement, std::string_view) {
    Show(adUnitId, AdFormat::AppOpen, placement);
}

void AdSdk::CreateBanner(std::string_view adUnitId, BannerPosition position) {
    Unit& unit = UnitFor(adUnitId, AdFormat::Banner);
    if (unit.format != AdFormat::Banner) return;
    unit.created = true;
    unit.position = position;
    // The strip is rebuilt only when there is none or it belongs to another unit; repeating the
    // call for the same id keeps it and just asks for another load.
    if (!bannerView_ || bannerUnit_ != unit.id) {
        if (BannerView* old = bannerView_.Get()) old->Owner().GetScene().Destroy(&old->Owner());
        bannerView_ = BannerView::Make(*this, position == BannerPosition::TopCenter);
        bannerUnit_ = unit.id;
    }
    UpdateBannerView();
    Load(adUnitId, AdFormat::Banner);
}

void AdSdk::SetBannerExtraParameter(std::string_view adUnitId, std::string_view key, std::string_view value) {
    Unit& unit = UnitFor(adUnitId, AdFormat::Banner);
    unit.extras[std::string(key)] = std::string(value);
}

// Reads from the unit that owns the current strip, so the result is empty when there is no banner
// as well as when the key is not set.
std::string AdSdk::BannerExtraParameter(std::string_view key) const {
    auto it = units_.find(bannerUnit_);
    if (it == units_.end()) return {};
    auto e = it->second.extras.find(key);
    return e == it->second.extras.end() ? std::string() : e->second;
}

void AdSdk::SetBannerBackgroundColor(std::string_view adUnitId, engine::Color color) {
    UnitFor(adUnitId, AdFormat::Banner).background = color;
    UpdateBannerView();
}

void AdSdk::ShowBanner(std::string_view adUnitId) {
    Unit& unit = UnitFor(adUnitId, AdFormat::Banner);
    unit.visible = true;
    UpdateBannerView();
}

void AdSdk::HideBanner(std::string_view adUnitId) {
    UnitFor(adUnitId, AdFormat::Banner).visible = false;
    UpdateBannerView();
}

// Erasing the unit also forgets its colour, extras and visibility, so creating it again starts
// from the defaults. The strip goes only if it belongs to this unit.
void AdSdk::DestroyBanner(std::string_view adUnitId) {
    auto it = units_.find(adUnitId);
    if (it == units_.end() || it->second.format != AdFormat::Banner) return;
    if (bannerUnit_ == it->second.id) {
        if (BannerView* view = bannerView_.Get()) view->Owner().GetScene().Destroy(&view->Owner());
        bannerView_.Reset();
        bannerUnit_.clear();
    }
    units_.erase(it);
}

void AdSdk::LoadBanner(std::string_view adUnitId) {
    Load(adUnitId, AdFormat::Banner);
}

void AdSdk::UpdateBannerView() {
    BannerView* view = bannerView_.Get();
    if (!view) return;
    auto it = units_.find(bannerUnit_);
    if (it == units_.end()) {
        view->Present(false, false, {0, 0, 0, 1});
        return;
    }
    Unit& unit = it->second;
    const bool filled = unit.state == State::Ready;
    view->Present(unit.created && unit.visible, filled, unit.background);
    // Revenue is due when the banner is both loaded and visible, whichever comes last. Load, show,
    // hide and show again pays once; the next filled load clears the flag and allows another
    // payment.
    if (unit.created && unit.visible && filled && !unit.revenuePaid) {
        unit.revenuePaid = true;  // one impression per loaded banner
        const AdInfo info = InfoFor(unit);
        Later(0, [id = unit.id, info](AdSdk& sdk) { sdk.banner.onAdRevenuePaid.Invoke(id, info); });
    }
}

void AdSdk::OnBannerClicked() {
    auto it = units_.find(bannerUnit_);
    if (it == units_.end() || it->second.state != State::Ready) return;
    const AdInfo info = InfoFor(it->second);
    Later(0, [id = it->second.id, info](AdSdk& sdk) { sdk.banner.onAdClicked.Invoke(id, info); });
}

AdScreen* AdSdk::Screen() const {
    return screen_.Get();
}

bool AdSdk::BannerShown() const {
    const BannerView* view = bannerView_.Get();
    return view && view->Visible();
}

bool AdSdk::BannerFilled() const {
    const BannerView* view = bannerView_.Get();
    return view && view->Visible() && view->Filled();
}

// The screen and the strip sit on objects of their own, so they are destroyed explicitly before
// the base class finishes.
void AdSdk::OnDestroy() {
    if (AdScreen* s = screen_.Get()) s->Owner().GetScene().Destroy(&s->Owner());
    if (BannerView* b = bannerView_.Get()) b->Owner().GetScene().Destroy(&b->Owner());
    SdkComponent::OnDestroy();
}

}  // namespace sdk
