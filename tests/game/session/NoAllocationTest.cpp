// The per-frame paths of the economy and the audio manager allocate nothing: the refill tick
// in every state of the lives, and sounds asked for every frame, played or held back.
#include <gtest/gtest.h>

#include "engine/audio/HeadlessAudioBackend.h"
#include "engine/data/Template.h"
#include "game/audio/AudioManager.h"
#include "game/session/GameManager.h"
#include "tests/common/AllocationCounter.h"
#include "tests/common/ResourceRoot.h"
#include "tests/common/ServicesReady.h"
#include "tests/common/TestWorld.h"

namespace {

using fruitcup::test::AllocationsIn;

// Members are built from the top down and destroyed in reverse, so the audio backend is in place
// before the world is made and is still there when the world goes.
struct NoAllocationTest : ::testing::Test {
    engine::HeadlessAudioBackend backend;
    engine::ScopedAudioBackend use{backend};
    fruitcup::test::TestWorld w;
    fruitcup::test::ResourceRoot root{FRUITCUP_TEST_DATA_DIR};
};

}  // namespace

TEST_F(NoAllocationTest, TheRefillTickAllocatesNothing) {
    auto& gm = fruitcup::GameManager::Instance();
    int events = 0;
    // Declared after the counter it refers to, so the subscription ends before the counter does.
    engine::ScopedSubscription sub = gm.onLiveChanged.Subscribe([&events](int) { ++events; });
    w.Frames(2);  // first frame and start-up done
    ASSERT_TRUE(fruitcup::test::RunUntilServicesStarted(w.backend));
    auto& c = gm.gameData().currencies;
    // Read once, so the times in the table are offsets from the same moment, in the whole seconds
    // the record keeps.
    const int now = static_cast<int>(w.clock.UtcSeconds());
    struct Case {
        const char* what;
        int lives, cooldownTime, freeLiveTime;
    };
    const Case cases[] = {
        {"full", 5, 0, 0},
        {"refilling, nothing due", 3, now, 0},
        {"a refill due", 2, now - 1000, 0},
        {"free time running", 3, now, now + 3600},
        {"free time ending", 5, 0, now - 1},
    };
    for (const Case& k : cases) {
        // The state is written straight into the record, outside the counted part, so only the
        // frame itself is measured.
        c.lives = k.lives;
        c.cooldownTime = k.cooldownTime;
        c.freeLiveTime = k.freeLiveTime;
        EXPECT_EQ(AllocationsIn([&] { w.Frames(1); }), 0u) << k.what;
    }
    // Guards against an empty success: a tick that did nothing would not allocate either.
    EXPECT_GE(events, 2) << "the refill and the end of free time really happened";
}

TEST_F(NoAllocationTest, SoundsAskedForEveryFrameAllocateNothing) {
    auto& audio = fruitcup::AudioManager::Instance();
    w.Run(1);
    audio.PlaySound("Pickup");  // warms the channel up
    backend.ClearStarted();
    // The whole loop is counted at once, so the requests that are held back or name nothing are
    // measured along with those that play.
    std::size_t total = AllocationsIn([&] {
        for (int i = 0; i < 120; ++i) {
            audio.PlaySound("Button");  // played every 0.1 s, held back in between
            audio.PlaySound("Collect_1");
            audio.PlaySound("Nope");
            audio.PlaySound("  ");
            w.Frames(1);
        }
    });
    EXPECT_EQ(total, 0u);
    EXPECT_GT(backend.Started().size(), 20u) << "sounds really started";
}

TEST_F(NoAllocationTest, AMusicFadeAllocatesNothingPerFrame) {
    auto& audio = fruitcup::AudioManager::Instance();
    audio.PlayMusic("Music", true);
    // The first frame after the request is left out of the count, which covers only the 30 frames
    // that follow.
    w.Frames(1);
    EXPECT_EQ(AllocationsIn([&] { w.Frames(30); }), 0u);
    EXPECT_GT(audio.MusicSource().Volume(), 0.0f) << "the fade really ran";
    EXPECT_LT(audio.MusicSource().Volume(), 0.5f);
}
