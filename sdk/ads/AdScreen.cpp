/*
 * Builds the full-screen ad and the banner strip out of plain UI objects under an overlay root.
 * Open lays out the ad and starts its countdown, Update runs that down in real time, and Close
 * reports back once. A screen answers either to a close handler or to an AdSdk, depending on which
 * Open made it. A banner is built hidden and appears only through Present. Click handlers hold
 * screen and service by reference handle, since either may be gone when a tap arrives.
 */
#include "sdk/ads/AdScreen.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Layers.h"
#include "engine/core/Object.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "sdk/ads/AdSdk.h"
#include "sdk/common/OverlayRoot.h"

namespace sdk {
namespace {

// The service's own pictures, by sprite name.
constexpr const char* kRewardedPicture = "HouseAd_Rewarded";
constexpr const char* kAppOpenPicture = "HouseAd_AppOpen";
constexpr const char* kBannerPicture = "HouseAd_Banner";
constexpr const char* kClosePicture = "HouseAd_Close";

engine::RectTransform* Place(engine::Object& o, engine::Vec2 anchorMin, engine::Vec2 anchorMax,
                             engine::Vec2 pivot, engine::Vec2 size, engine::Vec2 position) {
    // An object that already has a rectangle keeps it and is only laid out anew.
    auto* rect = o.GetComponent<engine::RectTransform>();
    if (!rect) rect = o.AddComponent<engine::RectTransform>();
    rect->SetAnchorMin(anchorMin);
    rect->SetAnchorMax(anchorMax);
    rect->SetPivot(pivot);
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(position);
    return rect;
}

engine::Object* Child(engine::Object& parent, const char* name) {
    engine::Object* o = parent.GetScene().CreateObject(name, &parent);
    o->SetLayer(engine::kUILayer);
    return o;
}

engine::Text* Label(engine::Object& o, const char* text, int size, engine::Color color,
                    engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter) {
    auto* t = o.AddComponent<engine::Text>();
    t->SetText(text);
    t->SetFontSize(size);
    t->SetColor(color);
    t->SetAlignment(alignment);
    // Labels let touches through, so a tap on the banner's tag still reaches the strip's button.
    t->raycastTarget = false;
    return t;
}

}  // namespace

AdScreen* AdScreen::Open(AdSdk& sdk, AdFormat format, double seconds) {
    // The empty handler makes Close report to the AdSdk set on the next line.
    AdScreen* screen = Open(std::function<void(AdScreen&)>(), format, seconds);
    screen->sdk_ = &sdk;
    return screen;
}

AdScreen* AdScreen::Shown() {
    // With no current engine there is no scene to search, so the answer is none.
    engine::Engine* engine = engine::Engine::TryCurrent();
    return engine ? engine->scene.FindComponent<AdScreen>() : nullptr;
}

AdScreen* AdScreen::Open(std::function<void(AdScreen&)> closed, AdFormat format, double seconds) {
    engine::Object* root = OverlayRoot("AdScreen", kSortingOrder);
    auto* screen = root->AddComponent<AdScreen>();
    screen->onClosed_ = std::move(closed);
    screen->format_ = format;
    // A negative or NaN length becomes 0; the countdown is then over on the first running Update.
    screen->remaining_ = seconds > 0 ? seconds : 0;
    const bool rewarded = format == AdFormat::Rewarded;

    // The backdrop takes every touch, so nothing under the ad can be pressed.
    engine::Object* back = Child(*root, "Backdrop");
    Place(*back, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto* backImage = back->AddComponent<engine::Image>();
    backImage->SetColor({0.11f, 0.09f, 0.16f, 1});

    engine::Object* picture = Child(*root, "Picture");
    Place(*picture, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {600, 900}, {0, -30});
    auto* image = picture->AddComponent<engine::Image>();
    image->SetSprite(rewarded ? kRewardedPicture : kAppOpenPicture);
    image->SetPreserveAspect(true);
    // The picture ignores taps by default; an owner that wants clicks finds it as "imageAd" and
    // switches this on.
    image->raycastTarget = false;

    engine::Object* notice = Child(*root, "Notice");
    // The anchors span the full width, so the size is an offset from it: on a 1080-wide root, -220
    // leaves 860.
    Place(*notice, {0, 1}, {1, 1}, {0.5f, 1}, {-220, 70}, {0, -40});
    Label(*notice, rewarded ? "TEST ADVERTISEMENT - rewarded video" : "TEST ADVERTISEMENT", 30,
          {1, 0.85f, 0.3f, 1});

    engine::Object* countdown = Child(*root, "Countdown");
    Place(*countdown, {0, 0}, {1, 0}, {0.5f, 0}, {-80, 80}, {0, 60});
    screen->countdown_ = Label(*countdown, "", 36, {1, 1, 1, 1});

    engine::Object* close = Child(*root, "ButtonClose");
    Place(*close, {1, 1}, {1, 1}, {1, 1}, {96, 96}, {-24, -24});
    auto* closeImage = close->AddComponent<engine::Image>();
    closeImage->SetSprite(kClosePicture);
    closeImage->SetColor({1, 1, 1, 1});
    auto* button = close->AddComponent<engine::Button>();
    engine::Ref<AdScreen> self = screen;
    button->onClick.Subscribe([self] {
        if (AdScreen* s = self.Get()) s->Close();
    });

    // These names are what FieldObject looks up, so renaming one breaks callers that ask for it by
    // string.
    screen->fields_ = {
        {"buttonClose", close}, {"textCountdown", countdown}, {"imageAd", picture}, {"textNotice", notice}};
    // Comes last because it reads the format, the remaining time and the label set above.
    screen->ShowCountdown();
    return screen;
}

// Gives null for an unknown name, and also when the named object has since gone.
engine::Object* AdScreen::FieldObject(std::string_view field) const {
    for (const auto& [name, ref] : fields_)
        if (name == field) return ref.Get();
    return nullptr;
}

void AdScreen::Close() {
    if (closed_) return;
    // Set before anyone is told, so a second tap or a Close from inside the handler does nothing.
    closed_ = true;
    if (onClosed_) {
        auto closed = onClosed_;  // the handler destroys this screen
        // Nothing of this screen may be touched after this call.
        closed(*this);
        return;
    }
    if (AdSdk* sdk = sdk_.Get()) sdk->OnScreenClosed(*this);
}

void AdScreen::ShowCountdown() {
    engine::Text* text = countdown_.Get();
    if (!text) return;
    // Rounds up, so 4.2 s left shows 5, and 0 appears only when no time is left.
    const int seconds = static_cast<int>(std::ceil(remaining_));
    // The text is rewritten only when the whole second changes. The exception serves an ad opened
    // with 0 s: its label already shows 0, yet must still switch to the closing text once the
    // countdown is over.
    if (seconds == shownSeconds_ && !(over_ && shownSeconds_ == 0)) return;
    shownSeconds_ = seconds;
    // Written into the label's own buffer: the countdown allocates nothing while the ad runs.
    char line[64];
    if (format_ == AdFormat::Rewarded) {
        if (over_) {
            std::snprintf(line, sizeof line, "Reward earned - close the ad");
        } else {
            std::snprintf(line, sizeof line, "Reward in %d s", seconds);
        }
    } else if (over_) {
        std::snprintf(line, sizeof line, "Close the ad to go on");
    } else {
        std::snprintf(line, sizeof line, "Ad - %d s (close at any time)", seconds);
    }
    // With a ten-digit number the longest line stays under 40 characters, so 64 bytes hold each of
    // them.
    text->ReserveText(sizeof line);
    text->SetText(line);
}

void AdScreen::Update() {
    // Once over_ is set the countdown never runs again, so the AdSdk hears its end at most once.
    if (closed_ || over_) return;
    engine::Engine& engine = engine::Engine::Current();
    if (engine.Paused()) return;  // a video does not play on while the app is away
    // Unscaled time keeps the ad counting down even when the game's time scale is 0.
    remaining_ -= engine.time.unscaledDeltaTime;
    if (remaining_ <= 0) {
        // Clamped before display: 0.01 s left and a 0.016 s frame would otherwise leave -0.006.
        remaining_ = 0;
        // Set before ShowCountdown, which chooses the closing text by it.
        over_ = true;
        ShowCountdown();
        // Called last, when the state and the label already show the end.
        if (AdSdk* sdk = sdk_.Get()) sdk->OnScreenCountdownOver(*this);
        return;
    }
    ShowCountdown();
}

BannerView* BannerView::Make(AdSdk& sdk, bool top) {
    engine::Object* root = OverlayRoot("Banner", kSortingOrder);
    auto* view = root->AddComponent<BannerView>();
    view->sdk_ = &sdk;
    engine::Object* strip = Child(*root, "Strip");
    // Anchors and pivot share the same y, 1 for top and 0 for bottom, so the strip lies against
    // that edge and grows inwards by kHeight.
    Place(*strip, {0, top ? 1.0f : 0.0f}, {1, top ? 1.0f : 0.0f}, {0.5f, top ? 1.0f : 0.0f}, {0, kHeight},
          {0, 0});
    auto* image = strip->AddComponent<engine::Image>();
    image->SetColor({0, 0, 0, 1});
    view->strip_ = image;
    auto* button = strip->AddComponent<engine::Button>();
    button->transition = engine::Transition::None;
    engine::Ref<AdSdk> owner = &sdk;
    button->onClick.Subscribe([owner] {
        if (AdSdk* s = owner.Get()) s->OnBannerClicked();
    });
    engine::Object* picture = Child(*strip, "Picture");
    // Centred and 8 units lower than the strip, which leaves a 4-unit margin above and below.
    Place(*picture, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {640, kHeight - 8}, {0, 0});
    auto* art = picture->AddComponent<engine::Image>();
    art->SetSprite(kBannerPicture);
    art->SetPreserveAspect(true);
    // Taps pass through to the strip, which carries the only button.
    art->raycastTarget = false;
    engine::Object* tag = Child(*picture, "Tag");
    Place(*tag, {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {86, 64}, {14, 0});  // the picture's plain patch
    Label(*tag, "Test ad", 18, {1, 0.85f, 0.3f, 1});
    view->picture_ = picture;
    picture->SetActive(false);
    // Hidden until Present, so making a banner early shows nothing.
    root->SetActive(false);
    return view;
}

// Visibility and fill are separate: visible without fill shows just the strip in the background
// colour.
void BannerView::Present(bool visible, bool filled, engine::Color background) {
    filled_ = filled;
    if (engine::Image* strip = strip_.Get()) strip->SetColor(background);
    if (engine::Object* picture = picture_.Get()) picture->SetActive(filled);
    Owner().SetActive(visible);
}

bool BannerView::Visible() const {
    // Reads the root's own active flag, so an empty strip on screen counts as visible too.
    return Owner().ActiveSelf();
}

}  // namespace sdk
