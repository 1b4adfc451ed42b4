// The daily features' screens: the quest popup, the completion notice, the gift calendar and the
// reward display, and what the session and the home screen call to show them.
#pragma once

#include <functional>

namespace fruitcup {

class GameManager;

/// Registers the screen types (RegisterScreenTypes) and fills the session's seams: the level flow's quest
/// reports and day check, and the daily features' notice and calendar.
void InstallDailyFeatures(GameManager& session);
/// Shows the daily quest popup; `onHide` (may be empty) runs when it hides (the home screen's
/// quest mark refresh).
void ShowDailyQuestPopup(std::function<void()> onHide);
/// Shows the gift calendar.
void ShowDailyRewards();

}  // namespace fruitcup
