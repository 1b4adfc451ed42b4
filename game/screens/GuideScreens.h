// The tutorials and hints of a level, joined to the board and the session: registers the screen
// types (RegisterScreenTypes), fills the board's hints (the player's level and guide flags, the HUD's
// hard-level banner, the guides and the idle hint's hand) and the session's
// `checkHardAlertDisplay` seam, run at the end of every transition into a level. Call it once
// the main scene is built, after InstallScreens' own set-up (InstallScreens calls it).
#pragma once

namespace fruitcup {

class GameManager;

void InstallGuide(GameManager& session);

}  // namespace fruitcup
