// Effects that put themselves back into their pool when they finish, and those that do not.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/data/Template.h"
#include "engine/render/ParticleEffect.h"
#include "game/foundation/ObjectPool.h"
#include "game/foundation/ParticleSystemModule.h"
#include "tests/game/foundation/PoolFixture.h"

#include "tests/common/LogLines.h"

using engine::Object;
using engine::ParticleEffect;
using engine::ParticleStopAction;
using engine::Quat;
using engine::Ref;
using fruitcup::ObjectPool;
using fruitcup::ParticleSystemModule;
using fruitcup::Pool;
using fruitcup::test::PoolFixture;

namespace {

// Plays pooled effects in a test world by advancing its clock, and checks when they return to
// their pool. An instance wakes on spawn and its module sets the effect's stop action to a
// callback; when the effect finishes, that callback parks the object that carries the module. The
// tests then look for an inactive object under the particles container and exactly one queue
// entry, because a stop reported twice or late would queue it again.
constexpr std::string_view PARTICLES = ObjectPool::PARTICLES_GROUP;

struct ParticleSystemModuleTest : ::testing::Test, PoolFixture {
    // An impact: one burst of short-lived particles, then done. The designer left its stop
    // action alone; the module sees to it.
    Object* Effect(const std::string& name, bool looping = false, bool onChild = false) {
        Object* t = Template(name);
        // The effect can sit on a child while the module stays on the top object, which is the
        // object the pool handed out.
        Object* host = onChild ? scene().CreateObject("Sparks", t) : t;
        auto* e = host->AddComponent<ParticleEffect>();
        e->settings.duration = 0.3f;
        e->settings.looping = looping;
        // With no steady emission, the burst of 6 at time 0 is the only source of particles, so
        // counts can be compared exactly.
        e->settings.emissionRate = 0;
        e->settings.bursts = {{0, 6}};
        // Particles live 0.2 s but the cycle lasts 0.3 s, so the end of the cycle decides when the
        // effect is done.
        e->settings.startLifetime = 0.2f;
        t->AddComponent<ParticleSystemModule>();
        return t;
    }
    Pool* PoolOf(const Object* t) { return ObjectPool::Get(t, PARTICLES); }
};

}  // namespace

TEST_F(ParticleSystemModuleTest, AnEffectThatStopsGoesBackToParticlesInactiveAndComesBackPlaying) {
    Object* impact = Effect("Impact");
    Object* first = nullptr;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // Each round spawns at another x, so a reused effect that kept its old place or old
        // particles would fail the position check.
        Object* e = ObjectPool::Spawn(impact, {float(round), 2, 0}, Quat::Identity(), PARTICLES);
        ASSERT_NE(e, nullptr);
        if (round == 0) first = e;
        EXPECT_EQ(e, first) << "reused from the pool";
        auto* effect = e->GetComponent<ParticleEffect>();
        EXPECT_TRUE(effect->IsPlaying());
        // Reuse has to start the cycle from zero; an effect that resumed at its old end time would
        // not play again.
        EXPECT_EQ(effect->CycleTime(), 0.0f);
        w.Frames(1);
        ASSERT_EQ(effect->ParticleCount(), 6u);
        EXPECT_EQ(effect->Particles()[0].position, (engine::Vec3{float(round), 2, 0}))
            << "born where it was spawned";
        // One frame and 0.2 s have passed, still inside the 0.3 s cycle; the next 0.3 s takes it
        // past the end.
        w.Run(0.2);
        EXPECT_TRUE(e->ActiveSelf()) << "not before its cycle is over";
        w.Run(0.3);
        EXPECT_FALSE(e->ActiveSelf());
        EXPECT_EQ(e->Parent(), Container(PARTICLES));
        EXPECT_EQ(PoolOf(impact)->ActiveCount(), 0u);
        EXPECT_EQ(PoolOf(impact)->InactiveCount(), 1u) << "parked once, however long it waits";
        w.Run(1.0);
        EXPECT_EQ(PoolOf(impact)->InactiveCount(), 1u);
    }
}

TEST_F(ParticleSystemModuleTest, ALoopingTrailStaysOutUntilItsSpawnerPutsItAway) {
    Object* trail = Effect("Trail", true);
    Object* e = ObjectPool::Spawn(trail, {0, 0, 0}, Quat::Identity(), PARTICLES);
    w.Run(3.0);
    EXPECT_TRUE(e->ActiveSelf());
    ObjectPool::Despawn(e);
    // Parking also ends a looping effect, which would otherwise not finish by itself.
    EXPECT_FALSE(e->GetComponent<ParticleEffect>()->IsAlive());
    EXPECT_EQ(PoolOf(trail)->InactiveCount(), 1u);
}

