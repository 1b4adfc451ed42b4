/*
 * Turns JSON files under a data folder into object trees in the current scene and keeps them as
 * templates, one per path. Loading runs in two passes: the first creates the objects and their
 * components, the second hands each component's JSON to the fields reader registered for its type,
 * so a reference can name a node that comes later in the file. Component types therefore have to
 * be registered before a template that uses them is loaded. Problems gather in a shared ReadResult
 * while building goes on, and a tree whose result is not clean is destroyed instead of cached. The
 * cache belongs to one scene and starts afresh when the scene's serial changes.
 */
#include "engine/data/Template.h"

#include <fstream>
#include <map>
#include <sstream>
#include <unordered_map>

#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {
namespace {

struct Registered {
    ComponentRegistry::Factory factory;
    ComponentRegistry::FieldsReader reader = nullptr;
};

// The map is made on the first call, so registration from another file's static initialisers works
// in whatever order those run. std::less<> lets a string_view be looked up without building a
// std::string.
std::map<std::string, Registered, std::less<>>& Factories() {
    static std::map<std::string, Registered, std::less<>> f;
    return f;
}

// Keys are template paths without ".json". An entry can outlive its object, so a found Ref still
// has to be tested before use.
struct TemplateCache {
    std::uint64_t sceneSerial = 0;
    Ref<Object> holder;
    std::unordered_map<std::string, Ref<Object>> byPath;
};

TemplateCache& Cache() {
    static TemplateCache c;
    return c;
}

std::string& RootFolder() {
    static std::string root = "data";
    return root;
}

// Written on a failed load and not cleared by a later success, so it tells about the latest
// recorded failure, not about the latest call.
std::string& LastErrorText() {
    static std::string e;
    return e;
}

// While a template is being built: its root, for resolving {"ref": "path"}.
thread_local Object* g_buildRoot = nullptr;

// Keys that are absent leave the transform as it is. Bad values are reported through r; the return
// value is true in every case.
bool ReadTransform(const Json& j, Object& o, const std::string& path, ReadResult& r) {
    Transform& t = o.GetTransform();
    if (auto it = j.find("position"); it != j.end()) {
        Vec3 p = t.LocalPosition();
        FromJsonValue(*it, p, path + ".position", r);
        t.SetLocalPosition(p);
    }
    if (auto it = j.find("rotation"); it != j.end()) {
        // A bare number is a turn about Z in degrees, so 90 is a quarter turn; otherwise three
        // Euler angles are read, starting from zero and not from the current rotation.
        if (it->is_number()) {
            t.SetLocalRotation(Quat::FromZDegrees(it->get<float>()));
        } else {
            Vec3 e{};
            FromJsonValue(*it, e, path + ".rotation", r);
            t.SetLocalRotation(Quat::FromEulerDegrees(e));
        }
    }
    if (auto it = j.find("scale"); it != j.end()) {
        // A bare number scales evenly: 2 becomes {2, 2, 2}.
        if (it->is_number()) {
            float s = it->get<float>();
            t.SetLocalScale({s, s, s});
        } else {
            Vec3 s = t.LocalScale();
            FromJsonValue(*it, s, path + ".scale", r);
            t.SetLocalScale(s);
        }
    }
    return true;
}

// Work left for the second pass. json points into the parsed document and component into the built
// tree, so both must stay alive until BuildTemplate has gone through the list.
struct PendingFields {
    const Json* json;
    Component* component;
    ComponentRegistry::FieldsReader reader;
    std::string path;
};

// Builds one node, then its children by recursion, adding components to pending in that order.
// Null is returned only before an object is created, so a refused node leaves nothing behind in
// the scene. The root has depth 1, so a node at kMaxTemplateDepth is still built and one below it
// is refused, which also bounds the recursion.
Object* BuildNode(Scene& scene, const Json& j, Object* parent, const std::string& path, ReadResult& r,
                  std::vector<PendingFields>& pending, int depth) {
    if (depth > kMaxTemplateDepth) {
        r.problems.push_back(path + ": objects nest deeper than " + std::to_string(kMaxTemplateDepth) +
                             " levels");
        return nullptr;
    }
    if (!j.is_object()) {
        r.problems.push_back(path + ": should be an object");
        return nullptr;
    }
    std::string name = "Object";
    if (auto it = j.find("name"); it != j.end()) {
        if (it->is_string()) {
            name = it->get<std::string>();
        } else {
            r.problems.push_back(path + ".name: should be a text");
        }
    }
    Object* o = scene.CreateObject(name, parent);
    if (!parent) o->SetActive(false);  // a template root never runs; its flag is applied to copies
    if (auto it = j.find("active"); it != j.end() && parent) {
        bool active = true;
        FromJsonValue(*it, active, path + ".active", r);
        o->SetActive(active);
    }
    if (auto it = j.find("layer"); it != j.end()) {
        if (it->is_string()) {
            int layer = NameToLayer(it->get<std::string>());
            if (layer < 0) {
                r.problems.push_back(path + ".layer: no engine layer is named \"" + it->get<std::string>() +
                                     "\"");
            } else {
                o->SetLayer(layer);
            }
        } else if (it->is_number_integer() && it->get<int>() >= 0 && it->get<int>() < 32) {
            o->SetLayer(it->get<int>());
        } else {
            r.problems.push_back(path + ".layer: should be a layer name or a number from 0 to 31");
        }
    }
    ReadTransform(j, *o, path, r);
    if (auto it = j.find("components"); it != j.end()) {
        if (!it->is_array()) {
            r.problems.push_back(path + ".components: should be a list");
        } else {
            for (std::size_t i = 0; i < it->size(); ++i) {
                const Json& cj = (*it)[i];
                std::string cpath = path + ".components[" + std::to_string(i) + "]";
                auto type = cj.is_object() ? cj.find("type") : cj.end();
                // The tests run left to right: type is dereferenced only once cj is known to be an
                // object that has the key.
                if (!cj.is_object() || type == cj.end() || !type->is_string()) {
                    r.problems.push_back(cpath + ".type: missing");
                    continue;
                }
                auto c = ComponentRegistry::Create(type->get<std::string>());
                if (!c) {
                    r.problems.push_back(cpath + ".type: no component is named \"" +
                                         type->get<std::string>() + "\"");
                    continue;
                }
                // Set before the object takes the component, so it is added with its enabled state
                // already in place.
                if (auto en = cj.find("enabled"); en != cj.end()) {
                    bool enabled = true;
                    FromJsonValue(*en, enabled, cpath + ".enabled", r);
                    c->SetEnabled(enabled);
                }
                // Ownership passes to the object here; the raw pointer is kept for the second
                // pass.
                Component* raw = o->AddComponent(std::move(c));
                // The path names the type as well, so a problem in the first component of the
                // second child reads like "door.json.children[1].components[0](Light)".
                pending.push_back({&cj, raw, ComponentRegistry::Reader(type->get<std::string>()),
                                   cpath + "(" + type->get<std::string>() + ")"});
            }
        }
    }
    if (auto it = j.find("children"); it != j.end()) {
        if (!it->is_array()) {
            r.problems.push_back(path + ".children: should be a list");
        } else {
            // A child that fails has its problem recorded and its siblings are still built, so one
            // load can report several mistakes.
            for (std::size_t i = 0; i < it->size(); ++i)
                BuildNode(scene, (*it)[i], o, path + ".children[" + std::to_string(i) + "]", r, pending,
                          depth + 1);
        }
    }
    return o;
}

}  // namespace

