/*
 * Ties the world's clock, preferences and backend together before any frame.
 */
#include "tests/common/TestWorld.h"

namespace fruitcup::test {

TestWorld::TestWorld() {
    engine.SetClock(&clock);
    engine.SetPrefs(&prefs);
    backend.AdvanceClockWithFrames(&clock);
}

}  // namespace fruitcup::test
