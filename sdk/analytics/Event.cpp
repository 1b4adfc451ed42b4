/*
 * Turns an event into one line of JSON text and such a line back into an event. Writing is done by
 * hand, straight onto the end of the caller's string, while reading goes through nlohmann::json
 * and then checks the shape piece by piece. The two directions depend on each other: source names,
 * name-value pairs and the spelling of numbers must match on both sides, or lines already written
 * would be refused or change type.
 */
#include "sdk/analytics/Event.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/data/Json.h"

namespace sdk {
namespace {

// Length of the well-formed UTF-8 sequence that starts `s` at `i`, or 0 when it is not one.
std::size_t Utf8Length(std::string_view s, std::size_t i) {
    const auto b = static_cast<unsigned char>(s[i]);
    std::size_t n = b >= 0xF0 && b <= 0xF4 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 && b <= 0xDF ? 2 : 0;
    // A sequence cut off by the end of the text is refused here. From this point n is at least 2,
    // so s[i + 1] exists when it is read below.
    if (n == 0 || i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
    const auto b1 = static_cast<unsigned char>(s[i + 1]);
    // Some lead bytes narrow the range of the second byte: ED A0 80 has proper continuation bytes
    // but would encode the surrogate U+D800, and is refused because A0 is above 9F.
    if ((b == 0xE0 && b1 < 0xA0) || (b == 0xED && b1 > 0x9F) || (b == 0xF0 && b1 < 0x90) ||
        (b == 0xF4 && b1 > 0x8F))
        return 0;  // overlong forms, surrogates, beyond U+10FFFF
    return n;
}

void AppendString(std::string_view s, std::string& out) {
    static constexpr char kHex[] = "0123456789abcdef";
    out.push_back('"');
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x80) {
            // Text that is not UTF-8 would make the whole line unreadable; such bytes become U+FFFD.
            if (std::size_t n = Utf8Length(s, i)) {
                out.append(s.substr(i, n));
                i += n - 1;
            } else {
                // Only this one byte is replaced and the scan resumes at the next, so a quote that
                // follows a stray C3 is still escaped.
                out += "\ufffd";
            }
            continue;
        }
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (u < 0x20) {
                    out += "\\u00";
                    out.push_back(kHex[u >> 4]);
                    out.push_back(kHex[u & 15]);
                } else {
                    out.push_back(c);
                }
        }
    }
    out.push_back('"');
}

void AppendValue(const ParameterValue& v, std::string& out) {
    // An int64_t needs at most 20 characters and a double in its shortest form 24, so to_chars
    // can't run out of room.
    char buf[40];
    if (const auto* text = std::get_if<std::string>(&v)) {
        AppendString(*text, out);
    } else if (const auto* i = std::get_if<std::int64_t>(&v)) {
        auto r = std::to_chars(buf, buf + sizeof buf, *i);
        out.append(buf, r.ptr);
    } else {
        const double d = std::get<double>(v);
        if (!std::isfinite(d)) {
            out += "null";
            return;
        }
        auto r = std::to_chars(buf, buf + sizeof buf, d);
        std::string_view written(buf, static_cast<std::size_t>(r.ptr - buf));
        out += written;
        // The double 12.0 is printed as 12, which would read back as an integer, so it becomes
        // 12.0; 1e+30 already has an exponent and stays as it is.
        if (written.find_first_of(".e") == std::string_view::npos) out += ".0";
    }
}

}  // namespace

std::string_view SourceName(EventSource source) {
    switch (source) {
        case EventSource::Analytics:
            return "analytics";
        case EventSource::Attribution:
            return "attribution";
        case EventSource::Social:
            return "social";
    }
    return "analytics";
}

// Searches from the front, so the earliest of several parameters with the same name is found. The
// pointer leads into this event's own storage.
const Parameter* Event::Find(std::string_view parameter) const {
    for (const auto& p : parameters)
        if (p.name == parameter) return &p;
    return nullptr;
}

void AppendEventLine(const Event& event, std::string& out) {
    out += "{\"sdk\":\"";
    out += SourceName(event.source);
    out += "\",\"name\":";
    AppendString(event.name, out);
    out += ",\"params\":[";
    for (std::size_t i = 0; i < event.parameters.size(); ++i) {
        if (i) out.push_back(',');
        out.push_back('[');
        AppendString(event.parameters[i].name, out);
        out.push_back(',');
        AppendValue(event.parameters[i].value, out);
        out.push_back(']');
    }
    out += "]}";
}

std::optional<Event> ParseEventLine(std::string_view line) {
    using Json = nlohmann::json;
    // Nesting is measured on the raw text, so a line that is too deep is refused before a tree is
    // built for it.
    if (engine::JsonTextDepth(line) > engine::kMaxJsonDepth) return std::nullopt;
    Json j = Json::parse(line.begin(), line.end(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    auto sdk = j.find("sdk");
    auto name = j.find("name");
    auto params = j.find("params");
    if (sdk == j.end() || !sdk->is_string() || name == j.end() || !name->is_string() || params == j.end() ||
        !params->is_array())
        return std::nullopt;
    Event e;
    const std::string& source = sdk->get_ref<const std::string&>();
    if (source == "analytics") {
        e.source = EventSource::Analytics;
    } else if (source == "attribution") {
        e.source = EventSource::Attribution;
    } else if (source == "social") {
        e.source = EventSource::Social;
    } else {
        return std::nullopt;
    }
    e.name = name->get<std::string>();
    for (const Json& p : *params) {
        if (!p.is_array() || p.size() != 2 || !p[0].is_string()) return std::nullopt;
        Parameter parameter{p[0].get<std::string>(), std::int64_t{0}};
        const Json& v = p[1];
        if (v.is_string()) {
            parameter.value = v.get<std::string>();
        } else if (v.is_number_integer()) {
            parameter.value = v.get<std::int64_t>();
        } else if (v.is_number_float()) {
            parameter.value = v.get<double>();
        } else if (v.is_null()) {
            // AppendValue writes every non-finite double as null, so an infinity comes back as NaN
            // too.
            parameter.value = std::nan("");
        } else {
            return std::nullopt;
        }
        // A thirteenth parameter refuses the whole line instead of returning a shortened event.
        if (!e.parameters.push_back(std::move(parameter))) return std::nullopt;
    }
    return e;
}

}  // namespace sdk
