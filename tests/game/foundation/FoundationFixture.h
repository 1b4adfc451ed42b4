// What the foundation tests share: a component with no behaviour of its own, to host routines and
// scheduled tasks (and to stand beside the component under test), and the length of one frame of
// the test world.
#pragma once

#include "engine/core/Component.h"

namespace fruitcup::test {

struct Host : engine::Component {};

/// One frame of the test world (the headless backend's step), in seconds.
inline constexpr float kStep = 1.0f / 60.0f;

}  // namespace fruitcup::test
