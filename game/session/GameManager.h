// The session controller: owns the player's record, ticks once per frame, saves on background
// and quit. There is exactly one, reached through GameManager::Instance().
#pragma once

#include <string_view>

#include "engine/events/Event.h"
#include "game/config/GameConfig.h"
#include "game/foundation/Singleton.h"
#include "game/session/GameData.h"
#include "game/session/LevelFlow.h"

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

    /// The designer's configuration in use (read-only).
    [[nodiscard]] const GameConfig& Config() const noexcept { return GameConfig::Current(); }

    /// Reads the record stored under "GameData", or makes a new one, then counts the day and the
    /// session. Text that cannot be read is kept under "GameData.unreadable" so nothing is lost:
    /// unparsable text gives a new record, and keys that cannot be read keep their defaults.
    void LoadData();
    /// Writes the whole record under "GameData" in one transaction.
    void SaveData();

    /// Where an unreadable stored record was kept at the last load.
    static constexpr const char* kUnreadableKey = "GameData.unreadable";

    // Lives, coins and free-life time change only through the operations below; each change is
    // followed by its event (onLiveChanged, onCoinChanged) with the new value. Times are whole
    // seconds of the game clock.

    /// Adds lives (`amount` ≥ 0, capped at the maximum) or takes them (`amount` < 0); false,
    /// changing nothing, when taking more than there are. A gain that stays below the maximum
    /// restarts the refill period now, one that reaches it ends the period; the first life lost
    /// from full starts one.
    bool LiveModifier(int amount);
    /// Adds or spends coins (`source` says where the change comes from, for analytics); false,
    /// with the toast "Not enough coin" and the sound "Toast", when spending more than there are.
    bool CoinModifier(int amount, std::string_view source);
    /// Starts a free-life period that ends `seconds` from now, replacing a running one.
    void AddFreeLives(int seconds);
    /// Whether lives are exactly at the maximum.
    [[nodiscard]] bool IsMaxLife() const;
    /// Whether the game clock is before the end of free-life time.
    [[nodiscard]] bool InFreeLiveTime() const;
    /// Seconds until free-life time ends (negative when none runs).
    [[nodiscard]] int FreeLiveRemaining() const;
    /// Seconds until the next life: 0 while no refill period runs.
    [[nodiscard]] int TimeLeftToNewLife() const;

    // ---- a level (game/session/LevelFlow.cpp) ----
    /// Starts level gameData().level: reports the start, has the board build it with OnEndEvent as
    /// its end callback, and shows the gameplay screen. False, with the reason in the developer
    /// log and nothing reported or shown, when the level cannot be built on the board.
    bool LoadLevel();
    /// Plays the level again: LoadLevel(), then Replayable = false until the level ends. False,
    /// with Replayable as it was, when the level cannot be started.
    bool ReplayLevel();
    /// The board's end of a level (true = won): updates the record (the level on a win, a life
    /// on a loss outside free-life time) and one second later shows the win or lose popup.
    void OnEndEvent(bool result);
    /// What the level flow asks of the screens and features; see LevelFlow.h.
    LevelFlowSeams levelSeams;

    /// The feedback of a button press: a 50 ms pulse (Vibration::Pop) when the player's
    /// vibration switch is on, nothing when it is off. Every UIButton and UIToggle press calls it.
    void Vibrate();

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

  private:
    /// The frame tick's last step: ends expired free-life time and pays the refill periods due.
    void RefillLives();

    GameData gameData_;
};

}  // namespace fruitcup
