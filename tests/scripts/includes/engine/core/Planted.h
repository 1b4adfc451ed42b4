#pragma once
// The core looking up at the UI toolkit; the time below it is fine.
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
