#include "game/session/Boot.h"

#include "game/session/GameManager.h"

namespace fruitcup {

engine::Object* BuildMainScene(engine::Engine& engine) {
    engine::Object* root = engine.scene.CreateObject("GameManager");
    root->AddComponent<GameManager>();
    return root;
}

}  // namespace fruitcup
