// JSON records: plain structs that declare their public fields once, in declaration order.
//
//   struct Settings {
//       bool music = false;
//       bool sound = true;
//       JSON_RECORD(Settings, music, sound)
//   };
//   std::string text = engine::ToJson(settings);          // {"music":false,"sound":true}
//   engine::ReadResult r = engine::FromJson(text, settings);
//
// Writing gives one object with the keys in declaration order and no white space; booleans are
// true/false, ints plain, floats the float's shortest decimal. Text nested deeper than
// kMaxJsonDepth is refused unread, like text that does not parse. Reading fills fields by name, keeps the
// values a field already has (its constructor's) for absent keys, ignores unknown keys, and reports
// unparsable text as a failed result; a present key of the wrong type keeps its value and is reported.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Math.h"
#include "engine/data/Json.h"

namespace engine {

/// What reading a record found: `ok` false when the text was not a JSON object at all;
/// `problems` lists keys that were present but could not be read (their fields kept their values).
struct ReadResult {
    bool ok = true;
    std::string error;
    std::vector<std::string> problems;
    [[nodiscard]] bool Clean() const { return ok && problems.empty(); }
};

/// Largest text FromJson accepts; anything longer is refused unread.
inline constexpr std::size_t kMaxRecordText = 16u << 20;

template <class T, class = void>
struct JsonField;  // specialised per field type below

namespace detail {
template <class T, class = void>
struct IsRecord : std::false_type {};
template <class T>
struct IsRecord<T, std::void_t<typename T::IsJsonRecord>> : std::true_type {};
}  // namespace detail

template <class T>
inline constexpr bool kIsRecord = detail::IsRecord<T>::value;

/// Writes a record (or any supported field type) as JSON.
template <class T>
Json ToJsonValue(const T& value) {
    Json j;
    JsonField<T>::Write(j, value);
    return j;
}

/// Reads `j` into `value`; `path` names the field in problem reports.
template <class T>
void FromJsonValue(const Json& j, T& value, const std::string& path, ReadResult& r) {
    if (!JsonField<T>::Read(j, value, path, r)) r.problems.push_back(path);
}

/// The record's stored text: one line, keys in declaration order, no white space, floats in the
/// float's shortest decimal (see DumpJson).
template <class T>
std::string ToJson(const T& value) {
    return DumpJson(ToJsonValue(value));
}

/// Parses `text` into `value` (see the file comment for the rules).
template <class T>
ReadResult FromJson(std::string_view text, T& value) {
    ReadResult r;
    if (text.size() > kMaxRecordText) {
        r.ok = false;
        r.error = "text too long";
        return r;
    }
    std::optional<Json> parsed = ParseJson(text, &r.error);
    if (!parsed) {
        r.ok = false;
        return r;
    }
    const Json& j = *parsed;
    if constexpr (kIsRecord<T>) {
        if (!j.is_object()) {
            r.ok = false;
            r.error = "not a JSON object";
            return r;
        }
    }
    FromJsonValue(j, value, "", r);
    return r;
}

// ---- field types ----

template <>
struct JsonField<bool> {
    static void Write(Json& j, bool v) { j = v; }
    static bool Read(const Json& j, bool& v, const std::string&, ReadResult&) {
        if (!j.is_boolean()) return false;
        v = j.get<bool>();
        return true;
    }
};

template <class T>
struct JsonField<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static void Write(Json& j, T v) { j = v; }
    static bool Read(const Json& j, T& v, const std::string&, ReadResult&) {
        if (j.is_number_integer() || j.is_number_unsigned()) {
            if (j.is_number_unsigned()) {
                auto u = j.get<std::uint64_t>();
                if (u > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return false;
                v = static_cast<T>(u);
                return true;
            }
            auto s = j.get<std::int64_t>();
            if (s < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
                (s > 0 &&
                 static_cast<std::uint64_t>(s) > static_cast<std::uint64_t>(std::numeric_limits<T>::max())))
                return false;
            v = static_cast<T>(s);
            return true;
        }
        if (j.is_number_float()) {  // accept 3.0 for 3
            double d = j.get<double>();
            // The largest T plus one is 2^digits, a double exactly (the largest T itself may not
            // be: a 64-bit one rounds up to 2^63, which no such T holds).
            if (!std::isfinite(d) || d != std::floor(d) ||
                d < static_cast<double>(std::numeric_limits<T>::min()) ||
                d >= std::ldexp(1.0, std::numeric_limits<T>::digits))
                return false;
            v = static_cast<T>(d);
            return true;
        }
        return false;
    }
};

template <>
struct JsonField<float> {
    static void Write(Json& j, float v) {
        if (!std::isfinite(v)) {
            j = 0.0;
            return;
        }
        // The double nearest to the float's shortest text, which DumpJson writes as that text, so
        // 0.1f is stored 0.1.
        char buf[32];
        auto res = std::to_chars(buf, buf + sizeof buf, v);
        j = std::strtod(std::string(buf, res.ptr).c_str(), nullptr);
    }
    static bool Read(const Json& j, float& v, const std::string&, ReadResult&) {
        if (!j.is_number()) return false;
        double d = j.get<double>();
        if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
        v = static_cast<float>(d);
        return true;
    }
};

template <>
struct JsonField<double> {
    static void Write(Json& j, double v) { j = std::isfinite(v) ? v : 0.0; }
    static bool Read(const Json& j, double& v, const std::string&, ReadResult&) {
        if (!j.is_number()) return false;
        v = j.get<double>();
        return std::isfinite(v);
    }
};

template <>
struct JsonField<std::string> {
    static void Write(Json& j, const std::string& v) { j = v; }
    static bool Read(const Json& j, std::string& v, const std::string&, ReadResult&) {
        if (!j.is_string()) return false;
        v = j.get<std::string>();
        return true;
    }
};

/// Lists: an element that is not of the element type at all is left out and reported; an element
/// with a field that cannot be read keeps its place (the field its default), so that positions,
/// which often mean something (level i + 1, kind i + 1), never shift.
template <class T>
struct JsonField<std::vector<T>> {
    static void Write(Json& j, const std::vector<T>& v) {
        j = Json::array();
        for (const auto& e : v) j.push_back(ToJsonValue(e));
    }
    static bool Read(const Json& j, std::vector<T>& v, const std::string& path, ReadResult& r) {
        if (!j.is_array()) return false;
        std::vector<T> out;
        out.reserve(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            T e{};
            std::string p = path + "[" + std::to_string(i) + "]";
            if (JsonField<T>::Read(j[i], e, p, r)) {
                out.push_back(std::move(e));
            } else {
                r.problems.push_back(p);
            }
        }
        v = std::move(out);
        return true;
    }
};

/// Maps with text keys: a JSON object.
template <class T>
struct JsonField<std::map<std::string, T>> {
    static void Write(Json& j, const std::map<std::string, T>& v) {
        j = Json::object();
        for (const auto& [k, e] : v) j[k] = ToJsonValue(e);
    }
    static bool Read(const Json& j, std::map<std::string, T>& v, const std::string& path, ReadResult& r) {
        if (!j.is_object()) return false;
        for (auto it = j.begin(); it != j.end(); ++it) {
            T e{};
            FromJsonValue(it.value(), e, path + "." + it.key(), r);
            v[it.key()] = std::move(e);
        }
        return true;
    }
};

/// Raw JSON passes through unchanged.
template <>
struct JsonField<Json> {
    static void Write(Json& j, const Json& v) { j = v; }
    static bool Read(const Json& j, Json& v, const std::string&, ReadResult&) {
        v = j;
        return true;
    }
};

/// Records: a JSON object, key by field name.
template <class T>
struct JsonField<T, std::enable_if_t<kIsRecord<T>>> {
    static void Write(Json& j, const T& v) {
        j = Json::object();
        const_cast<T&>(v).VisitFields([&](const char* name, auto& field) { j[name] = ToJsonValue(field); });
    }
    static bool Read(const Json& j, T& v, const std::string& path, ReadResult& r) {
        if (!j.is_object()) return false;
        v.VisitFields([&](const char* name, auto& field) {
            auto it = j.find(name);
            if (it == j.end()) return;  // absent: keeps its value
            std::string p = path.empty() ? std::string(name) : path + "." + name;
            FromJsonValue(*it, field, p, r);
        });
        return true;
    }
};

template <>
struct JsonField<Vec2> {
    static void Write(Json& j, const Vec2& v) {
        j = Json::object();
        j["x"] = ToJsonValue(v.x);
        j["y"] = ToJsonValue(v.y);
    }
    static bool Read(const Json& j, Vec2& v, const std::string& path, ReadResult& r);
};

template <>
struct JsonField<Vec3> {
    static void Write(Json& j, const Vec3& v) {
        j = Json::object();
        j["x"] = ToJsonValue(v.x);
        j["y"] = ToJsonValue(v.y);
        j["z"] = ToJsonValue(v.z);
    }
    static bool Read(const Json& j, Vec3& v, const std::string& path, ReadResult& r);
};

template <>
struct JsonField<Color> {
    static void Write(Json& j, const Color& v) {
        j = Json::object();
        j["r"] = ToJsonValue(v.r);
        j["g"] = ToJsonValue(v.g);
        j["b"] = ToJsonValue(v.b);
        j["a"] = ToJsonValue(v.a);
    }
    static bool Read(const Json& j, Color& v, const std::string& path, ReadResult& r);
};

}  // namespace engine

