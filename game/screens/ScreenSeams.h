// The links from one screen to another: a screen that leads to another asks here instead of
// naming it, and InstallScreens (with the installers it calls) fills each link with the screen it
// leads to. An empty link does what its line says. Links that belong to the session (a level's
// end, the way home from the session) are in LevelFlowSeams (game/session/LevelFlow.h).
//
// One set for the program, like the screens' registration: every install fills it anew. A test
// replaces a link to watch it, or empties them all with `ScreenSeams::Current() = {}`.
#pragma once

#include <functional>

namespace engine {
class Object;
}

namespace fruitcup {

struct ScreenSeams {
    /// The home screen's buttons. Empty: the button does nothing.
    std::function<void()> openCollection;
    std::function<void()> openDailyRewards;
    /// The daily quest popup; `onHide` runs when it closes (the quest mark is refreshed then).
    std::function<void(std::function<void()> onHide)> openDailyQuest;

    /// Where a win that completes a cup leads: the new-cup screen, shown from `rewardPoint` with
    /// the cup `cupId` (the last one unlocked); true when it is shown. False (no new cup was won,
    /// or no such screen) and while this is empty the win popup's Continue goes on to the next
    /// level as after any other win.
    std::function<bool(engine::Object* rewardPoint, int cupId)> showNewCup;
    /// The same cup's reveal over the home screen, for a player who left the win popup by Home:
    /// asked at the end of the transition home; true when it is shown (then the reveal closing,
    /// not the arrival, runs the daily features' check).
    std::function<bool(int cupId)> showNewCupAtHome;

    /// What the daily quest popup's go button leads to after the popup hides: the home screen's
    /// play button. Empty: the current level starts behind the scene transition.
    std::function<void()> playLevel;

    /// The cup tutorial's collection step (the guide's ShowCollectionGuide), asked for by the
    /// new-cup screen at the end of the transition home while the cup tutorial is not done.
    /// Empty: no guide.
    std::function<void()> showCollectionGuide;
    /// The cup tutorial's select-cup step (the guide's ShowSelectCupGuide), asked for by the
    /// collection popup. Empty: no guide shows and the player chooses freely.
    std::function<void()> showSelectCupGuide;

    /// Where the gameplay screen's home button leads: the home screen. Run while the transition
    /// covers the screen, after the board is cleared.
    std::function<void()> showHome;

    /// The program's one set of links.
    static ScreenSeams& Current();
};

}  // namespace fruitcup
