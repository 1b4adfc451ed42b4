/*
 * Loads one native ad at a time and switches the view between the ad and the logo. Activation and
 * a newly given consent both lead to TryRequestAd, which makes a loader for the current id and
 * hands its answer to one of the two Handle methods. Success fills the view; failure moves
 * indexAdID on and calls TryRequestAd again until the ids run out.
 */
#include "game/services/NativeBanner.h"

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/data/Template.h"
#include "game/services/AdmobManager.h"
#include "sdk/adnetwork/AdNetworkSdk.h"

namespace fruitcup {

void NativeBanner::OnEnable() {
    if (AdmobManager* ads = AdmobManager::TryInstance()) {
        engine::Ref<NativeBanner> self = this;
        allowed_ = ads->onAdsAllowedChanged.Subscribe([self] {
            if (NativeBanner* b = self.Get()) b->OnAdsAllowedChanged();
        });
    }
    // Called even when there is no AdmobManager; TryRequestAd then shows the logo.
    TryRequestAd();
}

void NativeBanner::OnDisable() {
    // Only the consent subscription ends here. The loader and its handlers stay, so a load under
    // way can still finish while the view is inactive.
    allowed_.Unsubscribe();
}

void NativeBanner::OnAdsAllowedChanged() {
    const AdmobManager* ads = AdmobManager::TryInstance();
    if (ads && ads->AdsAllowed()) {
        indexAdID = 0;
        TryRequestAd();
        return;
    }
    // The loader and its subscriptions go before the ad does, so a late answer cannot put an ad
    // back after consent was withdrawn.
    loader_.reset();
    loaded_.Unsubscribe();
    failed_.Unsubscribe();
    if (nativeAd) {
        nativeAd->Destroy();
        nativeAd.reset();
    }
    ActiveNativeAdContent(false);
}

void NativeBanner::ActiveNativeAdContent(bool show) {
    if (engine::Object* c = content.Get()) c->SetActive(show);
    if (engine::Object* l = logo.Get()) l->SetActive(!show);
}

void NativeBanner::TryRequestAd() {
    const AdmobManager* ads = AdmobManager::TryInstance();
    if (!ads || !ads->IsInitialized() || !ads->AdsAllowed() || adIds.empty()) {
        ActiveNativeAdContent(false);
        return;
    }
    // indexAdID and adIds are public and can be changed from outside, so an index past the end
    // starts again at the first id.
    if (indexAdID >= adIds.size()) indexAdID = 0;
    loader_ = std::make_shared<sdk::NativeAdLoader>(adIds[indexAdID]);
    engine::Ref<NativeBanner> self = this;
    loaded_ = loader_->OnNativeAdLoaded.Subscribe([self](const std::shared_ptr<sdk::NativeAd>& ad) {
        if (NativeBanner* b = self.Get()) b->HandleNativeAdLoaded(ad);
    });
    failed_ = loader_->OnAdFailedToLoad.Subscribe([self](const sdk::NetworkAdError& error) {
        if (NativeBanner* b = self.Get()) b->HandleAdFailedToLoad(error);
    });
    // Comes after both subscriptions, so an answer given during the call is not lost.
    loader_->LoadAd();
}

void NativeBanner::HandleNativeAdLoaded(const std::shared_ptr<sdk::NativeAd>& ad) {
    if (!ad) return;
    // The previous ad is released only once its replacement has arrived, so the view is not empty
    // in between.
    if (nativeAd) nativeAd->Destroy();
    nativeAd = ad;
    if (engine::RawImage* i = icon.Get()) {
        i->SetTexture(ad->GetIconTexture());
        nativeAd->RegisterIconImageGameObject(&i->Owner());
    }
    if (engine::Text* t = textTitle.Get()) {
        t->SetText(ad->GetHeadlineText());
        nativeAd->RegisterHeadlineTextGameObject(&t->Owner());
    }
    if (engine::Text* t = textDescription.Get()) {
        t->SetText(ad->GetBodyText());
        nativeAd->RegisterBodyTextGameObject(&t->Owner());
    }
    ActiveNativeAdContent(true);
}

void NativeBanner::HandleAdFailedToLoad(const sdk::NetworkAdError& error) {
    engine::LogInfo("native ad " + (indexAdID < adIds.size() ? adIds[indexAdID] : std::string()) +
                    " not loaded: " + error.message);
    // An ad loaded earlier stays on screen when a newer request fails.
    if (!nativeAd) ActiveNativeAdContent(false);
    // With two ids, a failure at 0 tries 1; a failure at 1 makes the index 2, which is reset to 0
    // and ends the round. A success leaves the index alone, so the next activation asks for the id
    // that worked.
    indexAdID += 1;
    if (indexAdID < adIds.size()) {
        TryRequestAd();
    } else {
        indexAdID = 0;
    }
}

}  // namespace fruitcup
