#include "engine/backends/sdl/SdlBackend.h"

#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "engine/backends/sdl/DesktopPlatform.h"
#include "engine/backends/sdl/DrawCommands.h"
#include "engine/backends/sdl/SceneDrawer.h"
#include "engine/backends/sdl/TextureCache.h"
#include "engine/core/Log.h"

namespace engine {

struct SdlBackend::Impl {
    Engine& engine;
    SdlOptions options;
    std::string error;
    bool sdlStarted = false;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::uint32_t windowId = 0;
    bool software = false;  // no display: the software renderer only
    bool vsync = false;
    std::unique_ptr<TextureCache> textures;
    std::unique_ptr<SceneDrawer> drawer;

    // The picture: the frame's list (which says whether anything moved since the last one) and
    // the calls it was last drawn with. When the list is the same, and no texture was made or
    // dropped since, the picture on screen is left as it is.
    FrameList frameList;
    DrawCommands frame;
    Letterbox drawnBox;           // where the last picture was drawn in the output
    bool redrawNeeded = true;     // no picture yet, or the window may have lost it (uncovered, restored)
    bool pictureChanged = false;  // drawn since the last present
    std::uint64_t framesDrawn = 0;

    Letterbox windowBox;
    Letterbox outputBox;

    // Life cycle.
    bool focused = true;
    bool minimised = false;
    bool closeRequested = false;
    bool finished = false;
    int appliedSleepTimeout = 0;
    bool sleepApplied = false;

    // The pointer: the mouse or one finger, whichever went down first.
    enum class PointerSource { None, Mouse, Finger };
    PointerSource pointer = PointerSource::None;
    SDL_FingerID finger = 0;

    // Timing.
    std::uint64_t frames = 0;
    std::uint64_t lastTick = 0;
    std::uint64_t nextFrameAt = 0;
    double tickSeconds = 0;

    Impl(Engine& e, SdlOptions o) : engine(e), options(std::move(o)) {}

    bool Start();
    void Stop();
    void UpdateBoxes();
    void HandleEvent(const SDL_Event& event);
    void HandleWindowEvent(const SDL_WindowEvent& event);
    void UpdatePaused();
    void ReleasePointer();
    void PointerDownAt(float wx, float wy, PointerSource source);
    void PointerUpAt(float wx, float wy, PointerSource source);
    void PointerMoveTo(float wx, float wy, PointerSource source);
    void ApplyPlatform();
    void Draw(bool force);
    void Present();
    void Pace(bool presented);
    [[nodiscard]] bool WantsQuit() const {
        return closeRequested || QuitSignal() != 0 || engine.QuitRequested();
    }
};

bool SdlBackend::Impl::Start() {
    // The loop turns signals into a quit of its own, so that the record is saved first.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // A click is a mouse event only, and a tap a finger event only (its mouse copy is dropped
    // below), so that no press counts twice.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // A click that focuses the window is a tap on the game as well.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    if (options.offscreen) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    // Without a display (offscreen mode, or SDL_VIDEODRIVER=offscreen or dummy from outside) only
    // the software renderer draws: the window needs no OpenGL context and its surface no GPU
    // texture, so no graphics driver is loaded at all.
    const char* driver = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    software = options.offscreen ||
               (driver && (SDL_strcasecmp(driver, "offscreen") == 0 || SDL_strcasecmp(driver, "dummy") == 0));
    if (software) {
        SDL_SetHint(SDL_HINT_VIDEO_EXTERNAL_CONTEXT, "1");
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }

    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot start SDL video: ") + SDL_GetError();
        return false;
    }
    sdlStarted = true;

    int w = options.windowWidth > 0 ? options.windowWidth : 450;
    int h = options.windowHeight > 0 ? options.windowHeight : 800;
    window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        error = std::string("cannot open the window: ") + SDL_GetError();
        return false;
    }
    windowId = SDL_GetWindowID(window);
    SDL_SetWindowMinimumSize(window, 90, 160);

    if (!software) {
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (!renderer)
            LogWarning(std::string("no accelerated renderer, drawing in software: ") + SDL_GetError());
    }
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        error = std::string("cannot make a renderer: ") + SDL_GetError();
        return false;
    }
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) == 0) vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    textures = std::make_unique<TextureCache>(renderer);
    drawer = std::make_unique<SceneDrawer>(renderer, *textures);

    engine.platform.screen.Set(options.logicalWidth, options.logicalHeight);
    UpdateBoxes();
    if (options.handleSignals) InstallQuitSignals();

    tickSeconds = 1.0 / static_cast<double>(SDL_GetPerformanceFrequency());
    lastTick = SDL_GetPerformanceCounter();
    nextFrameAt = lastTick;
    return true;
}