// ---- FieldReader ----

Object* FieldReader::ResolveNode(const Json& value, const char* name) {
    const Json* refText = nullptr;
    if (value.is_object()) {
        auto it = value.find("ref");
        if (it != value.end() && it->is_string()) refText = &*it;
    }
    if (!refText) {
        Report(name, "should be a reference {\"ref\": \"path\"}");
        return nullptr;
    }
    // The root is set only during BuildTemplate's second pass, when the whole tree exists.
    if (!g_buildRoot) {
        Report(name, "references can only be read while a template is built");
        return nullptr;
    }
    std::string path = refText->get<std::string>();
    // Paths start at the template's root, not at the node that holds the component; "" and "."
    // mean the root itself.
    if (path.empty() || path == ".") return g_buildRoot;
    Object* node = g_buildRoot->Find(path);
    if (!node) Report(name, "no node \"" + path + "\" in this template");
    return node;
}

// An empty path is accepted as no template. Otherwise the file must be readable, but it is not
// parsed or built here, so templates that name each other do not set off an endless load.
void ReadTemplatePath(FieldKey& key, std::string& path) {
    key.Read(path);
    if (!path.empty() && !Resources::ReadText(path + ".json"))
        key.Report("no template file \"" + path + ".json\"");
}

// ---- ComponentRegistry ----

void ComponentRegistry::Add(std::string_view name, Factory factory, FieldsReader reader) {
    // Registering a name again replaces its earlier factory and reader.
    Factories()[std::string(name)] = {std::move(factory), reader};
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view name) {
    auto& f = Factories();
    auto it = f.find(name);
    return it == f.end() ? nullptr : it->second.factory();
}

// Null means either an unknown name or a type registered without a reader; BuildTemplate skips the
// fields in both cases.
ComponentRegistry::FieldsReader ComponentRegistry::Reader(std::string_view name) {
    auto& f = Factories();
    auto it = f.find(name);
    return it == f.end() ? nullptr : it->second.reader;
}

