// Builds the main scene of the game on an engine: the controllers that live for the whole run.
#pragma once

#include "engine/core/Engine.h"

namespace fruitcup {

/// Makes the scene's controllers on `engine` (which must be current, with its clock and
/// preference store set). Returns the session controller's object.
engine::Object* BuildMainScene(engine::Engine& engine);

}  // namespace fruitcup
