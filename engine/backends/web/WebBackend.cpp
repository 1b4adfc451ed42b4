/*
 * Drives an Engine from browser callbacks and shows its frames on the page. The constructor
 * installs the platform services and the draw hook, and Start gives the loop to the browser, whose
 * turns arrive in Frame through LoopTurn. Frame decides whether a turn is due and how much time it
 * stands for; DrawIfChanged turns the scene into drawing calls when there is something to show.
 * Page events come in through the exported functions at the end, which reach the backend through
 * g_current. Once quit_ is set, no further engine frame is run.
 */
#include "engine/backends/web/WebBackend.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <string>

#include "engine/core/Log.h"

// The page's side.
extern "C" {
// web_page.js
void engine_web_start(int logicalWidth, int logicalHeight);
double engine_web_now();
// web_canvas.js
void engine_web_draw(const float* calls, int count, const char* texts, int textBytes);
void engine_web_image(int id, const char* path);
int engine_web_frame_check();
// web_http.js
int engine_web_online();
// web_links.js
int engine_web_open_url(const char* url);
// web_device.js
int engine_web_can_vibrate();
void engine_web_vibrate(const int* pattern, int count);
void engine_web_persist_storage();
}

namespace engine {
namespace {

// The last backend constructed holds this place. It does not own the backend; the destructor
// clears it, but only if it still points to that same object.
WebBackend* g_current = nullptr;

// The browser loop takes a plain function and a raw pointer, so the backend must stay at its
// address while the loop runs. The destructor cancels the loop for this reason.
void LoopTurn(void* backend) {
    static_cast<WebBackend*>(backend)->Frame(engine_web_now());
}

}  // namespace

bool WebBackend::PageOnline() {
    return engine_web_online() != 0;
}

WebBackend* WebBackend::Current() {
    return g_current;
}

WebBackend::WebBackend(Engine& engine, WebOptions options) : engine_(engine), options_(options) {
    g_current = this;
    engine_.platform.screen.Set(options_.logicalWidth, options_.logicalHeight);
    // A reachability check that the program installed beforehand is kept.
    if (!engine_.platform.reachability) engine_.platform.reachability = PageOnline;
    engine_.platform.urlOpener = [](const std::string& url) { return engine_web_open_url(url.c_str()) != 0; };
    engine_.onDraw = [this] { DrawIfChanged(false); };
    if (engine_web_can_vibrate() != 0) {
        engine_.platform.vibrator = [](std::span<const std::int64_t> pattern) {
            std::array<int, 16> ms{};  // the game's patterns are a few steps long
            // Only the first 16 steps are passed on, and each is held to 0..10000 ms before it is
            // narrowed from 64 bits to int. A step of -5 becomes 0 and one of 60000 becomes 10000.
            const std::size_t n = std::min(pattern.size(), ms.size());
            for (std::size_t i = 0; i < n; ++i)
                ms[i] = static_cast<int>(std::clamp<std::int64_t>(pattern[i], 0, 10000));
            engine_web_vibrate(ms.data(), static_cast<int>(n));
        };
    }
    if (engine_web_frame_check() != 0) frameList_.SetChecking(true);
}

void WebBackend::AskPersistentStorage() {
    static bool asked = false;
    if (asked) return;
    asked = true;
    engine_web_persist_storage();
}

// The draw hook captures this object and must not outlive it. The reachability function stays
// installed, as it is static and needs no backend.
WebBackend::~WebBackend() {
    emscripten_cancel_main_loop();
    engine_.onDraw = nullptr;
    engine_.platform.urlOpener = nullptr;
    engine_.platform.vibrator = nullptr;
    if (g_current == this) g_current = nullptr;
}

void WebBackend::Start() {
    engine_web_start(options_.logicalWidth, options_.logicalHeight);
    // 0 frames per second: the browser's animation frames drive the loop.
    emscripten_set_main_loop_arg(LoopTurn, this, 0, false);
}

void WebBackend::Frame(double nowMs) {
    if (quit_) return;
    if (engine_.QuitRequested()) {
        quit_ = true;
        emscripten_cancel_main_loop();
        return;
    }
    // With manual frames a turn only draws. The check for a quit stands above this, so the loop
    // still ends on request.
    if (options_.manualFrames) {
        DrawIfChanged(false);
        return;
    }
    if (engine_.Paused()) {
        lastMs_ = -1;  // back from the background, the first frame stands for one short step
        return;
    }
    const int target = engine_.platform.targetFrameRate;
    // The 2 ms of slack absorb jitter in the browser's timing. At a target of 30 the limit is 33.3
    // - 2 = 31.3 ms: on a 60 Hz screen the turn after 16.7 ms is skipped and the one after 33.3 ms
    // runs. A skipped turn leaves lastMs_ alone, so its time counts towards the next frame.
    if (lastMs_ >= 0 && target > 0 && nowMs - lastMs_ < 1000.0 / target - 2.0) return;  // too soon
    // The first frame, and the first after a pause, has no earlier time to measure from and counts
    // as 1/60 s.
    double real = lastMs_ < 0 ? 1.0 / 60.0 : (nowMs - lastMs_) / 1000.0;
    if (real < 0) real = 0;
    lastMs_ = nowMs;
    float step = static_cast<float>(real);
    // Only the step is capped; the engine also gets the uncapped time. After a stall of 500 ms it
    // receives a step of 0.1 and a real time of 0.5.
    if (step > kMaxFrameStep) step = kMaxFrameStep;
    const double started = engine_web_now();
    engine_.RunFrame(step, real);
    ++frames_;
    lastFrameMs_ = engine_web_now() - started;
}

void WebBackend::Draw() {
    DrawIfChanged(true);
}

// Nothing is drawn until Resize has given a canvas with an area. With `always` set, Prepare is
// told to go ahead even for an unchanged scene.
void WebBackend::DrawIfChanged(bool always) {
    if (!sized_) return;
    const FrameSize size{canvasWidth_, canvasHeight_, options_.logicalWidth, options_.logicalHeight};
    if (!frameList_.Prepare(size, imagesArrived_, always)) return;  // nothing moved: nothing to do
    if (!frameList_.Build(size)) return;
    drawer_.Record(frameList_);
    std::size_t first = 0;
    // TakeNewImages sets `first` before i is initialised from it, so the order of these two
    // declarations matters. With 3 images already announced and 5 known, n is 2 and i runs over 3
    // and 4. The page hears of new ids before it gets the calls that use them.
    for (std::size_t n = drawer_.TakeNewImages(first), i = first; i < first + n; ++i)
        engine_web_image(static_cast<int>(i), drawer_.Images()[i].c_str());
    frameList_.Drawn(imagesArrived_);
    engine_web_draw(drawer_.Calls().data(), static_cast<int>(drawer_.Calls().size()), drawer_.Texts().data(),
                    static_cast<int>(drawer_.Texts().size()));
    ++drawn_;
}

void WebBackend::Resize(int canvasWidth, int canvasHeight, int logicalWidth, int logicalHeight) {
    canvasWidth_ = canvasWidth;
    canvasHeight_ = canvasHeight;
    // A phone taller than 9:16 gets a game screen of its own shape; the UI lays itself out anew.
    if (logicalWidth > 0 && logicalHeight > 0 &&
        (logicalWidth != options_.logicalWidth || logicalHeight != options_.logicalHeight)) {
        options_.logicalWidth = logicalWidth;
        options_.logicalHeight = logicalHeight;
        // The engine's screen is changed before the callback runs, so the callback can fit things
        // to the new shape, and both come before the draw below.
        engine_.platform.screen.Set(logicalWidth, logicalHeight);
        if (options_.onScreenChanged) options_.onScreenChanged();
    }
    sized_ = canvasWidth > 0 && canvasHeight > 0;
    if (sized_) Draw();
}

void WebBackend::Pointer(int kind, float x, float y) {
    const Vec2 at{x, y};
    if (kind == 0)
        engine_.input.FeedPointerDown(at);
    else if (kind == 1)
        engine_.input.FeedPointerMove(at);
    else
        engine_.input.FeedPointerUp(at);
}

void WebBackend::Back() {
    engine_.input.FeedBackKey();
}

void WebBackend::Visibility(bool hidden) {
    // A report of the state the engine is already in is dropped, so repeated page events do not
    // pause or resume it twice.
    if (hidden == engine_.Paused()) return;
    engine_.SetPaused(hidden);
}

void WebBackend::PageHide() {
    // Frame may have ended the loop already; quit_ keeps the shutdown from running a second time.
    if (quit_) return;
    quit_ = true;
    engine_.Quit();
    emscripten_cancel_main_loop();
}

}  // namespace engine

