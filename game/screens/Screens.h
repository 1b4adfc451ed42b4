// The screens, joined to the session: registers every screen type (RegisterScreenTypes), fills
// the links between screens (ScreenSeams) and the session's level seams for the HUD (shown at a
// level's start, hidden a second after its end, put back after a revive; the popup over the board
// closed at a level's end; UI input switched off meanwhile), and installs the level-end popups
// (showWin, showLose). The board's progress and its shuffle's gathering point go to the HUD. Call
// it once the main scene is built (BuildMainScene).
#pragma once

namespace fruitcup {

class GameManager;

void InstallScreens(GameManager& session);

}  // namespace fruitcup
