#pragma once
// An exception holds for its one file and header only: this other UI header is reported.
#include "engine/ui/Canvas.h"
#include "engine/ui/UiDrawList.h"
