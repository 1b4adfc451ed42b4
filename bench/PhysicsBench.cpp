// Cost of the board's physics queries and of collecting what the camera draws.
//
//   build/default/bench/fruitcup_bench_physics
//
// A full board: 102 fruits in three layers of 34, circles of radius 0.45 on a 0.5 grid, each with
// a sprite. BM_TapQuery: one point query at a fruit (the tap). BM_UncoverQuery: the uncovering
// rule's queries for one leaving fruit (its overlaps, then the overlaps of each of those).
// BM_RenderCollect: the render queue of the frame. BM_AnimatorFrame: a frame with 40 animated
// order bubbles. Each reports "allocs/iter", which must stay 0 once warm.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/backends/headless/HeadlessBackend.h"
#include "engine/core/Layers.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/runtime/Engine.h"
#include "tests/common/AllocationCounter.h"

// Every heap allocation of this program is counted (tests/common/AllocationCounter.cpp).

namespace {

struct Board {
    engine::Engine engine;
    engine::HeadlessBackend backend{engine};
    std::vector<engine::Collider2D*> fruits;
    engine::Camera* camera = nullptr;
    int mask = 0;

    Board() {
        engine::RegisterLayer(8, "Fruit");
        mask = engine::Physics2D::LayerMask("Fruit");
        engine::SpriteLibrary::Add({"Fruit_1", "sprites/Fruit_1.svg", 96, 96, 100});
        camera = engine.scene.CreateObject("Main Camera")->AddComponent<engine::Camera>();
        engine::Object* layout = engine.scene.CreateObject("Layout");
        for (int layer = 0; layer < 3; ++layer) {
            engine::Object* container = engine.scene.CreateObject("Layer", layout);
            // Deeper layers sit farther away and half a cell aside, so each fruit covers several.
            container->GetTransform().SetLocalPosition(
                {0.25f * static_cast<float>(layer), 0, static_cast<float>(layer)});
            for (int i = 0; i < 34; ++i) {
                engine::Object* slot = engine.scene.CreateObject("Fruit", container);
                slot->SetLayer(engine::NameToLayer("Fruit"));
                slot->GetTransform().SetLocalPosition(
                    {0.5f * static_cast<float>(i % 6), 0.5f * static_cast<float>(i / 6), 0});
                auto* c = slot->AddComponent<engine::CircleCollider2D>();
                c->radius = 0.45f;
                slot->AddComponent<engine::SpriteRenderer>()->SetSprite("Fruit_1");
                fruits.push_back(c);
            }
        }
    }
};

void ReportAllocations(benchmark::State& state, std::uint64_t before) {
    state.counters["allocs/iter"] = benchmark::Counter(
        static_cast<double>(fruitcup::test::AllocationCount() - before), benchmark::Counter::kAvgIterations);
}

void BM_TapQuery(benchmark::State& state) {
    Board b;
    std::vector<engine::Collider2D*> hits;
    std::size_t i = 0;
    engine::Physics2D::OverlapPointAll({}, hits);  // warm
    for (std::size_t k = 0; k < b.fruits.size(); ++k)
        engine::Physics2D::OverlapPointAll(b.fruits[k]->GetTransform().Position().xy(), hits);
    const std::uint64_t before = fruitcup::test::AllocationCount();
    for (auto _ : state) {
        engine::Vec2 p = b.fruits[i++ % b.fruits.size()]->GetTransform().Position().xy();
        benchmark::DoNotOptimize(engine::Physics2D::OverlapPointAll(p, hits, b.mask));
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_TapQuery);

void BM_UncoverQuery(benchmark::State& state) {
    Board b;
    std::vector<engine::Collider2D*> over, under;
    over.reserve(b.fruits.size());
    under.reserve(b.fruits.size());
    std::size_t i = 0;
    auto uncover = [&](engine::Collider2D& leaving) {
        std::size_t n = 0;
        engine::Physics2D::OverlapColliderAll(leaving, b.mask, over);
        for (engine::Collider2D* o : over) n += engine::Physics2D::OverlapColliderAll(*o, b.mask, under);
        return n;
    };
    for (auto* f : b.fruits) uncover(*f);  // warm
    const std::uint64_t before = fruitcup::test::AllocationCount();
    for (auto _ : state) benchmark::DoNotOptimize(uncover(*b.fruits[i++ % b.fruits.size()]));
    ReportAllocations(state, before);
}
BENCHMARK(BM_UncoverQuery);

void BM_RenderCollect(benchmark::State& state) {
    Board b;
    engine::RenderQueue queue;
    queue.Collect(*b.camera);
    const std::uint64_t before = fruitcup::test::AllocationCount();
    for (auto _ : state) {
        queue.Collect(*b.camera);
        benchmark::DoNotOptimize(queue.size());
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_RenderCollect);

void BM_AnimatorFrame(benchmark::State& state) {
    Board b;
    for (int i = 0; i < 40; ++i) {
        engine::Object* bubble = b.engine.scene.CreateObject("Bubble");
        bubble->AddComponent<engine::SpriteRenderer>()->SetSprite("Fruit_1");
        auto* a = bubble->AddComponent<engine::Animator>();
        a->states = {
            {"Idle",
             1.0f,
             true,
             {{"", engine::AnimatedProperty::ScaleX, engine::AnimationCurve::EaseInOut(0, 1, 1, 1.1f)},
              {"", engine::AnimatedProperty::Alpha, engine::AnimationCurve::Linear(0, 1, 1, 0.5f)}}}};
        a->Play("Idle");
    }
    for (int i = 0; i < 10; ++i) b.backend.RunFrames(1);
    const std::uint64_t before = fruitcup::test::AllocationCount();
    for (auto _ : state) b.backend.RunFrames(1);
    ReportAllocations(state, before);
}
BENCHMARK(BM_AnimatorFrame);

}  // namespace

BENCHMARK_MAIN();
