// The game's front to the analytics and remote-configuration services: starts both at start-up,
// keeps the tuning values (RemoteConfigData) with the last successful fetch stored under
// "RemoteConfigData", and holds the gate that drops analytics events while the analytics service
// is not available.
#pragma once

#include <string>
#include <vector>

#include "engine/routine/Routine.h"
#include "game/foundation/Singleton.h"
#include "game/services/RemoteConfigData.h"
#include "sdk/analytics/Event.h"

namespace fruitcup {

class FirebaseSDK final : public Singleton<FirebaseSDK> {
    ENGINE_COMPONENT(FirebaseSDK)

  public:
    /// The analytics service passed its start-up dependency check; false until its answer came.
    [[nodiscard]] bool IsAvailable() const { return isAvailable_; }
    /// The tuning values in use; read from the store (or the built-in defaults) at the first use
    /// when start-up has not read them yet.
    [[nodiscard]] const RemoteConfigData& RemoteConfig();

    /// The start-up routine (once; a later run ends at once): user id, the dependency check and
    /// its answer, then InitializeRemoteConfig whatever the answer. It does not wait for the fetch.
    engine::Routine Initialize();
    /// LoadRemoteData, the values as the remote service's defaults, then FetchDataAsync.
    void InitializeRemoteConfig();
    /// RemoteConfig = the record stored under "RemoteConfigData" (an absent key keeps 0 / false),
    /// or the built-in defaults when none is stored. Stored text that cannot be read at all gives
    /// the built-in defaults (a warning names it); nothing is written then.
    void LoadRemoteData();
    /// Writes RemoteConfig under "RemoteConfigData" in one transaction.
    void SaveRemoteData();
    /// Starts one fetch (cache expiration 0); its end is logged and, on success, the values are
    /// activated and taken over (RefrectRemoteData).
    void FetchDataAsync();
    /// Copies the remote service's current values into RemoteConfig, in key order (integers read
    /// as a double and truncated towards zero, clamped to the int range), then SaveRemoteData.
    void RefrectRemoteData();

    /// Sends one analytics event, only while IsAvailable; otherwise it is dropped.
    void LogEvent(std::string name, sdk::ParameterList parameters);
    void LogEvent(std::string name);
    void LogEvent(std::string name, std::string parameter, std::string value);
    /// Sets an analytics user property (no gate).
    void SetUserProperty(std::string name, std::string property);

  private:
    RemoteConfigData remoteConfig_;
    bool isAvailable_ = false;
    bool checkDone_ = false;
    bool started_ = false;
    bool loaded_ = false;
};

}  // namespace fruitcup
