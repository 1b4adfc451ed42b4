// The browser backend: the game's picture on a page's canvas, the frame loop on the browser's
// animation frames, input, the page's life cycle and the platform services a browser offers.
// The page's side lives in the web_*.js scripts beside it, by topic (libraries linked into the
// program; web_page.js holds what they share); this is the only code of the engine that speaks
// to the browser.
//
// Implements:
// - a canvas that fills the page's safe area and shows the logical screen: 720 wide and as tall
//   as the screen's shape from 9:16 to 9:21 (720 × 1280 to 720 × 1680), letterboxed on black
//   outside that range, at the device's pixel ratio; laid out anew on resize, rotation and the
//   address bar coming and going; a phone on its side pauses the game under a "turn" card;
// - the frame loop on requestAnimationFrame: one engine frame (Engine::RunFrame) standing for the
//   real time since the last (at most kMaxFrameStep), none while in the background; frames come
//   no faster than Platform::targetFrameRate; the frame's list (engine/render/FrameList.h) says
//   whether anything drawn moved or an image arrived, and only then is the drawing recorded
//   (WebDrawer.h) and handed to the page;
// - input: the first touch, or the left mouse button, as the pointer; Escape and the browser's
//   back (a history entry kept for it) as the back key; no scrolling or zooming of the page;
// - life cycle: the page hidden → Engine::SetPaused(true) (the game saves and goes to the
//   background), shown → SetPaused(false); pagehide → Engine::Quit;
// - Platform: the URL opener opens a new tab; reachability answers navigator.onLine; the
//   vibrator is navigator.vibrate where the browser has it (none elsewhere).
// - the drawing's safety net (FrameList.h) when the page's address asks for it: frame-check=1.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/backends/web/WebDrawer.h"
#include "engine/runtime/Engine.h"

namespace engine {

struct WebOptions {
    int logicalWidth = 720, logicalHeight = 1280;  ///< the engine's screen
    /// The animation frames only draw; no engine frame runs but those run by the program itself
    /// (tests that step the game frame by frame).
    bool manualFrames = false;
    /// Runs after the screen took another shape (a rotation, the address bar, a resize), for
    /// what the program fitted to the screen once (the game's camera).
    std::function<void()> onScreenChanged;
};

class WebBackend {
  public:
    /// The longest time one frame stands for (a tab that stalled is not played out as one step).
    static constexpr float kMaxFrameStep = 0.1f;

    WebBackend(Engine& engine, WebOptions options = {});
    ~WebBackend();
    WebBackend(const WebBackend&) = delete;
    WebBackend& operator=(const WebBackend&) = delete;

    /// Hands the loop to the browser: from now on each animation frame runs Frame. Returns at once.
    void Start();
    /// One turn of the loop at page time `nowMs` (milliseconds).
    void Frame(double nowMs);
    /// Draws the scene as it stands, whether or not it changed.
    void Draw();

    [[nodiscard]] Engine& GetEngine() const { return engine_; }
    [[nodiscard]] std::uint64_t FramesRun() const { return frames_; }
    [[nodiscard]] std::uint64_t FramesDrawn() const { return drawn_; }
    [[nodiscard]] const WebDrawer& Drawer() const { return drawer_; }
    [[nodiscard]] FrameList& Frames() { return frameList_; }
    /// Milliseconds of script the last frame took (the engine's frame and its drawing).
    [[nodiscard]] double LastFrameMs() const { return lastFrameMs_; }

    // The page's events (web_page.js, web_input.js and web_canvas.js call these through the
    // exported functions).
    /// The canvas's pixels and the game screen it shows (its shape follows the phone's).
    void Resize(int canvasWidth, int canvasHeight, int logicalWidth, int logicalHeight);
    void Pointer(int kind, float x, float y);  ///< 0 down, 1 move, 2 up; logical pixels, y up
    void Back();
    void Visibility(bool hidden);
    void PageHide();
    void ImagesArrived() { ++imagesArrived_; }

    /// Whether the page says the internet can be reached (navigator.onLine).
    [[nodiscard]] static bool PageOnline();
    /// Asks the browser, once per page, to keep the page's storage through its clean-ups
    /// (navigator.storage.persist): the saved game is worth keeping once a level was played.
    static void AskPersistentStorage();
    /// The backend running in this page, if any.
    [[nodiscard]] static WebBackend* Current();

  private:
    void DrawIfChanged(bool always);

    Engine& engine_;
    WebOptions options_;
    FrameList frameList_;
    WebDrawer drawer_;
    int canvasWidth_ = 0, canvasHeight_ = 0;
    double lastMs_ = -1;
    double lastFrameMs_ = 0;
    std::uint64_t frames_ = 0, drawn_ = 0;
    std::uint64_t imagesArrived_ = 0;  // the page's image cache version
    bool sized_ = false;
    bool quit_ = false;
};

}  // namespace engine
