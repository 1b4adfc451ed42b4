// Driver command and state field for the game's start: the loading screen's bar, whether the game
// has started, whether the start transition has shown the first screen and ended, and the top
// screen; and a command that runs frames until the start has got that far.
#include <string>
#include <string_view>
#include <vector>

#include "app/driver/Driver.h"
#include "engine/runtime/Engine.h"
#include "game/session/GameManager.h"
#include "game/ui/GameUI.h"

namespace fruitcup {
namespace {

// The longest start-wait: a start held by a network that never comes must not hang a script.
constexpr double kMaxWaitSeconds = 600;

engine::Json StartUpState() {
    const GameManager* session = GameManager::TryInstance();
    if (!session) return engine::Json();
    engine::Json loading;
    if (session->startUpScreens.loadingProcess)
        if (auto process = session->startUpScreens.loadingProcess()) loading = engine::ToJsonValue(*process);
    const UILayer* top = GameUI::Current() ? GameUI::Get() : nullptr;
    return engine::Json{{"loading", loading},
                        {"started", session->GameStarted()},
                        {"shown", session->StartShown()},
                        {"ended", session->StartEnded()},
                        {"top", top ? engine::Json(std::string(top->TypeName())) : engine::Json()}};
}

}  // namespace

void RegisterStartUpCommands(Driver& driver) {
    driver.RegisterStateField("startUp", [] { return StartUpState(); });
    driver.Register("start-wait", [&driver](std::string_view args) {
        CommandArgs a(args);
        const std::string_view what = a.Word().value_or("ended");
        std::optional<double> limit = a.AtEnd() ? std::optional<double>(60) : a.Number(0, kMaxWaitSeconds);
        if ((what != "started" && what != "shown" && what != "ended") || !limit || !a.AtEnd())
            return Driver::Answer::Fail(
                "start-wait takes started, shown or ended, and at most a number of seconds from 0 to 600");
        auto reached = [what] {
            const GameManager* s = GameManager::TryInstance();
            if (!s) return false;
            if (what == "started") return s->GameStarted();
            if (what == "shown") return s->StartShown();
            return s->StartEnded();
        };
        engine::Engine& e = driver.GetEngine();
        const double until = e.time.unscaledTime + *limit;
        while (!reached() && e.time.unscaledTime < until) driver.Backend().RunFrames(1);
        return Driver::Answer::Ok({{"reached", reached()}, {"frame", e.time.frameCount}});
    });
}

}  // namespace fruitcup
