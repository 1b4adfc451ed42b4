// The object pool under a level's load: spawn and park costs, and heap allocations once warm.
//
//   build/default/bench/fruitcup_bench_pool
//
// BM_SpawnDespawn: with 200 board pieces handed out, one more is spawned and put back; the
// template is a fruit-like tree (sprite, collider, a shadow child). Read the median of the
// repetitions; the goal is under 1 µs.
// BM_SpawnDespawnOldest: the same, but the piece put back is the one handed out longest ago.
// BM_SpawnDespawnAny: the same, but the piece put back is any of the 200, picked at random, as
// fruits land in orders in no set order; the search for it is the longest here.
// BM_Level200Allocations: a level's worth of pieces (200) spawned under slots, half put back one
// by one in a shuffled order, the rest with their group, as the board does; fails when any pass
// after the warm-up allocates.
// BM_EffectRoundTripAllocations: impact effects spawned from the pool play their burst and put
// themselves back by their stop; fails when any frame after the warm-up allocates.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "engine/backends/headless/HeadlessBackend.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/runtime/Engine.h"
#include "game/foundation/ObjectPool.h"
#include "game/foundation/ParticleSystemModule.h"
#include "tests/common/AllocationCounter.h"

// Every heap allocation of this program is counted (tests/common/AllocationCounter.cpp).

namespace {

using fruitcup::ObjectPool;

constexpr int kPieces = 200;
constexpr std::string_view OBJECTS = ObjectPool::OBJECTS_GROUP;
constexpr std::string_view PARTICLES = ObjectPool::PARTICLES_GROUP;

// An engine with the templates kept as the game keeps them: inactive, under a holder.
struct Board {
    engine::Engine engine;
    engine::HeadlessBackend backend{engine};
    engine::Object* holder = engine.scene.CreateObject("[Templates]");
    engine::Object* fruit = nullptr;
    engine::Object* impact = nullptr;
    std::vector<engine::Object*> slots;

    Board() {
        holder->SetActive(false);
        fruit = engine.scene.CreateObject("Fruit", holder);
        fruit->AddComponent<engine::SpriteRenderer>()->SetSprite("Fruit_1");
        fruit->AddComponent<engine::CircleCollider2D>()->radius = 0.45f;
        engine::Object* shadow = engine.scene.CreateObject("Shadow", fruit);
        shadow->AddComponent<engine::SpriteRenderer>()->SetSprite("Shadow");

        impact = engine.scene.CreateObject("Impact", holder);
        auto* e = impact->AddComponent<engine::ParticleEffect>();
        e->settings.duration = 0.25f;
        e->settings.emissionRate = 0;
        e->settings.bursts = {{0, 12}};
        e->settings.startLifetime = engine::ParticleRange(0.15f, 0.3f);
        e->settings.startSpeed = engine::ParticleRange(1, 3);
        e->settings.gravity = 4;
        e->settings.maxParticles = 16;
        e->settings.colorOverLifetime = {{0, {1, 1, 1, 1}}, {1, {1, 1, 1, 0}}};
        impact->AddComponent<fruitcup::ParticleSystemModule>();

        engine::Object* board = engine.scene.CreateObject("Board");
        for (int i = 0; i < kPieces; ++i) {
            engine::Object* slot = engine.scene.CreateObject("Slot", board);
            slot->GetTransform().SetLocalPosition(
                {static_cast<float>(i % 10), static_cast<float>(i / 10), 0});
            slots.push_back(slot);
        }
    }
    ~Board() { ObjectPool::DestroyAll(); }

