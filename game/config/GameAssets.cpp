/*
 * Turns the registry file into sprites and templates that can be looked up by name, and holds the
 * one registry in use. Load reads the JSON entries, takes each sprite's size from the image data,
 * builds the name maps and loads the template trees; SetCurrent then moves the result into the
 * shared holder and refills the sprite library. The maps store positions in the lists, so OnEnable
 * has to run after the last addition. Each template remembers the serial of the scene its tree was
 * loaded into, and both GetObject and LoadTemplates compare it to decide whether the file must be
 * read again.
 */
#include "game/config/GameAssets.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "engine/core/Log.h"
#include "engine/data/Template.h"
#include "engine/runtime/Engine.h"
#include "game/config/DataValidation.h"

namespace fruitcup {
namespace {

// Built on the first call. SetCurrent assigns into this same object, so a reference handed out by
// Current keeps its address while the contents change.
GameAssets& Holder() {
    static GameAssets current;
    return current;
}

bool EndsWith(std::string_view s, std::string_view end) {
    return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

// The number at the start of an attribute value ("128", "128px", "128.5"); none for "50%" or text.
std::optional<float> LeadingNumber(std::string_view value) {
    float out = 0;
    auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), out);
    // from_chars also accepts "inf" and "nan", so the finite test is needed besides the sign test.
    if (ec != std::errc() || ptr == value.data() || !std::isfinite(out) || out <= 0) return std::nullopt;
    // What follows the number decides: "128px" leaves "px" and passes, while "50%" leaves "%" and
    // is refused, because a percentage says nothing about pixels.
    std::string_view rest(ptr, static_cast<std::size_t>(value.data() + value.size() - ptr));
    if (!rest.empty() && rest != "px") return std::nullopt;
    return out;
}

// The value of attribute `name` inside one element's tag text; the name must stand alone, so
// "width" does not match "stroke-width".
std::optional<std::string_view> Attribute(std::string_view tag, std::string_view name) {
    // A rejected hit only moves the search one character on: in `stroke-width="2" width="64"` the
    // first hit follows a '-', so the loop goes on and returns 64.
    for (std::size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
        // The test for a position above 0 comes first because tag[at - 1] would otherwise read
        // before the text.
        const bool alone = at > 0 && (tag[at - 1] == ' ' || tag[at - 1] == '\n' || tag[at - 1] == '\t' ||
                                      tag[at - 1] == '\r');
        std::size_t p = at + name.size();
        while (p < tag.size() && tag[p] == ' ') ++p;
        if (!alone || p >= tag.size() || tag[p] != '=') continue;
        ++p;
        while (p < tag.size() && tag[p] == ' ') ++p;
        if (p >= tag.size() || (tag[p] != '"' && tag[p] != '\'')) continue;
        const char quote = tag[p];
        const std::size_t end = tag.find(quote, p + 1);
        if (end == std::string_view::npos) return std::nullopt;
        return tag.substr(p + 1, end - p - 1);
    }
    return std::nullopt;
}

// Width and height from a PNG header (the IHDR chunk comes first).
std::optional<std::pair<float, float>> PngPixelSize(std::string_view png) {
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // 24 bytes cover the signature (8), the chunk's length and type (4 + 4) and the two sizes (4 +
    // 4), so the reads at 16 and 20 stay inside the data.
    if (png.size() < 24 ||
        png.compare(0, 8, std::string_view(reinterpret_cast<const char*>(kSignature), 8)) != 0)
        return std::nullopt;
    auto word = [&](std::size_t at) {
        std::uint32_t v = 0;
        // PNG numbers are big-endian: bytes 00 00 02 80 give 640. The cast to unsigned char keeps
        // a byte of 0x80 or more from being sign-extended over the higher bits.
        for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(png[at + i]);
        return v;
    };
    const std::uint32_t w = word(16), h = word(20);
    if (w == 0 || h == 0) return std::nullopt;
    return std::pair{static_cast<float>(w), static_cast<float>(h)};
}

}  // namespace