void SdlBackend::Impl::Stop() {
    if (options.handleSignals) RestoreQuitSignals();
    drawer.reset();
    textures.reset();  // textures go before the renderer that made them
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    renderer = nullptr;
    window = nullptr;
    if (sdlStarted) {
        SDL_EnableScreenSaver();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        if (SDL_WasInit(0) == 0) SDL_Quit();
    }
    sdlStarted = false;
}

void SdlBackend::Impl::UpdateBoxes() {
    int ww = 0, wh = 0, ow = 0, oh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    if (SDL_GetRendererOutputSize(renderer, &ow, &oh) != 0) {
        ow = ww;
        oh = wh;
    }
    windowBox = Letterbox::Fit(ww, wh, options.logicalWidth, options.logicalHeight);
    outputBox = Letterbox::Fit(ow, oh, options.logicalWidth, options.logicalHeight);
}

void SdlBackend::Impl::PointerDownAt(float wx, float wy, PointerSource source) {
    // A press on a bar is not on the game; only the first pointer down counts.
    if (pointer != PointerSource::None || !windowBox.Contains(wx, wy)) return;
    pointer = source;
    engine.input.FeedPointerDown(windowBox.WindowToScreen(wx, wy));
}

void SdlBackend::Impl::PointerUpAt(float wx, float wy, PointerSource source) {
    if (pointer != source) return;
    pointer = PointerSource::None;
    engine.input.FeedPointerUp(windowBox.ClampToScreen(windowBox.WindowToScreen(wx, wy)));
}

void SdlBackend::Impl::PointerMoveTo(float wx, float wy, PointerSource source) {
    if (pointer != PointerSource::None && pointer != source) return;
    if (pointer == PointerSource::None && !windowBox.Contains(wx, wy)) return;
    engine.input.FeedPointerMove(windowBox.ClampToScreen(windowBox.WindowToScreen(wx, wy)));
}

void SdlBackend::Impl::ReleasePointer() {
    // A press that was going on when the app left the foreground ends where it was, so that the
    // game never sees a pointer held for ever.
    if (pointer == PointerSource::None) return;
    pointer = PointerSource::None;
    engine.input.FeedPointerUp(engine.input.PointerPosition());
}

void SdlBackend::Impl::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            closeRequested = true;
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            minimised = true;
            UpdatePaused();
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            minimised = false;
            UpdatePaused();
            break;
        case SDL_WINDOWEVENT:
            if (event.window.windowID == windowId) HandleWindowEvent(event.window);
            break;
        case SDL_KEYDOWN:
            if (event.key.windowID != 0 && event.key.windowID != windowId) break;
            if (event.key.repeat == 0 &&
                (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK))
                engine.input.FeedBackKey();
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
            if (event.button.windowID != windowId) break;
            PointerDownAt(static_cast<float>(event.button.x), static_cast<float>(event.button.y),
                          PointerSource::Mouse);
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
            PointerUpAt(static_cast<float>(event.button.x), static_cast<float>(event.button.y),
                        PointerSource::Mouse);
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID || event.motion.windowID != windowId) break;
            PointerMoveTo(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y),
                          PointerSource::Mouse);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            // Finger positions are fractions of the window.
            int ww = 0, wh = 0;
            SDL_GetWindowSize(window, &ww, &wh);
            float wx = event.tfinger.x * static_cast<float>(ww);
            float wy = event.tfinger.y * static_cast<float>(wh);
            if (event.type == SDL_FINGERDOWN) {
                if (pointer != PointerSource::None) break;
                PointerDownAt(wx, wy, PointerSource::Finger);
                if (pointer == PointerSource::Finger) finger = event.tfinger.fingerId;
            } else if (pointer == PointerSource::Finger && event.tfinger.fingerId == finger) {
                if (event.type == SDL_FINGERUP)
                    PointerUpAt(wx, wy, PointerSource::Finger);
                else
                    PointerMoveTo(wx, wy, PointerSource::Finger);
            }
            break;
        }
        default:
            break;
    }
}

