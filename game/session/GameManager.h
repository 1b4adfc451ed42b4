// The session controller: owns the player's record, ticks once per frame, saves on background
// and quit. There is exactly one, reached through GameManager::Instance().
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/events/Event.h"
#include "engine/routine/Routine.h"
#include "game/config/GameConfig.h"
#include "game/foundation/Singleton.h"
#include "game/session/GameData.h"
#include "game/session/LevelFlow.h"
#include "game/session/PlayerActions.h"
#include "game/ui/UITransition.h"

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
    /// The store key of the language the player picked, beside the record ("de", "pt-BR").
    static constexpr const char* kLanguageKey = "Language";
    /// Shows the language the player picked (under kLanguageKey), or at a first start (none picked) the
    /// system's first offered one. An unknown stored code shows English, with a line in the log.
    void ApplyLanguage();
    /// The player picks language `code` (an offered one): shown at once and stored in the
    /// store beside the settings. False, and nothing changes, for a code the game does not speak
    /// (or, after showing it, when the store refuses it).
    bool PickLanguage(std::string_view code);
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
    /// Whether the player may start a level now: with a life in hand, or in free-life time, which
    /// plays without one. Every way into a level asks this (popup::CanStartLevelElseOfferLives).
    [[nodiscard]] bool CanStartLevel() const;

    // ---- a level (game/session/LevelFlow.cpp) ----
    /// Starts level gameData().level: reports the start, has the board build it with OnEndEvent as
    /// its end callback, shows the gameplay screen and hands the board the shuffle's gathering
    /// point (levelSeams.shuffleGatheringPoint). The steps still due from the end of the
    /// level before (the gameplay screen hidden, the win or lose popup) are dropped, and the UI
    /// takes input again. False, with the reason in the developer log and nothing reported or
    /// shown, when the level cannot be built on the board.
    bool LoadLevel();
    /// Plays the level again: LoadLevel(), then Replayable = false until the level ends. False,
    /// with Replayable as it was, when the level cannot be started.
    bool ReplayLevel();
    /// The board's end of a level (true = won): updates the record (the level on a win, a life
    /// on a loss outside free-life time) and one second later shows the win or lose popup.
    void OnEndEvent(bool result);
    /// What the level flow asks of the screens and features; see LevelFlow.h.
    LevelFlowSeams levelSeams;

    // ---- boosters, switches and prices (game/session/PlayerActions.cpp) ----
    /// A press on `booster` while the board can take it: with one in stock, or at the booster's
    /// tutorial level, runs `useOnBoard` (the board's magnet or shuffle) and, outside the
    /// tutorial, takes one from the stock, counts the booster quests (6 and 7, through
    /// levelSeams.addDailyQuest) and reports the sink ("magnet" or "shuffle", 1, the stock left,
    /// "useMagnet" or "useShuffle"). NoneLeft, with nothing run or changed, when there is none.
    BoosterUse UseBooster(Booster booster, const std::function<void()>& useOnBoard);
    /// The extras offer delivered `booster`: the stock becomes the configured maximum, whatever it
    /// was, reported as a source of that stock ("getMagnet" or "getShuffle").
    void RefillBooster(Booster booster);
    /// Stores the switch in the record's settings (saved at the next save point) and applies it:
    /// sound and music mute or unmute the audio manager; vibration is read at each press.
    void SetSwitch(Switch which, bool on);
    /// Pays the configured coins of `price` (CoinModifier, reported with `item`, or by default with
    /// "getLives" for a life, "revive" for a revive, "extra" for an extra). A life paid for is
    /// added at once; the revive and the extras are the caller's to deliver on Paid.
    Payment Pay(Price price, std::string_view item = {});

    // ---- start-up and rewarded videos (game/session/SessionStart.cpp) ----
    /// What the start-up asks of the screens; the loading screen's installer fills it
    /// (InstallLoading, game/screens/UILoading.h). Empty: the start has no screens (see bareStart).
    struct StartUpScreens {
        /// Shows the loading screen with `tasks` added in order and runs them under its bar, then
        /// `loaded`; the screen stays up. False when there is no loading screen to show.
        std::function<bool(std::vector<engine::Routine>& tasks, std::function<void()> loaded)> runLoading;
        /// Hides the loading screen (which destroys it); nothing when it is gone.
        std::function<void()> hideLoading;
        /// Takes the loading screen out of sight while its tasks go on, or hides it when they are
        /// over (SkipStartScreens).
        std::function<void()> concealLoading;
        /// The loading screen's bar position (Process), or none when no loading screen is there.
        std::function<std::optional<float>()> loadingProcess;
    };
    StartUpScreens startUpScreens;
    /// Set before the first frame for a start without screens (the driver's --bare, the
    /// simulator): the services' start-up routines run one after the other on this controller, with
    /// no wait for the network, then OnAllSdkInitialized; StartGame then only lets the game count
    /// as started (no transition, no music, no level). A start whose screens are not installed
    /// (startUpScreens empty) goes the same way.
    bool bareStart = false;

    /// The start-up tasks, in their order: FirebaseSDK::Initialize, MaxMediation::Initialise,
    /// AdmobManager::Initialise and, when `withNetwork`, Network::Connection (the wait until the
    /// device reports a way to the internet).
    [[nodiscard]] std::vector<engine::Routine> StartUpTasks(bool withNetwork);
    /// After the start-up tasks: a later session's player may see an app-open ad first, from the
    /// mediation (AOA_MAX_on_off true) or from AdmobManager (false; the banner then steps aside
    /// while such an ad is up, for the whole session); the game starts when that ad closes or
    /// cannot be shown, at once otherwise (a first session always). After SkipStartScreens it only
    /// hides the loading screen.
    void OnAllSdkInitialized();
    /// The start-up's app-open ad closed (or could not be shown): unsubscribes from the event it
    /// was put on, then StartGame.
    void StartGameWhenAppOpenAdClosed();
    /// The game proper starts, once: behind the start transition (UITransition) Replayable turns
    /// true, the loading screen hides, "Music" plays, and a first-session player goes straight into
    /// the level of the record while a returning one gets the home screen (levelSeams.showHome);
    /// at the transition's end the hard-level check (levelSeams.checkHardAlertDisplay) or the
    /// daily features (levelSeams.updateDailyFeatures) follow.
    void StartGame();
    /// For tools that play a level before the start has shown its first screen (the driver's
    /// `load`): the game counts as started now and Replayable turns true. During the loading the
    /// screen goes out of sight while its tasks go on to their end, and then no app-open ad,
    /// transition, music or level follows; during the app-open ad or the start transition the
    /// transition goes without its callback and end, with the loading screen. Nothing once the
    /// start transition's callback has run.
    void SkipStartScreens();
    /// Whether StartGame has run (or SkipStartScreens).
    [[nodiscard]] bool GameStarted() const noexcept { return gameStarted_; }
    /// Whether the start transition's callback has run: the first screen is under the cover.
    [[nodiscard]] bool StartShown() const noexcept { return startShown_; }
    /// Whether the start transition has ended (its end action ran).
    [[nodiscard]] bool StartEnded() const noexcept { return startEnded_; }
    /// The one way a screen offers a rewarded video: when one is ready, reports the request and
    /// shows it; `rewardedReceived` runs only when the video ended with its reward. False, with
    /// nothing shown or reported, when no video is ready.
    bool ShowRewardedVideo(std::string_view placement, std::function<void()> rewardedReceived);
    /// Whether an ad of the mediation or of the ad network is up, over every screen of the game.
    [[nodiscard]] static bool AnAdIsUp();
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
    /// while today's gift has not been taken, shows the gift calendar. The first day of quests
    /// begins at the first quest counted after the tutorials (AddDailyQuest) or at the first day
    /// check, whichever comes first, so a first check on that same day keeps what was counted.
    void UpdateDailyFeatures();
    /// Whether the day check would begin a new day now (the main tutorial done and the clock's
    /// day later than the last day of quests and gifts); changes nothing.
    [[nodiscard]] bool NewDayDue() const;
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
    /// The day change of the daily features: counts the day; when it is a new one, empties the
    /// quests, opens today's gift, remembers the day and counts the login quest (true).
    bool BeginNewDay();

    /// The first frame's start-up: the tasks under the loading screen (or without it).
    void StartUp();
    /// The start-up tasks without the loading screen: one after the other, then OnAllSdkInitialized.
    engine::Routine RunStartUpTasks(std::vector<engine::Routine> tasks);

    GameData gameData_;
    engine::ScopedSubscription appOpenClosed_, appOpenFailed_;
    engine::ScopedSubscription bannerHide_, bannerShow_, bannerShowOnFailure_;
    bool gameStarted_ = false;
    bool withScreens_ = false;  // the loading screen runs the start-up
    bool startShown_ = false;
    bool startEnded_ = false;
    engine::Ref<UITransition> startTransition_;  // until its callback has run
    std::uint64_t saveCount_ = 0;
    bool lastSaveOk_ = true;
    engine::RoutineHandle levelEnd_;  // the end's step a second after it, until it has run
    int lostLevel_ = 0;               // the level that end lost, 0 for a win
};

/// Repairs the values of a loaded record that would stop the game, against the cups of `config`:
/// a level below 1 becomes 1; unlocked ids that are no cup (and repeats) are dropped and the
/// starting cup is always owned; a cup in use that is no cup or is not owned becomes cup 1;
/// negative coins, lives, magnets and shuffles become 0; daily tasks with an id below 1 are
/// dropped; a gift calendar outside boxes 0 to 7 starts the week over at 0; a statistics.today
/// ahead of the day of `now` (game-clock seconds) becomes that day, and a lastUpdateDaily ahead
/// of statistics.today becomes it. With no cups configured only the ids below 1 count as no cup.
/// Returns one line per repair, empty when the record was sound.
std::vector<std::string> RepairGameData(GameData& data, const GameConfig& config, std::int64_t now);

}  // namespace fruitcup
