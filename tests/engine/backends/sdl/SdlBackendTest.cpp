/*
 * Runs the desktop backend with an offscreen window and checks how SDL's events reach the engine
 * as pointer, back key, pause and quit, and what the backend gives back as frames and screenshots.
 * The tests queue made-up SDL events, and nothing happens until Step takes them from the queue and
 * runs a frame, so each check follows a Step. A probe component in the scene writes life-cycle
 * calls to a shared list. That list and the quit signal outlive a single test and are cleared
 * around each one.
 */
#include "engine/backends/sdl/SdlBackend.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/backends/sdl/DesktopPlatform.h"
#include "engine/core/Object.h"
#include "tests/engine/backends/sdl/OffscreenOptions.h"

using namespace engine;

namespace {

// Global because the component that writes to it is owned by the scene, while the tests read it
// from outside. The order of entries is the order of the calls.
std::vector<std::string> g_calls;

// Hears the app's life cycle.
struct LifeProbe : CloneableComponent<LifeProbe> {
    void OnApplicationPause(bool paused) override { g_calls.push_back(paused ? "pause" : "resume"); }
    void OnApplicationQuit() override { g_calls.push_back("quit"); }
};

// Holds the engine and the probe; the window is opened by each test through Open, since the tests
// need different sizes.
struct SdlBackendTest : ::testing::Test {
    Engine engine;
    // Declared after the engine it works on, so it is also destroyed before it.
    std::unique_ptr<SdlBackend> backend;

    void SetUp() override {
        g_calls.clear();
        // A quit signal is remembered for the whole process. One left over from an earlier test
        // would end the first Step here.
        ClearQuitSignal();
        engine.scene.CreateObject("probe")->AddComponent<LifeProbe>();
    }
    void TearDown() override {
        backend.reset();
        ClearQuitSignal();
    }
    void Open(int width = 450, int height = 800) {
        backend = std::make_unique<SdlBackend>(engine, test::OffscreenOptions(width, height));
        ASSERT_TRUE(backend->Ok()) << backend->Error();
        backend->PumpEvents();  // the window's own start-up events
    }
    [[nodiscard]] std::uint32_t WindowId() const { return SDL_GetWindowID(backend->Window()); }
    // Queues a window event for this backend's window. Several can be pushed before a Step, which
    // then sees them together as one change.
    void PushWindow(std::uint8_t what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = WindowId();
        e.window.event = what;
        SDL_PushEvent(&e);
    }
    // Positions are window pixels counted from the top left, unlike the engine's screen, which
    // counts from the bottom left. The `which` value tells a real mouse from the copies SDL makes
    // of touches.
    void PushMouse(std::uint32_t type, int x, int y, std::uint32_t which = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = WindowId();
        e.button.which = which;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    }
    void PushMotion(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = WindowId();
        e.motion.x = x;
        e.motion.y = y;
        SDL_PushEvent(&e);
    }
    // SDL gives finger positions as shares of the window from 0 to 1, with y going down, not as
    // pixels.
    void PushFinger(std::uint32_t type, SDL_FingerID id, float fx, float fy) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = fx;
        e.tfinger.y = fy;
        e.tfinger.windowID = WindowId();
        SDL_PushEvent(&e);
    }
    // `repeat` marks the events a held key goes on sending, which SDL delivers as further key-down
    // events.
    void PushKey(SDL_Keycode key, bool repeat = false) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.windowID = WindowId();
        e.key.keysym.sym = key;
        e.key.repeat = repeat ? 1 : 0;
        e.key.state = SDL_PRESSED;
        SDL_PushEvent(&e);
    }
};

// Compares with a small tolerance, since the mapping divides by the picture's scale in floating
// point.
void ExpectNear(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 0.01) << "x";
    EXPECT_NEAR(actual.y, expected.y, 0.01) << "y";
}

}  // namespace

TEST_F(SdlBackendTest, TheEngineSeesTheLogicalScreenWhateverTheWindowSize) {
    // The 720 x 1280 screen is scaled by 800 / 1280 = 0.625, which makes it 450 wide and leaves
    // (900 - 450) / 2 = 225 pixels of bar on each side.
    Open(900, 800);
    EXPECT_EQ(engine.platform.screen.width, 720);
    EXPECT_EQ(engine.platform.screen.height, 1280);
    EXPECT_EQ(backend->WindowBox().x, 225);
    EXPECT_EQ(backend->WindowBox().width, 450);
    EXPECT_EQ(backend->OutputBox().width, 450);
}

