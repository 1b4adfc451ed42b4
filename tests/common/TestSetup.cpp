// Linked into every test program: the program runs under the game's application name, as the
// apps do, so log lines, the per-user data folder and the environment variables the engine reads
// are the ones players get. With FRUITCUP_FRAME_CHECK built in, the frame list's safety net is
// on for the program and for the programs it starts (engine/render/FrameList.h).
#include <cstdlib>

#include "engine/core/AppName.h"
#include "game/config/Constant.h"

namespace {

bool Start() {
    const bool named = engine::SetAppName(fruitcup::Constant::APP_NAME);
#ifdef FRUITCUP_FRAME_CHECK
    setenv(engine::AppEnvironmentVariable("FRAME_CHECK").c_str(), "1", 0);
#endif
    return named;
}

[[maybe_unused]] const bool kNamed = Start();

}  // namespace