// Looks only at the text of the root tag. Width and height win when both are absolute; otherwise
// the view box decides, so `width="100%" height="100%" viewBox="0 0 64 32"` gives 64 by 32.
std::optional<std::pair<float, float>> SvgPixelSize(std::string_view svg) {
    std::size_t start = svg.find("<svg");
    // The character after "<svg" must end the element name, so a longer name that merely starts
    // with these letters is passed over.
    while (start != std::string_view::npos && start + 4 < svg.size() && svg[start + 4] != ' ' &&
           svg[start + 4] != '\n' && svg[start + 4] != '\t' && svg[start + 4] != '\r' &&
           svg[start + 4] != '>')
        start = svg.find("<svg", start + 4);
    if (start == std::string_view::npos) return std::nullopt;
    const std::size_t end = svg.find('>', start);
    if (end == std::string_view::npos) return std::nullopt;
    const std::string_view tag = svg.substr(start, end - start);
    auto width = Attribute(tag, "width");
    auto height = Attribute(tag, "height");
    if (width && height) {
        auto w = LeadingNumber(*width);
        auto h = LeadingNumber(*height);
        if (w && h) return std::pair{*w, *h};
    }
    // No absolute size: the view box's extent is the drawing's own pixel size.
    if (auto box = Attribute(tag, "viewBox")) {
        float values[4] = {};
        const char* p = box->data();
        const char* last = box->data() + box->size();
        // Four numbers are required: with fewer, from_chars meets the end of the text, fails, and
        // no size is returned.
        for (float& v : values) {
            while (p < last && (*p == ' ' || *p == ',')) ++p;
            auto [next, ec] = std::from_chars(p, last, v);
            if (ec != std::errc()) return std::nullopt;
            p = next;
        }
        // The first two numbers are the box's origin and don't affect the size.
        if (values[2] > 0 && values[3] > 0 && std::isfinite(values[2]) && std::isfinite(values[3]))
            return std::pair{values[2], values[3]};
    }
    return std::nullopt;
}

const engine::Sprite* GameAssets::GetSprite(std::string_view name) const {
    auto it = spriteIndexs.find(name);
    // The pointer leads into the sprite list, so adding a sprite to this registry can invalidate
    // it.
    return it == spriteIndexs.end() ? nullptr : &sprites[static_cast<std::size_t>(it->second)];
}

const engine::Object* GameAssets::GetObject(std::string_view name) const {
    auto it = objectIndexs.find(name);
    if (it == objectIndexs.end()) return nullptr;
    engine::Engine* current = engine::Engine::TryCurrent();
    if (!current) return nullptr;
    Template& entry = objects[static_cast<std::size_t>(it->second)];
    const std::uint64_t serial = current->scene.Serial();
    // The serial is compared first: a reference into a scene that is gone must not be read.
    if (entry.sceneSerial == serial) {
        // With a matching serial, an empty reference that isn't marked failed falls through, and
        // the template is loaded again.
        if (const engine::Object* tree = entry.tree.Get()) return tree;
        if (entry.failed) return nullptr;  // tried in this scene already; do not read the file every call
    }
    const engine::Object* tree = engine::Resources::LoadTemplate(entry.path);
    // The three fields change together. A failure is stamped with the serial too, which limits it
    // to this scene: a new serial allows another try.
    entry.tree = tree;
    entry.sceneSerial = serial;
    entry.failed = tree == nullptr;
    return tree;
}

void GameAssets::AddSprite(engine::Sprite sprite) {
    sprites.push_back(std::move(sprite));
}

void GameAssets::AddTemplate(std::string name, std::string path) {
    objects.push_back(Template{std::move(name), std::move(path), {}, 0, false});
}

bool GameAssets::OnEnable() {
    // Without clearing, a second call would find its own earlier entries and report them as
    // duplicates.
    objectIndexs.clear();
    spriteIndexs.clear();
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        // try_emplace leaves an existing entry alone, so the first holder keeps the name. Sprites
        // named A, B, A, C give A at 0 and B at 1; C isn't entered, and neither is any template.
        if (!spriteIndexs.try_emplace(sprites[i].name, static_cast<int>(i)).second) {
            engine::LogError("asset registry: sprite name \"" + sprites[i].name +
                             "\" is used twice; the name maps stop there");
            return false;
        }
    }
    for (std::size_t i = 0; i < objects.size(); ++i) {
        if (!objectIndexs.try_emplace(objects[i].name, static_cast<int>(i)).second) {
            engine::LogError("asset registry: template name \"" + objects[i].name +
                             "\" is used twice; the name maps stop there");
            return false;
        }
    }
    return true;
}

void GameAssets::LoadTemplates(const std::string& file, DataReport* report) {
    engine::Engine* current = engine::Engine::TryCurrent();
    if (!current) return;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        Template& entry = objects[i];
        // Skips what was already tried in this scene, whether it loaded or failed, including
        // entries that Load marked as failed.
        if (entry.sceneSerial == current->scene.Serial() && (entry.tree.Get() || entry.failed)) continue;
        const engine::Object* tree = engine::Resources::LoadTemplate(entry.path);
        entry.tree = tree;
        entry.sceneSerial = current->scene.Serial();
        entry.failed = tree == nullptr;
        if (!report) continue;
        const std::string field = "templates[" + std::to_string(i) + "]";
        if (!tree) {
            report->Add(file, field + ".path",
                        "\"" + entry.path + "\" is not a valid template: " + engine::Resources::LastError());
        } else if (tree->Name() != entry.name) {
            // Copies are named after the template's root, and the pool keys its spares by name.
            report->Add(file, field + ".name",
                        "\"" + entry.name + "\" but the root object of " + entry.path + ".json is named \"" +
                            tree->Name() + "\"");
        }
    }
}

