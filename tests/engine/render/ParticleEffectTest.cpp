// The particle effect: emission by rate and bursts, the particle room, motion and colour over a
// particle's life, the moment it finishes and its stop action, scaled time, enabling and copying,
// and the designer fields.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/data/Template.h"
#include "engine/render/ParticleEffect.h"
#include "tests/common/TestWorld.h"

using namespace engine;
using fruitcup::test::TestWorld;

namespace {

// Runs particle effects in a test world and checks what they emit, how particles move and fade,
// and when an effect reports its end. Puff makes the settings of a single burst, the fixture's
// Make turns settings into an active effect, and Watch notes the scaled time of each onStopped in
// a list shared by the whole test. Emission and the stop report happen in updates, so tests
// advance the world with Frames or Run before they look. The last two tests build effects from
// JSON and compare the settings read.
constexpr float kFrame = 1.0f / 60.0f;

// A one-shot puff: `count` particles at time 0 of a `duration` cycle, each living `lifetime`.
ParticleSettings Puff(int count, float lifetime, float duration) {
    ParticleSettings s;
    s.duration = duration;
    // With no steady rate the burst is the only source, so the particle count is known exactly.
    s.emissionRate = 0;
    s.bursts = {{0, count}};
    s.startLifetime = lifetime;
    // Callback is the one stop action that raises onStopped; with another, Watch would record
    // nothing.
    s.stopAction = ParticleStopAction::Callback;
    return s;
}

struct ParticleEffectTest : ::testing::Test {
    TestWorld w;

    // Configured while the object is inactive, so the first Play (on enable) sees the settings.
    ParticleEffect* Make(const ParticleSettings& s, Vec3 at = {}) {
        Object* o = w.scene().CreateObject("Effect");
        o->SetActive(false);
        o->GetTransform().SetLocalPosition(at);
        auto* e = o->AddComponent<ParticleEffect>();
        e->settings = s;
        o->SetActive(true);
        return e;
    }
    // Counts onStopped and notes the scaled time of each.
    std::vector<double> stops;
    // The handler writes into the fixture's list whichever effect raised it, so tests that loop
    // over cases clear the list first.
    void Watch(ParticleEffect* e) {
        subs.emplace_back(
            e->onStopped.Subscribe([this](ParticleEffect&) { stops.push_back(w.time().time); }));
    }
    // Declared last and so destroyed first, while the list the handlers write to and the world
    // still exist.
    std::vector<ScopedSubscription> subs;
};

}  // namespace

