// The session controller: owns the player's record, ticks once per frame, saves on background
// and quit. There is exactly one, reached through GameManager::Instance().
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/events/Event.h"
#include "engine/routine/Routine.h"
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
    /// session. Whenever the load drops or resets anything, the stored text is kept whole under
    /// "GameData.unreadable" and a log line says what: unparsable text gives a new record, keys
    /// that cannot be read keep their defaults, and values that would stop the game are repaired
    /// (see RepairGameData).
    void LoadData();
    /// Writes the whole record under "GameData" in one transaction; false, with a log line, when
    /// the store refused it (the previous stored record stays). The next save point tries again.
    bool SaveData();
    /// Saves attempted so far in this run, and whether the last one was written.
    [[nodiscard]] std::uint64_t SaveCount() const noexcept { return saveCount_; }
    [[nodiscard]] bool LastSaveOk() const noexcept { return lastSaveOk_; }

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

    // ---- start-up and rewarded videos (game/session/StartUp.cpp) ----
    /// The services' start-up routines, one after the other (FirebaseSDK::Initialize, then
    /// MaxMediation::Initialise), then OnAllSdkInitialized. The first frame runs it until the
    /// loading screen runs these routines itself.
    engine::Routine StartUpServices();
    /// After the start-up routines: a later session's player may see an app-open ad first (when
    /// AOA_MAX_on_off and one is ready); the game starts when it closes or cannot be shown, at
    /// once otherwise.
    void OnAllSdkInitialized();
    /// The app-open ad of the start-up closed (or could not be shown): unsubscribes, StartGame.
    void StartGameWhenAppOpenAdClosed();
    /// The game proper starts (levelSeams.startGame: the transition to level 1 or home).
    void StartGame();
    /// Whether StartGame has run.
    [[nodiscard]] bool GameStarted() const noexcept { return gameStarted_; }
    /// The one way a screen offers a rewarded video: when one is ready, reports the request and
    /// shows it; `rewardedReceived` runs only when the video ended with its reward. False, with
    /// nothing shown or reported, when no video is ready.
    bool ShowRewardedVideo(std::string_view placement, std::function<void()> rewardedReceived);
    /// The feedback of a button press: a 50 ms pulse (Vibration::Pop) when the player's
    /// vibration switch is on, nothing when it is off. Every UIButton and UIToggle press calls it.
    void Vibrate();

    // ---- the cup collection (game/session/Collection.cpp) ----
    /// The cup that winning level gameData().level unlocks: the first cup after the starting one,
    /// in list order, that is not owned and whose reach is at most that level; 0 when there is
    /// none. At most one cup a win, so a cup whose level was passed comes with a later win.
    [[nodiscard]] int GetNearestUnlockOrder() const;
    // ---- daily quests and the seven-day gifts (game/session/DailyFeatures.cpp) ----
    /// Counts one event of the daily quest `id`: nothing before the main tutorial is done, past
    /// the quest's required number, or for an id the configuration does not define (a log line
    /// says so). The count that completes a quest shows the completion notice with the quest's
    /// text, except for the login quest (1) and the all-quests quest (8).
    void AddDailyQuest(int id);
    /// AddDailyQuest for each id in order.
    void AddDailyQuest(std::initializer_list<int> ids);
    /// Once the main tutorial is done: counts the day (Statistics::UpdateToday); on a new day
    /// empties the quests, opens today's gift, remembers the day and counts the login quest; then,
    /// while today's gift has not been taken, shows the gift calendar.
    void UpdateDailyFeatures();
    /// Applies one reward to the record: coins (source "dailyRewards" unless told otherwise),
    /// lives, seconds of free lives, shuffles or magnets.
    void ApplyReward(const RewardData& reward, std::string_view coinSource = "dailyRewards");
    /// Takes the gift of the calendar's current box: applies its rewards in order and moves the
    /// calendar on. Answers the box taken (0-based), or -1, with a log line and nothing changed,
    /// when the week is over or the box has no rewards configured.
    int TakeDailyGift();
    /// What the daily features ask of their screens (filled by InstallDailyFeatures; an empty one
    /// is skipped).
    struct DailySeams {
        std::function<void(const std::string& description)> showQuestNotice;
        std::function<void()> showDailyRewards;
    };
    DailySeams dailySeams;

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
    engine::ScopedSubscription appOpenClosed_, appOpenFailed_;
    bool gameStarted_ = false;
    std::uint64_t saveCount_ = 0;
    bool lastSaveOk_ = true;
};

/// Repairs the values of a loaded record that would stop the game, against the cups of `config`:
/// a level below 1 becomes 1; unlocked ids that are no cup (and repeats) are dropped and the
/// starting cup is always owned; a cup in use that is no cup or is not owned becomes cup 1;
/// negative coins, lives, magnets and shuffles become 0; daily tasks with an id below 1 are
/// dropped. With no cups configured only the ids below 1 count as no cup. Returns one line per
/// repair, empty when the record was sound.
std::vector<std::string> RepairGameData(GameData& data, const GameConfig& config);

}  // namespace fruitcup
