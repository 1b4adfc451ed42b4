/*
 * Simulates an ad service: loads answer by each unit's script, and app-open ads go up on an
 * AdScreen. Answers travel through Later, which queues a task on the engine's main thread and
 * drops it if the service has gone by then. Loads fail until Initialize has finished; after that
 * LoadAppOpenAd hands out an ad whose Show comes back to ShowAppOpen, while a NativeAdLoader goes
 * through LoadNative. Queued events hold ads and loaders weakly, so a caller must keep its shared
 * pointer to go on hearing them.
 */
#include "sdk/adnetwork/AdNetworkSdk.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "sdk/ads/AdScreen.h"

namespace sdk {
namespace {

// Error codes as the ad network numbers them.
constexpr int kInternal = 0;
constexpr int kNoFill = 3;
constexpr int kNotReady = 1;
constexpr int kShowFailed = 2;

}  // namespace

// ---- the ads ----

void AppOpenAd::Show() {
    // An ad can outlive the service that loaded it; the reference then yields nothing.
    if (AdNetworkSdk* sdk = sdk_.Get()) {
        sdk->ShowAppOpen(*this);
        return;
    }
    engine::LogWarning("ad network: an app-open ad shown after its service has gone");
}

void AppOpenAd::Destroy() {
    destroyed_ = true;
}

bool NativeAd::Register(engine::Object* view) {
    if (!view) return false;
    ++views_;
    if (auto* graphic = view->GetComponent<engine::Graphic>()) graphic->raycastTarget = true;
    auto* button = view->GetComponent<engine::Button>();
    if (!button) {
        button = view->AddComponent<engine::Button>();
        // A button added here has no transition, so the view keeps its look when pressed; a button
        // already there keeps its own settings.
        button->transition = engine::Transition::None;
    }
    // The ad is held by its owner; the click handler must not keep it alive.
    std::weak_ptr<bool> alive = alive_;
    // The raw pointer may be used only after the check of alive: the flag dies with the ad, so an
    // expired one means self is gone.
    NativeAd* self = this;
    button->onClick.Subscribe([alive, self] {
        if (alive.expired() || self->destroyed_) return;
        ++self->clicks_;
        self->OnAdClicked.Invoke();
    });
    return true;
}

void NativeAdLoader::LoadAd() {
    // The loader must already be owned by a shared_ptr, or shared_from_this throws.
    AdNetworkSdk::Instance().LoadNative(shared_from_this());
}

// ---- the service ----

AdNetworkSdk::AdNetworkSdk() = default;
AdNetworkSdk::~AdNetworkSdk() = default;

// Runs the task on a later drain of the main-thread queue, after `delay` real seconds; a negative
// delay counts as 0. The service is held by reference handle, so a task due after its end is
// skipped.
void AdNetworkSdk::Later(double delay, std::function<void(AdNetworkSdk&)> task) {
    engine::Engine& engine = engine::Engine::Current();
    engine.mainThread.PostAt(engine.time.realtimeSinceStartup + (delay > 0 ? delay : 0),
                             [self = engine::Ref<AdNetworkSdk>(this), task = std::move(task)] {
                                 if (AdNetworkSdk* sdk = self.Get()) task(*sdk);
                             });
}

void AdNetworkSdk::Initialize(std::function<void()> completed) {
    if (initialized_) {
        Later(0, [completed = std::move(completed)](AdNetworkSdk&) {
            if (completed) completed();
        });
        return;
    }
    // Callers that arrive while initialisation runs only join the list: two early calls start one
    // timer, and both are told when it ends.
    waiting_.push_back(std::move(completed));
    if (initializing_) return;
    initializing_ = true;
    Later(settings.initDelay, [](AdNetworkSdk& sdk) {
        sdk.initialized_ = true;
        sdk.initializing_ = false;
        // The list is moved out before the callbacks run, so one that calls Initialize again
        // cannot disturb the loop; it finds initialized_ set and is answered through the queue.
        auto waiting = std::move(sdk.waiting_);
        sdk.waiting_.clear();
        for (auto& done : waiting)
            if (done) done();
    });
}

// A new entry is a copy of the defaults at this moment, so later changes to them no longer reach
// the unit. The reference stays valid as other units are added, since map nodes do not move.
NetworkUnitScript& AdNetworkSdk::Script(std::string_view unitId) {
    auto it = settings.units.find(unitId);
    if (it == settings.units.end()) it = settings.units.emplace(std::string(unitId), settings.defaults).first;
    return it->second;
}

// Returns a copy and adds no entry, so an unnamed unit goes on following the defaults.
NetworkUnitScript AdNetworkSdk::ScriptOf(std::string_view unitId) const {
    auto it = settings.units.find(unitId);
    return it == settings.units.end() ? settings.defaults : it->second;
}

void AdNetworkSdk::Count(std::string_view unitId) {
    auto it = loads_.find(unitId);
    if (it == loads_.end()) it = loads_.emplace(std::string(unitId), 0).first;
    ++it->second;
}

int AdNetworkSdk::Loads(std::string_view unitId) const {
    auto it = loads_.find(unitId);
    return it == loads_.end() ? 0 : it->second;
}

void AdNetworkSdk::LoadAppOpenAd(std::string_view unitId, AppOpenLoaded done) {
    // Counted before any check, so loads that fail or are never answered are included.
    Count(unitId);
    if (!initialized_) {
        Later(0, [done = std::move(done)](AdNetworkSdk&) {
            // The error lives only for the duration of the call; a receiver that needs it later
            // must copy it.
            const NetworkAdError error{kInternal, "the ad network is not initialised"};
            if (done) done(nullptr, &error);
        });
        return;
    }
    // The script is read when the load is asked for; changing it during the latency does not alter
    // this answer.
    const NetworkUnitScript script = ScriptOf(unitId);
    if (script.load == LoadScript::Hold) return;  // never answers
    // The id is copied because the caller's string_view may be gone when the task runs.
    Later(script.latency, [id = std::string(unitId), fill = script.load == LoadScript::Fill,
                           done = std::move(done)](AdNetworkSdk& sdk) {
        if (!fill) {
            const NetworkAdError error{kNoFill, "No fill"};
            if (done) done(nullptr, &error);
            return;
        }
        auto ad = std::make_shared<AppOpenAd>();
        ad->sdk_ = &sdk;
        ad->unitId_ = id;
        if (done) done(std::move(ad), nullptr);
    });
}

void AdNetworkSdk::ShowAppOpen(AppOpenAd& ad) {
    // Needs an ad owned by a shared_ptr; holding it here keeps it alive to the end of the call.
    std::shared_ptr<AppOpenAd> held = ad.shared_from_this();
    // Points only at string literals, so the queued task can carry the bare pointer.
    const char* why = nullptr;
    if (!ad.CanShowAd()) {
        why = ad.destroyed_ ? "the ad was destroyed" : "the ad was shown already";
    } else if (AdScreen::Shown()) {
        why = "another ad is on screen";
    } else if (ScriptOf(ad.unitId_).showFails) {
        why = "the ad could not be shown";
    }
    if (why) {
        ad.shown_ = true;  // used up either way
        const int code = AdScreen::Shown() ? kNotReady : kShowFailed;
        Later(0, [weak = std::weak_ptr<AppOpenAd>(held), code, why](AdNetworkSdk&) {
            std::shared_ptr<AppOpenAd> a = weak.lock();
            if (a && !a->destroyed_) a->OnAdFullScreenContentFailed.Invoke(NetworkAdError{code, why});
        });
        return;
    }
    ad.shown_ = true;
    screenAd_ = held;
    engine::Ref<AdNetworkSdk> self = this;
    screen_ = AdScreen::Open(
        [self](AdScreen& screen) {
            // The screen is removed first, even if the service has gone and nobody is left to
            // tell.
            screen.Owner().GetScene().Destroy(&screen.Owner());
            AdNetworkSdk* sdk = self.Get();
            if (!sdk) return;
            // Copied before screenAd_ is reset below; the queued task needs its own link to the
            // ad.
            std::weak_ptr<AppOpenAd> weak = sdk->screenAd_;
            sdk->screen_.Reset();
            sdk->screenAd_.reset();
            sdk->Later(0, [weak](AdNetworkSdk&) {
                if (std::shared_ptr<AppOpenAd> a = weak.lock()) a->OnAdFullScreenContentClosed.Invoke();
            });
        },
        AdFormat::AppOpen, settings.appOpenSeconds);
    // A tap on the ad's picture is a click on the ad.
    if (engine::Object* picture = screen_.Get()->FieldObject("imageAd")) {
        // AdScreen makes its picture ignore touches, so they are switched on again here.
        if (auto* image = picture->GetComponent<engine::Graphic>()) image->raycastTarget = true;
        auto* button = picture->AddComponent<engine::Button>();
        button->transition = engine::Transition::None;
        button->onClick.Subscribe([self, weak = std::weak_ptr<AppOpenAd>(held)] {
            AdNetworkSdk* sdk = self.Get();
            if (!sdk) return;
            sdk->Later(0, [weak](AdNetworkSdk&) {
                std::shared_ptr<AppOpenAd> a = weak.lock();
                if (a && !a->destroyed_) a->OnAdClicked.Invoke();
            });
        });
    }
    // Dollars become millionths, rounded to the nearest: 0.0125 gives 12500. Plain truncation
    // could lose a unit to floating-point error.
    const AdValue value{static_cast<std::int64_t>(std::llround(settings.appOpenRevenue * 1e6)), "USD"};
    Later(0, [weak = std::weak_ptr<AppOpenAd>(held), value](AdNetworkSdk&) {
        std::shared_ptr<AppOpenAd> a = weak.lock();
        if (!a || a->destroyed_) return;
        // The order is opened, impression, paid. A handler may destroy the ad, so the flag is
        // checked again before each further event.
        a->OnAdFullScreenContentOpened.Invoke();
        if (a->destroyed_) return;
        a->OnAdImpressionRecorded.Invoke();
        if (a->destroyed_) return;
        a->OnAdPaid.Invoke(value);
    });
}

void AdNetworkSdk::LoadNative(const std::shared_ptr<NativeAdLoader>& loader) {
    const std::string& id = loader->UnitId();
    Count(id);
    // A loader dropped before the answer hears nothing, and no ad is made for it.
    std::weak_ptr<NativeAdLoader> weak = loader;
    if (!initialized_) {
        Later(0, [weak](AdNetworkSdk&) {
            if (auto l = weak.lock())
                l->OnAdFailedToLoad.Invoke(NetworkAdError{kInternal, "the ad network is not initialised"});
        });
        return;
    }
    const NetworkUnitScript script = ScriptOf(id);
    if (script.load == LoadScript::Hold) return;
    Later(script.latency, [weak, fill = script.load == LoadScript::Fill](AdNetworkSdk& sdk) {
        std::shared_ptr<NativeAdLoader> l = weak.lock();
        if (!l) return;
        if (!fill) {
            l->OnAdFailedToLoad.Invoke(NetworkAdError{kNoFill, "No fill"});
            return;
        }
        auto ad = std::make_shared<NativeAd>();
        ad->unitId_ = l->UnitId();
        // The assets are copied when the answer arrives, unlike the script, so edits made during
        // the latency show up in this ad but later ones do not.
        ad->assets_ = sdk.settings.native;
        l->OnNativeAdLoaded.Invoke(ad);
    });
}

AdScreen* AdNetworkSdk::Screen() const {
    return screen_.Get();
}

void AdNetworkSdk::OnApplicationPause(bool paused) {
    // Only the registered instance reports, so a spare one in the scene does not raise the change
    // too.
    if (TryInstance() != this) return;
    Later(0, [state = paused ? AppState::Background : AppState::Foreground](AdNetworkSdk& sdk) {
        sdk.appStateChanged.Invoke(state);
    });
}

void AdNetworkSdk::OnDestroy() {
    // Destroys the screen's object directly instead of going through Close, so the service's close
    // handler is not called from here.
    if (AdScreen* s = screen_.Get()) s->Owner().GetScene().Destroy(&s->Owner());
    SdkComponent::OnDestroy();
}

}  // namespace sdk
