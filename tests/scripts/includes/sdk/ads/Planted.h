#pragma once
// A service reaching up into the game.
#include "engine/ui/Canvas.h"
#include "game/session/GameManager.h"
#include "sdk/common/OverlayRoot.h"
