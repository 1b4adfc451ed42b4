// A world with templates kept the way the game keeps them: inactive, under a holder that never
// runs, so only their copies wake.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/Object.h"
#include "game/foundation/ObjectPool.h"
#include "tests/common/TestWorld.h"

namespace fruitcup::test {

/// Counts its enables and disables, so a test sees what parking and reuse did to an instance.
struct Piece : engine::CloneableComponent<Piece> {
    ENGINE_COMPONENT(Piece)
  public:
    int enables = 0;
    int disables = 0;

  protected:
    void OnEnable() override { ++enables; }
    void OnDisable() override { ++disables; }
};

struct PoolFixture {
    TestWorld w;
    engine::Object* holder;

    PoolFixture() : holder(w.scene().CreateObject("[Templates]")) { holder->SetActive(false); }

    engine::Scene& scene() { return w.scene(); }
    /// A template named `name` with a Piece on it.
    engine::Object* Template(const std::string& name) {
        engine::Object* t = scene().CreateObject(name, holder);
        t->AddComponent<Piece>();
        return t;
    }
    /// The container object of `group`, or none when there is none yet (does not make one).
    engine::Object* Container(std::string_view group) {
        for (engine::Object* root : scene().Roots())
            if (root->Name() == group && !root->IsDestroyed() && root != holder) return root;
        return nullptr;
    }
};

}  // namespace fruitcup::test
