// The SDL2 desktop backend: one window with the game's fixed-aspect picture letterboxed in it,
// the frame loop, input and the app's life cycle.
//
// Implements:
// - a resizable window (450 × 800 unless set) showing the logical screen (720 × 1280 unless
//   set) at the largest size that fits, centred, with black bars; the engine's screen is the
//   logical one, whatever the window's size;
// - the frame loop: events, one engine frame (Engine::RunFrame) standing for the real time
//   since the last (at most kMaxFrameStep), drawing in the engine's draw step, presenting with
//   vsync, and waiting for Platform::targetFrameRate when vsync does not hold it; the frame's
//   list (engine/render/FrameList.h) says whether anything drawn moved, and when nothing did,
//   no drawing call is made and nothing is presented: the picture on screen is already right;
// - drawing (SceneDrawer.h): the main camera's background colour, then every camera's sprites
//   and particles and the UI canvases it renders, then the overlay UI (UiDrawer.h), from
//   textures loaded once per file and size (TextureCache.h) and texts made once (TextCache.h);
// - input: the left mouse button and the first finger as the pointer, Escape (and a device's
//   back key) as the back key;
// - life cycle: minimised or unfocused → Engine::SetPaused(true) and no frames run;
//   restored and focused → SetPaused(false); window close, SIGINT and SIGTERM → Engine::Quit
//   and the loop ends;
// - Platform::sleepTimeout == kSleepNever keeps the screen saver off; other values let it run;
// - offscreen mode (screenshots, tests): SDL's offscreen video driver and software renderer,
//   a fixed frame step, no waiting.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/backends/sdl/Letterbox.h"
#include "engine/runtime/Engine.h"

struct SDL_Window;
struct SDL_Renderer;

namespace engine {

class Fonts;
class FrameList;
class SceneDrawer;
class TextureCache;

struct SdlOptions {
    std::string title = "Game";
    int windowWidth = 450, windowHeight = 800;     ///< window pixels
    int logicalWidth = 720, logicalHeight = 1280;  ///< the engine's screen
    /// SDL's offscreen video driver and the software renderer: no display needed.
    bool offscreen = false;
    /// Above 0: every frame stands for this many seconds and the loop never waits (screenshots,
    /// tests); 0: frames stand for the measured time.
    float fixedStep = 0;
    /// Turn SIGINT and SIGTERM into a quit request while the backend lives.
    bool handleSignals = true;
};

class SdlBackend {
  public:
    /// The longest time one frame stands for; a longer stall (a drag of the window, a debugger)
    /// is not played out as one big step.
    static constexpr float kMaxFrameStep = 0.1f;

    /// Opens the window and renderer and takes over the engine's screen and draw step; check
    /// Ok() afterwards.
    SdlBackend(Engine& engine, SdlOptions options = {});
    ~SdlBackend();
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    [[nodiscard]] bool Ok() const;
    /// Why the backend could not start.
    [[nodiscard]] const std::string& Error() const;

    /// Handles every pending event: input goes to Engine::input, focus and minimising to
    /// Engine::SetPaused, close requests are noted for the next Step.
    void PumpEvents();
    /// One turn of the loop: events; then, when a quit was asked for (window, signal or
    /// Engine::Quit), Engine::Quit and false; else one frame drawn and shown (none while in the
    /// background) and true.
    bool Step();
    /// Steps until the app quits, or until `maxFrames` frames ran (0: no limit); Engine::Quit
    /// has run when it returns either way.
    void Run(std::uint64_t maxFrames = 0);

    /// Draws the scene as it stands into the renderer without running a frame or presenting
    /// (always, even when it looks as the last frame did).
    void Draw();
    /// Draws the scene as it stands and writes the window's pixels to a PNG file; false with the
    /// reason in `error` when that fails (nothing is half-written under `path`).
    bool SaveScreenshot(const std::string& path, std::string& error);

    /// Frames run so far by this backend.
    [[nodiscard]] std::uint64_t FramesRun() const;
    /// Pictures drawn so far: by frames whose picture differed from the last one's (the others
    /// leave it on screen and present nothing), by Draw, SaveScreenshot and uncovering.
    [[nodiscard]] std::uint64_t FramesDrawn() const;
    /// The sprite textures and the drawing (none when the backend did not start).
    [[nodiscard]] TextureCache* Textures() const;
    [[nodiscard]] SceneDrawer* Drawer() const;
    /// The frame's list the drawing replays (the safety net is set on it).
    [[nodiscard]] FrameList& Frames() const;
    /// Sprites, particles and UI items drawn by the last drawing.
    [[nodiscard]] std::size_t SpritesDrawn() const;
    [[nodiscard]] std::size_t ParticlesDrawn() const;
    [[nodiscard]] std::size_t UiItemsDrawn() const;
    /// The fonts texts are drawn with (not owned; they must outlive the backend); without
    /// fonts, texts are not drawn.
    void SetFonts(Fonts* fonts);
    /// Where the picture sits in the window, in window pixels (what input is mapped through).
    [[nodiscard]] const Letterbox& WindowBox() const;
    /// Where the picture sits in the renderer's output, in output pixels (what drawing uses).
    [[nodiscard]] const Letterbox& OutputBox() const;
    [[nodiscard]] SDL_Window* Window() const;
    [[nodiscard]] SDL_Renderer* Renderer() const;
    [[nodiscard]] Engine& GetEngine() const;

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
