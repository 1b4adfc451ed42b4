#include "tests/common/TestWorld.h"

namespace fruitcup::test {

TestWorld::TestWorld() {
    engine.SetClock(&clock);
    engine.SetPrefs(&prefs);
    backend.AdvanceClockWithFrames(&clock);
    engine.platform.languages = {"en"};  // the tests speak English whatever the machine's locale
}

}  // namespace fruitcup::test
