/*
 * Fetches key-value settings from a server, checks them against the defaults and keeps them apart
 * until they are activated. Fetch answers at once from the cache, the throttle or a missing
 * address, or else starts a GET on a worker thread or through asyncGet. ReadAnswer turns the
 * response into an Outcome without touching the object, and Finish applies it on the main thread.
 * Values move from fetched_ to active_ in Activate, and GetValue reads active_ before defaults_.
 * Members are changed on the main thread only; the worker gets copies and shares just the cancel
 * flag.
 */
#include "sdk/remoteconfig/RemoteConfigSdk.h"

#include <nlohmann/json.hpp>

#include "engine/core/Handle.h"
#include "engine/data/Json.h"

namespace sdk {

namespace {

using Json = nlohmann::json;

// Shortens a value for an error message: text over 40 characters keeps its first 37 plus three
// dots. The replace handler keeps dump from throwing on invalid UTF-8.
std::string Shown(const Json& v) {
    std::string text = v.dump(-1, ' ', false, Json::error_handler_t::replace);
    return text.size() > 40 ? text.substr(0, 37) + "..." : text;
}

}  // namespace

double ConfigValue::AsDouble() const {
    if (kind == Kind::Boolean) return boolean ? 1 : 0;
    return number;
}

bool ConfigValue::AsBool() const {
    if (kind == Kind::Number) return number != 0;
    return boolean;
}

// The flag is set before joining, so the wait lasts only until the transfer notices it. A
// std::thread destroyed while still joinable would end the program.
RemoteConfigSdk::~RemoteConfigSdk() {
    if (cancel_) cancel_->store(true);
    JoinWorker();
}

void RemoteConfigSdk::JoinWorker() {
    if (worker_.joinable()) worker_.join();
}

void RemoteConfigSdk::SetDefaults(const std::map<std::string, DefaultValue>& defaults,
                                  std::function<void()> done) {
    defaults_.clear();
    // Copied entry by entry because defaults_ uses std::less<>, which makes it another map type
    // than the parameter. A fetch already running keeps checking against the copy it took at its
    // start.
    for (const auto& [k, v] : defaults) defaults_.emplace(k, v);
    if (!done) return;
    engine::Engine& engine = engine::Engine::Current();
    engine.mainThread.Post([self = engine::Ref<RemoteConfigSdk>(this), done = std::move(done)] {
        if (self) done();
    });
}

// Ends a fetch that never reached the network. `done` is posted and not called here, so a caller
// sees it run after Fetch has returned, as with a real fetch. If the component is gone by then,
// `done` is dropped.
void RemoteConfigSdk::Complete(TaskStatus status, std::function<void(TaskStatus)> done) {
    if (!done) return;
    engine::Engine::Current().mainThread.Post(
        [self = engine::Ref<RemoteConfigSdk>(this), status, done = std::move(done)] {
            if (self) done(status);
        });
}

// The order of the checks matters. A running fetch is tested first so that its Pending status
// stays untouched. The cache comes before the throttle, so values that are still fresh complete
// the task even while the server is throttling.
void RemoteConfigSdk::Fetch(double cacheExpirationSeconds, std::function<void(TaskStatus)> done) {
    engine::Engine& engine = engine::Engine::Current();
    const double now = engine.Clock().UtcSeconds();
    if (fetching_) {
        Complete(TaskStatus::Faulted, std::move(done));
        return;
    }
    // With a fetch at 1000 and an expiration of 3600, a call at 4599 uses the cache and one at
    // 4600 asks the server. An expiration of 0 skips the cache.
    if (hasFetched_ && cacheExpirationSeconds > 0 && now - info_.fetchTime < cacheExpirationSeconds) {
        info_.lastFetchStatus = LastFetchStatus::Success;
        Complete(TaskStatus::Completed, std::move(done));
        return;
    }
    if (info_.throttledEndTime > now) {
        info_.lastFetchStatus = LastFetchStatus::Failure;
        info_.lastFetchFailureReason = FetchFailureReason::Throttled;
        info_.lastError = "throttled";
        Complete(TaskStatus::Faulted, std::move(done));
        return;
    }
    if (settings.url.empty()) {
        info_.lastFetchStatus = LastFetchStatus::Failure;
        info_.lastFetchFailureReason = FetchFailureReason::Error;
        info_.lastError = "no server address is set";
        Complete(TaskStatus::Faulted, std::move(done));
        return;
    }
    // Also required by std::thread: assigning a new thread to worker_ while the old one is
    // joinable would end the program.
    JoinWorker();  // the last one has handed its answer over already
    HttpGlobalInit();
    fetching_ = true;
    info_.lastFetchStatus = LastFetchStatus::Pending;
    // A new flag for each fetch, so that a cancel meant for an earlier one cannot stop this one.
    // It is shared because the transfer may still read it while the component holds it too.
    cancel_ = std::make_shared<std::atomic<bool>>(false);
    engine::MainThreadQueue* queue = &engine.mainThread;
    HttpLimits limits;
    limits.maxBody = kMaxBody;
    limits.connectTimeoutMs = kConnectTimeoutMs;
    limits.totalTimeoutMs = kTotalTimeoutMs;
    // No worker is used on this path: the callback reads the answer and finishes directly, so it
    // has to run on the main thread.
    if (asyncGet) {
        asyncGet(settings.url, limits, cancel_,
                 [self = engine::Ref<RemoteConfigSdk>(this), defaults = defaults_, cancel = cancel_,
                  done = std::move(done)](HttpResponse http) mutable {
                     // An answer that arrives after the cancel still counts as canceled, whatever
                     // it holds.
                     if (cancel->load()) http.canceled = true;
                     const Outcome outcome = ReadAnswer(http, defaults);
                     if (RemoteConfigSdk* sdk = self.Get()) sdk->Finish(outcome, done);
                 });
        return;
    }
    // The worker works on copies of the address and the defaults, so the main thread may change
    // both meanwhile. `self` is only passed along and is resolved inside the posted call, on the
    // main thread.
    worker_ = std::thread([queue, url = settings.url, limits, defaults = defaults_, cancel = cancel_,
                           self = engine::Ref<RemoteConfigSdk>(this), done = std::move(done)]() mutable {
        HttpResponse http = HttpGet(url, limits, *cancel);
        // Held by pointer, so copying the posted function does not copy the map of values.
        auto outcome = std::make_shared<Outcome>(ReadAnswer(http, defaults));
        queue->Post([self, outcome, done = std::move(done)] {
            if (RemoteConfigSdk* sdk = self.Get()) sdk->Finish(*outcome, done);
        });
    });
}

// Static and free of member access, which is what lets it run on the worker. The kind starts as
// Error, so the failure branches set only the text. Canceled is tested first because a canceled
// response is also unanswered. A 429 without Retry-After falls through to the plain "HTTP 429"
// error.
RemoteConfigSdk::Outcome RemoteConfigSdk::ReadAnswer(const HttpResponse& http, const Defaults& defaults) {
    Outcome outcome;
    if (http.canceled) {
        outcome.kind = Outcome::Kind::Canceled;
    } else if (!http.answered) {
        outcome.error = http.error;
    } else if (http.status == 429 && http.retryAfter) {
        outcome.kind = Outcome::Kind::Throttled;
        outcome.retryAfter = *http.retryAfter;
    } else if (http.status < 200 || http.status >= 300) {
        outcome.error = "HTTP " + std::to_string(http.status);
    } else {
        // Measured before parsing: a deeply nested answer must never reach the recursive code.
        const bool tooDeep = engine::JsonTextDepth(http.body) > engine::kMaxJsonDepth;
        // Parsed with exceptions off: bad JSON gives a discarded value, tested below. A body that
        // is too deep gets a null placeholder and is not parsed.
        Json body = tooDeep ? Json() : Json::parse(http.body, nullptr, false);
        if (tooDeep) {
            outcome.error =
                "the answer is nested deeper than " + std::to_string(engine::kMaxJsonDepth) + " levels";
        } else if (body.is_discarded()) {
            outcome.error = "the answer is not JSON";
        } else if (!body.is_object()) {
            outcome.error = "the answer is not a JSON object";
        } else {
            outcome.kind = Outcome::Kind::Success;
            for (auto it = body.begin(); it != body.end(); ++it) {
                const Json& v = it.value();
                auto known = defaults.find(it.key());
                // The kind stays None for a string, null, array or object. Under a key without a
                // default such a value is skipped, while under a known key it fails the fetch.
                ConfigValue value;
                value.source = ValueSource::Remote;
                if (v.is_number()) {
                    value.kind = ConfigValue::Kind::Number;
                    value.number = v.get<double>();
                } else if (v.is_boolean()) {
                    value.kind = ConfigValue::Kind::Boolean;
                    value.boolean = v.get<bool>();
                }
                // Integer and double defaults both accept any number, so a default of 5 takes 2.5.
                // A default of 5 against true is wrong and reads "should be a number, found true".
                const bool wantsBool = known != defaults.end() && std::holds_alternative<bool>(known->second);
                const bool wrong =
                    known != defaults.end() && (value.kind == ConfigValue::Kind::None ||
                                                (value.kind == ConfigValue::Kind::Boolean) != wantsBool);
                if (wrong) {
                    outcome.kind = Outcome::Kind::Error;
                    outcome.error = "\"" + it.key() + "\" should be " +
                                    (wantsBool ? "true or false" : "a number") + ", found " + Shown(v);
                    // One wrong value rejects the whole answer, so a half-checked set can never be
                    // activated.
                    outcome.values.clear();
                    break;
                }
                if (value.kind != ConfigValue::Kind::None) outcome.values.emplace(it.key(), value);
            }
        }
    }
    return outcome;
}

// Runs on the main thread. A failure leaves fetched_ and fetchTime alone, so values from an
// earlier success can still be activated and still count for the cache.
void RemoteConfigSdk::Finish(const Outcome& outcome, const std::function<void(TaskStatus)>& done) {
    // Cleared before `done` is called, so that `done` may start the next fetch.
    fetching_ = false;
    TaskStatus status = TaskStatus::Faulted;
    switch (outcome.kind) {
        case Outcome::Kind::Success:
            // Replaces the earlier set as a whole. The values being read do not change until
            // Activate.
            fetched_ = outcome.values;
            hasFetched_ = true;
            info_.lastFetchStatus = LastFetchStatus::Success;
            info_.fetchTime = engine::Engine::Current().Clock().UtcSeconds();
            info_.lastError.clear();
            status = TaskStatus::Completed;
            break;
        case Outcome::Kind::Throttled:
            info_.lastFetchStatus = LastFetchStatus::Failure;
            // The delay is counted from the moment the answer is handled here. An end that already
            // lies in the past does not block, since Fetch compares it with the current time.
            if (auto end =
                    RetryAfterEnd(outcome.retryAfter, engine::Engine::Current().Clock().UtcSeconds())) {
                info_.lastFetchFailureReason = FetchFailureReason::Throttled;
                info_.throttledEndTime = *end;
                info_.lastError = "throttled";
            } else {
                info_.lastFetchFailureReason = FetchFailureReason::Error;
                info_.lastError = "HTTP 429 with a Retry-After that cannot be read: " + outcome.retryAfter;
            }
            break;
        case Outcome::Kind::Error:
            info_.lastFetchStatus = LastFetchStatus::Failure;
            info_.lastFetchFailureReason = FetchFailureReason::Error;
            info_.lastError = outcome.error;
            break;
        case Outcome::Kind::Canceled:
            info_.lastFetchStatus = LastFetchStatus::Failure;
            info_.lastFetchFailureReason = FetchFailureReason::Error;
            info_.lastError = "canceled";
            status = TaskStatus::Canceled;
            break;
    }
    if (done) done(status);
}

void RemoteConfigSdk::CancelFetch() {
    if (cancel_) cancel_->store(true);
}

// `any` is true after any successful fetch, even one that returned an empty object. Activating
// that leaves active_ empty, and reads go back to the defaults.
void RemoteConfigSdk::Activate(std::function<void(bool)> done) {
    const bool any = hasFetched_;
    // A copy, so fetched_ stays and activating twice gives the same result. Keys the server no
    // longer sends disappear from active_.
    if (any) active_ = fetched_;
    if (!done) return;
    engine::Engine::Current().mainThread.Post(
        [self = engine::Ref<RemoteConfigSdk>(this), any, done = std::move(done)] {
            if (self) done(any);
        });
}

// The maps compare with std::less<>, so the string_view is looked up without building a string. An
// integer default is returned as a double, 5 as 5.0.
ConfigValue RemoteConfigSdk::GetValue(std::string_view key) const {
    if (auto it = active_.find(key); it != active_.end()) return it->second;
    ConfigValue v;
    if (auto it = defaults_.find(key); it != defaults_.end()) {
        v.source = ValueSource::Default;
        if (const bool* b = std::get_if<bool>(&it->second)) {
            v.kind = ConfigValue::Kind::Boolean;
            v.boolean = *b;
        } else {
            v.kind = ConfigValue::Kind::Number;
            v.number = std::holds_alternative<double>(it->second)
                           ? std::get<double>(it->second)
                           : static_cast<double>(std::get<std::int64_t>(it->second));
        }
    }
    return v;
}

// Only signals the worker and does not wait for it; the join follows in OnDestroy or the
// destructor.
void RemoteConfigSdk::OnApplicationQuit() {
    CancelFetch();
}

// Cancel first, then join, so the wait is short and no worker is left running when the base class
// tears down.
void RemoteConfigSdk::OnDestroy() {
    CancelFetch();
    JoinWorker();
    SdkComponent::OnDestroy();
}

}  // namespace sdk
