/*
 * Simulates a service start-up that completes through the main thread's queue, and reports app
 * activations once it is up. Init gathers completions in waiting_, and one posted call runs them
 * all, so calls made during start-up share it.
 */
#include "sdk/social/SocialSdk.h"

#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "sdk/analytics/EventLog.h"

namespace sdk {

void SocialSdk::Init(std::function<void()> done) {
    if (done) waiting_.push_back(std::move(done));
    if (initialized_) {
        // Already up: the completion still comes back on a later frame, as it would from the service.
    } else if (initializing_) {
        return;
    }
    initializing_ = true;
    engine::Engine& engine = engine::Engine::Current();
    // Once initialised the delay is 0, so a later Init only waits for the queue.
    const double delay = initialized_ || settings.initDelay <= 0 ? 0 : settings.initDelay;
    engine.mainThread.PostAt(engine.time.realtimeSinceStartup + delay, [self = engine::Ref<SocialSdk>(this)] {
        SocialSdk* sdk = self.Get();
        if (!sdk) return;
        sdk->initialized_ = true;
        sdk->initializing_ = false;
        std::vector<std::function<void()>> done;
        // Swapped out before the loop: a completion that calls Init adds to waiting_, not to the
        // vector being walked.
        done.swap(sdk->waiting_);
        for (auto& d : done) d();
    });
}

void SocialSdk::ActivateApp() {
    if (!initialized_) {
        engine::LogWarning("social service: an app activation before initialisation is not reported");
        return;
    }
    ++activations_;
    EventLog::Instance().Report(Event{EventSource::Social, "activate_app", {}});
}

}  // namespace sdk
