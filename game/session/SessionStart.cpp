// The session's start-up: the tasks under the loading screen, the app-open ad of a returning
// player, the start transition into the first screen; and the rewarded-video offer.
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "game/audio/AudioManager.h"
#include "game/device/Network.h"
#include "game/services/AdmobManager.h"
#include "game/services/Analytics.h"
#include "game/services/FirebaseSDK.h"
#include "game/services/MaxMediation.h"
#include "game/session/GameManager.h"
#include "game/ui/GameUI.h"
#include "game/ui/UITransition.h"

namespace fruitcup {

std::vector<engine::Routine> GameManager::StartUpTasks(bool withNetwork) {
    std::vector<engine::Routine> tasks;
    tasks.push_back(FirebaseSDK::Instance().Initialize());
    tasks.push_back(MaxMediation::Instance().Initialise());
    tasks.push_back(AdmobManager::Instance().Initialise());
    if (withNetwork) tasks.push_back(Network::Instance().Connection());
    return tasks;
}

void GameManager::StartUp() {
    engine::Ref<GameManager> self = this;
    MaxMediation::Instance().playerLevel = [self] {
        const GameManager* gm = self.Get();
        return gm ? gm->gameData_.level : 0;
    };
    auto loaded = [self] {
        if (GameManager* gm = self.Get()) gm->OnAllSdkInitialized();
    };
    withScreens_ = !bareStart && startUpScreens.runLoading;
    std::vector<engine::Routine> tasks = StartUpTasks(withScreens_);
    if (withScreens_ && gameStarted_) {
        // A level was started before the first frame (SkipStartScreens): the same tasks run, the
        // connectivity wait among them, with no bar over the level.
        StartRoutine(RunStartUpTasks(std::move(tasks)));
        return;
    }
    if (withScreens_) {
        if (startUpScreens.runLoading(tasks, loaded)) return;
        // The same tasks, with no bar to show them; the start transition still follows.
        engine::LogError("the loading screen cannot be shown; the start-up tasks run without it");
    }
    StartRoutine(RunStartUpTasks(std::move(tasks)));
}

engine::Routine GameManager::RunStartUpTasks(std::vector<engine::Routine> tasks) {
    for (engine::Routine& task : tasks) co_await std::move(task);
    OnAllSdkInitialized();
}

void GameManager::OnAllSdkInitialized() {
    if (gameStarted_) {
        // The start's screens were skipped: only the loading screen, out of sight, is left.
        if (startUpScreens.hideLoading) startUpScreens.hideLoading();
        return;
    }
    if (gameData_.statistics.userState != 0) {
        if (!FirebaseSDK::Instance().RemoteConfig().AOA_MAX_on_off) {
            // App-open ads of the ad network: the mediation's banner steps aside while one is up,
            // for the whole session. It comes back when the ad closes, and when the ad could not be
            // shown after all (no close notice follows then), as after the mediation's own.
            AdmobManager& admob = AdmobManager::Instance();
            const auto showBanner = [] {
                if (MaxMediation* ads = MaxMediation::TryInstance()) ads->ShowBanner();
            };
            bannerHide_ = admob.onAppOpenAdOpen.Subscribe([] {
                if (MaxMediation* ads = MaxMediation::TryInstance()) ads->HideBanner();
            });
            bannerShow_ = admob.onAppOpenAdClose.Subscribe(showBanner);
            bannerShowOnFailure_ = admob.onAppOpenAdShowFailed.Subscribe(showBanner);
            if (admob.CanShowAppOpenAd()) {
                appOpenClosed_ = admob.onAppOpenAdClose.Subscribe([this] { StartGameWhenAppOpenAdClosed(); });
                // An ad that cannot be shown sends no close notice; without this the game would
                // never start.
                appOpenFailed_ =
                    admob.onAppOpenAdShowFailed.Subscribe([this] { StartGameWhenAppOpenAdClosed(); });
                admob.ShowAppOpenAd();
                return;
            }
        } else {
            MaxMediation& ads = MaxMediation::Instance();
            if (ads.IsAppOpenAdReady()) {
                appOpenClosed_ = ads.onAppOpenAdClosed.Subscribe([this] { StartGameWhenAppOpenAdClosed(); });
                appOpenFailed_ =
                    ads.onAppOpenAdDisplayFailed.Subscribe([this] { StartGameWhenAppOpenAdClosed(); });
                ads.ShowAppOpenAd();
                return;
            }
        }
    }
    StartGame();
}

void GameManager::StartGameWhenAppOpenAdClosed() {
    appOpenClosed_.Unsubscribe();
    appOpenFailed_.Unsubscribe();
    StartGame();
}

void GameManager::SkipStartScreens() {
    if (startShown_) return;  // the first screen is there: nothing left to skip
    Replayable = true;
    if (gameStarted_) {
        // The start transition has begun (or an app-open ad is up): the transition goes without
        // its callback and its end, and the loading screen, its tasks over, goes with it.
        if (UITransition* transition = startTransition_.Get(); transition && transition->Running()) {
            transition->StopAllRoutines();
            transition->onHide = nullptr;
            transition->Hide();
        }
        startTransition_ = nullptr;
        if (startUpScreens.hideLoading) startUpScreens.hideLoading();
        return;
    }
    gameStarted_ = true;
    if (startUpScreens.concealLoading) startUpScreens.concealLoading();
}

void GameManager::StartGame() {
    if (gameStarted_) return;
    gameStarted_ = true;
    if (!withScreens_) {
        // A start without screens: the first level played still gets its free restart.
        Replayable = true;
        return;
    }
    const bool newUser = gameData_.statistics.userState == 0;
    engine::Ref<GameManager> self = this;
    auto callback = [self, newUser] {
        GameManager* gm = self.Get();
        if (!gm) return;
        gm->startShown_ = true;
        gm->startTransition_ = nullptr;
        gm->Replayable = true;
        if (gm->startUpScreens.hideLoading) gm->startUpScreens.hideLoading();
        AudioManager::Instance().PlayMusic("Music", true);
        if (newUser) {
            if (!gm->LoadLevel())
                engine::LogError("level " + std::to_string(gm->gameData_.level) + " could not be loaded");
        } else if (gm->levelSeams.showHome) {
            gm->levelSeams.showHome();
        }
    };
    auto end = [self, newUser] {
        GameManager* gm = self.Get();
        if (!gm) return;
        gm->startEnded_ = true;
        const std::function<void()>& next =
            newUser ? gm->levelSeams.checkHardAlertDisplay : gm->levelSeams.updateDailyFeatures;
        if (next) next();
    };
    UITransition* transition = GameUI::Get<UITransition>();
    if (!transition) {
        engine::LogError(
            "the start transition (UI/UITransition) cannot be shown; the game starts without it");
        callback();
        end();
        return;
    }
    startTransition_ = transition;
    transition->Run(callback, end);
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
