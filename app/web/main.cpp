// fruitcup in the browser: the game on the page's canvas (engine/backends/web), with the driver's
// line protocol reachable from the page as fruitcup.command(line) (web/page.js).
//
// The game is the driver's own: the same scene and screens, the same commands and answers, so a
// test or a bot in the page plays the real game. The page's frames run it on the real clock;
// commands that run frames (tap, wait, ...) run them at once, between two animation frames.
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "app/driver/Driver.h"
#include "engine/backends/web/WebAudioBackend.h"
#include "engine/backends/web/WebBackend.h"
#include "engine/backends/web/WebPrefStore.h"
#include "engine/core/AppName.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/time/WallClock.h"
#include "game/board/BoardLayout.h"
#include "game/config/Constant.h"
#include "game/session/GameManager.h"
#include "sdk/analytics/EventLog.h"
#include "sdk/remoteconfig/RemoteConfigSdk.h"

// The page's side (web/fruitcup_web.js).
extern "C" void fruitcup_web_failed(const char* message);

namespace sdk {
void InstallPageFetch();  // WebHttpGet.cpp
}

namespace {

struct Game {
    engine::SystemClock clock;
    std::unique_ptr<fruitcup::Driver> driver;
    std::unique_ptr<engine::WebBackend> backend;
    std::string answer;
};

Game* g_game = nullptr;

// `?play=1` (--play): as `fruitcup --play` does, the page opens straight on the record's level,
// with no loading screen, start transition, app-open ad or home screen (the start's services and
// the consent question still run). Without it the first frame starts the game as the desktop's
// does: the loading screen and its tasks, then level 1 for a new player or the home screen.
bool PlayAtOnce() {
    fruitcup::GameManager& session = fruitcup::GameManager::Instance();
    session.SkipStartScreens();
    if (session.LoadLevel()) return true;
    engine::LogError("level " + std::to_string(session.gameData().level) + " could not be loaded");
    return false;
}

// The board's camera is fitted to the screen's shape when the scene starts (CameraStretch); the
// page's screen takes the phone's shape after that, and again on each rotation or resize, so it
// is fitted anew each time, the same way.
void FitBoardCamera() {
    engine::Camera* camera = engine::Camera::Main();
    if (!camera) return;
    if (const auto* stretch = camera->Owner().GetComponent<fruitcup::CameraStretch>())
        camera->SetOrthographicSize(fruitcup::CameraStretch::FitSize(stretch->fixedWidth, camera->Aspect()));
}

}  // namespace

extern "C" {

/// One driver command line; its one-line JSON answer (valid until the next command).
EMSCRIPTEN_KEEPALIVE const char* fruitcup_command(const char* line) {
    if (!g_game || !g_game->driver) return "{\"ok\":false,\"error\":\"the game has not started\"}";
    g_game->answer = g_game->driver->Execute(line ? line : "");
    // A command may have changed the picture without a frame of the page's own.
    if (g_game->backend) g_game->backend->Draw();
    return g_game->answer.c_str();
}

}  // extern "C"

int main(int argc, char** argv) {
    engine::SetAppName(fruitcup::Constant::APP_NAME);
    auto* game = new Game();  // lives as long as the page
    fruitcup::DriverOptions options;
    // The page's address may say (page.js hands them over): seed=N seeds every random generator,
    // for repeatable deals; manual=1 runs no frames of the page's own (only commands run them);
    // remote=URL fetches the remote configuration from URL at the start; play=1 opens straight on the
    // record's level.
    bool manual = false;
    bool play = false;   // play=1: straight on the record's level
    std::string remote;  // remote=URL: the remote configuration's server
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--seed" && i + 1 < argc) {
            char* end = nullptr;
            const unsigned long seed = std::strtoul(argv[++i], &end, 10);
            if (end && *end == '\0')
                options.seed = static_cast<std::uint32_t>(seed);
            else
                engine::LogError(std::string("the seed is not a number: ") + argv[i]);
        } else if (arg == "--consent" && i + 1 < argc) {
            options.consent = argv[++i];
            if (options.consent != "required" && options.consent != "not-required" &&
                options.consent != "error") {
                engine::LogError("the consent answer is not one of required, not-required, error: " +
                                 options.consent);
                options.consent.clear();
            }
        } else if (arg == "--manual") {
            manual = true;
        } else if (arg == "--play") {
            play = true;
        } else if (arg == "--languages" && i + 1 < argc) {
            // The browser's languages, most wanted first, comma-separated (or the address's lang=).
            std::string_view rest(argv[++i]);
            options.languages.clear();
            while (!rest.empty()) {
                const std::size_t comma = rest.find(',');
                if (std::string_view tag = rest.substr(0, comma); !tag.empty())
                    options.languages.emplace_back(tag);
                rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
            }
        } else if (arg == "--remote" && i + 1 < argc) {
            remote = argv[++i];
        }
    }
    options.dataDir = "/data";
    options.network = std::nullopt;  // the browser's own answer (navigator.onLine)
    options.systemReachability = engine::WebBackend::PageOnline;
    if (!engine::WebPrefStore::Available())
        engine::LogError("the page's storage cannot be used: progress is kept for this visit only");
    else
        options.makeStore = [] { return std::make_unique<engine::WebPrefStore>(); };
    sdk::InstallPageFetch();
    // Analytics: the in-memory sink (the driver's) and the page's console, one line per event.
    sdk::EventLog::echo = [](const sdk::Event& event) {
        static std::string line;  // kept: an event of the usual size writes into its storage
        line.assign("analytics: ");
        sdk::AppendEventLine(event, line);
        while (!line.empty() && line.back() == '\n') line.pop_back();
        std::puts(line.c_str());
        // A level played: the record is worth asking the browser to keep.
        if (event.name == "level_end") engine::WebBackend::AskPersistentStorage();
    };
    // Sound comes before the scene: the clips are handed to the backend when the scene loads them.
    static engine::WebAudioBackend audio;
    engine::AudioBackend::Install(&audio);
    game->driver = std::make_unique<fruitcup::Driver>(options);
    if (!game->driver->Ok()) {
        fruitcup_web_failed(game->driver->Error().c_str());
        return 1;
    }
    engine::Engine& engine = game->driver->GetEngine();
    engine.SetClock(&game->clock);  // the page plays on the real clock
    engine::WebOptions web;
    web.manualFrames = manual;
    web.onScreenChanged = FitBoardCamera;
    game->backend = std::make_unique<engine::WebBackend>(engine, web);
    if (!remote.empty()) {
        std::string why;
        if (sdk::CheckUrl(remote, why))
            sdk::RemoteConfigSdk::Instance().settings.url = remote;
        else
            engine::LogError("the remote configuration's address " + remote + " is refused: " + why);
    }
    g_game = game;
    if (play && !PlayAtOnce()) {
        fruitcup_web_failed("the saved game's level could not be loaded");
        return 1;
    }
    game->backend->Start();
    return 0;
}