void SdlBackend::Impl::HandleWindowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
            focused = false;
            UpdatePaused();
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            focused = true;
            UpdatePaused();
            break;
        // Shown and hidden are not looked at: they also come while a window is being made, and
        // minimising sends its own event.
        case SDL_WINDOWEVENT_MINIMIZED:
            minimised = true;
            UpdatePaused();
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            minimised = false;
            redrawNeeded = true;
            UpdatePaused();
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
            UpdateBoxes();
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            // The window system may have lost the picture: the next frame draws it whole. No
            // frames run in the background, so there the last picture is drawn anew at once.
            redrawNeeded = true;
            if (engine.Paused()) {
                UpdateBoxes();
                Draw(true);
                Present();
            }
            break;
        case SDL_WINDOWEVENT_CLOSE:
            closeRequested = true;
            break;
        default:
            break;
    }
}

void SdlBackend::Impl::UpdatePaused() {
    bool paused = minimised || !focused;
    if (paused == engine.Paused()) return;
    if (paused) ReleasePointer();
    engine.SetPaused(paused);
}

void SdlBackend::Impl::ApplyPlatform() {
    int sleep = engine.platform.sleepTimeout;
    if (sleepApplied && sleep == appliedSleepTimeout) return;
    sleepApplied = true;
    appliedSleepTimeout = sleep;
    if (sleep == kSleepNever)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
}

void SdlBackend::Impl::Draw(bool force) {
    const bool moved = outputBox.x != drawnBox.x || outputBox.y != drawnBox.y ||
                       outputBox.width != drawnBox.width || outputBox.height != drawnBox.height;
    const FrameSize size = SceneDrawer::SizeOf(outputBox);
    if (!frameList.Prepare(size, TexturesMadeOrDropped(), force || redrawNeeded || moved)) return;
    const bool changed = frameList.Build(size);
    redrawNeeded = false;
    if (!changed) return;
    frame.Clear();
    frame.SetViewport(nullptr);
    frame.ClearTo(0, 0, 0, 255);
    SDL_Rect picture{outputBox.x, outputBox.y, outputBox.width, outputBox.height};
    frame.SetViewport(&picture);
    SDL_Rect clip{0, 0, outputBox.width, outputBox.height};
    frame.SetClip(&clip);
    drawer->Record(frameList, outputBox, frame);
    frame.SetClip(nullptr);
    frame.SetViewport(nullptr);
    frame.Replay(renderer);
    pictureChanged = true;
    ++framesDrawn;
    drawnBox = outputBox;
    frameList.Drawn(TexturesMadeOrDropped());
}

void SdlBackend::Impl::Present() {
    SDL_RenderPresent(renderer);
    pictureChanged = false;
}

void SdlBackend::Impl::Pace(bool presented) {
    if (options.fixedStep > 0) return;
    int target = engine.platform.targetFrameRate;
    if (target <= 0) return;
    std::uint64_t now = SDL_GetPerformanceCounter();
    // With vsync on a display that refreshes at about the target, presenting already waited; a
    // frame that left the picture as it was presented nothing, so it waits here instead.
    if (vsync) {
        SDL_DisplayMode mode{};
        int display = SDL_GetWindowDisplayIndex(window);
        if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0 &&
            mode.refresh_rate <= target + 5) {
            if (presented) {
                nextFrameAt = now;
                return;
            }
            target = mode.refresh_rate;
        }
    }
    auto period = static_cast<std::uint64_t>(static_cast<double>(SDL_GetPerformanceFrequency()) / target);
    nextFrameAt += period;
    if (now >= nextFrameAt) {
        // Behind by more than a frame: start counting again from now instead of hurrying.
        if (now - nextFrameAt > period) nextFrameAt = now;
        return;
    }
    auto wait = std::chrono::duration<double>(static_cast<double>(nextFrameAt - now) * tickSeconds);
    std::this_thread::sleep_for(wait);
}

SdlBackend::SdlBackend(Engine& engine, SdlOptions options)
    : impl_(std::make_unique<Impl>(engine, std::move(options))) {
    if (!impl_->Start()) {
        impl_->Stop();
        return;
    }
    engine.onDraw = [impl = impl_.get()] { impl->Draw(false); };
}

SdlBackend::~SdlBackend() {
    if (impl_->renderer) impl_->engine.onDraw = nullptr;
    impl_->Stop();
}

bool SdlBackend::Ok() const {
    return impl_->renderer != nullptr;
}
const std::string& SdlBackend::Error() const {
    return impl_->error;
}

