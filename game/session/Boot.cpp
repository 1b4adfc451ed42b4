#include "game/session/Boot.h"

#include "engine/data/Template.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/RenderQueue.h"
#include "game/board/BoardRegistry.h"
#include "game/config/GameAssets.h"
#include "game/config/GameConfig.h"
#include "game/config/ServicesConfig.h"
#include "game/services/ServicesSetup.h"
#include "game/session/GameManager.h"

namespace fruitcup {

void RegisterGameTypes() {
    // A template naming a type nobody registered is refused at load, so every module whose
    // components or layers the data names registers them here, before any template is read.
    engine::RegisterRenderComponents();
    engine::RegisterPhysicsComponents();
    RegisterBoardTypes();
}

DataReport LoadDesignerData(const std::string& dataDir) {
    RegisterGameTypes();
    DataReport report;
    if (dataDir.empty()) {
        report.Add("", "", "no designer data folder was given");
        return report;
    }
    const std::string previousRoot = engine::Resources::Root();
    engine::Resources::SetRoot(dataDir);
    std::optional<GameConfig> config = ReadDataFile<GameConfig>(CONFIG_FILE, report);
    std::optional<GameSettings> settings = ReadDataFile<GameSettings>(SETTINGS_FILE, report);
    std::optional<GameAssets> assets = GameAssets::Load(ASSETS_FILE, report);
    std::optional<ServicesConfig> services = ReadServicesConfig(SERVICES_FILE, report);
    if (config) ValidateConfig(*config, CONFIG_FILE, report);
    if (settings) ValidateSettings(*settings, SETTINGS_FILE, report);
    if (config && assets) ValidateAssets(*assets, *config, ASSETS_FILE, CONFIG_FILE, report);
    if (!report.Ok()) {
        engine::Resources::SetRoot(previousRoot);
        return report;
    }
    GameSettings::SetCurrent(*settings);
    ServicesConfig::SetCurrent(*services);
    GameConfig::SetCurrent(std::move(*config));
    GameAssets::SetCurrent(std::move(*assets));
    return report;
}

engine::Object* BuildMainScene(engine::Engine& engine, const SceneOptions& options) {
    // The camera, the UI event system and the board are designer data, made first so that the
    // session controller's UI root finds the scene's event system. A data folder without the
    // main scene (some tools and tests) gets the session controller alone.
    constexpr const char* MAIN_SCENE = "scenes/Main";
    if (engine::Resources::ReadText(std::string(MAIN_SCENE) + ".json")) {
        if (const engine::Object* main = engine::Resources::LoadTemplate(MAIN_SCENE))
            engine.scene.Instantiate(*main);
    }
    const ServicesConfig& services = ServicesConfig::Current();
    StartServices(options.bare ? services.Immediate() : services, options.eventsFile);
    engine::Object* root = engine.scene.CreateObject("GameManager");
    root->AddComponent<GameManager>();
    return root;
}

}  // namespace fruitcup
