// The board reaching up to a screen.
#include "game/board/Planted.h"
#include "game/config/GameConfig.h"
#include "game/screens/UIHome.h"
