// The analytics service's stand-in: its start-up dependency check, the user id, events with typed
// parameters, and user properties. Events go to the EventLog's sinks, marked as analytics.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "sdk/SdkComponent.h"
#include "sdk/analytics/Event.h"

namespace sdk {

/// What the dependency check reports.
enum class DependencyStatus { Available, Unavailable };

struct AnalyticsSettings {
    /// The answer the dependency check gives.
    DependencyStatus dependencyCheck = DependencyStatus::Available;
    /// Real seconds before it answers.
    double dependencyCheckDelay = 0;
};

class AnalyticsSdk final : public SdkComponent<AnalyticsSdk> {
    ENGINE_COMPONENT(AnalyticsSdk)

  public:
    /// How it behaves; may be changed at any time (the next check uses the new values).
    AnalyticsSettings settings;

    /// Checks that the service can run; `done` gets the answer on the main thread after the
    /// settings' delay (at the next frame at the earliest). A check asked for while one is running
    /// gets its own answer.
    void CheckAndFixDependencies(std::function<void(DependencyStatus)> done);
    /// Checks asked for so far.
    [[nodiscard]] int ChecksRun() const { return checks_; }

    void SetUserId(std::string id) { userId_ = std::move(id); }
    [[nodiscard]] const std::string& UserId() const { return userId_; }

    /// Records one event with its parameters, in order.
    void LogEvent(std::string name, ParameterList parameters = {});
    /// Sets a user property (kept, not an event).
    void SetUserProperty(std::string name, std::string value);
    [[nodiscard]] const std::map<std::string, std::string>& UserProperties() const { return properties_; }

  private:
    std::string userId_;
    std::map<std::string, std::string> properties_;
    int checks_ = 0;
};

}  // namespace sdk
