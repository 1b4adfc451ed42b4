// Sends a pooled effect back to its pool when the effect has finished.
//
// Placed on effect templates next to their ParticleEffect. When a copy wakes it watches the
// effect on its own object (else the first one below it) and sets that effect's stop action to
// Callback, as an effect that put itself away in any other manner would be lost to its pool.
// When the effect reports its stop, the module's object goes back to its pool (ObjectPool::Despawn),
// inside that frame's effect update. Looping effects never stop by themselves; whoever spawned
// them puts them away.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/events/Event.h"
#include "engine/render/ParticleEffect.h"

namespace fruitcup {

class ParticleSystemModule final : public engine::CloneableComponent<ParticleSystemModule> {
    ENGINE_COMPONENT(ParticleSystemModule)
  public:
    // No designer fields: a copy watches nothing until it wakes.

    /// The effect watched, or none (before waking, or when there is no effect).
    [[nodiscard]] engine::ParticleEffect* Effect() const { return effect_.Get(); }

  protected:
    void Awake() override;

  private:
    void OnParticleSystemStopped();

    engine::Ref<engine::ParticleEffect> effect_;
    engine::ScopedSubscription stopped_;
};

/// Registers the pool's components (ParticleSystemModule) with the ComponentRegistry.
void RegisterPoolComponents();

}  // namespace fruitcup
