/*
 * Hands the component types that templates may name to the engine's registry: the UI toolkit's
 * through RegisterUiTypes, then the list of screens and widgets below. The list is a template
 * argument pack, so it is fixed at compile time and a type takes part only by being written there,
 * with its header included above.
 */
#include "game/screens/ScreenTypes.h"

#include "engine/data/Template.h"
#include "game/device/ToastBehaviour.h"
#include "game/screens/UICardItem.h"
#include "game/screens/UIDailyRewards.h"
#include "game/screens/UIGamePlay.h"
#include "game/screens/UIGuide.h"
#include "game/screens/UIHome.h"
#include "game/screens/UILevelNode.h"
#include "game/screens/UILoading.h"
#include "game/screens/UINoInternet.h"
#include "game/screens/UIPopupCollection.h"
#include "game/screens/UIPopupConfirm.h"
#include "game/screens/UIPopupDailyQuest.h"
#include "game/screens/UIPopupExtra.h"
#include "game/screens/UIPopupGetLives.h"
#include "game/screens/UIPopupLose.h"
#include "game/screens/UIPopupSettings.h"
#include "game/screens/UIPopupWarning.h"
#include "game/screens/UIPopupWin.h"
#include "game/screens/UIQuestNotice.h"
#include "game/screens/UIRevealEffects.h"
#include "game/screens/UIRewardReceived.h"
#include "game/screens/UISkinClaimed.h"
#include "game/screens/UISpinner.h"
#include "game/services/NativeBanner.h"
#include "game/ui/GameUI.h"

namespace fruitcup {

// The fold over the comma operator makes one registry call per type, left to right, so the order
// of the list is the order of registration.
template <class... Types>
static void Register() {
    (engine::ComponentRegistry::Register<Types>(), ...);
}

// Widgets that live inside a screen, such as UICardItem or UIDailyGiftBox, stand in the list
// beside the screens, because a template names them as components too.
void RegisterScreenTypes() {
    RegisterUiTypes();
    Register<
        // the level
        UIGamePlay, UIPopupExtra, UIPopupWarning, UIGuide,
        // its end
        UIPopupWin, UIPopupLose, UIPopupConfirm, UIPopupGetLives,
        // between levels
        UIHome, UILevelNode, UIPopupSettings,
        // the cup collection
        UIPopupCollection, UICardItem, UISkinClaimed, UISpinGlow, UIBurst,
        // the daily features
        UIPopupDailyQuest, UICardQuest, UIQuestNotice, UIDailyRewards, UIDailyGiftBox, UIRewardReceived,
        UIRewardItem,
        // the start-up
        UILoading, UINoInternet, UISpinner,
        // drawn over or inside the screens
        ToastBehaviour, NativeBanner>();
}

}  // namespace fruitcup