// Only an unreadable registry gives none. A faulty entry is reported but still added, so list
// positions match the indexes in the report.
std::optional<GameAssets> GameAssets::Load(const std::string& file, DataReport& report) {
    std::optional<AssetRegistry> registry = ReadDataFile<AssetRegistry>(file, report);
    if (!registry) return std::nullopt;
    GameAssets assets;
    for (std::size_t i = 0; i < registry->sprites.size(); ++i) {
        SpriteEntry& entry = registry->sprites[i];
        const std::string field = "sprites[" + std::to_string(i) + "]";
        engine::Sprite sprite;
        sprite.name = entry.name;
        sprite.file = entry.file;
        sprite.pixelsPerUnit = entry.pixelsPerUnit;
        sprite.pivot = entry.pivot;
        // Written as a negated comparison so that NaN, for which every comparison is false, is
        // caught as well.
        if (!(entry.pixelsPerUnit > 0) || !std::isfinite(entry.pixelsPerUnit))
            report.Add(file, field + ".pixelsPerUnit",
                       "must be above 0, found " + std::to_string(entry.pixelsPerUnit));
        std::optional<std::string> image =
            entry.file.empty() ? std::nullopt : engine::Resources::ReadText(entry.file);
        if (!image) {
            report.Add(file, field + ".file", "\"" + entry.file + "\" does not exist");
        } else {
            std::optional<std::pair<float, float>> size;
            if (EndsWith(entry.file, ".svg")) {
                size = SvgPixelSize(*image);
            } else if (EndsWith(entry.file, ".png")) {
                size = PngPixelSize(*image);
            } else {
                report.Add(file, field + ".file",
                           "\"" + entry.file + "\" is neither an .svg nor a .png image");
            }
            if (size) {
                sprite.width = size->first;
                // Other extensions were reported above, so this branch avoids a second problem for
                // the same file.
                sprite.height = size->second;
            } else if (EndsWith(entry.file, ".svg") || EndsWith(entry.file, ".png")) {
                report.Add(file, field + ".file",
                           "\"" + entry.file + "\" does not say its width and height in pixels");
            }
        }
        assets.AddSprite(std::move(sprite));
    }
    for (std::size_t i = 0; i < registry->templates.size(); ++i) {
        TemplateEntry& entry = registry->templates[i];
        const std::string field = "templates[" + std::to_string(i) + "]";
        if (entry.path.empty() || !engine::Resources::ReadText(entry.path + ".json")) {
            report.Add(file, field + ".path",
                       "\"" + entry.path + "\" has no template file " + entry.path + ".json");
            // Counted as tried, so that loading below does not report it a second time.
            assets.AddTemplate(std::move(entry.name), std::move(entry.path));
            // back() is the entry just added, so this has to follow AddTemplate.
            assets.objects.back().failed = true;
            if (engine::Engine* current = engine::Engine::TryCurrent())
                assets.objects.back().sceneSerial = current->scene.Serial();
            continue;
        }
        assets.AddTemplate(std::move(entry.name), std::move(entry.path));
    }
    // Runs after both loops, since the maps need the final positions. Positions, unlike pointers,
    // also stay right when the registry is moved.
    assets.OnEnable();
    assets.LoadTemplates(file, &report);
    return assets;
}

const GameAssets& GameAssets::Current() noexcept {
    return Holder();
}

void GameAssets::SetCurrent(GameAssets assets) {
    GameAssets& current = Holder();
    // Replaces the old lists, so sprite and template pointers taken from the former registry end
    // here.
    current = std::move(assets);
    // Emptied first so that no sprite of the former registry remains. A refused sprite is logged
    // and the others still go in.
    engine::SpriteLibrary::Clear();
    for (const engine::Sprite& sprite : current.sprites)
        if (!engine::SpriteLibrary::Add(sprite))
            engine::LogError("asset registry: the sprite library refused \"" + sprite.name + "\"");
    // Trees that Load already put into this scene are skipped; the rest are loaded here, with no
    // report to fill.
    current.LoadTemplates({}, nullptr);
}

}  // namespace fruitcup
