// Object templates: object trees described in JSON data files, loaded by resource path and
// copied by instantiation. See docs/data-format.md for the file format.
//
//   const engine::Object* piece = engine::Resources::LoadTemplate("Objects/Piece");
//   engine::Object* copy = scene.Instantiate(*piece, parent);
//
// Components are made by type name through the ComponentRegistry and read the designer fields
// their class declares in Fields(V&) (engine/core/Fields.h) with engine::ReadFields. A field
// that refers to a node of the same template ({"ref": "Child/Path"}) points, in every copy, to
// the copy's own node.
#pragma once

#include <cstring>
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

/// One key of a component's JSON object, as a ReadWith hook gets it (engine/core/Fields.h).
class FieldKey {
  public:
    FieldKey(FieldReader& reader, const char* name) : reader_(reader), name_(name) {}

    [[nodiscard]] const char* Name() const { return name_; }
    /// Whether the template gives the key.
    [[nodiscard]] bool Present() const { return reader_.Raw().contains(name_); }
    /// The key's value; only while Present().
    [[nodiscard]] const Json& Value() const { return reader_.Raw().at(name_); }
    /// Reads the key into `value` as a plain declaration would (a reference for Ref<T> and lists
    /// of them); absent keeps the value, a wrong type is reported.
    template <class T>
    void Read(T& value);
    /// Adds a problem for this key to the load report.
    void Report(const std::string& what) { reader_.Report(name_, what); }
    /// The whole component: other keys, the node.
    [[nodiscard]] FieldReader& Reader() const { return reader_; }

  private:
    FieldReader& reader_;
    const char* name_;
};

namespace detail {

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};
template <class T>
struct IsRefList : std::false_type {};
template <class T>
struct IsRefList<std::vector<Ref<T>>> : std::true_type {};

/// True when `T` has a JSON form (a JsonField specialisation, Record.h).
template <class T>
concept HasJsonForm = requires(const Json& j, T& v, const std::string& path, ReadResult& r) {
    JsonField<T>::Read(j, v, path, r);
};

template <class T>
void ReadKey(FieldReader& reader, const char* name, T& value) {
    if constexpr (IsRef<T>::value) {
        reader.Reference(name, value);
    } else if constexpr (IsRefList<T>::value) {
        reader.References(name, value);
    } else {
        static_assert(HasJsonForm<T>,
                      "this field type has no JSON form (JsonField<T>): read it with engine::ReadWith, "
                      "or mark it engine::SetInCode");
        reader.Field(name, value);
    }
}

/// The reader visitor: reads each declared field from its key, in declaration order.
class FieldReadVisitor {
  public:
    explicit FieldReadVisitor(FieldReader& reader) : reader_(reader) {}

    template <class T, class... O>
    void operator()(const char* name, T& field, O&&... options) {
        CheckDeclaration<T, O...>();
        if constexpr ((kIsSetInCode<O> || ...)) {
            return;
        } else {
            NoteKey(name);
            if constexpr ((kIsRequire<O> || ...)) {
                T before = field;
                Read(name, field, options...);
                (Apply(name, field, before, options), ...);
            } else {
                Read(name, field, options...);
            }
        }
    }
    void Check(const char* name, bool ok, const char* what) {
        if (!ok) reader_.Report(name, what);
    }

  private:
    template <class T, class... O>
    void Read(const char* name, T& field, O&... options) {
        if constexpr ((kIsReadWith<O> || ...)) {
            FieldKey key(reader_, name);
            (CallHook(key, field, options), ...);
        } else {
            ReadKey(reader_, name, field);
        }
    }
    template <class T, class O>
    static void CallHook(FieldKey& key, T& field, O& option) {
        if constexpr (kIsReadWith<O>) option.hook(key, field);
    }
    template <class T, class O>
    void Apply(const char* name, T& field, const T& before, O& option) {
        if constexpr (kIsRequire<O>) {
            if (!option.rule(static_cast<const T&>(field))) {
                reader_.Report(name, option.what);
                field = before;
            }
        }
    }
    // A key read twice means a declaration visited twice (a base's fields visited by hand
    // as well as by the engine): loud, as the template is then refused.
    void NoteKey(const char* name) {
        for (const char* seen : keys_)
            if (std::strcmp(seen, name) == 0) {
                reader_.Report(name, "is declared twice in the component's fields");
                return;
            }
        keys_.push_back(name);
    }

    FieldReader& reader_;
    std::vector<const char*> keys_;
};

}  // namespace detail

template <class T>
void FieldKey::Read(T& value) {
    detail::ReadKey(reader_, name_, value);
}

/// Reads the designer fields that `component`'s class and its bases declare (Fields.h) from the
/// JSON object of `reader`, reporting every problem with its path.
template <class T>
void ReadFields(T& component, FieldReader& reader) {
    detail::FieldReadVisitor visitor(reader);
    VisitFields(component, visitor);
}

/// Makes components by their type name.
class ComponentRegistry {
  public:
    using Factory = std::function<std::unique_ptr<Component>()>;
    /// Reads a component's designer fields; made from its class's declaration by Register.
    using FieldsReader = void (*)(Component&, FieldReader&);
    /// Registers `T` under T::kTypeName (or `name`), with the reading of T's declared fields.
    /// Registering a name twice replaces it.
    template <class T>
    static void Register(std::string_view name = T::kTypeName) {
        CheckFieldsDeclaration<T>();
        Add(
            name, [] { return std::unique_ptr<Component>(std::make_unique<T>()); },
            [](Component& c, FieldReader& r) { ReadFields(static_cast<T&>(c), r); });
    }
    /// Registers a factory; `reader` (none: the component reads nothing) gets its fields.
    static void Add(std::string_view name, Factory factory, FieldsReader reader = nullptr);
    /// A new component of that type, or none when the name is unknown.
    [[nodiscard]] static std::unique_ptr<Component> Create(std::string_view name);
    /// The field reading registered for that type, or none.
    [[nodiscard]] static FieldsReader Reader(std::string_view name);
    [[nodiscard]] static bool Has(std::string_view name);
};

/// Designer data found by resource path: "Objects/Piece" is the file "<root>/Objects/Piece.json".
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