bool ComponentRegistry::Has(std::string_view name) {
    return Factories().contains(name);
}

// ---- Resources ----

void Resources::SetRoot(std::string folder) {
    RootFolder() = std::move(folder);
    // Cache keys are relative to the root, so the same key could now mean another file.
    ClearCache();
}

const std::string& Resources::Root() {
    return RootFolder();
}
const std::string& Resources::LastError() {
    return LastErrorText();
}

std::optional<std::string> Resources::ReadText(std::string_view relativePath) {
    // The test is on the text alone: ".." is refused wherever it stands, so "a..b.json" is turned
    // down too.
    if (relativePath.find("..") != std::string_view::npos ||
        (!relativePath.empty() && relativePath[0] == '/'))
        return std::nullopt;  // designer paths stay inside the data folder
    // Binary mode hands the bytes over unchanged. An empty file gives an empty text, which differs
    // from the nullopt of a file that cannot be opened.
    std::ifstream in(RootFolder() + "/" + std::string(relativePath), std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A root can come back even when problems were found, so the caller must look at result and
// destroy the tree if it refuses it. The root returned is inactive and has no parent.
Object* Resources::BuildTemplate(Scene& scene, const Json& json, const std::string& source,
                                 ReadResult& result) {
    if (!json.is_object()) {
        result.ok = false;
        result.error = source + ": a template is a JSON object";
        return nullptr;
    }
    std::vector<PendingFields> pending;
    Object* root = BuildNode(scene, json, nullptr, source, result, pending, 1);
    if (!root) return nullptr;
    // The former root is put back afterwards, so a build started from within a fields reader does
    // not lose the outer one.
    Object* previous = g_buildRoot;
    g_buildRoot = root;
    for (auto& p : pending) {
        if (!p.reader) continue;
        FieldReader reader(*p.json, p.component->Owner(), p.path, result);
        p.reader(*p.component, reader);
    }
    g_buildRoot = previous;
    return root;
}

const Object* Resources::LoadTemplate(std::string_view path) {
    Scene* current = Scene::TryCurrent();
    if (!current) return nullptr;
    Scene& scene = *current;
    TemplateCache& cache = Cache();
    // Cached objects belong to the scene they were built in, so a new scene, or a holder that is
    // gone, empties the cache and makes a new holder.
    if (cache.sceneSerial != scene.Serial() || !cache.holder) {
        cache.byPath.clear();
        cache.sceneSerial = scene.Serial();
        Object* holder = scene.CreateObject("[Templates]");
        holder->SetActive(false);
        cache.holder = holder;
    }
    std::string key(path);
    if (auto it = cache.byPath.find(key); it != cache.byPath.end()) {
        // A template destroyed since it was cached gives null here; its entry is dropped and the
        // file is read again.
        if (Object* o = it->second.Get()) return o;
        cache.byPath.erase(it);
    }
    std::string file = key + ".json";
    auto text = ReadText(file);
    if (!text) {
        LastErrorText() = file + ": no such template file";
        LogError(LastErrorText());
        return nullptr;
    }
    std::string parseError;
    std::optional<Json> parsed = ParseJson(*text, &parseError);
    if (!parsed) {
        LastErrorText() = file + ": " + parseError;
        LogError(LastErrorText());
        return nullptr;
    }
    const Json& j = *parsed;
    ReadResult r;
    Object* root = BuildTemplate(scene, j, file, r);
    // A failure is not cached, so the next call reads the file again and can succeed once it is
    // corrected.
    if (!root || !r.Clean()) {
        std::string msg = r.error;
        for (auto& p : r.problems) msg += (msg.empty() ? "" : "; ") + p;
        LastErrorText() = msg;
        LogError("template " + file + " is malformed: " + msg);
        if (root) scene.Destroy(root);
        return nullptr;
    }
    // The designer's active flag is what copies start with; the template itself never runs.
    bool active = true;
    if (auto it = j.find("active"); it != j.end() && it->is_boolean()) active = it->get<bool>();
    // The order matters: the root goes under the inactive holder while still inactive itself, and
    // only then takes the designer's flag.
    root->SetParent(cache.holder.Get(), false);
    root->SetActive(active);
    cache.byPath[key] = root;
    return root;
}

// Drops the references without destroying the objects. With the holder reset, the next
// LoadTemplate makes a new one whatever the scene's serial is.
void Resources::ClearCache() {
    TemplateCache& cache = Cache();
    cache.byPath.clear();
    cache.sceneSerial = 0;
    cache.holder.Reset();
}

}  // namespace engine
