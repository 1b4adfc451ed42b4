// Object templates: object trees described in JSON data files, loaded by resource path and
// copied by instantiation. See docs/data-format.md for the file format.
//
//   const engine::Object* fruit = engine::Resources::LoadTemplate("Objects/Fruit");
//   engine::Object* copy = scene.Instantiate(*fruit, parent);
//
// Components are made by type name through the ComponentRegistry and read their designer-set
// fields in Component::ReadFields. A field that refers to a node of the same template
// ({"ref": "Child/Path"}) points, in every copy, to the copy's own node.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/data/Record.h"

namespace engine {

class Scene;

/// Deepest tree of objects a template may hold (the root is level 1); a deeper one is refused.
inline constexpr int kMaxTemplateDepth = 32;

/// Reads one component's designer-set fields from its JSON object in a template.
class FieldReader {
  public:
    FieldReader(const Json& json, Object& node, std::string path, ReadResult& result)
        : json_(json), node_(node), path_(std::move(path)), result_(result) {}

    /// Reads `name` into `value` when present (absent keeps the value); a wrong type is reported.
    template <class T>
    void Field(const char* name, T& value) {
        auto it = json_.find(name);
        if (it == json_.end()) return;
        FromJsonValue(*it, value, path_ + "." + name, result_);
    }
    /// Reads a reference to a node of the same template, written {"ref": "path/from/template/root"}
    /// ("" or "." is the root); with T other than Object, the node's first component of type T.
    template <class T>
    void Reference(const char* name, Ref<T>& ref) {
        auto it = json_.find(name);
        if (it == json_.end() || it->is_null()) return;
        Object* node = ResolveNode(*it, name);
        if (!node) return;
        if constexpr (std::is_same_v<T, Object>) {
            ref = node;
        } else {
            ref = LateComponent<T>(node, name);
        }
    }
    /// A list of references, written [{"ref": …}, …].
    template <class T>
    void References(const char* name, std::vector<Ref<T>>& refs) {
        auto it = json_.find(name);
        if (it == json_.end()) return;
        if (!it->is_array()) {
            Report(name, "should be a list of references");
            return;
        }
        refs.clear();
        for (std::size_t i = 0; i < it->size(); ++i) {
            Object* node = ResolveNode((*it)[i], name);
            if (!node) continue;
            if constexpr (std::is_same_v<T, Object>) {
                refs.emplace_back(node);
            } else {
                refs.emplace_back(LateComponent<T>(node, name));
            }
        }
    }
    [[nodiscard]] const Json& Raw() const { return json_; }
    [[nodiscard]] Object& Node() const { return node_; }
    [[nodiscard]] const std::string& Path() const { return path_; }
    /// Adds a problem for field `name` to the load report.
    void Report(const char* name, const std::string& what) {
        result_.problems.push_back(path_ + "." + name + ": " + what);
    }

  private:
    Object* ResolveNode(const Json& value, const char* name);
    template <class T>
    T* LateComponent(Object* node, const char* name) {
        T* c = node->GetComponent<T>();
        if (!c) Report(name, "the node it names has no such component");
        return c;
    }
    const Json& json_;
    Object& node_;
    std::string path_;
    ReadResult& result_;
};

/// Makes components by their type name.
class ComponentRegistry {
  public:
    using Factory = std::function<std::unique_ptr<Component>()>;
    /// Registers `T` under T::kTypeName (or `name`). Registering a name twice replaces it.
    template <class T>
    static void Register(std::string_view name = T::kTypeName) {
        Add(name, [] { return std::unique_ptr<Component>(std::make_unique<T>()); });
    }
    static void Add(std::string_view name, Factory factory);
    /// A new component of that type, or none when the name is unknown.
    [[nodiscard]] static std::unique_ptr<Component> Create(std::string_view name);
    [[nodiscard]] static bool Has(std::string_view name);
};

/// Designer data found by resource path: "Objects/Fruit" is the file "<root>/Objects/Fruit.json".
class Resources {
  public:
    /// Sets the data folder (the repository's data/ unless told otherwise). Clears the cache.
    static void SetRoot(std::string folder);
    [[nodiscard]] static const std::string& Root();

    /// Loads (once) and returns the template at `path`, an inactive tree kept outside the live
    /// scene's roots; none when it is missing or malformed (the reason is logged and kept in
    /// LastError()). Copy it with Scene::Instantiate.
    [[nodiscard]] static const Object* LoadTemplate(std::string_view path);
    /// Builds a template from JSON text into `scene` (as an inactive root); for tests and tools.
    /// Every problem found is added to `result`; none when the text is not a template at all.
    static Object* BuildTemplate(Scene& scene, const Json& json, const std::string& source,
                                 ReadResult& result);
    /// Reads a data file's text; none when missing.
    [[nodiscard]] static std::optional<std::string> ReadText(std::string_view relativePath);
    [[nodiscard]] static const std::string& LastError();
    /// Forgets every loaded template (they belong to the current scene).
    static void ClearCache();
};

}  // namespace engine
