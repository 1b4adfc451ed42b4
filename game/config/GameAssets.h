// The asset registry: every sprite and object template the game asks for by name. Read from
// data/assets/GameAssets.json, which lists
//   "sprites":   [{"name": "Fruit_1", "file": "sprites/Fruit_1.svg", "pixelsPerUnit": 160}, …]
//   "templates": [{"name": "Fruit", "path": "Objects/Fruit"}, …]
// A sprite's pixel size comes from its file; a template is the object tree at its resource path.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/data/Record.h"
#include "engine/render/Sprite.h"

namespace fruitcup {

class DataReport;

/// One sprite line of the registry file.
struct SpriteEntry {
    std::string name;
    std::string file;  // relative to the data folder
    float pixelsPerUnit = 100;
    engine::Vec2 pivot{0.5f, 0.5f};
    JSON_RECORD(SpriteEntry, name, file, pixelsPerUnit, pivot)
};

/// One template line of the registry file.
struct TemplateEntry {
    std::string name;
    std::string path;  // resource path: "Objects/Fruit" is the file Objects/Fruit.json
    JSON_RECORD(TemplateEntry, name, path)
};

/// The registry file as written.
struct AssetRegistry {
    std::vector<SpriteEntry> sprites;
    std::vector<TemplateEntry> templates;
    JSON_RECORD(AssetRegistry, sprites, templates)
};

class GameAssets {
  public:
    /// One template of the list: its name, where it is, and the loaded tree of the scene that
    /// last asked for it.
    struct Template {
        std::string name;
        std::string path;
        engine::Ref<const engine::Object> tree;
        std::uint64_t sceneSerial = 0;  // the scene `tree` belongs to; 0 = not loaded
        bool failed = false;            // loading into that scene failed
    };

    /// The sprite named `name`, or none. Constant time, no allocation.
    [[nodiscard]] const engine::Sprite* GetSprite(std::string_view name) const;
    /// The template named `name`, or none (also when its file cannot be loaded). Constant time
    /// and no I/O once the template is loaded in the current scene, which LoadDesignerData does
    /// for the running game; a new scene loads it again on first use.
    [[nodiscard]] const engine::Object* GetObject(std::string_view name) const;

    /// Appends a sprite; the name maps see it after the next OnEnable.
    void AddSprite(engine::Sprite sprite);
    /// Appends a template found at resource `path`; the name maps see it after the next OnEnable.
    void AddTemplate(std::string name, std::string path);
    /// Every sprite, in registry order.
    [[nodiscard]] const std::vector<engine::Sprite>& Sprites() const noexcept { return sprites; }
    /// Every template, in registry order.
    [[nodiscard]] const std::vector<Template>& Objects() const noexcept { return objects; }

    /// Rebuilds both name maps: clears them, enters every sprite's name with its position, then
    /// every template's. At a name already entered the build stops there (what was entered stays,
    /// nothing after it is entered), the duplicate is logged and false is returned.
    bool OnEnable();
    /// Loads every template into the current scene now, so that GetObject does no I/O later; a
    /// template that cannot be loaded is reported under `file` (the registry) when `report` is given.
    void LoadTemplates(const std::string& file, DataReport* report);

    /// Reads the registry `file` (relative to the data folder): checks that every sprite file
    /// exists and takes its pixel size, checks that every template file exists and, when an
    /// engine is current, loads it. Every problem goes to `report`; none when the registry
    /// itself cannot be read. The name maps are built.
    [[nodiscard]] static std::optional<GameAssets> Load(const std::string& file, DataReport& report);

    /// The registry in use: the last one installed, else an empty one. The reference stays
    /// valid for the whole run; sprite and template pointers until the next SetCurrent.
    [[nodiscard]] static const GameAssets& Current() noexcept;
    /// Installs `assets` as the registry in use and puts its sprites into the engine's
    /// SpriteLibrary (replacing whatever was there).
    static void SetCurrent(GameAssets assets);

  private:
    // Transparent hashing, so lookups by string_view need no temporary string.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };
    using NameIndex = std::unordered_map<std::string, int, NameHash, std::equal_to<>>;

    NameIndex objectIndexs;
    NameIndex spriteIndexs;
    std::vector<engine::Sprite> sprites;
    mutable std::vector<Template> objects;  // mutable: loading into a new scene is a cache fill
};

/// Reads the pixel width and height from the root element of SVG text; none when absent.
[[nodiscard]] std::optional<std::pair<float, float>> SvgPixelSize(std::string_view svg);

}  // namespace fruitcup
