// Where the session's level flow (GameManager::LoadLevel and OnEndEvent) meets the parts that
// come with the screens and the daily features. Each seam is empty until its owner fills it;
// an empty seam is skipped.
#pragma once

#include <functional>
#include <initializer_list>

namespace engine {
class Object;
}

namespace fruitcup {

struct LevelFlowSeams {
    // ---- screens ----
    /// The home screen shows (a returning player after start-up, and every way back home).
    std::function<void()> showHome;
    /// The topmost shown screen, unless it is the gameplay screen, hides (a popup over the board).
    std::function<void()> hideTopUnlessGamePlay;
    /// The UI takes input (true) or none (false).
    std::function<void(bool)> setInteractable;
    /// The gameplay screen shows (when a level starts) or hides (one second after its end).
    std::function<void()> showGamePlay;
    std::function<void()> hideGamePlay;
    /// Where the shuffle gathers the fruits before dealing them again (the gameplay screen's
    /// shuffle button), handed to the board at each level start once the gameplay screen shows;
    /// none keeps the board's own point.
    std::function<engine::Object*()> shuffleGatheringPoint;
    /// The gameplay screen is shown again without its show steps (after a revive).
    std::function<void()> reopenGamePlay;
    /// The win popup shows.
    std::function<void()> showWin;
    /// The lose popup shows with the orders left; `revived` runs when the player revives, `hide`
    /// whenever the popup hides.
    std::function<void(int orderLeft, std::function<void()> revived, std::function<void()> hide)> showLose;

    /// At the end of every transition into a level: the hard-level banner and the level's
    /// tutorial check (LevelManager::CheckHardAlertDisplay).
    std::function<void()> checkHardAlertDisplay;
    /// At the end of a returning player's start-up: the day change, the quest resets and the
    /// daily gift popup (GameManager::UpdateDailyFeatures).
    std::function<void()> updateDailyFeatures;

    // ---- board and features ----
    /// Stands in for the board's revive (LevelManager::Revive) when set; empty means the board.
    std::function<void(std::function<void(bool)> endEvent)> reviveBoard;
    /// The cup that the level just won unlocks, or 0.
    std::function<int()> nearestUnlockOrder;
    /// Adds the cup to the collection.
    std::function<void(int cupId)> addUnlockId;
    /// Raises the progress of the listed daily quests by one each.
    std::function<void(std::initializer_list<int> questIds)> addDailyQuest;
};

}  // namespace fruitcup
