// The session's side of a level: starting it on the board (again, for a replay) and reacting to
// its end.
#include "engine/core/Log.h"
#include "engine/routine/Routine.h"
#include "game/board/LevelManager.h"
#include "game/config/GameAssets.h"
#include "game/config/GameConfig.h"
#include "game/foundation/GameExtensions.h"
#include "game/services/Analytics.h"
#include "game/session/GameManager.h"

namespace fruitcup {

bool GameManager::LoadLevel() {
    LevelManager& board = LevelManager::Instance();
    const int level = gameData_.level;
    const LevelBase& record = GameConfig::Current().GetLevelData(level);
    const int cupId = gameData_.collection.id;
    const GameAssets& templates = GameAssets::Current();
    std::string why;
    if (!board.Fits(record, cupId, templates, &why)) {
        // Nothing is reported or shown for a level that cannot be built.
        engine::LogError("level " + std::to_string(level) + " cannot be built on this board: " + why);
        return false;
    }
    // A level started within a second of the last one's end (a tool's load; the player has no
    // input then): that end's popup must not come over this board. A loss is reported as its
    // popup would have reported it on hiding.
    if (levelEnd_.Running()) {
        levelEnd_.Stop();
        if (levelSeams.setInteractable) levelSeams.setInteractable(true);
        if (lostLevel_ != 0) Analytics::LevelEnd(lostLevel_, false, 0, board.TimePlay());
    }
    Analytics::LevelStart(level, 0);
    if (!board.LoadLevel(record, cupId, templates, [this](bool result) { OnEndEvent(result); })) return false;
    // Room for the routines of a busier stretch of play than any so far (flights, order fills).
    engine::ReserveRoutineFrames();
    if (levelSeams.showGamePlay) levelSeams.showGamePlay();
    if (levelSeams.shuffleGatheringPoint)
        if (engine::Object* point = levelSeams.shuffleGatheringPoint()) board.respawnPoint = point;
    return true;
}

bool GameManager::CanStartLevel() const {
    return gameData_.currencies.lives > 0 || InFreeLiveTime();
}

bool GameManager::ReplayLevel() {
    if (!LoadLevel()) return false;
    Replayable = false;
    return true;
}

void GameManager::OnEndEvent(bool result) {
    if (levelSeams.hideTopUnlessGamePlay) levelSeams.hideTopUnlessGamePlay();
    const LevelManager& levelManager = LevelManager::Instance();
    const bool inFreeLiveTime = InFreeLiveTime();
    if (levelSeams.setInteractable) levelSeams.setInteractable(false);
    if (result) {
        Analytics::LevelEnd(gameData_.level, true, 0, levelManager.TimePlay());
        if (levelSeams.nearestUnlockOrder) {
            const int cup = levelSeams.nearestUnlockOrder();
            if (cup != 0 && levelSeams.addUnlockId) levelSeams.addUnlockId(cup);
        }
        if (levelSeams.addDailyQuest) levelSeams.addDailyQuest({2, 3, 4, 5});
        gameData_.level = CountUp(gameData_.level);  // the last level is played again for ever
    } else if (!inFreeLiveTime) {
        LiveModifier(-1);
    }
    // The board is the one LevelManager; it is looked up again a second later rather than
    // captured, which keeps the task small enough to need no heap.
    lostLevel_ = result ? 0 : gameData_.level;
    levelEnd_ = GameExtensions::Schedule(*this, 1.0f, [this, result, inFreeLiveTime] {
        engine::Ref<LevelManager> levelManager = LevelManager::TryInstance();
        if (levelSeams.setInteractable) levelSeams.setInteractable(true);
        if (levelSeams.hideGamePlay) levelSeams.hideGamePlay();
        if (result) {
            if (levelSeams.showWin) levelSeams.showWin();
            return;
        }
        if (!levelSeams.showLose) return;
        LevelManager* board = levelManager.Get();
        auto revived = [this, inFreeLiveTime] {
            if (!inFreeLiveTime) LiveModifier(+1);
            if (levelSeams.reviveBoard) {
                levelSeams.reviveBoard([this](bool r) { OnEndEvent(r); });
            } else if (LevelManager* lm = LevelManager::TryInstance()) {
                lm->Revive([this](bool r) { OnEndEvent(r); });
            }
            if (levelSeams.reopenGamePlay) levelSeams.reopenGamePlay();
        };
        // The board is looked up again rather than captured, so the action fits a function's own
        // storage and a lost level's end allocates nothing.
        auto hide = [this] {
            const LevelManager* lm = LevelManager::TryInstance();
            Analytics::LevelEnd(gameData_.level, false, 0, lm ? lm->TimePlay() : 0.0f);
        };
        levelSeams.showLose(board ? board->OrderLeft() : 0, revived, hide);
    });
    Replayable = true;
}

}  // namespace fruitcup