TEST_F(SdlBackendTest, ResizingTheWindowMovesThePicture) {
    Open();
    SDL_SetWindowSize(backend->Window(), 450, 1000);
    // The new size is taken up during a Step, so the box must not be read before it.
    ASSERT_TRUE(backend->Step());
    EXPECT_EQ(backend->WindowBox().y, 100);
    EXPECT_EQ(backend->WindowBox().height, 800);
    // The picture now starts 100 pixels down, so this press is on its top-left corner, the point
    // (0, 1280) of the engine's screen. With the old box it would land lower.
    PushMouse(SDL_MOUSEBUTTONDOWN, 0, 100);
    ASSERT_TRUE(backend->Step());
    EXPECT_TRUE(engine.input.PointerDown());
    ExpectNear(engine.input.PointerPosition(), {0, 1280});
}

TEST_F(SdlBackendTest, MouseButtonIsThePointerMappedThroughTheLetterbox) {
    struct Case {
        int x, y;
        bool down;
        Vec2 screen;
    };
    // Window pixels become screen pixels by x = (wx - 225) / 0.625 and y = 1280 - wy / 0.625. The
    // pixel (674, 799) gives 449 / 0.625 = 718.4 and 1280 - 1278.4 = 1.6.
    const Case cases[] = {
        {450, 400, true, {360, 640}},  // centre of the picture
        {225, 0, true, {0, 1280}},     // its top-left pixel
        {674, 799, true, {718.4f, 1.6f}},
        {100, 400, false, {}},  // on a bar: not a press on the game
    };
    Open(900, 800);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        PushMouse(SDL_MOUSEBUTTONDOWN, c.x, c.y);
        ASSERT_TRUE(backend->Step());
        EXPECT_EQ(engine.input.PointerDown(), c.down);
        if (c.down) ExpectNear(engine.input.PointerPosition(), c.screen);
        PushMouse(SDL_MOUSEBUTTONUP, c.x, c.y);
        ASSERT_TRUE(backend->Step());
        // A release counts when its press did: letting go on the bar after a press there must not
        // look like the end of a press in the game.
        EXPECT_EQ(engine.input.PointerUp(), c.down);
        EXPECT_FALSE(engine.input.PointerHeld());
    }
}

TEST_F(SdlBackendTest, APressFollowsTheMouseAndEndsOnTheScreenEdgeWhenReleasedOnABar) {
    Open(900, 800);
    PushMouse(SDL_MOUSEBUTTONDOWN, 450, 400);
    ASSERT_TRUE(backend->Step());
    EXPECT_TRUE(engine.input.PointerHeld());
    PushMotion(500, 300);
    ASSERT_TRUE(backend->Step());
    // The down state lasts for one frame, while the held state goes on until the release.
    EXPECT_FALSE(engine.input.PointerDown());
    // (500 - 225) / 0.625 = 440 and 1280 - 300 / 0.625 = 800.
    ExpectNear(engine.input.PointerPosition(), {440, 800});
    PushMouse(SDL_MOUSEBUTTONUP, 850, 300);
    ASSERT_TRUE(backend->Step());
    EXPECT_TRUE(engine.input.PointerUp());
    EXPECT_FALSE(engine.input.PointerHeld());
    // The release at 850 maps to x = 1000, beyond the screen, and is clamped to 720. A press that
    // began on the picture is thus ended wherever the button is let go.
    ExpectNear(engine.input.PointerPosition(), {720, 800});
}

TEST_F(SdlBackendTest, FirstFingerIsThePointerAndTouchCopiesOfTheMouseAreDropped) {
    Open();
    // The mouse copy SDL makes of a tap must not press on its own.
    PushMouse(SDL_MOUSEBUTTONDOWN, 225, 400, SDL_TOUCH_MOUSEID);
    ASSERT_TRUE(backend->Step());
    EXPECT_FALSE(engine.input.PointerDown());

    PushFinger(SDL_FINGERDOWN, 7, 0.5f, 0.5f);
    ASSERT_TRUE(backend->Step());
    EXPECT_TRUE(engine.input.PointerDown());
    // Half of 450 x 800 is the window pixel (225, 400), which maps to the middle of the screen.
    ExpectNear(engine.input.PointerPosition(), {360, 640});

    // A second finger and the mouse are ignored while the first finger is down.
    PushFinger(SDL_FINGERDOWN, 8, 0.1f, 0.1f);
    PushMouse(SDL_MOUSEBUTTONDOWN, 10, 10);
    // The second finger's release must not end the first finger's press, so fingers are told apart
    // by their id.
    PushFinger(SDL_FINGERUP, 8, 0.1f, 0.1f);
    ASSERT_TRUE(backend->Step());
    EXPECT_FALSE(engine.input.PointerDown());
    EXPECT_FALSE(engine.input.PointerUp());
    EXPECT_TRUE(engine.input.PointerHeld());
    ExpectNear(engine.input.PointerPosition(), {360, 640});

    // Move and release arrive within one frame, and the release must report the last position:
    // 112.5 / 0.625 = 180 and 1280 - 600 / 0.625 = 320.
    PushFinger(SDL_FINGERMOTION, 7, 0.25f, 0.75f);
    PushFinger(SDL_FINGERUP, 7, 0.25f, 0.75f);
    ASSERT_TRUE(backend->Step());
    EXPECT_TRUE(engine.input.PointerUp());
    ExpectNear(engine.input.PointerPosition(), {180, 320});
}

