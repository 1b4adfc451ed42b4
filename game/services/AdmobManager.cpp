#include "game/services/AdmobManager.h"

namespace fruitcup {

// The consent and ad network start-up comes with the consent service; until then this launch
// has no app-open ads of the ad network.
engine::Routine AdmobManager::Initialise() {
    isInitialized_ = true;
    co_return;
}

bool AdmobManager::CanShowAppOpenAd() const {
    return false;
}

void AdmobManager::ShowAppOpenAd() {}

}  // namespace fruitcup
