/*
 * Answers dependency checks from the settings through the engine's main-thread queue, passes
 * events on to the shared EventLog, and keeps user properties in a map.
 */
#include "sdk/analytics/AnalyticsSdk.h"

#include "engine/core/Handle.h"
#include "sdk/analytics/EventLog.h"

namespace sdk {

void AnalyticsSdk::CheckAndFixDependencies(std::function<void(DependencyStatus)> done) {
    ++checks_;
    engine::Engine& engine = engine::Engine::Current();
    const double delay = settings.dependencyCheckDelay > 0 ? settings.dependencyCheckDelay : 0;
    // The answer is copied now, so changing the settings later doesn't alter a check already
    // waiting.
    engine.mainThread.PostAt(
        engine.time.realtimeSinceStartup + delay,
        [self = engine::Ref<AnalyticsSdk>(this), answer = settings.dependencyCheck, done = std::move(done)] {
            if (self && done) done(answer);
        });
}

void AnalyticsSdk::LogEvent(std::string name, ParameterList parameters) {
    EventLog::Instance().Report(Event{EventSource::Analytics, std::move(name), std::move(parameters)});
}

void AnalyticsSdk::SetUserProperty(std::string name, std::string value) {
    properties_[std::move(name)] = std::move(value);
}

}  // namespace sdk
