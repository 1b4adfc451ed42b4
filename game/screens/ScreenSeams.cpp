/*
 * Builds the shared set of links on first use, with each link empty.
 */
#include "game/screens/ScreenSeams.h"

namespace fruitcup {

ScreenSeams& ScreenSeams::Current() {
    static ScreenSeams seams;
    return seams;
}

}  // namespace fruitcup