TEST_F(SdlBackendTest, EscapeIsTheBackKeyForOneFrame) {
    Open();
    PushKey(SDLK_ESCAPE);
    ASSERT_TRUE(backend->Step());
    EXPECT_TRUE(engine.input.BackKeyDown());
    // No key-up was sent, so the back key goes out by itself with the next frame.
    ASSERT_TRUE(backend->Step());
    EXPECT_FALSE(engine.input.BackKeyDown());
    // A held Escape must not go back again and again, so repeats are ignored.
    PushKey(SDLK_ESCAPE, /*repeat=*/true);
    PushKey(SDLK_SPACE);
    ASSERT_TRUE(backend->Step());
    EXPECT_FALSE(engine.input.BackKeyDown());
}

TEST_F(SdlBackendTest, BackgroundFollowsFocusAndMinimisingAndNoFramesRunThere) {
    // Window events handled together in one Step, and what the app should hear of them. It is in
    // the foreground when it is both focused and not minimised, so undoing one of two reasons
    // leaves it paused, and a second reason gives no second pause call.
    struct Case {
        const char* name;
        std::vector<std::uint8_t> events;
        bool paused;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"focus lost", {SDL_WINDOWEVENT_FOCUS_LOST}, true, {"pause"}},
        {"focus lost and back",
         {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED},
         false,
         {"pause", "resume"}},
        {"minimised", {SDL_WINDOWEVENT_MINIMIZED}, true, {"pause"}},
        {"minimised and restored",
         {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED},
         false,
         {"pause", "resume"}},
        {"focus back while still minimised",
         {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED},
         true,
         {"pause"}},
        {"restored but not focused",
         {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED},
         true,
         {"pause"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_calls.clear();
        Open();
        // A normal frame first, so that the counts and the time taken next describe a running app.
        ASSERT_TRUE(backend->Step());
        std::uint64_t frames = backend->FramesRun();
        double time = engine.time.unscaledTime;
        for (auto e : c.events) PushWindow(e);
        ASSERT_TRUE(backend->Step());
        EXPECT_EQ(engine.Paused(), c.paused);
        EXPECT_EQ(g_calls, c.calls);
        // A paused Step still returns true but runs no frame. When the app has come back within
        // the same Step, that Step runs its one frame as usual.
        EXPECT_EQ(backend->FramesRun(), c.paused ? frames : frames + 1);
        EXPECT_EQ(engine.time.unscaledTime > time, !c.paused);
        // Back to the foreground for the next case.
        PushWindow(SDL_WINDOWEVENT_RESTORED);
        PushWindow(SDL_WINDOWEVENT_FOCUS_GAINED);
        ASSERT_TRUE(backend->Step());
        EXPECT_FALSE(engine.Paused());
        // Open builds the new backend before assigning it, so without this two of them would exist
        // for a moment on the same engine.
        backend.reset();
    }
}

TEST_F(SdlBackendTest, APressGoingOnWhenTheAppLeavesIsReleased) {
    Open();
    PushMouse(SDL_MOUSEBUTTONDOWN, 225, 400);
    ASSERT_TRUE(backend->Step());
    ASSERT_TRUE(engine.input.PointerHeld());
    // Leaving and coming back fall into the same Step, so the release must come from the loss of
    // focus itself and not from finding the app paused.
    PushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
    PushWindow(SDL_WINDOWEVENT_FOCUS_GAINED);
    ASSERT_TRUE(backend->Step());
    EXPECT_TRUE(engine.input.PointerUp());
    EXPECT_FALSE(engine.input.PointerHeld());
    // The button's own release later is not a second one.
    PushMouse(SDL_MOUSEBUTTONUP, 225, 400);
    ASSERT_TRUE(backend->Step());
    EXPECT_FALSE(engine.input.PointerUp());
}

// Goes through the ways an app can be told to end and expects the same result from each. It does
// without the fixture because each case needs its own engine.
TEST(SdlBackendQuit, CloseSignalsAndTheGameQuitOnceThroughTheEngine) {
    auto pushWindowClose = [](SdlBackend& b, Engine&) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = SDL_GetWindowID(b.Window());
        e.window.event = SDL_WINDOWEVENT_CLOSE;
        SDL_PushEvent(&e);
    };
    auto pushQuit = [](SdlBackend&, Engine&) {
        SDL_Event e{};
        e.type = SDL_QUIT;
        SDL_PushEvent(&e);
    };
    struct Case {
        const char* name;
        std::function<void(SdlBackend&, Engine&)> ask;
    };
    const Case cases[] = {
        {"quit event", pushQuit},
        {"window close", pushWindowClose},
        {"SIGTERM", [](SdlBackend&, Engine&) { std::raise(SIGTERM); }},
        {"SIGINT", [](SdlBackend&, Engine&) { std::raise(SIGINT); }},
        {"the game quits", [](SdlBackend&, Engine& e) { e.Quit(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_calls.clear();
        // Otherwise the signal raised in one case would end the next case at its first Step.
        ClearQuitSignal();
        Engine engine;  // Quit runs once per engine, so every case has its own
        engine.scene.CreateObject("probe")->AddComponent<LifeProbe>();
        SdlBackend backend(engine, test::OffscreenOptions());
        ASSERT_TRUE(backend.Ok()) << backend.Error();
        ASSERT_TRUE(backend.Step());
        std::uint64_t frames = backend.FramesRun();
        c.ask(backend, engine);
        EXPECT_FALSE(backend.Step());
        // Stepping again after the end must stay false, run no frame and not send a second quit to
        // the components.
        EXPECT_FALSE(backend.Step());
        EXPECT_EQ(backend.FramesRun(), frames);
        EXPECT_TRUE(engine.QuitRequested());
        EXPECT_EQ(g_calls, std::vector<std::string>{"quit"});
    }
    ClearQuitSignal();
}

TEST_F(SdlBackendTest, RunStopsAfterTheFrameCountAndQuits) {
    Open();
    backend->Run(5);
    EXPECT_EQ(backend->FramesRun(), 5u);
    // The fixed step makes the time exact whatever the machine's speed: 5 / 60 is about 0.083 s.
    EXPECT_NEAR(engine.time.unscaledTime, 5.0 / 60.0, 1e-6);
    EXPECT_EQ(g_calls, std::vector<std::string>{"quit"});
}

TEST_F(SdlBackendTest, TheScreenSaverStaysOffOnlyWhileTheGameAsksForIt) {
    Open();
    engine.platform.sleepTimeout = kSleepNever;
    ASSERT_TRUE(backend->Step());
    EXPECT_FALSE(SDL_IsScreenSaverEnabled());
    // The setting is read during each Step, so changing it takes effect with the next one, in
    // either direction.
    engine.platform.sleepTimeout = 30;
    ASSERT_TRUE(backend->Step());
    EXPECT_TRUE(SDL_IsScreenSaverEnabled());
    engine.platform.sleepTimeout = kSleepNever;
    ASSERT_TRUE(backend->Step());
    EXPECT_FALSE(SDL_IsScreenSaverEnabled());
}

TEST_F(SdlBackendTest, ScreenshotIsAPngOfTheWindowWithBlackBars) {
    // The picture is 450 wide here, which leaves bars of 75 pixels on the left and right.
    Open(600, 800);
    ASSERT_TRUE(backend->Step());
    auto dir = std::filesystem::temp_directory_path() / ("sdl-shot-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string path = (dir / "shot.png").string();
    std::string error;
    ASSERT_TRUE(backend->SaveScreenshot(path, error)) << error;
    SDL_Surface* png = IMG_Load(path.c_str());
    ASSERT_NE(png, nullptr) << IMG_GetError();
    // The file has the size of the window, bars included, and not that of the picture or of the
    // logical screen.
    EXPECT_EQ(png->w, 600);
    EXPECT_EQ(png->h, 800);
    SDL_FreeSurface(png);
    // Only the PNG is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()),
              1);

    // The parent folder does not exist. Saving must fail with the path in the message and must not
    // create the folder itself.
    std::string bad = (dir / "missing-folder" / "shot.png").string();
    EXPECT_FALSE(backend->SaveScreenshot(bad, error));
    EXPECT_NE(error.find("missing-folder"), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(bad));
    std::filesystem::remove_all(dir);
}
