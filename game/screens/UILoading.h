// The loading screen: the first screen of the game and the runner of the start-up work.
//
// The session hands it its start-up tasks (AddTask, each a routine that ends by itself) and asks
// it to run them (Run): the screen shows, runs the tasks one after the other, each to its end,
// and after each one its bar glides at referenceSpeed (bar units per second of scaled time) to
// the share of tasks done: with four tasks it stops at 0.25, 0.5, 0.75 and 1. A task that takes
// long holds the bar at its stop; one that ends at once still lets the bar travel to the next stop.
// With no task the bar glides to 1. Then `loaded` runs, once, after the screen has hidden itself
// when asked to (autoHideOnEnd); the session's start asks it not to and hides it, behind the
// start transition, which destroys it.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/routine/Routine.h"
#include "game/ui/Screen.h"
#include "game/ui/UISlider.h"

namespace fruitcup {

class UILoading final : public Screen<UILoading> {
    ENGINE_COMPONENT(UILoading)
  public:
    static constexpr ScreenTraits kTraits{.layer = 0, .manualHide = true, .destroyOnHide = true};

    /// The bar's speed: bar units per second of scaled time.
    float referenceSpeed = 1;
    /// The bar.
    engine::Ref<UISlider> progress;

    /// After the layer's fields; a copy holds no tasks.
    SCREEN_FIELDS(referenceSpeed, progress)

    /// Appends a task and returns the screen, so that calls chain. Tasks are added before Run.
    UILoading& AddTask(engine::Routine task);
    /// Shows the screen, sets Process to 0 and starts the loading routine; `loaded` runs once all
    /// is done, after the screen hid itself when `autoHideOnEnd`. A second Run while one is
    /// running is refused (with a log line): the task list must not change while it runs.
    void Run(std::function<void()> loaded, bool autoHideOnEnd);

    /// The bar's logical position, 0..1 (it may pass a stop by one frame's step before it is set
    /// back to it).
    [[nodiscard]] float Process() const { return process_; }
    void Process(float value) { process_ = value; }

    /// Tasks added and not yet run to their end.
    [[nodiscard]] std::size_t PendingTasks() const { return enumerators_.size(); }
    /// True from Run until `loaded` has been called.
    [[nodiscard]] bool Running() const { return routine_.Running(); }
    /// For tools that skip the start-up's screens (the driver's `load` during the start-up): the
    /// screen leaves the stack and stops drawing and taking touches, while its tasks go on to their
    /// end unseen.
    void Conceal();

  private:
    engine::Routine Loading(std::function<void()> loaded, bool autoHideOnEnd);
    engine::Routine Fill(float amount);
    void SetBar(float value);

    std::vector<engine::Routine> enumerators_;
    float process_ = 0;
    engine::RoutineHandle routine_;
};

class GameManager;

/// Joins the loading screen to the session's start-up (GameManager::startUpScreens): the session's
/// first frame shows it with the start-up tasks, the start transition hides it. Also installs the
/// no-internet popup (UINoInternet::Install), which the connectivity task needs. Call it before
/// the first frame.
void InstallLoading(GameManager& session);

}  // namespace fruitcup
