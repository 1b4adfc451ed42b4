#pragma once
// Beside and below the board: allowed.
#include "Beside.h"
#include "engine/core/Object.h"
#include "game/audio/AudioManager.h"
#include "game/foundation/GameHelper.h"