TEST_F(ParticleEffectTest, FinishesOnceWhenTheCycleIsOverAndTheLastParticleIsGone) {
    struct Case {
        const char* what;
        float lifetime;
        float duration;
        double expectedStop;  // the later of the cycle's end and the last death
    };
    const Case cases[] = {
        {"particles die before the cycle ends", 0.2f, 0.5f, 0.5},
        {"particles outlive the cycle", 1.0f, 0.25f, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        stops.clear();
        // World time runs on from case to case, so stops are measured from here.
        const double start = w.time().time;
        ParticleEffect* e = Make(Puff(5, c.lifetime, c.duration));
        Watch(e);
        w.Frames(1);
        EXPECT_EQ(e->ParticleCount(), 5u);
        // One frame has passed already, so the first case now stands at about 0.467 of its 0.5
        // seconds.
        w.Run(c.expectedStop - 0.05);
        // GoogleTest evaluates the message only on failure, when the list has an entry, so front()
        // isn't reached on an empty list.
        EXPECT_TRUE(stops.empty()) << "stopped early, at " << stops.front();
        EXPECT_TRUE(e->IsAlive());
        // Runs well past the end, so a second report would be caught too.
        w.Run(2.0);
        ASSERT_EQ(stops.size(), 1u) << "the stop is reported exactly once";
        // The end is noticed only on a frame, hence a margin of 2.5 frames, about 0.042 seconds.
        EXPECT_NEAR(stops[0] - start, c.expectedStop, 2.5 * kFrame);
        EXPECT_FALSE(e->IsAlive());
        EXPECT_FALSE(e->IsPlaying());
        e->Owner().SetActive(false);
    }
}

TEST_F(ParticleEffectTest, ALoopingEffectNeverFinishesUntilStoppedAndThenWaitsForItsParticles) {
    ParticleSettings s = Puff(4, 0.5f, 0.2f);
    s.looping = true;
    ParticleEffect* e = Make(s);
    Watch(e);
    w.Run(3.0);
    EXPECT_TRUE(stops.empty());
    EXPECT_TRUE(e->IsPlaying());
    // Lives of 0.5 outlast cycles of 0.2, so the particles of two or three bursts overlap.
    EXPECT_GT(e->ParticleCount(), 4u) << "each cycle bursts again";
    e->Stop();
    EXPECT_FALSE(e->IsPlaying());
    EXPECT_TRUE(e->IsAlive()) << "the particles out live on";
    // Three seconds are fifteen cycles of 0.2, so a fresh burst is out at about the time of Stop.
    // Living 0.5, it is still there after 0.4 more seconds and gone after 0.6.
    w.Run(0.4);
    EXPECT_TRUE(stops.empty());
    w.Run(0.2);
    EXPECT_EQ(stops.size(), 1u);
    EXPECT_EQ(e->ParticleCount(), 0u);
}

TEST_F(ParticleEffectTest, StopAndClearFinishInTheNextUpdateNotInsideTheCall) {
    // Lives and cycle of five seconds can't run out in the few frames below, so only Stop and
    // Clear can end the effect.
    ParticleEffect* e = Make(Puff(5, 5.0f, 5.0f));
    Watch(e);
    w.Frames(2);
    e->Stop();
    e->Clear();
    EXPECT_TRUE(stops.empty());
    // The effect counts as dead at once, though the stop it owes is paid in the next update.
    EXPECT_FALSE(e->IsAlive());
    w.Frames(1);
    EXPECT_EQ(stops.size(), 1u);
    w.Frames(10);
    EXPECT_EQ(stops.size(), 1u);
}

TEST_F(ParticleEffectTest, EachStopActionDoesItsOwnThingOnce) {
    struct Case {
        ParticleStopAction action;
        bool raisesEvent;
        // Not looked at for a destroyed object, as the check below needs the object to exist.
        bool objectActive;
        bool objectDestroyed;
    };
    const Case cases[] = {
        {ParticleStopAction::None, false, true, false},
        {ParticleStopAction::Disable, false, false, false},
        {ParticleStopAction::Destroy, false, true, true},
        {ParticleStopAction::Callback, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.action));
        stops.clear();
        ParticleSettings s = Puff(3, 0.1f, 0.1f);
        s.stopAction = c.action;
        ParticleEffect* e = Make(s);
        // The reference gives null once the object is destroyed, whereas the effect pointer must
        // not be used after that.
        Ref<Object> object = &e->Owner();
        // Every case is watched, so the three actions that should stay silent are checked for it.
        Watch(e);
        w.Run(0.5);
        EXPECT_EQ(stops.size(), c.raisesEvent ? 1u : 0u);
        ASSERT_EQ(object.Get() == nullptr, c.objectDestroyed);
        if (object) {
            EXPECT_EQ(object->ActiveSelf(), c.objectActive);
            object->SetActive(false);
        }
    }
}

TEST_F(ParticleEffectTest, EveryPlayOwesOneStop) {
    ParticleEffect* e = Make(Puff(2, 0.1f, 0.1f));
    Watch(e);
    w.Run(0.5);
    ASSERT_EQ(stops.size(), 1u);
    // A finished effect plays again without being disabled and enabled first.
    e->Play();
    w.Run(0.5);
    EXPECT_EQ(stops.size(), 2u);
    e->Play();
    e->Play();  // playing already: no second cycle, no second stop
    w.Run(0.5);
    // Two calls, one more stop: a Play during a cycle neither restarts it nor adds to what is
    // owed.
    EXPECT_EQ(stops.size(), 3u);
}

