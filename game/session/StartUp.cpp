// The session's start-up with the services, and its rewarded-video offer.
#include "engine/core/Log.h"
#include "game/services/Analytics.h"
#include "game/services/FirebaseSDK.h"
#include "game/services/MaxMediation.h"
#include "game/session/GameManager.h"

namespace fruitcup {

engine::Routine GameManager::StartUpServices() {
    engine::Ref<GameManager> self = this;
    MaxMediation::Instance().playerLevel = [self] {
        const GameManager* gm = self.Get();
        return gm ? gm->gameData_.level : 0;
    };
    co_await FirebaseSDK::Instance().Initialize();
    co_await MaxMediation::Instance().Initialise();
    if (GameManager* gm = self.Get()) gm->OnAllSdkInitialized();
}

void GameManager::OnAllSdkInitialized() {
    // A first session goes straight in; app-open ads of the other service (AOA_MAX_on_off false)
    // come with the consent part.
    if (gameData_.statistics.userState != 0 && FirebaseSDK::Instance().RemoteConfig().AOA_MAX_on_off) {
        MaxMediation& ads = MaxMediation::Instance();
        if (ads.IsAppOpenAdReady()) {
            appOpenClosed_ = ads.onAppOpenAdClosed.Subscribe([this] { StartGameWhenAppOpenAdClosed(); });
            // An ad that cannot be shown sends no close notice; without this the game would never start.
            appOpenFailed_ =
                ads.onAppOpenAdDisplayFailed.Subscribe([this] { StartGameWhenAppOpenAdClosed(); });
            ads.ShowAppOpenAd();
            return;
        }
    }
    StartGame();
}

void GameManager::StartGameWhenAppOpenAdClosed() {
    appOpenClosed_.Unsubscribe();
    appOpenFailed_.Unsubscribe();
    StartGame();
}

void GameManager::StartGame() {
    if (gameStarted_) return;
    gameStarted_ = true;
    // The first level played gets its free restart like every later one.
    Replayable = true;
    if (levelSeams.startGame) levelSeams.startGame();
}

bool GameManager::ShowRewardedVideo(std::string_view placement, std::function<void()> rewardedReceived) {
    MaxMediation& ads = MaxMediation::Instance();
    if (!ads.IsRewardedAdReady()) return false;
    Analytics::AppsFlyerRewardedCallShow();
    ads.ShowRewardedVideo(std::string(placement),
                          [rewardedReceived = std::move(rewardedReceived)](bool earned, const std::string&) {
                              if (!earned) return;
                              if (rewardedReceived) rewardedReceived();
                              Analytics::AppsFlyerRewardedRewarded();
                          });
    return true;
}

}  // namespace fruitcup
