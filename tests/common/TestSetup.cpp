// Linked into every test program: the program runs under the game's application name, as the
// apps do, so log lines, the per-user data folder and the environment variables the engine reads
// are the ones players get.
#include "engine/core/AppName.h"
#include "game/config/Constant.h"

namespace {

[[maybe_unused]] const bool kNamed = engine::SetAppName(fruitcup::Constant::APP_NAME);

}  // namespace
