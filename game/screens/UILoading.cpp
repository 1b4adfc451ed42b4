#include "game/screens/UILoading.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/runtime/Engine.h"
#include "game/screens/UINoInternet.h"
#include "game/session/GameManager.h"
#include "game/ui/GameUI.h"

namespace fruitcup {

UILoading& UILoading::AddTask(engine::Routine task) {
    if (routine_.Running())
        engine::LogError("UILoading: a task added while the loading runs is not run");
    else
        enumerators_.push_back(std::move(task));
    return *this;
}

void UILoading::Run(std::function<void()> loaded, bool autoHideOnEnd) {
    if (routine_.Running()) {
        engine::LogError("UILoading: Run while the loading runs is refused");
        return;
    }
    Show();
    Process(0);
    SetBar(0);
    routine_ = StartRoutine(Loading(std::move(loaded), autoHideOnEnd));
}

void UILoading::Conceal() {
    GameUI::Remove(this);
    if (engine::Object* c = context.Get()) c->SetActive(false);
}

void UILoading::SetBar(float value) {
    if (UISlider* bar = progress.Get()) bar->SetValue(value);
}

engine::Routine UILoading::Loading(std::function<void()> loaded, bool autoHideOnEnd) {
    if (enumerators_.empty()) {
        co_await Fill(1);
    } else {
        float completeTask = 0;
        const auto count = static_cast<float>(enumerators_.size());
        // The list does not change while it runs: AddTask refuses meanwhile.
        for (std::size_t i = 0; i < enumerators_.size(); ++i) {
            co_await std::move(enumerators_[i]);
            completeTask += 1;
            co_await Fill(completeTask / count);
        }
        enumerators_.clear();
    }
    // Hiding destroys the screen; what follows must not touch it.
    if (autoHideOnEnd) Hide();
    if (loaded) loaded();
}

engine::Routine UILoading::Fill(float amount) {
    // A bar that cannot move would hold the game on this screen for good: it goes to its stop.
    if (!(referenceSpeed > 0)) {
        engine::LogError("UILoading: referenceSpeed " + std::to_string(referenceSpeed) +
                         " is not above 0; the bar goes to its stop at once");
        process_ = amount;
    }
    // The test runs at once, then once per frame; the last step may pass `amount` for one frame.
    while (process_ < amount) {
        process_ += engine::Engine::Current().time.deltaTime * referenceSpeed;
        SetBar(process_);
        co_await engine::NextFrame{};
    }
    process_ = amount;
    SetBar(amount);
}

void InstallLoading(GameManager& session) {
    UINoInternet::Install();
    GameManager::StartUpScreens& screens = session.startUpScreens;
    screens.runLoading = [](std::vector<engine::Routine>& tasks, std::function<void()> loaded) {
        UILoading* loading = GameUI::Get<UILoading>();
        if (!loading) return false;
        for (engine::Routine& task : tasks) loading->AddTask(std::move(task));
        tasks.clear();
        loading->Run(std::move(loaded), false);
        return true;
    };
    // Registered(): only a loading screen that is there; none is made to be hidden.
    auto existing = [] { return static_cast<UILoading*>(GameUI::Registered(typeid(UILoading))); };
    screens.hideLoading = [existing] {
        if (UILoading* loading = existing()) loading->Hide();
    };
    // Its tasks still running, it goes out of sight; over (an app-open ad is up), it goes.
    screens.concealLoading = [existing] {
        UILoading* loading = existing();
        if (!loading) return;
        if (loading->Running())
            loading->Conceal();
        else
            loading->Hide();
    };
    screens.loadingProcess = [existing]() -> std::optional<float> {
        if (const UILoading* loading = existing()) return loading->Process();
        return std::nullopt;
    };
}

}  // namespace fruitcup