// ---- the field list macro ----

#define JSON_RECORD_EXPAND(x) x
#define JSON_RECORD_FIELD(f) visit(#f, f);
#define JSON_RECORD_FE_1(m, x) m(x)
#define JSON_RECORD_FE_2(m, x, ...) m(x) JSON_RECORD_EXPAND(JSON_RECORD_FE_1(m, __VA_ARGS__))
#define JSON_RECORD_FE_3(m, x, ...) m(x) JSON_RECORD_EXPAND(JSON_RECORD_FE_2(m, __VA_ARGS__))
#define JSON_RECORD_FE_4(m, x, ...) m(x) JSON_RECORD_EXPAND(JSON_RECORD_FE_3(m, __VA_ARGS__))
#define JSON_RECORD_FE_5(m, x, ...) m(x) JSON_RECORD_EXPAND(JSON_RECORD_FE_4(m, __VA_ARGS__))
#define JSON_RECORD_FE_6(m, x, ...) m(x) JSON_RECORD_EXPAND(JSON_RECORD_FE_5(m, __VA_ARGS__))
#define JSON_RECORD_FE_7(m, x, ...) m(x) JSON_RECORD_EXPAND(JSON_RECORD_FE_6(m, __VA_ARGS__))
#define JSON_RECORD_FE_8(m, x, ...) m(x) JSON_RECORD_EXPAND(JSON_RECORD_FE_7(m, __VA_ARGS__))
#define JSON_RECORD_FE_9(m, x, ...) m(x) JSON_RECORD_EXPAND(JSON_RECORD_FE_8(m, __VA_ARGS__))
#define JSON_RECORD_FE_10(m, x, ...) m(x) JSON_RECORD_EXPAND(JSON_RECORD_FE_9(m, __VA_ARGS__))
#define JSON_RECORD_FE_11(m, x, ...) m(x) JSON_RECORD_EXPAND(JSON_RECORD_FE_10(m, __VA_ARGS__))
#define JSON_RECORD_FE_12(m, x, ...) m(x) JSON_RECORD_EXPAND(JSON_RECORD_FE_11(m, __VA_ARGS__))
#define JSON_RECORD_FE_13(m, x, ...) m(x) JSON_RECORD_EXPAND(JSON_RECORD_FE_12(m, __VA_ARGS__))
#define JSON_RECORD_FE_14(m, x, ...) m(x) JSON_RECORD_EXPAND(JSON_RECORD_FE_13(m, __VA_ARGS__))
#define JSON_RECORD_FE_15(m, x, ...) m(x) JSON_RECORD_EXPAND(JSON_RECORD_FE_14(m, __VA_ARGS__))
#define JSON_RECORD_FE_16(m, x, ...) m(x) JSON_RECORD_EXPAND(JSON_RECORD_FE_15(m, __VA_ARGS__))
#define JSON_RECORD_FE_17(m, x, ...) m(x) JSON_RECORD_EXPAND(JSON_RECORD_FE_16(m, __VA_ARGS__))
#define JSON_RECORD_FE_18(m, x, ...) m(x) JSON_RECORD_EXPAND(JSON_RECORD_FE_17(m, __VA_ARGS__))
#define JSON_RECORD_FE_19(m, x, ...) m(x) JSON_RECORD_EXPAND(JSON_RECORD_FE_18(m, __VA_ARGS__))
#define JSON_RECORD_FE_20(m, x, ...) m(x) JSON_RECORD_EXPAND(JSON_RECORD_FE_19(m, __VA_ARGS__))
#define JSON_RECORD_FE_21(m, x, ...) m(x) JSON_RECORD_EXPAND(JSON_RECORD_FE_20(m, __VA_ARGS__))
#define JSON_RECORD_FE_22(m, x, ...) m(x) JSON_RECORD_EXPAND(JSON_RECORD_FE_21(m, __VA_ARGS__))
#define JSON_RECORD_FE_23(m, x, ...) m(x) JSON_RECORD_EXPAND(JSON_RECORD_FE_22(m, __VA_ARGS__))
#define JSON_RECORD_FE_24(m, x, ...) m(x) JSON_RECORD_EXPAND(JSON_RECORD_FE_23(m, __VA_ARGS__))
#define JSON_RECORD_GET(_1, _2, _3, _4, _5, _6, _7, _8, _9, _10, _11, _12, _13, _14, _15, _16, _17, _18, \
                        _19, _20, _21, _22, _23, _24, NAME, ...)                                         \
    NAME
