// The top of the game may include every folder of the game, the sdk and the engine.
#include <vector>
#include "game/board/LevelManager.h"
#include "game/session/GameManager.h"
#include "sdk/ads/AdSdk.h"
