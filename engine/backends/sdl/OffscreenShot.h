// Pictures of a running engine that has no window of its own (the headless driver): the scene
// drawn as SdlBackend draws it, with SDL's offscreen video driver and the software renderer, so
// no display is needed.
#pragma once

#include <string>

#include "engine/runtime/Engine.h"

namespace engine {

/// Draws `engine`'s current scene, as it stands (no frame is run), at the engine's screen size
/// and writes it to the PNG file `file`, exactly that path. The renderer, textures and fonts are
/// made on the first call and kept for later ones; SDL_VIDEODRIVER is set to "offscreen" first
/// unless the environment names a driver already. False with the reason in `error` when the
/// path is empty, SDL or the fonts cannot start, or the file cannot be written (a failed write
/// leaves nothing under `file`). The picture's size is `width` × `height` on success.
bool RenderSceneToPng(Engine& engine, const std::string& file, std::string& error, int& width, int& height);

}  // namespace engine