void SdlBackend::PumpEvents() {
    if (!Ok()) return;
    // Everything queued is handled now; SDL_PollEvent would stop early at its own marker.
    SDL_PumpEvents();
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
        impl_->HandleEvent(event);
}

bool SdlBackend::Step() {
    Impl& s = *impl_;
    if (!Ok() || s.finished) return false;
    PumpEvents();
    if (s.WantsQuit()) {
        s.finished = true;
        s.engine.Quit();
        return false;
    }
    s.ApplyPlatform();
    std::uint64_t now = SDL_GetPerformanceCounter();
    if (s.engine.Paused()) {
        // In the background no frame runs; the loop only waits for the window to come back.
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, 100)) {
            s.HandleEvent(event);
            PumpEvents();
        }
        return true;
    }
    double real = static_cast<double>(now - s.lastTick) * s.tickSeconds;
    s.lastTick = now;
    float step = s.options.fixedStep > 0 ? s.options.fixedStep : static_cast<float>(real);
    if (step > kMaxFrameStep) step = kMaxFrameStep;
    if (s.options.fixedStep > 0) real = s.options.fixedStep;
    s.engine.RunFrame(step, real);
    ++s.frames;
    bool presented = s.pictureChanged;
    if (presented) s.Present();
    s.Pace(presented);
    return true;
}

void SdlBackend::Run(std::uint64_t maxFrames) {
    Impl& s = *impl_;
    while (Step()) {
        if (maxFrames != 0 && s.frames >= maxFrames) break;
    }
    s.finished = true;
    s.engine.Quit();
}

void SdlBackend::Draw() {
    if (Ok()) impl_->Draw(true);
}

bool SdlBackend::SaveScreenshot(const std::string& path, std::string& error) {
    if (!Ok()) {
        error = "no renderer";
        return false;
    }
    SDL_Renderer* r = impl_->renderer;
    impl_->UpdateBoxes();
    impl_->Draw(true);
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(r, &w, &h) != 0 || w <= 0 || h <= 0) {
        error = std::string("cannot read the picture's size: ") + SDL_GetError();
        return false;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        error = std::string("out of memory for the picture: ") + SDL_GetError();
        return false;
    }
    bool ok = SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, surface->pixels, surface->pitch) == 0;
    if (!ok) error = std::string("cannot read the picture: ") + SDL_GetError();
    // Written next to the target and renamed over it, so a failed write leaves no broken file.
    std::string temporary = path + ".partial-" + std::to_string(getpid());
    if (ok && IMG_SavePNG(surface, temporary.c_str()) != 0) {
        ok = false;
        error = "cannot write " + path + ": " + IMG_GetError();
    }
    SDL_FreeSurface(surface);
    if (ok && std::rename(temporary.c_str(), path.c_str()) != 0) {
        ok = false;
        error = "cannot write " + path;
    }
    if (!ok) std::remove(temporary.c_str());
    return ok;
}

std::uint64_t SdlBackend::FramesRun() const {
    return impl_->frames;
}
std::uint64_t SdlBackend::FramesDrawn() const {
    return impl_->framesDrawn;
}
TextureCache* SdlBackend::Textures() const {
    return impl_->textures.get();
}
SceneDrawer* SdlBackend::Drawer() const {
    return impl_->drawer.get();
}
FrameList& SdlBackend::Frames() const {
    return impl_->frameList;
}
std::size_t SdlBackend::SpritesDrawn() const {
    return impl_->drawer ? impl_->drawer->SpritesDrawn() : 0;
}
std::size_t SdlBackend::ParticlesDrawn() const {
    return impl_->drawer ? impl_->drawer->ParticlesDrawn() : 0;
}
std::size_t SdlBackend::UiItemsDrawn() const {
    return impl_->drawer ? impl_->drawer->UiItemsDrawn() : 0;
}
void SdlBackend::SetFonts(Fonts* fonts) {
    if (impl_->drawer) impl_->drawer->Ui().SetFonts(fonts);
}
const Letterbox& SdlBackend::WindowBox() const {
    return impl_->windowBox;
}
const Letterbox& SdlBackend::OutputBox() const {
    return impl_->outputBox;
}
SDL_Window* SdlBackend::Window() const {
    return impl_->window;
}
SDL_Renderer* SdlBackend::Renderer() const {
    return impl_->renderer;
}
Engine& SdlBackend::GetEngine() const {
    return impl_->engine;
}

}  // namespace engine