// The page's events.
extern "C" {
// The page may send events before a backend exists or after it is gone. These exported functions
// then do nothing, and those that return a number give 0.
EMSCRIPTEN_KEEPALIVE void engine_web_on_resize(int width, int height, int logicalWidth, int logicalHeight) {
    if (auto* b = engine::WebBackend::Current()) b->Resize(width, height, logicalWidth, logicalHeight);
}
EMSCRIPTEN_KEEPALIVE void engine_web_on_pointer(int kind, float x, float y) {
    if (auto* b = engine::WebBackend::Current()) b->Pointer(kind, x, y);
}
EMSCRIPTEN_KEEPALIVE void engine_web_on_back() {
    if (auto* b = engine::WebBackend::Current()) b->Back();
}
EMSCRIPTEN_KEEPALIVE void engine_web_on_visibility(int hidden) {
    if (auto* b = engine::WebBackend::Current()) b->Visibility(hidden != 0);
}
EMSCRIPTEN_KEEPALIVE void engine_web_on_pagehide() {
    if (auto* b = engine::WebBackend::Current()) b->PageHide();
}
EMSCRIPTEN_KEEPALIVE void engine_web_on_images() {
    if (auto* b = engine::WebBackend::Current()) b->ImagesArrived();
}
EMSCRIPTEN_KEEPALIVE double engine_web_frame_ms() {
    auto* b = engine::WebBackend::Current();
    return b ? b->LastFrameMs() : 0;
}
EMSCRIPTEN_KEEPALIVE double engine_web_frames_drawn() {
    auto* b = engine::WebBackend::Current();
    return b ? static_cast<double>(b->FramesDrawn()) : 0;
}
EMSCRIPTEN_KEEPALIVE void engine_web_redraw() {
    if (auto* b = engine::WebBackend::Current()) b->Draw();
}
}
