// Builds the main scene of the game on an engine: the controllers that live for the whole run.
#pragma once

#include <string>

#include "engine/runtime/Engine.h"
#include "game/config/DataValidation.h"

namespace fruitcup {

/// Makes every component type and engine layer that the game's templates name known to the
/// engine. LoadDesignerData calls it first; calling it again changes nothing.
void RegisterGameTypes();

/// Reads and checks the designer data in `dataDir` (configuration, asset registry, settings, the
/// main scene and the templates the game copies, the sound table),
/// loading templates into the current engine's scene when there is one, and makes it the data in
/// use (GameConfig::Current, GameAssets::Current, the sprite library, Constant::PRIVACY_POLICY_URL).
/// Call it before BuildMainScene. On any problem nothing is installed, the data in use and the
/// resource folder stay as they were, and the report lists every problem found.
[[nodiscard]] DataReport LoadDesignerData(const std::string& dataDir);

/// How the scene's services start.
struct SceneOptions {
    /// The event file (empty: events stay in memory only).
    std::string eventsFile;
    /// The services answer at once (no delays, no load latencies): a bare start for tools and
    /// tests that need only the session and the services.
    bool bare = false;
    /// What the consent service's information update answers ("required", "not-required" or
    /// "error") in place of the services settings' answer; empty keeps the settings'.
    std::string consentAnswer;
};

/// Makes the scene's controllers on `engine` (which must be current, with its clock and
/// preference store set), the services' stand-ins set up from the services settings in use.
/// Returns the session controller's object.
engine::Object* BuildMainScene(engine::Engine& engine, const SceneOptions& options = {});

/// Checks, once BuildMainScene has made the board, that every level of the configuration's table
/// can be built on it; each reason a level cannot is reported once, naming the first level it
/// stops. The programs refuse to start on any problem, as for LoadDesignerData's.
[[nodiscard]] DataReport CheckLevelsFit();

}  // namespace fruitcup
