/*
 * Waking finds the particle effect and subscribes to its stop event; each stop then parks the
 * owning object in the pool, ready for the next spawn.
 */
#include "game/foundation/ParticleSystemModule.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/data/Template.h"
#include "game/foundation/ObjectPool.h"

namespace fruitcup {

void ParticleSystemModule::Awake() {
    engine::ParticleEffect* effect = Owner().GetComponent<engine::ParticleEffect>();
    if (!effect) effect = Owner().GetComponentInChildren<engine::ParticleEffect>(true);
    if (!effect) {
        engine::LogWarning("ParticleSystemModule on \"" + Owner().Name() +
                           "\" has no particle effect to watch");
        // Without an effect nothing is subscribed, so this object never parks itself.
        return;
    }
    effect->settings.stopAction = engine::ParticleStopAction::Callback;
    effect_ = effect;
    // Subscribed once for the copy's whole life: reuse from the pool adds nothing.
    stopped_ = effect->onStopped.Subscribe([this](engine::ParticleEffect&) { OnParticleSystemStopped(); });
}

void ParticleSystemModule::OnParticleSystemStopped() {
    // The whole owner is parked, even when the effect sits on a child. The pool is found by the
    // owner's name, so a renamed copy would not return to the pool it came from.
    ObjectPool::Despawn(&Owner());
}

void RegisterPoolComponents() {
    engine::ComponentRegistry::Register<ParticleSystemModule>();
}

}  // namespace fruitcup
