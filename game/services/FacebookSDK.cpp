/*
 * Reports the app's activation at once when the social service is initialised, otherwise from the
 * callback of its initialisation.
 */
#include "game/services/FacebookSDK.h"

#include "sdk/social/SocialSdk.h"

namespace fruitcup {

void FacebookSDK::Initialize() {
    sdk::SocialSdk& social = sdk::SocialSdk::Instance();
    if (social.IsInitialized()) {
        social.ActivateApp();
        return;
    }
    social.Init([] {
        if (sdk::SocialSdk* s = sdk::SocialSdk::TryInstance()) s->ActivateApp();
    });
}

}  // namespace fruitcup