TEST_F(ParticleSystemModuleTest, AnEffectPutAwayMidPlayOwesNoStopAndReturnsOnceAfterItsNextPlay) {
    Object* impact = Effect("Impact");
    Object* a = ObjectPool::Spawn(impact, {0, 0, 0}, Quat::Identity(), PARTICLES);
    w.Frames(3);
    ObjectPool::DespawnPoolGroup(PARTICLES);  // the board is cleared mid-effect
    EXPECT_EQ(PoolOf(impact)->InactiveCount(), 1u);
    // Much longer than the 0.3 s cycle, so a stop left over from the interrupted play would have
    // raised the count to 2.
    w.Run(1.0);
    EXPECT_EQ(PoolOf(impact)->InactiveCount(), 1u);

    EXPECT_EQ(ObjectPool::Spawn(impact, {0, 0, 0}, Quat::Identity(), PARTICLES), a);
    w.Run(1.0);
    EXPECT_FALSE(a->ActiveSelf());
    // The second play ran to its end and queued the instance once, with nothing added from the
    // first play.
    EXPECT_EQ(PoolOf(impact)->InactiveCount(), 1u);
    EXPECT_EQ(PoolOf(impact)->ActiveCount(), 0u);
}

TEST_F(ParticleSystemModuleTest, TheModuleSetsTheCopiesStopActionAndLeavesTheTemplateAlone) {
    Object* impact = Effect("Impact");
    // Set to a value the module has to replace, so the test shows that the copy is changed and
    // that the template keeps its own setting.
    impact->GetComponent<ParticleEffect>()->settings.stopAction = ParticleStopAction::Destroy;
    Ref<Object> e = ObjectPool::Spawn(impact, PARTICLES);
    EXPECT_EQ(e->GetComponent<ParticleEffect>()->settings.stopAction, ParticleStopAction::Callback);
    EXPECT_EQ(impact->GetComponent<ParticleEffect>()->settings.stopAction, ParticleStopAction::Destroy);
    EXPECT_EQ(e->GetComponent<ParticleSystemModule>()->Effect(), e->GetComponent<ParticleEffect>());
    w.Run(1.0);
    // The Ref would be empty here if the template's Destroy action had been carried out on the
    // copy.
    ASSERT_TRUE(e) << "went back to its pool instead of being destroyed";
    EXPECT_FALSE(e->ActiveSelf());
}

TEST_F(ParticleSystemModuleTest, AnEffectOnAChildSendsTheWholeObjectBack) {
    Object* impact = Effect("Impact", false, true);
    Object* e = ObjectPool::Spawn(impact, PARTICLES);
    ASSERT_NE(e->GetComponent<ParticleSystemModule>()->Effect(), nullptr);
    // The module finds an effect below its own object, yet what gets parked is the module's owner
    // and not the child.
    EXPECT_EQ(&e->GetComponent<ParticleSystemModule>()->Effect()->Owner(), e->Find("Sparks"));
    w.Run(1.0);
    EXPECT_FALSE(e->ActiveSelf());
    EXPECT_EQ(e->Parent(), Container(PARTICLES));
}

TEST_F(ParticleSystemModuleTest, AModuleWithNoEffectSaysSoAndStaysOut) {
    fruitcup::test::LogLines log(engine::LogLevel::Warning);
    const std::vector<std::string>& warnings = log.lines;
    Object* dud = Template("Dud");
    dud->AddComponent<ParticleSystemModule>();
    EXPECT_TRUE(warnings.empty()) << "a template never wakes";
    Object* e = ObjectPool::Spawn(dud, PARTICLES);
    log.Stop();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("Dud"), std::string::npos);
    EXPECT_EQ(e->GetComponent<ParticleSystemModule>()->Effect(), nullptr);
    w.Run(1.0);
    // Without an effect there is no stop to report, so the object stays out until someone despawns
    // it.
    EXPECT_TRUE(e->ActiveSelf());
}

TEST_F(ParticleSystemModuleTest, EffectTemplatesFromDataGoBackToTheirPool) {
    // Both component types must be registered before the template is built, as the JSON refers to
    // them by name.
    engine::RegisterParticleComponents();
    fruitcup::RegisterPoolComponents();
    const char* text = R"({"name": "Impact", "components": [
        {"type": "ParticleEffect", "duration": 0.25, "emissionRate": 0, "bursts": [{"time": 0, "count": 8}],
         "startLifetime": 0.3, "maxParticles": 8},
        {"type": "ParticleSystemModule"}]})";
    engine::ReadResult r;
    Object* t =
        engine::Resources::BuildTemplate(scene(), engine::Json::parse(text), "Objects/Impact.json", r);
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(r.Clean());
    // The template goes under the inactive holder before its own flag is switched on, so it stays
    // asleep. The flag has to be on for copies to wake once they are outside the holder.
    t->SetParent(holder, false);
    t->SetActive(true);
    Object* e = ObjectPool::Spawn(t, {1, 1, 0}, Quat::Identity(), PARTICLES);
    w.Frames(1);
    EXPECT_EQ(e->GetComponent<ParticleEffect>()->ParticleCount(), 8u);
    // Covers the 0.25 s cycle and the 0.3 s particle life even if they were added together.
    w.Run(1.0);
    EXPECT_FALSE(e->ActiveSelf());
    EXPECT_EQ(e->Parent(), Container(PARTICLES));
}
