// The session controller: owns the player's record, ticks once per frame, saves on background
// and quit. There is exactly one, reached through GameManager::Instance().
#pragma once

#include "engine/events/Event.h"
#include "game/foundation/Singleton.h"
#include "game/session/GameData.h"

namespace fruitcup {

class GameManager final : public Singleton<GameManager> {
    ENGINE_COMPONENT(GameManager)

public:
    /// Invoked once per frame, first thing in the frame tick.
    engine::Event<> onUpdateEvent;
    /// Invoked with the current lives whenever lives or free-life time change.
    engine::Event<int> onLiveChanged;
    /// Invoked with the new balance after each coin change.
    engine::Event<int> onCoinChanged;

    /// The player's record; set only by LoadData.
    [[nodiscard]] GameData& gameData() { return gameData_; }
    [[nodiscard]] const GameData& gameData() const { return gameData_; }

    /// Whether the gameplay screen's replay button is enabled; false until start-up ends.
    bool Replayable = false;

    /// Reads the record stored under "GameData", or makes a new one, then counts the day and the
    /// session. Text that cannot be read is kept under "GameData.unreadable" so nothing is lost:
    /// unparsable text gives a new record, and keys that cannot be read keep their defaults.
    void LoadData();
    /// Writes the whole record under "GameData" in one transaction.
    void SaveData();

    /// Where an unreadable stored record was kept at the last load.
    static constexpr const char* kUnreadableKey = "GameData.unreadable";

protected:
    void Awake() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

private:
    GameData gameData_;
};

}  // namespace fruitcup
