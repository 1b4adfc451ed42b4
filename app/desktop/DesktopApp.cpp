#include "app/desktop/DesktopApp.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>

#include "engine/audio/AudioBackend.h"
#include "engine/backends/sdl/DesktopPlatform.h"
#include "engine/backends/sdl/Fonts.h"
#include "engine/backends/sdl/SdlAudioBackend.h"
#include "engine/backends/sdl/SdlBackend.h"
#include "engine/backends/sdl/ThreadTimes.h"
#include "engine/core/Log.h"
#include "engine/data/PrefStore.h"
#include "engine/runtime/Engine.h"
#include "game/foundation/GameExtensions.h"
#include "game/screens/Screens.h"
#include "game/services/ServicesSetup.h"
#include "game/session/GameManager.h"
#include "game/session/MainScene.h"

namespace fruitcup {
namespace {

using Clock = std::chrono::steady_clock;

// The sound device rests once nothing has sounded for this long (engine/backends/sdl/
// SdlAudioBackend.h), looked at this often; the next sound wakes it. Opening a real device takes
// some milliseconds on the main thread, so the rest waits for a silence longer than a player's
// usual pause between two taps.
constexpr double kSoundRestAfterSeconds = 5;
constexpr double kSoundRestLookSeconds = 0.5;

// Looks at the sound device now and then, on the main thread, between frames.
struct SoundRest {
    engine::SdlAudioBackend* audio;
    engine::Engine* engine;
    void Look() {
        audio->RestWhenQuiet(kSoundRestAfterSeconds);
        engine->mainThread.PostAt(engine->time.realtimeSinceStartup + kSoundRestLookSeconds,
                                  [this] { Look(); });
    }
};

void Fail(const std::string& message) {
    std::cerr << "fruitcup: " << message << std::endl;
}

}  // namespace

int RunDesktop(const DesktopOptions& options) {
    const Clock::time_point started = Clock::now();
    const bool screenshot = !options.screenshot.empty();
    if (options.seed) GameExtensions::Seed(*options.seed);

    // Everything that can be missing is checked before a window opens.
    engine::Fonts fonts;
    if (std::string error; !fonts.Load(options.dataDir, error)) {
        Fail(error);
        return EXIT_NO_FONTS;
    }

    // A screenshot run leaves the player's own record alone unless a store is named.
    std::unique_ptr<engine::PrefStore> prefs;
    std::string eventsFile;  // beside the saved game: the per-user data folder unless --prefs says
    if (screenshot && options.prefsPath.empty()) {
        prefs = std::make_unique<engine::MemoryPrefStore>();
    } else {
        std::string path =
            options.prefsPath.empty() ? engine::SqlitePrefStore::DefaultPath() : options.prefsPath;
        if (path.empty()) {
            Fail(
                "there is no per-user data folder for the saved game (set HOME or XDG_DATA_HOME, or pass "
                "--prefs)");
            return EXIT_NO_PREFS;
        }
        auto store = std::make_unique<engine::SqlitePrefStore>(path);
        if (store->InUse()) {
            Fail(store->Error() + "; only one copy of the game may use it at a time");
            return EXIT_STORE_IN_USE;
        }
        if (!store->Ok()) {
            Fail("cannot open the saved game " + path + ": " + store->Error());
            return EXIT_NO_PREFS;
        }
        prefs = std::move(store);
        eventsFile = (std::filesystem::path(path).parent_path() / EVENTS_FILE).string();
    }

    // No sound card is no reason to stop: the game then plays silently.
    engine::SdlAudioBackend audio(screenshot);
    std::unique_ptr<engine::ScopedAudioBackend> installedAudio;
    if (audio.Ok()) {
        installedAudio = std::make_unique<engine::ScopedAudioBackend>(audio);
        // No sound comes before the first picture: the clips are decoded once it is up (the
        // music alone took a third of the time to it).
        audio.HoldDecoding();
    } else
        engine::LogWarning("no sound: " + audio.Error());

    engine::Engine engine;
    engine.SetPrefs(prefs.get());
    engine.platform.urlOpener = engine::MakeUrlOpener();
    if (options.network) engine.platform.reachability = [online = *options.network] { return online; };

    if (DataReport data = LoadDesignerData(options.dataDir); !data.Ok()) {
        Fail("the designer data in " + options.dataDir + " has " + std::to_string(data.Count()) +
             " problem(s):\n" + data.Text());
        return EXIT_BAD_DATA;
    }

    engine::SdlOptions window;
    window.title = "Fruit Cup";
    window.windowWidth = options.width;
    window.windowHeight = options.height;
    window.offscreen = screenshot;
    window.fixedStep = screenshot ? 1.0f / 60.0f : 0.0f;
    engine::SdlBackend backend(engine, window);
    if (!backend.Ok()) {
        Fail(backend.Error());
        return EXIT_NO_WINDOW;
    }

    backend.SetFonts(&fonts);
    SceneOptions scene;
    scene.eventsFile = eventsFile;
    scene.consentAnswer = options.consent;
    BuildMainScene(engine, scene);
    if (DataReport fits = CheckLevelsFit(); !fits.Ok()) {
        Fail("the designer data in " + options.dataDir + " has " + std::to_string(fits.Count()) +
             " problem(s):\n" + fits.Text());
        return EXIT_BAD_DATA;
    }
    // The first frame starts the game through the loading screen (its last task waits for the
    // network, with the no-internet cover over it while the device is offline) and the start
    // transition: level 1 for a new player, the home screen for a returning one.
    InstallScreens(GameManager::Instance());
    if (options.play) {
        // Every level was checked against the board above; a refusal's reason is in the log.
        GameManager& game = GameManager::Instance();
        game.SkipStartScreens();
        if (!game.LoadLevel()) {
            Fail("level " + std::to_string(game.gameData().level) + " of the saved game could not be loaded");
            return EXIT_BAD_DATA;
        }
    }
    // Held across the quit, which unregisters the session controller, to ask how its last save went.
    const engine::Ref<GameManager> session = GameManager::TryInstance();
    auto savedOnTheWayOut = [&session] {
        const GameManager* game = session.Get();
        if (!game || game->LastSaveOk()) return true;
        Fail(
            "the game could not be saved on the way out (the store refused the write); the previous saved "
            "game stays");
        return false;
    };

    auto reportFirstFrame = [&] {
        auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started).count();
        engine::LogInfo("first frame shown " + std::to_string(ms) + " ms after start");
        if (audio.Ok()) audio.DecodeHeld();
    };

