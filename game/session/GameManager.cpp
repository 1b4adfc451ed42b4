#include "game/session/GameManager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "engine/core/Log.h"
#include "engine/data/Record.h"
#include "engine/ui/TextTable.h"
#include "game/audio/AudioManager.h"
#include "game/config/Languages.h"
#include "game/device/Toast.h"
#include "game/device/Vibration.h"
#include "game/foundation/GameHelper.h"
#include "game/services/Analytics.h"
#include "game/ui/GameUI.h"
#include "game/ui/UIButton.h"
#include "sdk/adnetwork/AdNetworkSdk.h"
#include "sdk/ads/AdSdk.h"

namespace fruitcup {
namespace {

// The lives cap and the refill period, from the designer's configuration.
int MaxLives() {
    return GameConfig::Current().MaxLives();
}
int LifeCooldown() {
    return GameConfig::Current().LifeCooldown();
}

// Whether the ad service's full-screen ad is up.
bool AdOnScreen() {
    const sdk::AdSdk* ads = sdk::AdSdk::TryInstance();
    return ads && ads->Screen();
}

int ClampToInt(std::int64_t v) {
    return static_cast<int>(
        std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

void GameManager::Awake() {
    Singleton::Awake();
    if (TryInstance() != this) return;  // a duplicate: it is on its way out
    auto& platform = engine::Engine::Current().platform;
    platform.targetFrameRate = 60;
    platform.sleepTimeout = engine::kSleepNever;
    // The UI root and its layer registry are built here, before any screen registers, once the
    // screens exist.
    GameUI::Initialise();
    LoadData();
    // Every button and toggle press asks the session for its pulse; the session checks the switch.
    UIFeedback::vibrate = [] {
        if (GameManager* session = TryInstance()) session->Vibrate();
    };
}

void GameManager::Start() {
    if (TryInstance() != this) return;
    // The first frame's start-up: the vibrator's handles, then the player's switches mute the
    // music and the sounds.
    Vibration::Initialise();
    const Settings& settings = gameData_.settings;
    AudioManager::Instance().Initialise(settings.music, settings.sound);
    StartUp();
}

std::vector<std::string> RepairGameData(GameData& data, const GameConfig& config, std::int64_t now) {
    std::vector<std::string> repairs;
    auto atLeast = [&](int& value, int low, const char* name) {
        if (value >= low) return;
        repairs.push_back(std::string(name) + " " + std::to_string(value) + " became " + std::to_string(low));
        value = low;
    };
    atLeast(data.level, 1, "level");
    atLeast(data.currencies.coin, 0, "currencies.coin");
    atLeast(data.currencies.lives, 0, "currencies.lives");
    atLeast(data.currencies.magnet, 0, "currencies.magnet");
    atLeast(data.currencies.shuffle, 0, "currencies.shuffle");

    const std::size_t cups = config.Orders().size();
    auto isCup = [cups](int id) { return id >= 1 && (cups == 0 || static_cast<std::size_t>(id) <= cups); };
    Collection& collection = data.collection;
    std::vector<int> owned;
    for (int id : collection.unlocked) {
        if (!isCup(id) || std::find(owned.begin(), owned.end(), id) != owned.end()) {
            repairs.push_back("collection.unlocked: " + std::to_string(id) + " dropped");
            continue;
        }
        owned.push_back(id);
    }
    if (std::find(owned.begin(), owned.end(), 1) == owned.end()) {
        repairs.push_back("collection.unlocked: the starting cup 1 added");
        owned.insert(owned.begin(), 1);
    }
    collection.unlocked = std::move(owned);
    if (std::find(collection.unlocked.begin(), collection.unlocked.end(), collection.id) ==
        collection.unlocked.end()) {
        repairs.push_back("collection.id " + std::to_string(collection.id) + " became 1");
        collection.id = 1;
    }

    // A task whose id is below 1 stands for no quest at all.
    for (const DailyQuest::Task& t : data.dailyQuest.tasks)
        if (t.id <= 0)
            repairs.push_back("dailyQuest.tasks: a task with id " + std::to_string(t.id) + " dropped");
    std::erase_if(data.dailyQuest.tasks, [](const DailyQuest::Task& t) { return t.id <= 0; });

    // The calendar stands at a box from 0 (none taken) to 7 (the week taken); any other number
    // would leave every box taken for good, so the week starts over.
    if (DailyRewards& calendar = data.dailyRewards; calendar.day < 0 || calendar.day > 7) {
        repairs.push_back("dailyRewards.day " + std::to_string(calendar.day) + " became 0");
        calendar.day = 0;
    }
    // A day stamp ahead of the clock's day is what a clock gone back leaves (or a damaged record):
    // it is taken as the clock's day, so quests and gifts wait no longer than the next midnight.
    const std::int64_t midnight = (now / 86400) * 86400;
    auto notAfter = [&](std::int64_t& stamp, std::int64_t limit, const char* name) {
        if (stamp <= limit) return;
        repairs.push_back(std::string(name) + " " + std::to_string(stamp) +
                          " is ahead of the clock's day and became " + std::to_string(limit));
        stamp = limit;
    };
    notAfter(data.statistics.today, midnight, "statistics.today");
    notAfter(data.lastUpdateDaily, data.statistics.today, "lastUpdateDaily");
    return repairs;
}

bool GameManager::AnAdIsUp() {
    const sdk::AdNetworkSdk* network = sdk::AdNetworkSdk::TryInstance();
    return AdOnScreen() || (network && network->Screen());
}

void GameManager::Vibrate() {
    if (gameData_.settings.vibrate) Vibration::Pop();
}

void GameManager::LoadData() {
    auto& prefs = engine::Engine::Current().Prefs();
    GameData data;
    if (auto text = prefs.GetString(GameData::kStoreKey)) {
        engine::ReadResult r = engine::FromJson(*text, data);
        bool keep = !r.Clean();
        if (!r.ok) {
            data = GameData{};
            engine::LogWarning("stored GameData could not be read (" + r.error +
                               "); starting a new record, "
                               "the old text is kept under " +
                               kUnreadableKey);
        } else if (!r.problems.empty()) {
            std::string keys;
            for (auto& p : r.problems) keys += (keys.empty() ? "" : ", ") + p;
            engine::LogWarning("stored GameData had unreadable keys (" + keys +
                               "); they keep their defaults, "
                               "the old text is kept under " +
                               kUnreadableKey);
        }
        if (std::vector<std::string> repairs = RepairGameData(data, Config(), GameHelper::NowSeconds());
            !repairs.empty()) {
            std::string what;
            for (auto& p : repairs) what += (what.empty() ? "" : "; ") + p;
            engine::LogWarning("stored GameData had values the game cannot play with (" + what +
                               "); they were repaired, the old text is kept under " + kUnreadableKey);
            keep = true;
        }
        if (keep && !prefs.SetString(kUnreadableKey, *text))
            engine::LogError("could not keep the unreadable GameData text");
    }
    gameData_ = std::move(data);
    ApplyLanguage();
    gameData_.statistics.UpdateToday();
    gameData_.statistics.UpdateUserState();
}

void GameManager::ApplyLanguage() {
    engine::Engine& engine = engine::Engine::Current();
    if (std::optional<std::string> picked = engine.Prefs().GetString(kLanguageKey)) {
        (void)UseLanguage(*picked);
        return;
    }
    (void)UseLanguage(fruitcup::PickLanguage(engine.platform.PreferredLanguages()));
}

bool GameManager::PickLanguage(std::string_view code) {
    const std::string supported = SupportedLanguage(code);
    if (supported.empty()) return false;
    (void)UseLanguage(supported);
    if (engine::Engine::Current().Prefs().SetString(kLanguageKey, supported)) return true;
    engine::LogError("the language picked could not be stored under " + std::string(kLanguageKey));
    return false;
}

bool GameManager::SaveData() {
    ++saveCount_;
    lastSaveOk_ = engine::Engine::Current().Prefs().SetString(GameData::kStoreKey, engine::ToJson(gameData_));
    if (!lastSaveOk_)
        engine::LogError(
            "saving GameData failed; the previous stored record stays, the next save tries again");
    return lastSaveOk_;
}

void GameManager::Update() {
    if (TryInstance() != this) return;
    onUpdateEvent.Invoke();
    gameData_.statistics.UpdateTimePlay();
    // The device's back key closes the topmost screen, unless that screen hides only by itself.
    // While an ad is up the key is the ad's (it sits over every screen), as on a phone.
    if (engine::Engine::Current().input.BackKeyDown() && !AdOnScreen()) GameUI::HideOnTop();
    RefillLives();
}

bool GameManager::LiveModifier(int amount) {
    Currencies& c = gameData_.currencies;
    const std::int64_t max = MaxLives();
    const std::int64_t lives = c.lives;
    std::int64_t change = amount;  // wide, so that no gain or cost can overflow
    if (change >= 0) {
        if (lives + change > max) change = max - lives;
        if (lives + change < max) c.cooldownTime = GameHelper::NowSeconds();
        if (lives + change == max) c.cooldownTime = 0;
    } else {
        if (lives < -change) return false;
        if (c.cooldownTime == 0 && lives + change < max) c.cooldownTime = GameHelper::NowSeconds();
    }
    c.lives = static_cast<int>(lives + change);
    onLiveChanged.Invoke(c.lives);
    return true;
}

bool GameManager::CoinModifier(int amount, std::string_view source) {
    Currencies& c = gameData_.currencies;
    const std::int64_t balance = std::int64_t{c.coin} + amount;
    if (amount < 0 && balance < 0) {
        Toast::Show(engine::Tr("toast.not_enough_coin"));
        AudioManager::Instance().PlaySound("Toast");
        return false;
    }
    if (balance > std::numeric_limits<int>::max()) {
        // Not a case the game meets; refusing keeps the balance readable rather than wrapping it.
        engine::LogWarning("a coin gain would overflow the balance; it is refused");
        return false;
    }
    c.coin = static_cast<int>(balance);
    onCoinChanged.Invoke(c.coin);
    Analytics::ResourceChange(amount, 0, gameData_.level, "coin", std::abs(static_cast<double>(amount)),
                              c.coin, source);
    return true;
}

void GameManager::AddFreeLives(int seconds) {
    Currencies& c = gameData_.currencies;
    c.freeLiveTime = GameHelper::NowSeconds() + seconds;
    onLiveChanged.Invoke(c.lives);
}

bool GameManager::IsMaxLife() const {
    return gameData_.currencies.lives == MaxLives();
}

bool GameManager::InFreeLiveTime() const {
    return GameHelper::Now() < gameData_.currencies.freeLiveTime;
}

int GameManager::FreeLiveRemaining() const {
    return ClampToInt(
        GameHelper::SecondsBetween(GameHelper::NowSeconds(), gameData_.currencies.freeLiveTime));
}

int GameManager::TimeLeftToNewLife() const {
    const Currencies& c = gameData_.currencies;
    if (c.cooldownTime == 0) return 0;
    const std::int64_t ahead = GameHelper::SecondsBetween(GameHelper::NowSeconds(), c.cooldownTime);
    return ClampToInt(std::int64_t{ClampToInt(ahead)} + LifeCooldown());
}

void GameManager::RefillLives() {
    // Runs every frame: reads the clock and the record, allocates nothing.
    Currencies& c = gameData_.currencies;
    const std::int64_t now = GameHelper::NowSeconds();
    const bool full = IsMaxLife();
    const bool free = InFreeLiveTime();
    if (!free && c.freeLiveTime != 0) {
        c.freeLiveTime = 0;  // the period has ended: screens go back from the infinity sign
        onLiveChanged.Invoke(c.lives);
    }
    if (full) return;
    const int cooldown = LifeCooldown();
    if (cooldown <= 0) return;  // no refill without a period (a configuration the loader refuses)
    if (now < c.cooldownTime) {
        // The clock is behind the period's start (it has gone back, or the start was written by a
        // clock far ahead): the period starts again now, so no wait is longer than one period.
        c.cooldownTime = now;
        return;
    }
    const std::int64_t due = GameHelper::SecondsBetween(c.cooldownTime, now) / cooldown;
    const std::int64_t amount = std::min<std::int64_t>(due, std::int64_t{MaxLives()} - c.lives);
    if (amount >= 1) LiveModifier(static_cast<int>(amount));
}

// A duplicate waiting for its destruction still hears the frame, pause and quit; it holds a blank
// record, so only the registered controller ticks and saves.

void GameManager::OnApplicationPause(bool paused) {
    if (paused && TryInstance() == this) SaveData();
}

void GameManager::OnApplicationQuit() {
    if (TryInstance() == this) SaveData();
    Singleton::OnApplicationQuit();
}

}  // namespace fruitcup
