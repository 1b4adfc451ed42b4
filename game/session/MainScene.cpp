#include "game/session/MainScene.h"

#include <filesystem>
#include <map>
#include <set>
#include <system_error>

#include "engine/data/Template.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/RenderQueue.h"
#include "game/audio/AudioManager.h"
#include "game/board/BoardRegistry.h"
#include "game/board/Fruit.h"
#include "game/board/LevelManager.h"
#include "game/board/Order.h"
#include "game/config/GameAssets.h"
#include "game/config/GameConfig.h"
#include "game/config/Languages.h"
#include "game/config/ServicesConfig.h"
#include "game/services/ServicesSetup.h"
#include "game/session/GameManager.h"

namespace fruitcup {
namespace {

constexpr const char* MAIN_SCENE = "scenes/Main";

std::string SceneFile() {
    return std::string(MAIN_SCENE) + ".json";
}

// The template at resource `path`, named in `file` at `field`; none, with the reason reported,
// when it cannot be loaded or lacks component C (when C is given).
template <class... Needed>
const engine::Object* NeedTemplate(const std::string& path, const std::string& file, const std::string& field,
                                   DataReport& report) {
    if (path.empty()) {
        report.Add(file, field, "no template is named; the board needs one");
        return nullptr;
    }
    const engine::Object* tree = engine::Resources::LoadTemplate(path);
    if (!tree) {
        report.Add(file, field,
                   "\"" + path + "\" is not a valid template: " + engine::Resources::LastError());
        return nullptr;
    }
    auto need = [&]<class C>(std::string_view name) {
        if (!tree->GetComponent<C>())
            report.Add(
                file, field,
                "\"" + path + "\" has no " + std::string(name) + " on its root object; the game needs one");
    };
    (need.template operator()<Needed>(Needed::kTypeName), ...);
    return tree;
}

// The sound table the sound manager reads, checked as it will read it.
void ValidateSounds(DataReport& report) {
    const AudioManager defaults;
    const std::string& file = defaults.trackList;
    std::optional<std::string> text = engine::Resources::ReadText(file);
    if (!text) {
        report.Add(file, "",
                   "cannot be read (no such file in the data folder " + engine::Resources::Root() + ")");
        return;
    }
    std::vector<AudioData> music, sounds;
    for (const std::string& problem :
         AudioManager::ReadTrackList(*text, file, defaults.musicNames, music, sounds)) {
        // Each problem reads "file[3].field: what" or "file: what".
        std::string rest = problem.starts_with(file) ? problem.substr(file.size()) : problem;
        std::string field;
        if (const auto colon = rest.find(": ");
            !rest.empty() && rest[0] != ':' && colon != std::string::npos) {
            field = rest.substr(0, colon);
            rest = rest.substr(colon + 2);
        } else if (rest.starts_with(": ")) {
            rest = rest.substr(2);
        }
        report.Add(file, field, rest);
    }
    for (const std::string& name : defaults.musicNames) {
        bool found = false;
        for (const AudioData& m : music) found = found || (m.audioClip && m.audioClip->name == name);
        if (!found) report.Add(file, "", "no music track named \"" + name + "\"");
    }
}

// The main scene and the templates the game will copy: the scene parses and holds objects and a
// board, and the board's effects, the fruit and every cup's order load with the components the
// board uses. Needs a current engine for the templates.
void ValidateScene(const GameAssets& assets, const GameConfig& config, DataReport& report) {
    const std::string scene = SceneFile();
    std::optional<std::string> text = engine::Resources::ReadText(scene);
    if (!text) {
        report.Add(scene, "",
                   "cannot be read (no such file in the data folder " + engine::Resources::Root() +
                       "); the camera and the board are in it");
        return;
    }
    std::string error;
    std::optional<engine::Json> json = engine::ParseJson(*text, &error);
    if (!json) {
        report.Add(scene, "", error);
        return;
    }
    const auto children = json->is_object() ? json->find("children") : json->end();
    if (!json->is_object() || children == json->end() || !children->is_array() || children->empty()) {
        report.Add(scene, "children", "the scene holds no objects; the camera and the board are in it");
        return;
    }
    if (!engine::Engine::TryCurrent()) return;  // the trees themselves can only be built in a scene

    const engine::Object* root = engine::Resources::LoadTemplate(MAIN_SCENE);
    if (!root) {
        report.Add(scene, "", "is not a valid template: " + engine::Resources::LastError());
        return;
    }
    const LevelManager* board = root->GetComponentInChildren<LevelManager>(true);
    if (!board) {
        report.Add(scene, "", "no object has a LevelManager: the scene has no board");
    } else {
        NeedTemplate<FruitTrail, engine::ParticleEffect>(board->trailParticlePath, scene,
                                                         "LevelManager.trailParticle", report);
        NeedTemplate<engine::ParticleEffect>(board->impactParticlePath, scene, "LevelManager.impactParticle",
                                             report);
    }

    const auto& templates = assets.Objects();
    auto check = [&](const std::string& name, auto component, const char* componentName) {
        using C = typename decltype(component)::type;
        for (std::size_t i = 0; i < templates.size(); ++i) {
            if (templates[i].name != name) continue;
            const engine::Object* tree = assets.GetObject(name);
            if (tree && !tree->GetComponent<C>())
                report.Add(ASSETS_FILE, "templates[" + std::to_string(i) + "]",
                           "\"" + name + "\" (" + templates[i].path + ".json) has no " + componentName +
                               " on its root object; the game needs one");
            return;  // a missing or broken template is reported by the registry's own checks
        }
    };
    check("Fruit", std::type_identity<Fruit>{}, "Fruit");
    for (std::size_t cup = 1; cup <= config.Orders().size(); ++cup)
        check("Order_" + std::to_string(cup), std::type_identity<Order>{}, "Order");
}

// Every screen template under UI/ is one JSON object the template reader takes in. (The screens'
// own component types are made known by the UI layer, which builds them when it first shows one.)
void ValidateScreens(DataReport& report) {
    std::error_code ec;
    const std::filesystem::path ui = std::filesystem::path(engine::Resources::Root()) / "UI";
    std::set<std::string> screens;
    for (std::filesystem::directory_iterator it(ui, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".json") screens.insert("UI/" + it->path().filename().string());
    for (const std::string& file : screens) {
        std::optional<std::string> text = engine::Resources::ReadText(file);
        std::string error = "cannot be read";
        std::optional<engine::Json> json = text ? engine::ParseJson(*text, &error) : std::nullopt;
        if (!json)
            report.Add(file, "", error);
        else if (!json->is_object())
            report.Add(file, "", "a template is a JSON object");
    }
}

}  // namespace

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
    if (config && assets) ValidateScene(*assets, *config, report);
    ValidateScreens(report);
    ValidateSounds(report);
    LoadLanguages(config ? &*config : nullptr, report);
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

DataReport CheckLevelsFit() {
    DataReport report;
    const LevelManager* board = LevelManager::TryInstance();
    if (!board) {
        report.Add(SceneFile(), "", "no object has a LevelManager: the scene has no board");
        return report;
    }
    // One line per reason, naming the first level it stops and how many it stops in all.
    struct Refusal {
        std::size_t first = 0;
        std::size_t count = 0;
        std::string why;
    };
    std::map<std::string, Refusal> byReason;
    std::vector<std::string> order;
    std::set<std::size_t> refused;
    const auto& levels = GameConfig::Current().LevelBases();
    for (std::size_t i = 0; i < levels.size(); ++i) {
        std::string why;
        // Cup 1 is every player's; the order template of every cup is checked on its own.
        if (board->Fits(levels[i], 1, GameAssets::Current(), &why)) continue;
        refused.insert(i);
        const std::string reason = why;
        auto [it, fresh] = byReason.try_emplace(
            reason,
            Refusal{i, 0, "level " + std::to_string(i + 1) + " cannot be built on this board: " + why});
        if (fresh) order.push_back(reason);
        ++it->second.count;
    }
    for (const std::string& reason : order) {
        const Refusal& r = byReason[reason];
        std::string message = r.why + " (" + SceneFile() + " holds the board)";
        if (r.count > 1) message += "; " + std::to_string(r.count - 1) + " more level(s) for the same reason";
        report.Add(CONFIG_FILE, "levelBases[" + std::to_string(r.first) + "]", message);
    }
    // The top layer is dealt first and uncovered: a level where the shuffle is offered must deal
    // more fruits than it holds.
    const LevelManager::LayerMap layout = board->CreateLayout();
    if (!layout.empty())
        ValidateShuffleCover(GameConfig::Current(), layout.front().slots.size(), CONFIG_FILE, report,
                             refused);
    return report;
}

engine::Object* BuildMainScene(engine::Engine& engine, const SceneOptions& options) {
    // The camera, the UI event system and the board are designer data, made first so that the
    // session controller's UI root finds the scene's event system. LoadDesignerData has checked
    // the scene; a scene that is missing or broken anyway (some tools and tests make their own
    // board) gives the session controller alone.
    if (engine::Resources::ReadText(SceneFile())) {
        if (const engine::Object* main = engine::Resources::LoadTemplate(MAIN_SCENE))
            engine.scene.Instantiate(*main);
    }
    const ServicesConfig& services = ServicesConfig::Current();
    ServicesConfig used = options.bare ? services.Immediate() : services;
    if (!options.consentAnswer.empty()) used.consent.answer = options.consentAnswer;
    StartServices(used, options.eventsFile);
    engine::Object* root = engine.scene.CreateObject("GameManager");
    // A bare start has no start-up screens (its first frame runs the services' routines alone).
    root->AddComponent<GameManager>()->bareStart = options.bare;
    return root;
}

}  // namespace fruitcup