TEST_F(ParticleEffectTest, DisablingDropsTheParticlesWithoutAStopAndEnablingPlaysAfresh) {
    ParticleEffect* e = Make(Puff(6, 1.0f, 1.0f));
    Watch(e);
    w.Frames(5);
    ASSERT_EQ(e->ParticleCount(), 6u);
    e->Owner().SetActive(false);
    EXPECT_EQ(e->ParticleCount(), 0u);
    EXPECT_FALSE(e->IsAlive());
    // Longer than both the cycle and the lives, so a stop still owed would have come by now.
    w.Run(2.0);
    EXPECT_TRUE(stops.empty()) << "put away, not finished";
    e->Owner().SetActive(true);
    EXPECT_TRUE(e->IsPlaying());
    // The five frames played before the disabling are forgotten.
    EXPECT_EQ(e->CycleTime(), 0.0f);
    w.Frames(1);
    EXPECT_EQ(e->ParticleCount(), 6u) << "the burst at 0 came again";
    w.Run(1.5);
    // One and not two: the Play that was cut short never reports.
    EXPECT_EQ(stops.size(), 1u);
}

TEST_F(ParticleEffectTest, ThePlayOnEnableSwitchDecidesWhetherEnablingPlays) {
    ParticleSettings s = Puff(3, 1.0f, 1.0f);
    s.playOnEnable = false;
    ParticleEffect* e = Make(s);
    w.Frames(3);
    EXPECT_FALSE(e->IsPlaying());
    EXPECT_EQ(e->ParticleCount(), 0u);
    // The switch only governs enabling; an explicit Play works regardless.
    e->Play();
    w.Frames(1);
    EXPECT_EQ(e->ParticleCount(), 3u);
}

TEST_F(ParticleEffectTest, NeverHoldsMoreThanItsRoom) {
    ParticleSettings s = Puff(50, 10.0f, 1.0f);
    // A burst of 50 plus about 17 particles a frame asks for far more than 8 from the first frame
    // on.
    s.emissionRate = 1000;
    s.maxParticles = 8;
    ParticleEffect* e = Make(s);
    // The room is there before any frame has run, as enabling already played the effect.
    EXPECT_EQ(e->Capacity(), 8u);
    for (int i = 0; i < 30; ++i) {
        w.Frames(1);
        ASSERT_LE(e->ParticleCount(), 8u);
    }
    EXPECT_EQ(e->ParticleCount(), 8u);
    // Emit returns how many particles it really made, which is none in a full room.
    EXPECT_EQ(e->Emit(5), 0);
    EXPECT_EQ(e->Particles().size(), 8u);

    // A new room is made at the next Play when the designer value changed, and kept after.
    e->Stop();
    e->settings.maxParticles = 3;
    e->Play();
    EXPECT_EQ(e->Capacity(), 3u);
    // No frame has run since Play, so these are survivors of the eight, cut down to the new room.
    EXPECT_EQ(e->ParticleCount(), 3u);
    e->settings.maxParticles = ParticleEffect::MAX_PARTICLES + 5;
    e->Stop();
    e->Play();
    // Settings changed from code skip the check made when reading JSON, so Play holds the room to
    // the limit itself.
    EXPECT_EQ(e->Capacity(), static_cast<std::size_t>(ParticleEffect::MAX_PARTICLES));
}

