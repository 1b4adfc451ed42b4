/*
 * Keeps the tuning values usable from the first call and brings them up to date in the background.
 * They come from the store or the built-in defaults, are handed to the remote service as its
 * defaults, and are replaced and stored again when a fetch succeeds. Initialize must get the
 * analytics dependency answer before it reaches the remote configuration, but RemoteConfig may be
 * called earlier and then reads the store itself. The same answer opens the gate that the LogEvent
 * overloads share.
 */
#include "game/services/FirebaseSDK.h"

#include <ctime>
#include <optional>
#include <type_traits>

#include "engine/core/Log.h"
#include "engine/data/Json.h"
#include "engine/data/Record.h"
#include "engine/runtime/Engine.h"
#include "sdk/analytics/AnalyticsSdk.h"
#include "sdk/remoteconfig/RemoteConfigSdk.h"

namespace fruitcup {
namespace {

// A UTC time as "2023-11-14 22:13:20 UTC", for the log.
std::string UtcText(double seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    // The text takes 23 characters plus the terminator for a four-digit year, so 40 leaves room.
    char buf[40];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S UTC", &tm);
    return buf;
}

}  // namespace

const RemoteConfigData& FirebaseSDK::RemoteConfig() {
    // Lets callers ask before start-up has got this far. The returned reference points at the
    // member, so its fields change under the caller when a fetch is taken over; copy a value that
    // must stay fixed.
    if (!loaded_) LoadRemoteData();
    return remoteConfig_;
}

engine::Routine FirebaseSDK::Initialize() {
    // A later run returns at once, even while the first is still waiting for the dependency
    // answer.
    if (started_) co_return;
    started_ = true;
    sdk::AnalyticsSdk& analytics = sdk::AnalyticsSdk::Instance();
    analytics.SetUserId(engine::Engine::Current().platform.DeviceId());
    engine::Ref<FirebaseSDK> self = this;
    analytics.CheckAndFixDependencies([self](sdk::DependencyStatus status) {
        FirebaseSDK* f = self.Get();
        if (!f) return;
        f->isAvailable_ = status == sdk::DependencyStatus::Available;
        // Set for a negative answer too: it means answered, not available, and the wait below
        // depends on it.
        f->checkDone_ = true;
        if (!f->isAvailable_)
            engine::LogWarning("analytics: the service is not available; its events are dropped");
    });
    co_await engine::WaitUntil([self] {
        const FirebaseSDK* f = self.Get();
        return !f || f->checkDone_;
    });
    if (FirebaseSDK* f = self.Get()) f->InitializeRemoteConfig();
}

void FirebaseSDK::InitializeRemoteConfig() {
    // Reads the store again even if RemoteConfig already did, and must come before the defaults
    // are built, since they are taken from remoteConfig_.
    LoadRemoteData();
    std::map<std::string, sdk::DefaultValue> defaults;
    for (const auto& [key, value] : remoteConfig_.ToDictionary()) {
        // The type is kept, so a switch is registered as a bool. Anything else must be a 64-bit
        // integer, because std::get throws on another alternative.
        if (const bool* b = std::get_if<bool>(&value)) {
            defaults.emplace(key, sdk::DefaultValue{*b});
        } else {
            defaults.emplace(key, sdk::DefaultValue{std::get<std::int64_t>(value)});
        }
    }
    sdk::RemoteConfigSdk::Instance().SetDefaults(defaults);
    FetchDataAsync();
}

void FirebaseSDK::LoadRemoteData() {
    // Set before any outcome is known, so each early return counts as loaded and RemoteConfig does
    // not repeat the read and its warning on every call.
    loaded_ = true;
    auto text = engine::Engine::Current().Prefs().GetString(RemoteConfigData::kStoreKey);
    if (!text) {
        remoteConfig_ = RemoteConfigData::Defaults();
        return;
    }
    std::string error;
    // The size is tested first, so oversized text is not parsed at all. Both that case and a parse
    // failure leave `stored` empty and share the branch below.
    std::optional<engine::Json> stored =
        text->size() > engine::kMaxRecordText ? std::nullopt : engine::ParseJson(*text, &error);
    if (!stored || !stored->is_object()) {
        // The parser's own message stands unless the text parsed to something other than an
        // object, such as a list, or was too long to be parsed.
        if (stored) error = "not a JSON object";
        if (text->size() > engine::kMaxRecordText) error = "text too long";
        engine::LogWarning("stored RemoteConfigData could not be read (" + error +
                           "); the built-in defaults are used until the next successful fetch");
        remoteConfig_ = RemoteConfigData::Defaults();
        return;
    }
    // Read as a fetched answer is read: a stored value of the wrong type (an edited store, or one
    // an older build wrote) is not taken for 0 or false.
    std::vector<std::string> wrong;
    remoteConfig_ = RemoteConfigData::FromStored(*stored, wrong);
    if (!wrong.empty()) {
        std::string keys;
        // Joins the names with a comma between them and none in front: two keys a and b give "a,
        // b".
        for (const std::string& key : wrong) keys += (keys.empty() ? "" : ", ") + key;
        engine::LogWarning("stored RemoteConfigData has values of the wrong type (" + keys +
                           "); they keep their built-in defaults until the next successful fetch");
    }
}

void FirebaseSDK::SaveRemoteData() {
    if (!engine::Engine::Current().Prefs().SetString(RemoteConfigData::kStoreKey,
                                                     engine::ToJson(remoteConfig_)))
        engine::LogError("saving RemoteConfigData failed; the previous stored record stays");
}

void FirebaseSDK::FetchDataAsync() {
    engine::Ref<FirebaseSDK> self = this;
    sdk::RemoteConfigSdk::Instance().Fetch(0, [self](sdk::TaskStatus status) {
        FirebaseSDK* f = self.Get();
        if (!f) return;
        if (status == sdk::TaskStatus::Canceled) {
            engine::LogInfo("Fetch canceled");
        } else if (status == sdk::TaskStatus::Faulted) {
            engine::LogInfo("Fetch encountered an error");
        } else {
            engine::LogInfo("Fetch completed successfully!");
        }
        sdk::RemoteConfigSdk& remote = sdk::RemoteConfigSdk::Instance();
        // The task status above is only logged; what happens to the values is decided by the
        // service's own record of the last fetch.
        const sdk::FetchInfo& info = remote.Info();
        switch (info.lastFetchStatus) {
            case sdk::LastFetchStatus::Success:
                engine::LogInfo("Remote data loaded and ready (last fetch time " + UtcText(info.fetchTime) +
                                ")");
                // Activation comes first because RefrectRemoteData reads the active values; the
                // other way round it would copy and store the old ones. The remaining cases only
                // log and leave remoteConfig_ as it was.
                remote.Activate();
                f->RefrectRemoteData();
                break;
            case sdk::LastFetchStatus::Failure:
                if (info.lastFetchFailureReason == sdk::FetchFailureReason::Throttled) {
                    engine::LogInfo("Fetch throttled until " + UtcText(info.throttledEndTime));
                } else if (info.lastFetchFailureReason == sdk::FetchFailureReason::Error) {
                    engine::LogInfo("Fetch failed for unknown reason");
                    if (!info.lastError.empty()) engine::LogInfo("remote configuration: " + info.lastError);
                }
                break;
            case sdk::LastFetchStatus::Pending:
                engine::LogInfo("Lastest Fecth call still pending");
                break;
        }
    });
}

void FirebaseSDK::RefrectRemoteData() {
    const sdk::RemoteConfigSdk& remote = sdk::RemoteConfigSdk::Instance();
    // Marks the values as loaded, so a first call of RemoteConfig after this does not read the
    // store over them.
    loaded_ = true;
    remoteConfig_.VisitFields([&](const char* key, auto& field) {
        const sdk::ConfigValue value = remote.GetValue(key);
        // Chosen at compile time for each field, so the visitor body compiles for both bool and
        // integer members.
        if constexpr (std::is_same_v<std::remove_cvref_t<decltype(field)>, bool>) {
            field = value.AsBool();
        } else {
            field = RemoteConfigData::TruncateToInt(value.AsDouble());
        }
    });
    // Stored once, after the last field is filled, so the record holds one complete set of values.
    SaveRemoteData();
}

void FirebaseSDK::LogEvent(std::string name, sdk::ParameterList parameters) {
    // Events sent before the dependency answer are dropped as well, not queued for later.
    if (!isAvailable_) return;
    sdk::AnalyticsSdk::Instance().LogEvent(std::move(name), std::move(parameters));
}

void FirebaseSDK::LogEvent(std::string name) {
    // The short forms end in the overload above, which keeps the gate in one place.
    LogEvent(std::move(name), {});
}

void FirebaseSDK::LogEvent(std::string name, std::string parameter, std::string value) {
    sdk::ParameterList p;
    p.push_back({std::move(parameter), std::move(value)});
    LogEvent(std::move(name), std::move(p));
}

void FirebaseSDK::SetUserProperty(std::string name, std::string property) {
    sdk::AnalyticsSdk::Instance().SetUserProperty(std::move(name), std::move(property));
}

}  // namespace fruitcup
