/*
 * Gives the fruit physics layer its name, then registers the engine's component types and after
 * them the board's own, so that scene and template data can refer to them. It keeps no state of
 * its own.
 */
#include "game/board/BoardRegistry.h"

#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/data/Template.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/RenderQueue.h"
#include "engine/ui/EventSystem.h"
#include "game/board/BoardLayout.h"
#include "game/board/Fruit.h"
#include "game/board/LevelManager.h"
#include "game/board/ObjectPoint.h"
#include "game/board/Order.h"
#include "game/foundation/ParticleSystemModule.h"

namespace fruitcup {

void RegisterBoardTypes() {
    // A refused layer name is only logged. The function goes on to register the component types
    // all the same, so the failure shows in the log and not in a return value.
    if (!engine::RegisterLayer(FRUIT_LAYER, FRUIT_LAYER_NAME))
        engine::LogError("the engine layer for fruits could not be named \"Fruit\"");
    engine::RegisterPhysicsComponents();
    engine::RegisterRenderComponents();
    engine::RegisterParticleComponents();
    RegisterPoolComponents();
    engine::RegisterEventSystem();
    engine::ComponentRegistry::Register<Fruit>();
    engine::ComponentRegistry::Register<FruitTrail>();
    engine::ComponentRegistry::Register<Order>();
    engine::ComponentRegistry::Register<ObjectPoint>();
    engine::ComponentRegistry::Register<CircleLayout>();
    engine::ComponentRegistry::Register<CameraStretch>();
    engine::ComponentRegistry::Register<LevelManager>();
}

}  // namespace fruitcup
