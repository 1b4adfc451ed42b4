#include "game/session/GameManager.h"

#include "engine/core/Log.h"
#include "engine/data/Record.h"

namespace fruitcup {

void GameManager::Awake() {
    Singleton::Awake();
    if (TryInstance() != this) return;  // a duplicate: it is on its way out
    auto& platform = engine::Engine::Current().platform;
    platform.targetFrameRate = 60;
    platform.sleepTimeout = engine::kSleepNever;
    // The UI root and its layer registry are built here, before any screen registers, once the
    // screens exist.
    LoadData();
}

void GameManager::LoadData() {
    auto& prefs = engine::Engine::Current().Prefs();
    GameData data;
    if (auto text = prefs.GetString(GameData::kStoreKey)) {
        engine::ReadResult r = engine::FromJson(*text, data);
        if (!r.ok) {
            data = GameData{};
            engine::LogWarning("stored GameData could not be read (" + r.error + "); starting a new record, "
                               "the old text is kept under " + kUnreadableKey);
        } else if (!r.problems.empty()) {
            std::string keys;
            for (auto& p : r.problems) keys += (keys.empty() ? "" : ", ") + p;
            engine::LogWarning("stored GameData had unreadable keys (" + keys + "); they keep their defaults, "
                               "the old text is kept under " + kUnreadableKey);
        }
        if (!r.Clean() && !prefs.SetString(kUnreadableKey, *text))
            engine::LogError("could not keep the unreadable GameData text");
    }
    gameData_ = std::move(data);
    gameData_.statistics.UpdateToday();
    gameData_.statistics.UpdateUserState();
}

void GameManager::SaveData() {
    if (!engine::Engine::Current().Prefs().SetString(GameData::kStoreKey, engine::ToJson(gameData_)))
        engine::LogError("saving GameData failed; the previous stored record stays");
}

void GameManager::Update() {
    onUpdateEvent.Invoke();
    gameData_.statistics.UpdateTimePlay();
    // The back key closes the topmost screen once the UI layer manager exists; the life refill
    // and the end of free-life time follow here.
}

void GameManager::OnApplicationPause(bool paused) {
    if (paused) SaveData();
}

void GameManager::OnApplicationQuit() {
    SaveData();
    Singleton::OnApplicationQuit();
}

}  // namespace fruitcup
