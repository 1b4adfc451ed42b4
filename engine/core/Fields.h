// Designer fields: what a template sets on a component, declared once per component class.
//
// A component lists its designer fields in one public visit function; the engine runs it with
// three visitors: the template reader (engine/data/Template.h), the copier behind
// Component::Clone and the remapper that points a copy's references at the copy's own nodes.
//
//   class Order final : public engine::CloneableComponent<Order> {
//     public:
//       engine::Ref<engine::Animator> bubble;
//       float movementSpeed = 8;
//       std::vector<engine::Ref<engine::Object>> progressFilleds;
//       template <class V>
//       void Fields(V& v) {
//           v("bubble", bubble);                 // a reference: {"ref": "path"}; remapped in copies
//           v("movementSpeed", movementSpeed, engine::Require([](float s) { return s > 0; },
//                                                             "should be above 0"));
//           v("progressFilleds", progressFilleds);  // a list of references
//           v.Check("progressFilleds", progressFilleds.size() >= 3, "needs at least three");
//       }
//   };
//
// Every field declared is read from the key named, copied into copies and, when it holds
// references (Ref<T>, lists and pairs of them), remapped; nothing else of the component is
// copied, so a copy starts with the run-time state its default constructor gives. The forms:
//   v(key, field)                      read with the field type's JSON form (Record.h), or as a
//                                      reference for Ref<T> and std::vector<Ref<T>>;
//   v(key, field, Require(rule, what)) a read value that breaks `rule` is reported and not taken;
//   v(key, field, ReadWith(hook))      `hook(FieldKey&, field)` reads it instead (a path to resolve,
//                                      other keys to consult); the field is still copied and remapped;
//   v(key, field, SetInCode)           not read from templates (code sets it), but copied and
//                                      remapped like the others;
//   v.Check(key, ok, what)             the reader reports `what` for `key` when `ok` is false.
// Rules and hooks run in declaration order, so they may look at fields declared before them.
//
// Base classes: a component class with fields of its own derives through CloneableComponent<Self,
// Base> (copied components) or FieldedComponent<Self, Base> (abstract bases such as Selectable,
// and components that are never copied); the base's fields are then visited first, by the engine,
// never by the derived class. A class that declares Fields without naming its base that way, a
// Fields that is not public, a raw pointer field, or a leftover ReadFields / RemapReferences
// member is refused at compile time (kFieldsWellDeclared below).
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Handle.h"

namespace engine {

class Component;
class CloneMap;

// ---- what a declaration may add ----

/// A rule the read value must keep; a value that breaks it is reported as `what` and the field
/// keeps the value it had before the read.
template <class Rule>
struct Require {
    Rule rule;
    const char* what;
    Require(Rule r, const char* message) : rule(std::move(r)), what(message) {}
};

/// Reads the field with `hook(FieldKey& key, T& field)` instead of the default reading.
template <class Hook>
struct ReadWith {
    Hook hook;
    explicit ReadWith(Hook h) : hook(std::move(h)) {}
};

/// Marks a field that code sets: never read from a template, but copied and remapped.
struct SetInCodeTag {};
inline constexpr SetInCodeTag SetInCode{};

class FieldKey;
/// A ReadWith hook for the resource path of a template ("Objects/Trail", Template.h): reads the
/// text and reports when the data folder has no such template file.
void ReadTemplatePath(FieldKey& key, std::string& path);

namespace detail {

template <class T>
struct IsRequire : std::false_type {};
template <class R>
struct IsRequire<Require<R>> : std::true_type {};
template <class T>
struct IsReadWith : std::false_type {};
template <class H>
struct IsReadWith<ReadWith<H>> : std::true_type {};

template <class T>
inline constexpr bool kIsRequire = IsRequire<std::remove_cvref_t<T>>::value;
template <class T>
inline constexpr bool kIsReadWith = IsReadWith<std::remove_cvref_t<T>>::value;
template <class T>
inline constexpr bool kIsSetInCode = std::is_same_v<std::remove_cvref_t<T>, SetInCodeTag>;

/// What a declaration may say after the field: rules, at most one hook, or SetInCode alone.
template <class... O>
constexpr bool ValidOptions() {
    constexpr std::size_t hooks = (std::size_t{0} + ... + (kIsReadWith<O> ? 1 : 0));
    constexpr std::size_t code = (std::size_t{0} + ... + (kIsSetInCode<O> ? 1 : 0));
    constexpr bool known = ((kIsRequire<O> || kIsReadWith<O> || kIsSetInCode<O>)&&...);
    return known && hooks <= 1 && (code == 0 || sizeof...(O) == 1);
}

/// Field types a declaration refuses: a raw pointer would be neither read nor remapped.
template <class T>
struct HoldsRawPointer : std::is_pointer<T> {};
template <class T>
struct HoldsRawPointer<std::vector<T>> : HoldsRawPointer<T> {};
template <class A, class B>
struct HoldsRawPointer<std::pair<A, B>>
    : std::bool_constant<HoldsRawPointer<A>::value || HoldsRawPointer<B>::value> {};

template <class T, class... O>
constexpr void CheckDeclaration() {
    static_assert(ValidOptions<O...>(),
                  "a designer field takes engine::Require rules, one engine::ReadWith hook, or "
                  "engine::SetInCode alone");
    static_assert(!HoldsRawPointer<T>::value,
                  "a designer field that points at a node or a component is an engine::Ref<T>, which "
                  "copies remap; a raw pointer would keep pointing into the source");
}

// ---- the visitors that need no JSON: copying and remapping ----

/// Looks up the copy of `from` in a copy's map (Object.h); none when it was not copied.
Entity* FindCopy(const CloneMap& map, const Entity* from);

template <class T>
void RemapValue(const CloneMap& map, Ref<T>& ref);
template <class T>
void RemapValue(const CloneMap& map, std::vector<T>& list);
template <class A, class B>
void RemapValue(const CloneMap& map, std::pair<A, B>& pair);
template <class T>
void RemapValue(const CloneMap&, T&) {}  // holds no reference

template <class T>
void RemapValue(const CloneMap& map, Ref<T>& ref) {
    if (Entity* target = ref.Target())
        if (Entity* copy = FindCopy(map, target)) ref.RetargetToCopy(copy);
}
template <class T>
void RemapValue(const CloneMap& map, std::vector<T>& list) {
    for (auto& e : list) RemapValue(map, e);
}
template <class A, class B>
void RemapValue(const CloneMap& map, std::pair<A, B>& pair) {
    RemapValue(map, pair.first);
    RemapValue(map, pair.second);
}

/// Points every declared reference that names a node of the copied tree at its copy.
class FieldRemapper {
  public:
    explicit FieldRemapper(const CloneMap& map) : map_(map) {}
    template <class T, class... O>
    void operator()(const char*, T& field, const O&...) {
        CheckDeclaration<T, O...>();
        RemapValue(map_, field);
    }
    void Check(const char*, bool, const char*) {}