#define JSON_RECORD_FOR_EACH(m, ...)                                                                   \
    JSON_RECORD_EXPAND(JSON_RECORD_GET(                                                                \
        __VA_ARGS__, JSON_RECORD_FE_24, JSON_RECORD_FE_23, JSON_RECORD_FE_22, JSON_RECORD_FE_21,       \
        JSON_RECORD_FE_20, JSON_RECORD_FE_19, JSON_RECORD_FE_18, JSON_RECORD_FE_17, JSON_RECORD_FE_16, \
        JSON_RECORD_FE_15, JSON_RECORD_FE_14, JSON_RECORD_FE_13, JSON_RECORD_FE_12, JSON_RECORD_FE_11, \
        JSON_RECORD_FE_10, JSON_RECORD_FE_9, JSON_RECORD_FE_8, JSON_RECORD_FE_7, JSON_RECORD_FE_6,     \
        JSON_RECORD_FE_5, JSON_RECORD_FE_4, JSON_RECORD_FE_3, JSON_RECORD_FE_2,                        \
        JSON_RECORD_FE_1)(m, __VA_ARGS__))

/// Declares the record's stored fields, in order. Put it inside the struct, after the fields.
#define JSON_RECORD(Type, ...)                                                   \
    using IsJsonRecord = void;                                                   \
    template <class V>                                                           \
    void VisitFields(V&& visit) {                                                \
        JSON_RECORD_EXPAND(JSON_RECORD_FOR_EACH(JSON_RECORD_FIELD, __VA_ARGS__)) \
    }