TEST_F(ParticleEffectTest, EmitsAtItsRateAndEachBurstOncePerCycle) {
    struct Case {
        const char* what;
        float rate;
        std::vector<ParticleBurst> bursts;
        bool looping;
        float duration;
        double runFor;
        int expected;
    };
    // A burst exactly at the cycle's end still fires: 2 + 3 + 4 is 9. In the looping case 1.9
    // seconds hold bursts at 0, 0.5, 1 and 1.5 and at 0.25, 0.75, 1.25 and 1.75, which makes 8.
    const Case cases[] = {
        {"rate over one cycle", 30, {}, false, 1.0f, 2.0, 30},
        {"rate over half a cycle", 30, {}, false, 1.0f, 0.5, 15},
        {"bursts at the start, middle and end", 0, {{0, 2}, {0.5f, 3}, {1.0f, 4}}, false, 1.0f, 2.0, 9},
        {"bursts before their time", 0, {{0, 2}, {0.5f, 3}, {1.0f, 4}}, false, 1.0f, 0.45, 2},
        {"looping bursts repeat each cycle", 0, {{0, 1}, {0.25f, 1}}, true, 0.5f, 1.9, 8},
        {"bursts out of order still fire", 0, {{0.5f, 3}, {0, 2}}, false, 1.0f, 2.0, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ParticleSettings s;
        s.emissionRate = c.rate;
        s.bursts = c.bursts;
        s.looping = c.looping;
        s.duration = c.duration;
        // Nothing dies during the run and the room below is ample, so the living count equals the
        // number emitted.
        s.startLifetime = 100.0f;
        s.maxParticles = 1000;
        ParticleEffect* e = Make(s);
        w.Run(c.runFor);
        // A rate may be one particle off, depending on where the frames fall; bursts must match
        // exactly.
        EXPECT_NEAR(static_cast<double>(e->ParticleCount()), c.expected, c.rate > 0 ? 1.0 : 0.0);
        e->Owner().SetActive(false);
    }
}

TEST_F(ParticleEffectTest, RunsOnScaledTime) {
    ParticleEffect* e = Make(Puff(2, 0.2f, 0.5f));
    Watch(e);
    w.time().timeScale = 0;
    w.Run(5.0);
    EXPECT_TRUE(stops.empty());
    EXPECT_EQ(e->CycleTime(), 0.0f);
    // With time standing still even the burst at 0 doesn't fire.
    EXPECT_EQ(e->ParticleCount(), 0u);
    w.time().timeScale = 2;
    // At double speed 0.2 seconds are 0.4 of game time, short of the 0.5 cycle; the next 0.1
    // brings it to 0.6.
    w.Run(0.2);
    EXPECT_TRUE(stops.empty());
    w.Run(0.1);
    EXPECT_EQ(stops.size(), 1u) << "half a second of game time passed in a quarter";
}

TEST_F(ParticleEffectTest, ParticlesFlyFallTurnShrinkAndFade) {
    ParticleSettings s = Puff(1, 1.0f, 1.0f);
    // Without a starting speed, gravity alone moves the particle.
    s.startSpeed = 0;
    s.gravity = 2;
    s.startSize = 0.4f;
    s.endSize = 0.5f;
    s.startRotation = 10;
    s.rotationSpeed = 90;
    s.startColor = {1, 0.5f, 0, 1};
    s.colorOverLifetime = {{0, {1, 1, 1, 1}}, {1, {1, 1, 1, 0}}};
    ParticleEffect* e = Make(s, {3, 4, 0});
    w.Frames(1);
    ASSERT_EQ(e->ParticleCount(), 1u);
    const Particle& born = e->Particles()[0];
    // In the frame of its birth a particle hasn't moved yet.
    EXPECT_EQ(born.position, Vec3(3, 4, 0));
    EXPECT_FLOAT_EQ(born.color.g, 0.5f);
    EXPECT_FLOAT_EQ(born.color.a, 1.0f);
    w.Frames(30);  // half its life
    const Particle& p = e->Particles()[0];
    EXPECT_NEAR(p.age, 0.5f, 1e-4);
    // Half of 2 × 0.5² is a fall of 0.25, to y = 3.75. The margin covers movement in frame steps;
    // taking each step at its end speed, for example, would fall 0.008 further.
    EXPECT_NEAR(p.position.y, 4 - 0.5 * 2 * 0.25, 0.02) << "falls as under steady gravity";
    EXPECT_FLOAT_EQ(p.position.x, 3);
    EXPECT_NEAR(p.rotation, 10 + 90 * 0.5, 1e-3);
    // The end size is a factor on the start size, not a size: halfway from 1 to 0.5 is 0.75,
    // giving 0.3.
    EXPECT_NEAR(p.size, 0.4 * 0.75, 1e-4);
    EXPECT_NEAR(p.color.a, 0.5, 1e-4);
    EXPECT_FLOAT_EQ(p.color.r, 1.0f);
    // The gradient multiplies the start colour, so its green of 1 leaves 0.5 as it was, while
    // alpha has faded halfway.
    EXPECT_FLOAT_EQ(p.color.g, 0.5f);
}

TEST_F(ParticleEffectTest, ParticlesAreBornInsideTheCircleAndFlyOutwards) {
    struct Case {
        bool edge;
    };
    for (Case c : {Case{false}, Case{true}}) {
        SCOPED_TRACE(c.edge);
        ParticleSettings s = Puff(200, 10.0f, 1.0f);
        s.maxParticles = 200;
        s.radius = 0.5f;
        s.emitFromEdge = c.edge;
        s.startSpeed = ParticleRange(1, 2);
        // Placed away from the origin, so offsets have to be taken from the object and not from
        // zero.
        ParticleEffect* e = Make(s, {1, 1, 0});
        w.Frames(1);
        ASSERT_EQ(e->ParticleCount(), 200u);
        bool inner = false;
        for (const Particle& p : e->Particles()) {
            Vec3 off = p.position - Vec3(1, 1, 0);
            float r = off.Length();
            ASSERT_LE(r, 0.5f + 1e-4f);
            if (c.edge) {
                ASSERT_NEAR(r, 0.5f, 1e-4f);
            }
            // Remembers whether any particle was born clearly inside. The filled circle must have
            // one among its 200, the edge none.
            inner = inner || r < 0.4f;
            float speed = p.velocity.Length();
            ASSERT_GE(speed, 1.0f - 1e-4f);
            ASSERT_LE(speed, 2.0f + 1e-4f);
            // Too close to the centre, outwards has no usable direction.
            if (r > 1e-3f) {
                // A positive dot product of offset and velocity means the particle moves away from
                // the centre.
                ASSERT_GT(off.x * p.velocity.x + off.y * p.velocity.y, 0) << "flies away from the centre";
            }
        }
        EXPECT_EQ(inner, !c.edge);
        e->Owner().SetActive(false);
    }
}

TEST_F(ParticleEffectTest, LocalSpaceParticlesFollowTheirObjectAndWorldSpaceOnesStayBehind) {
    for (bool world : {true, false}) {
        SCOPED_TRACE(world);
        ParticleSettings s = Puff(1, 10.0f, 10.0f);
        s.startSpeed = 0;
        s.worldSpace = world;
        ParticleEffect* e = Make(s, {1, 0, 0});
        w.Frames(1);
        // Moved only after the birth, so the two spaces now disagree on where the particle is.
        e->Owner().GetTransform().SetLocalPosition({5, 0, 0});
        w.Frames(1);
        Vec3 at = e->WorldPosition(e->Particles()[0]);
        // A world particle stays at its birthplace, x = 1; a local one is carried along to 5.
        EXPECT_FLOAT_EQ(at.x, world ? 1.0f : 5.0f);
        e->Owner().SetActive(false);
    }
}

TEST_F(ParticleEffectTest, OneSeedGivesOneSequence) {
    ParticleSettings s = Puff(20, 1.0f, 1.0f);
    s.startSpeed = ParticleRange(0, 3);
    s.startSize = ParticleRange(0.1f, 0.3f);
    s.radius = 1;
    s.seed = 1234;
    ParticleEffect* a = Make(s);
    // Both effects run side by side in one world, so equal results also show that neither disturbs
    // the other's random sequence.
    ParticleEffect* b = Make(s);
    w.Frames(3);
    ASSERT_EQ(a->ParticleCount(), b->ParticleCount());
    for (std::size_t i = 0; i < a->ParticleCount(); ++i) {
        EXPECT_EQ(a->Particles()[i].position, b->Particles()[i].position);
        EXPECT_EQ(a->Particles()[i].size, b->Particles()[i].size);
    }
    s.seed = 99;
    ParticleEffect* c = Make(s);
    w.Frames(1);
    EXPECT_NE(c->Particles()[0].position, a->Particles()[0].position);
}

TEST_F(ParticleEffectTest, ACopyTakesTheSettingsButNotTheParticlesNorTheSubscribers) {
    ParticleSettings s = Puff(4, 0.1f, 0.1f);
    s.sprite = "Spark";
    ParticleEffect* original = Make(s);
    Watch(original);
    w.Frames(1);
    ASSERT_EQ(original->ParticleCount(), 4u);
    original->Owner().SetActive(false);  // no stop from the original
    Object* copy = w.scene().Instantiate(original->Owner());
    // Enabling plays the copy, but no update has run when its count is checked below, so it is
    // playing and still empty.
    copy->SetActive(true);
    auto* e = copy->GetComponent<ParticleEffect>();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->settings.sprite, "Spark");
    EXPECT_EQ(e->settings.bursts.size(), 1u);
    EXPECT_EQ(e->ParticleCount(), 0u);
    EXPECT_TRUE(e->IsPlaying());
    // Long enough for the copy's cycle and lives of 0.1 to end and its own stop to fall due.
    w.Run(0.5);
    EXPECT_FALSE(e->IsAlive());
    EXPECT_TRUE(stops.empty()) << "the copy's stop reached the original's subscriber";
}

