// The remote-configuration service's stand-in: default values, a fetch from a server with a cache
// expiration, what the last fetch did, activation of the fetched values, and values read as a
// double or a bool.
//
// A fetch is a real HTTP GET (HttpGet.h) of a JSON object of key → value from settings.url, on a
// worker thread of its own; its completion comes back on the main thread through the engine's
// queue. An empty address means no server: the fetch fails at once, as an error. A body that is
// not a JSON object, a value whose type does not match its default (a number for a number, true
// or false for a bool), an HTTP error status and a time-out fail the fetch with the reason in
// the fetch information. A 429 answer with a Retry-After header throttles: until then every fetch
// fails at once as throttled. Fetched values take effect when activated.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <variant>

#include "sdk/SdkComponent.h"
#include "sdk/remoteconfig/HttpGet.h"

namespace sdk {

/// A default value: an integer, a double or a bool.
using DefaultValue = std::variant<std::int64_t, double, bool>;

/// Where a value read comes from.
enum class ValueSource { Static, Default, Remote };

/// One value as read: a number or a bool, with where it came from. A key with no value at all
/// reads as 0 and false (Static).
struct ConfigValue {
    enum class Kind { None, Number, Boolean } kind = Kind::None;
    double number = 0;
    bool boolean = false;
    ValueSource source = ValueSource::Static;
    /// The number; a bool reads as 1 or 0.
    [[nodiscard]] double AsDouble() const;
    /// The bool; a number reads as true when it is not 0.
    [[nodiscard]] bool AsBool() const;
};

enum class LastFetchStatus { Success, Failure, Pending };
enum class FetchFailureReason { Invalid, Throttled, Error };
/// How a fetch task ended.
enum class TaskStatus { Completed, Faulted, Canceled };

/// What the last fetch did.
struct FetchInfo {
    LastFetchStatus lastFetchStatus = LastFetchStatus::Failure;
    FetchFailureReason lastFetchFailureReason = FetchFailureReason::Invalid;  ///< Invalid: none yet
    double throttledEndTime = 0;  ///< UTC seconds; while throttled
    double fetchTime = 0;         ///< UTC seconds of the last successful fetch; 0 when none
    std::string lastError;        ///< why the last fetch failed
};

struct RemoteConfigSettings {
    /// The server's address; empty: no server.
    std::string url;
};

class RemoteConfigSdk final : public SdkComponent<RemoteConfigSdk> {
    ENGINE_COMPONENT(RemoteConfigSdk)

  public:
    /// The limits of every fetch.
    static constexpr std::size_t kMaxBody = 64 * 1024;
    static constexpr long kConnectTimeoutMs = 5000;
    static constexpr long kTotalTimeoutMs = 10000;

    RemoteConfigSettings settings;

    RemoteConfigSdk() = default;
    ~RemoteConfigSdk() override;

    /// Replaces the default values; `done` runs on the main thread at the next frame.
    void SetDefaults(const std::map<std::string, DefaultValue>& defaults, std::function<void()> done = {});
    /// Fetches the values from the server, unless the last successful fetch is younger than
    /// `cacheExpirationSeconds` (then the fetched values stand as they are). `done` runs on the main
    /// thread when it is over: Completed on success, Faulted on a failure, Canceled when the
    /// service stopped it. A fetch asked for while one runs ends at once, Faulted, with the fetch
    /// information still pending.
    void Fetch(double cacheExpirationSeconds, std::function<void(TaskStatus)> done);
    /// True while a fetch runs on its worker thread.
    [[nodiscard]] bool Fetching() const { return fetching_; }
    /// When set, fetches go through it on the main thread instead of a worker thread with
    /// libcurl (the browser build, which has no threads, sets the page's fetch).
    static inline AsyncHttpGet asyncGet;
    /// Stops a running fetch (its completion says Canceled).
    void CancelFetch();
    [[nodiscard]] const FetchInfo& Info() const { return info_; }

    /// Makes the fetched values the ones read; `done` runs on the main thread at the next frame
    /// with whether anything was there to activate. The values read change at once.
    void Activate(std::function<void(bool)> done = {});
    /// The value of `key`: the activated one, else the default, else 0 / false.
    [[nodiscard]] ConfigValue GetValue(std::string_view key) const;

    /// How one answer of the server ends a fetch. The worker thread reads each answer with
    /// ReadAnswer and hands the outcome to Finish on the main thread; both are open so that
    /// tests can put an answer through the same path without a server.
    struct Outcome {
        enum class Kind { Success, Throttled, Error, Canceled } kind = Kind::Error;
        std::map<std::string, ConfigValue, std::less<>> values;
        std::string retryAfter;  ///< read on the main thread, against its clock
        std::string error;
    };
    using Defaults = std::map<std::string, DefaultValue, std::less<>>;
    /// The outcome of `http` against `defaults`: a fetched value must have its default's type.
    [[nodiscard]] static Outcome ReadAnswer(const HttpResponse& http, const Defaults& defaults);
    /// Ends the fetch with `outcome` (the fetch information, the fetched values) and calls `done`.
    void Finish(const Outcome& outcome, const std::function<void(TaskStatus)>& done);
    /// The default values in use.
    [[nodiscard]] const Defaults& GetDefaults() const { return defaults_; }

  protected:
    void OnApplicationQuit() override;
    void OnDestroy() override;

  private:
    void Complete(TaskStatus status, std::function<void(TaskStatus)> done);
    void JoinWorker();

    Defaults defaults_;
    std::map<std::string, ConfigValue, std::less<>> fetched_;
    std::map<std::string, ConfigValue, std::less<>> active_;
    bool hasFetched_ = false;
    FetchInfo info_;
    bool fetching_ = false;
    std::shared_ptr<std::atomic<bool>> cancel_;
    std::thread worker_;
};

}  // namespace sdk
