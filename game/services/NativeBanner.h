// A view that fills itself with a native ad of the ad network each time it becomes active: the
// ad's icon, headline and body in `content`, or `logo` in its place while there is no ad.
//
// The unit ids in `adIds` are tried in order: a failed load tries the next one; after the last
// one fails the logo stays (when no ad was loaded before) and the next activation starts again
// with the first. Before AdmobManager's start-up is over, and while the player's consent answer
// does not allow ads of the ad network, the logo shows and nothing is asked; while it is active it
// follows a changed answer at once (AdmobManager::onAdsAllowedChanged).
//
// Template data/Objects/NativeBanner.json (see docs/services.md for the object tree); designer
// fields "adIds" (texts), "icon" (a RawImage), "textTitle", "textDescription" (Texts), "content"
// and "logo" (objects).
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/Handle.h"
#include "engine/events/Event.h"
#include "engine/ui/Graphic.h"

namespace sdk {
class NativeAd;
class NativeAdLoader;
struct NetworkAdError;
}  // namespace sdk

namespace fruitcup {

class NativeBanner final : public engine::CloneableComponent<NativeBanner> {
    ENGINE_COMPONENT(NativeBanner)

  public:
    /// The native ad unit ids, tried in order.
    std::vector<std::string> adIds;
    engine::Ref<engine::RawImage> icon;
    engine::Ref<engine::Text> textTitle;
    engine::Ref<engine::Text> textDescription;
    /// Holds the ad; shown once one has loaded.
    engine::Ref<engine::Object> content;
    /// Shown instead of the ad.
    engine::Ref<engine::Object> logo;

    /// The id being tried (runtime).
    std::size_t indexAdID = 0;
    /// The loaded native ad, or none (runtime).
    std::shared_ptr<sdk::NativeAd> nativeAd;

    template <class V>
    void Fields(V& v) {
        v("adIds", adIds);
        v("icon", icon);
        v("textTitle", textTitle);
        v("textDescription", textDescription);
        v("content", content);
        v("logo", logo);
    }

    /// Asks for a native ad of adIds[indexAdID] (the logo instead while AdmobManager is not
    /// initialised or ads are not allowed, or when there is no id).
    void TryRequestAd();
    /// Shows `content` (true) or `logo` (false).
    void ActiveNativeAdContent(bool show);

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    /// A changed consent answer: an ad no longer allowed goes (the logo in its place), a newly
    /// allowed one is asked for.
    void OnAdsAllowedChanged();
    void HandleNativeAdLoaded(const std::shared_ptr<sdk::NativeAd>& ad);
    void HandleAdFailedToLoad(const sdk::NetworkAdError& error);

    std::shared_ptr<sdk::NativeAdLoader> loader_;
    engine::ScopedSubscription loaded_, failed_, allowed_;
};

}  // namespace fruitcup