TEST_F(ParticleEffectTest, TheLiveListHoldsExactlyTheEnabledEffects) {
    auto listed = [](const ParticleEffect* e) {
        const auto& live = ParticleEffect::Live();
        // Counting, rather than just finding, also catches an effect listed twice after being
        // enabled again.
        return std::count(live.begin(), live.end(), e);
    };
    ParticleEffect* a = Make(Puff(1, 1, 1));
    ParticleEffect* b = Make(Puff(1, 1, 1));
    EXPECT_EQ(listed(a), 1);
    EXPECT_EQ(listed(b), 1);
    a->SetEnabled(false);
    EXPECT_EQ(listed(a), 0);
    EXPECT_EQ(listed(b), 1);
    // Deactivating the object takes the effect off the list just as disabling the component did
    // above.
    b->Owner().SetActive(false);
    EXPECT_EQ(listed(b), 0);
    a->SetEnabled(true);
    EXPECT_EQ(listed(a), 1);
    w.scene().Destroy(&a->Owner());
    // Destroy only queues the object; the flush carries it out. The other effect is still
    // inactive, so the list ends up empty.
    w.scene().FlushDestroyed();
    EXPECT_EQ(ParticleEffect::Live().size(), 0u);
}

TEST_F(ParticleEffectTest, ReadsItsDesignerFields) {
    // Registered before building, so that the type name in the JSON is known.
    RegisterParticleComponents();
    // Bursts and colour keys are written latest first, to be found sorted by time below.
    const char* text = R"({"name": "Puff", "components": [{"type": "ParticleEffect",
        "duration": 0.5, "looping": true, "playOnEnable": false, "emissionRate": 4,
        "bursts": [{"time": 0.25, "count": 3}, {"time": 0, "count": 12}],
        "startLifetime": {"min": 0.3, "max": 0.6}, "startSpeed": 2, "startSize": {"min": 0.1, "max": 0.2},
        "startRotation": 45, "rotationSpeed": {"min": -90, "max": 90},
        "startColor": {"r": 1, "g": 0.8, "b": 0.2, "a": 1},
        "colorOverLifetime": [{"time": 1, "color": {"a": 0}}, {"time": 0, "color": {"a": 1}}],
        "endSize": 0.5, "gravity": 4, "radius": 0.1, "emitFromEdge": true, "maxParticles": 32,
        "worldSpace": false, "stopAction": "callback", "sprite": "Spark", "sortingOrder": 40,
        "seed": 7}]})";
    ReadResult r;
    Object* t = Resources::BuildTemplate(w.scene(), Json::parse(text), "Objects/Puff.json", r);
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(r.Clean()) << (r.problems.empty() ? r.error : r.problems.front());
    const ParticleSettings& s = t->GetComponent<ParticleEffect>()->settings;
    EXPECT_EQ(s.duration, 0.5f);
    EXPECT_TRUE(s.looping);
    EXPECT_FALSE(s.playOnEnable);
    EXPECT_EQ(s.emissionRate, 4.0f);
    ASSERT_EQ(s.bursts.size(), 2u);
    EXPECT_EQ(s.bursts[0].count, 12) << "bursts are kept by time";
    EXPECT_EQ(s.bursts[1].time, 0.25f);
    EXPECT_EQ(s.startLifetime, ParticleRange(0.3f, 0.6f));
    // A plain number is accepted where a range is expected.
    EXPECT_EQ(s.startSpeed, ParticleRange(2));
    EXPECT_EQ(s.startSize, ParticleRange(0.1f, 0.2f));
    EXPECT_EQ(s.startRotation, ParticleRange(45));
    EXPECT_EQ(s.rotationSpeed, ParticleRange(-90, 90));
    EXPECT_EQ(s.startColor, (Color{1, 0.8f, 0.2f, 1}));
    ASSERT_EQ(s.colorOverLifetime.size(), 2u);
    EXPECT_EQ(s.colorOverLifetime[0].time, 0.0f);
    // The key at time 1, written first, comes last. It names only alpha, and the channels left out
    // read as 1.
    EXPECT_EQ(s.colorOverLifetime[1].color, (Color{1, 1, 1, 0}));
    EXPECT_EQ(s.endSize, 0.5f);
    EXPECT_EQ(s.gravity, 4.0f);
    EXPECT_EQ(s.radius, 0.1f);
    EXPECT_TRUE(s.emitFromEdge);
    EXPECT_EQ(s.maxParticles, 32);
    EXPECT_FALSE(s.worldSpace);
    EXPECT_EQ(s.stopAction, ParticleStopAction::Callback);
    EXPECT_EQ(s.sprite, "Spark");
    EXPECT_EQ(s.sortingOrder, 40);
    EXPECT_EQ(s.seed, 7u);
}