  private:
    const CloneMap& map_;
};

/// Copies every declared field of `from` into the same field of `to`; both are objects of the
/// same most-derived class, so a field sits at the same offset in each.
class FieldCopier {
  public:
    FieldCopier(const std::byte* from, std::byte* to) : from_(from), to_(to) {}
    template <class T, class... O>
    void operator()(const char*, T& field, const O&...) {
        CheckDeclaration<T, O...>();
        const std::ptrdiff_t offset = reinterpret_cast<std::byte*>(std::addressof(field)) - to_;
        field = *reinterpret_cast<const T*>(from_ + offset);
    }
    void Check(const char*, bool, const char*) {}

  private:
    const std::byte* from_;
    std::byte* to_;
};

// ---- walking a component's classes ----

/// A visitor type for looking at declarations only (never run).
struct FieldsProbe {
    template <class T, class... O>
    void operator()(const char*, T&, const O&...) {}
    void Check(const char*, bool, const char*) {}
};

template <class M>
struct MemberClass;
template <class C, class V>
struct MemberClass<void (C::*)(V&)> {
    using type = C;
};

/// True when the Fields that `T` sees is public (Component's empty one at least always is).
template <class T>
concept HasPublicFields = requires(T& component, FieldsProbe& probe) {
    component.Fields(probe);
};

/// The class that declares the Fields `T` sees (Component when none of its own classes does).
template <class T>
using FieldsDeclarer = typename MemberClass<decltype(&T::template Fields<FieldsProbe>)>::type;

/// True when `T` has a member of the old hand-written hooks' names besides Component's.
template <class T>
constexpr bool DeclaresOldHooks() {
    if constexpr (requires { &T::ReadFields; }) {
        return true;
    } else if constexpr (requires { &T::RemapReferences; }) {
        return !std::is_same_v<typename MemberClass<decltype(&T::RemapReferences)>::type, Component>;
    } else {
        return false;
    }
}

/// True when every class at or above `T` that declares Fields is linked to its base, so that
/// VisitFieldChain reaches all of them.
template <class T>
constexpr bool FieldsLinked() {
    if constexpr (!HasPublicFields<T>) {
        return false;
    } else {
        using Linked = typename T::FieldsSelf;  // the nearest linked class at or above T
        // The class whose Fields T sees must be that class or above it; one below it declares
        // fields without naming its base.
        if constexpr (!std::is_base_of_v<FieldsDeclarer<T>, Linked>) {
            return false;
        } else if constexpr (std::is_same_v<Linked, Component>) {
            return true;
        } else {
            return FieldsLinked<typename Linked::FieldsParent>();
        }
    }
}

template <class T, class V>
void VisitFieldChain(T& self, V& v) {
    using Linked = typename T::FieldsSelf;
    if constexpr (!std::is_same_v<Linked, Component>) {
        using Parent = typename Linked::FieldsParent;
        VisitFieldChain<Parent>(static_cast<Parent&>(self), v);
        if constexpr (std::is_same_v<FieldsDeclarer<Linked>, Linked>)
            static_cast<Linked&>(self).Linked::Fields(v);
    }
}

}  // namespace detail

/// True when `T`'s designer fields are declared so that all of them are read, copied and
/// remapped (see the file comment); the engine refuses components for which it is false.
template <class T>
inline constexpr bool kFieldsWellDeclared = detail::FieldsLinked<T>() && !detail::DeclaresOldHooks<T>();

/// Checks `T`'s declaration at compile time, with the reason when it is refused.
template <class T>
constexpr void CheckFieldsDeclaration() {
    static_assert(detail::HasPublicFields<T>, "a component's Fields(V&) must be public");
    static_assert(detail::FieldsLinked<T>(),
                  "a component class that declares Fields derives through "
                  "engine::CloneableComponent<Self, Base> or engine::FieldedComponent<Self, Base>, so "
                  "that its base's fields are visited too");
    static_assert(!detail::DeclaresOldHooks<T>(),
                  "designer fields are declared in Fields(V&); ReadFields and RemapReferences are "
                  "made from it");
}

/// Runs `v` over the designer fields of `component`, its base classes' first.
template <class T, class V>
void VisitFields(T& component, V& v) {
    CheckFieldsDeclaration<T>();
    detail::VisitFieldChain<T>(component, v);
}

}  // namespace engine
