// The social service's stand-in: initialisation after its delay with every waiting completion
// called once on the main thread at a later frame, and app activations reported only once it is
// up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sdk/analytics/EventLog.h"
#include "sdk/social/SocialSdk.h"
#include "tests/common/LogLines.h"
#include "tests/common/TestWorld.h"

namespace fruitcup::test {
namespace {

TEST(Social, InitialisationAnswersEveryWaitingCompletionOnceAfterItsDelay) {
    TestWorld w;
    sdk::SocialSdk& social = sdk::SocialSdk::Instance();
    social.settings.initDelay = 0.5;
    int first = 0, second = 0;
    social.Init([&] { ++first; });
    social.Init([&] { ++second; });
    w.Run(0.4);
    EXPECT_FALSE(social.IsInitialized());
    EXPECT_EQ(first + second, 0);
    w.Run(0.2);
    EXPECT_TRUE(social.IsInitialized());
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);

    int later = 0;
    social.Init([&] { ++later; });
    EXPECT_EQ(later, 0) << "never inside the call, even when already up";
    w.Frames(1);
    EXPECT_EQ(later, 1);
    w.Run(1);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(later, 1);
    social.Init(nullptr);  // no completion: nothing to call, nothing breaks
    w.Frames(2);
    EXPECT_TRUE(social.IsInitialized());
}

TEST(Social, AppActivationsAreReportedOnlyOnceTheServiceIsUp) {
    TestWorld w;
    LogLines log;
    sdk::SocialSdk& social = sdk::SocialSdk::Instance();
    sdk::EventLog::Instance().Clear();
    social.ActivateApp();
    EXPECT_EQ(social.Activations(), 0);
    EXPECT_TRUE(sdk::EventLog::Instance().Take().empty());
    EXPECT_TRUE(log.Has("social service: an app activation before initialisation is not reported"));

    social.Init({});
    w.Frames(1);
    social.ActivateApp();
    social.ActivateApp();
    EXPECT_EQ(social.Activations(), 2);
    const std::vector<sdk::Event> events = sdk::EventLog::Instance().Take();
    ASSERT_EQ(events.size(), 2u);
    for (const sdk::Event& e : events) {
        EXPECT_EQ(e.source, sdk::EventSource::Social);
        EXPECT_EQ(e.name, "activate_app");
        EXPECT_EQ(e.parameters.size(), 0u);
    }
}

}  // namespace
}  // namespace fruitcup::test