TEST_F(ParticleEffectTest, ReportsEveryBadFieldAndKeepsItsPreviousValue) {
    RegisterParticleComponents();
    struct Case {
        const char* field;
        const char* json;
    };
    // One bad value a row: wrong type, out of range, or a fault inside a list or range.
    // maxParticles is refused at both ends, below 0 and above its limit.
    const Case cases[] = {
        {"duration", "0"},
        {"duration", "\"long\""},
        {"emissionRate", "-1"},
        {"bursts", R"([{"time": 2, "count": 1}])"},
        {"bursts", R"([{"time": 0, "count": -3}])"},
        {"startLifetime", R"({"min": 0, "max": 1})"},
        {"startSize", "-0.5"},
        {"colorOverLifetime", R"([{"time": 1.5, "color": {"a": 0}}])"},
        {"endSize", "-1"},
        {"radius", "-2"},
        {"maxParticles", "-1"},
        {"maxParticles", "10001"},
        {"stopAction", "\"vanish\""},
    };
    const ParticleSettings defaults;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = " + c.json);
        // The raw text ends with the quote that opens the field's name, so the first row ends in
        // "duration": 0}]}.
        std::string text = std::string(R"({"name": "Bad", "components": [{"type": "ParticleEffect", ")") +
                           c.field + "\": " + c.json + "}]}";
        ReadResult r;
        Object* t = Resources::BuildTemplate(w.scene(), Json::parse(text), "Objects/Bad.json", r);
        // A bad field doesn't stop the template from being built.
        ASSERT_NE(t, nullptr);
        ASSERT_EQ(r.problems.size(), 1u);
        // The problem has to name the component and the field, so a designer can find it.
        EXPECT_NE(r.problems[0].find(std::string("(ParticleEffect).") + c.field), std::string::npos)
            << r.problems[0];
        const ParticleSettings& s = t->GetComponent<ParticleEffect>()->settings;
        // Checks the other fields along with the bad one, so a refused value can't spill over into
        // its neighbours.
        EXPECT_EQ(s.duration, defaults.duration);
        EXPECT_EQ(s.emissionRate, defaults.emissionRate);
        EXPECT_TRUE(s.bursts.empty());
        EXPECT_EQ(s.startLifetime, defaults.startLifetime);
        EXPECT_EQ(s.startSize, defaults.startSize);
        EXPECT_TRUE(s.colorOverLifetime.empty());
        EXPECT_EQ(s.endSize, defaults.endSize);
        EXPECT_EQ(s.radius, defaults.radius);
        EXPECT_EQ(s.maxParticles, defaults.maxParticles);
        EXPECT_EQ(s.stopAction, defaults.stopAction);
    }
}
