// Driver commands and state fields for what the device feeds back: whether the operating system
// is taken to report a way to the internet (and what the game made of it), the toast on screen,
// and the vibrations asked for.
//
// The driver never asks the machine unless told to (`--network system`, `network system`), so a
// run does not depend on the routes of the machine it runs on.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/driver/Driver.h"
#include "engine/ui/Graphic.h"
#include "game/device/Network.h"
#include "game/device/Toast.h"
#include "game/device/ToastBehaviour.h"
#include "game/device/Vibration.h"
#include "game/screens/UINoInternet.h"
#include "game/ui/GameUI.h"

namespace fruitcup {
namespace {

// "on" (online), "off" (offline) or "system" (none: ask the machine); false for anything else.
bool ParseAnswer(std::string_view word, std::optional<bool>& answer) {
    if (word != "on" && word != "off" && word != "system") return false;
    answer.reset();
    if (word != "system") answer = word == "on";
    return true;
}

const char* AnswerName(const std::optional<bool>& answer) {
    if (!answer) return "system";
    return *answer ? "on" : "off";
}

// What the platform is told to answer, kept for `state`.
struct NetworkSetting {
    std::optional<bool> answer;
    std::function<bool()> system;  // how the system is asked; none: the engine's own call
    void Apply(engine::Engine& engine) const {
        if (answer)
            engine.platform.reachability = [online = *answer] { return online; };
        else
            engine.platform.reachability = system;
    }
};

}  // namespace

void RegisterNetworkCommands(Driver& driver) {
    auto setting = std::make_shared<NetworkSetting>(
        NetworkSetting{driver.Options().network, driver.Options().systemReachability});
    setting->Apply(driver.GetEngine());

    // A normal start watches the network from the loading screen's last task on. A bare one has
    // no such task (and waits for no network): the driver starts the watch itself, unwaited, so
    // that the no-internet popup exists and follows every report from the start.
    if (driver.Options().bare) {
        UINoInternet::Install();
        Network& network = Network::Instance();
        network.StartRoutine(network.Connection());
    }

    auto vibrationsSeen = std::make_shared<std::uint64_t>(Vibration::Requested());

    driver.Register("network", [&driver, setting](std::string_view args) {
        CommandArgs a(args);
        const std::string_view word = a.Word().value_or("");
        std::optional<bool> answer;
        if (!a.AtEnd() || !ParseAnswer(word, answer))
            return Driver::Answer::Fail("network takes on, off or system");
        setting->answer = answer;
        setting->Apply(driver.GetEngine());
        return Driver::Answer::Ok({{"network", AnswerName(setting->answer)}});
    });

    driver.RegisterStateField("network", [setting] {
        const Network* watcher = Network::TryInstance();
        const UINoInternet* popup = dynamic_cast<UINoInternet*>(GameUI::Registered(typeid(UINoInternet)));
        return engine::Json{{"answer", AnswerName(setting->answer)},
                            {"hasInternet", watcher ? engine::Json(watcher->HasInternet()) : engine::Json()},
                            {"tryingAgain", popup && popup->Reconnecting()}};
    });
    driver.RegisterStateField("toast", [] {
        const ToastBehaviour* view = Toast::Existing();
        if (!view || !view->IsShowing()) return engine::Json();
        const engine::Text* text = view->textMessage.Get();
        return engine::Json{{"message", text ? text->GetText() : std::string()},
                            {"alpha", engine::ToJsonValue(view->Alpha())}};
    });
    driver.RegisterStateField("vibrations", [vibrationsSeen] {
        const std::uint64_t now = Vibration::Requested();
        const std::uint64_t since = now - *vibrationsSeen;
        *vibrationsSeen = now;
        return engine::Json(since);
    });
}

}  // namespace fruitcup
