// The popups that follow a level's end: the win popup, the lose popup with its confirm popup, and
// the lives offer the confirm popup opens.
#pragma once

namespace fruitcup {

class GameManager;

/// Registers the screen types (RegisterScreenTypes) and fills the session's seams for them: showWin shows
/// UIPopupWin, showLose shows UIPopupLose. Seams filled already are replaced.
void InstallLevelEndPopups(GameManager& session);

}  // namespace fruitcup