    engine::Object* SpawnPiece(int i) {
        return ObjectPool::Spawn(fruit, &slots[static_cast<std::size_t>(i % kPieces)]->GetTransform(),
                                 OBJECTS);
    }
};

void BM_SpawnDespawn(benchmark::State& state) {
    Board b;
    for (int i = 0; i < kPieces; ++i) b.SpawnPiece(i);
    ObjectPool::Despawn(b.SpawnPiece(0));  // one parked, for the loop to reuse
    for (auto _ : state) {
        engine::Object* o = b.SpawnPiece(7);
        ObjectPool::Despawn(o);
        benchmark::DoNotOptimize(o);
    }
    state.counters["handed_out"] = static_cast<double>(ObjectPool::Get(b.fruit, OBJECTS)->ActiveCount());
}
BENCHMARK(BM_SpawnDespawn)->Unit(benchmark::kNanosecond)->Repetitions(15)->ReportAggregatesOnly(true);

void BM_SpawnDespawnOldest(benchmark::State& state) {
    Board b;
    for (int i = 0; i < kPieces; ++i) b.SpawnPiece(i);
    ObjectPool::Despawn(b.SpawnPiece(0));
    fruitcup::Pool* pool = ObjectPool::Get(b.fruit, OBJECTS);
    int i = 0;
    for (auto _ : state) {
        b.SpawnPiece(++i);
        ObjectPool::Despawn(pool->ActiveAt(0));
    }
    state.counters["handed_out"] = static_cast<double>(pool->ActiveCount());
}
BENCHMARK(BM_SpawnDespawnOldest)->Unit(benchmark::kNanosecond)->Repetitions(15)->ReportAggregatesOnly(true);

void BM_SpawnDespawnAny(benchmark::State& state) {
    Board b;
    for (int i = 0; i < kPieces; ++i) b.SpawnPiece(i);
    ObjectPool::Despawn(b.SpawnPiece(0));
    fruitcup::Pool* pool = ObjectPool::Get(b.fruit, OBJECTS);
    std::vector<std::size_t> picks(4096);
    std::mt19937 random(11);
    for (auto& p : picks) p = random() % kPieces;
    std::size_t k = 0;
    for (auto _ : state) {
        b.SpawnPiece(static_cast<int>(k));
        ObjectPool::Despawn(pool->ActiveAt(picks[k++ % picks.size()]));
    }
    state.counters["handed_out"] = static_cast<double>(pool->ActiveCount());
}
BENCHMARK(BM_SpawnDespawnAny)->Unit(benchmark::kNanosecond)->Repetitions(15)->ReportAggregatesOnly(true);

// Spawns a level's pieces, puts half back one by one in `order`, the rest with their group.
void PlayLevel(Board& b, const std::vector<int>& order, std::vector<engine::Object*>& pieces) {
    for (int i = 0; i < kPieces; ++i) pieces[static_cast<std::size_t>(i)] = b.SpawnPiece(i);
    for (std::size_t k = 0; k < order.size() / 2; ++k)
        ObjectPool::Despawn(pieces[static_cast<std::size_t>(order[k])]);
    ObjectPool::DespawnPoolGroup(OBJECTS);
}

void BM_Level200Allocations(benchmark::State& state) {
    const std::uint64_t atStart = fruitcup::test::AllocationCount();
    Board b;
    std::vector<int> order(kPieces);
    for (int i = 0; i < kPieces; ++i) order[static_cast<std::size_t>(i)] = i;
    std::shuffle(order.begin(), order.end(), std::mt19937(7));
    std::vector<engine::Object*> pieces(kPieces);
    PlayLevel(b, order, pieces);  // warm-up: the pieces, the lists and the container are made
    PlayLevel(b, order, pieces);
    const std::uint64_t warmUp = fruitcup::test::AllocationCount() - atStart;
    const std::uint64_t before = fruitcup::test::AllocationCount();
    std::uint64_t levels = 0;
    for (auto _ : state) {
        PlayLevel(b, order, pieces);
        ++levels;
    }
    const std::uint64_t news = fruitcup::test::AllocationCount() - before;
    state.counters["allocs"] = static_cast<double>(news);
    state.counters["pieces_per_level"] = kPieces;
    if (warmUp < static_cast<std::uint64_t>(kPieces)) {
        state.SkipWithError("the allocation counter did not see the pieces being made");
    } else if (news != 0) {
        state.SkipWithError(("spawning and parking allocated " + std::to_string(news) + " times in " +
                             std::to_string(levels) + " levels")
                                .c_str());
    }
}
BENCHMARK(BM_Level200Allocations)->Unit(benchmark::kMicrosecond);

void BM_EffectRoundTripAllocations(benchmark::State& state) {
    Board b;
    auto wave = [&b](int n) {
        // A handful of impacts at once, as when several fruits land close together.
        for (int k = 0; k < 6; ++k)
            ObjectPool::Spawn(b.impact, {static_cast<float>(k), static_cast<float>(n % 5), 0},
                              engine::Quat::Identity(), PARTICLES);
        for (int f = 0; f < 30; ++f) b.backend.RunFrames(1);  // longer than an impact lives
    };
    const std::uint64_t atStart = fruitcup::test::AllocationCount();
    for (int n = 0; n < 4; ++n) wave(n);  // warm-up: six copies made, their particle rooms and lists
    const std::uint64_t warmUp = fruitcup::test::AllocationCount() - atStart;
    const std::uint64_t before = fruitcup::test::AllocationCount();
    int n = 0;
    for (auto _ : state) wave(++n);
    const std::uint64_t news = fruitcup::test::AllocationCount() - before;
    fruitcup::Pool* pool = ObjectPool::Get(b.impact, PARTICLES);
    state.counters["allocs"] = static_cast<double>(news);
    state.counters["effects_out"] = static_cast<double>(pool->ActiveCount());
    state.counters["effects_parked"] = static_cast<double>(pool->InactiveCount());
    if (warmUp < 6) {
        state.SkipWithError("the allocation counter did not see the effects being made");
    } else if (pool->ActiveCount() != 0 || pool->InactiveCount() != 6) {
        state.SkipWithError("the effects did not all go back to their pool by themselves");
    } else if (news != 0) {
        state.SkipWithError(("effect waves allocated " + std::to_string(news) + " times").c_str());
    }
}
BENCHMARK(BM_EffectRoundTripAllocations)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