    if (screenshot) {
        for (std::uint64_t i = 0; i < options.frames; ++i) {
            if (!backend.Step()) break;
            if (i == 0) reportFirstFrame();
        }
        std::string error;
        bool written = backend.SaveScreenshot(options.screenshot, error);
        engine.Quit();
        if (!written) {
            Fail("cannot write the screenshot: " + error);
            return EXIT_NO_SCREENSHOT;
        }
        std::cout << "wrote " << options.screenshot << " after " << backend.FramesRun() << " frames"
                  << std::endl;
        return savedOnTheWayOut() ? EXIT_OK : EXIT_NOT_SAVED;
    }

    if (backend.Step()) reportFirstFrame();
    // While nothing sounds the sound device rests, so that its thread stops waking.
    SoundRest soundRest{&audio, &engine};
    if (audio.Ok()) soundRest.Look();
    const Clock::time_point loopStarted = Clock::now();
    const engine::ThreadLook threadsBefore = engine::LookAtThreads();
    const std::uint64_t firstFrames = backend.FramesRun();
    const std::uint64_t firstDrawn = backend.FramesDrawn();
    backend.Run();
    double seconds = std::chrono::duration<double>(Clock::now() - loopStarted).count();
    const engine::ThreadLook threadsAfter = engine::LookAtThreads();
    std::uint64_t frames = backend.FramesRun() - firstFrames;
    if (seconds > 0) {
        // The frame loop's own figures (start-up left out), for docs/performance.md: the main
        // thread's CPU and each helper thread's apart.
        char line[160];
        std::snprintf(line, sizeof line, "%llu frames in %.1f s: %.1f a second, %llu of them drawn",
                      static_cast<unsigned long long>(frames), seconds, static_cast<double>(frames) / seconds,
                      static_cast<unsigned long long>(backend.FramesDrawn() - firstDrawn));
        engine::LogInfo(line);
        for (const std::string& l : engine::ThreadReport(threadsBefore, threadsAfter, seconds))
            engine::LogInfo("frame loop, " + l);
    }
    return savedOnTheWayOut() ? EXIT_OK : EXIT_NOT_SAVED;
}

}  // namespace fruitcup
