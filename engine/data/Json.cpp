/*
 * Turns text into Json values and back. ParseJson first runs the flat scan of JsonTextDepth and
 * hands the text to the parser only if it nests no deeper than the limit. DumpJson walks a value
 * through Append, which writes arrays and objects itself, sends floating-point numbers to
 * AppendNumber and leaves other values to the library's dump.
 */
#include "engine/data/Json.h"

#include <charconv>
#include <cmath>

namespace engine {

int JsonTextDepth(std::string_view text, int limit) {
    int depth = 0, deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;  // the escaped character, whatever it is, does not end the string
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest) deepest = depth;
            // Stops at the first level past the limit, so with limit 1 the text [[[1]]] gives 2
            // without reading the rest.
            if (deepest > limit) return deepest;
        } else if (c == ']' || c == '}') {
            // A stray closer cannot take depth below 0, where it would hide later openers from the
            // count; ParseJson leaves malformed text to the parser.
            if (depth > 0) --depth;
        }
    }
    return deepest;
}

std::optional<Json> ParseJson(std::string_view text, std::string* error, int maxDepth) {
    if (JsonTextDepth(text, maxDepth) > maxDepth) {
        if (error) *error = "nested deeper than " + std::to_string(maxDepth) + " levels";
        return std::nullopt;
    }
    // With exceptions turned off, a syntax error comes back as a discarded value, tested next.
    Json j = Json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded()) {
        if (error) *error = "not valid JSON";
        return std::nullopt;
    }
    return j;
}

namespace {

void AppendNumber(std::string& out, double v) {
    if (!std::isfinite(v)) {
        out += "null";  // what JSON has for it; the record writers never hand one over
        return;
    }
    char buf[40];
    auto res = std::to_chars(buf, buf + sizeof buf, v);  // the shortest text that reads back as v
    std::string_view digits(buf, static_cast<std::size_t>(res.ptr - buf));
    out += digits;
    // A number with a fraction stays one when read back: 0 is written 0.0, as before.
    if (digits.find_first_of(".e") == std::string_view::npos) out += ".0";
}

void Append(std::string& out, const Json& v) {
    switch (v.type()) {
        case Json::value_t::object: {
            out += '{';
            bool first = true;
            for (auto it = v.begin(); it != v.end(); ++it) {
                if (!first) out += ',';
                first = false;
                // Dumping the key as a JSON string quotes and escapes it; the replace handler
                // keeps bytes that are not UTF-8 from throwing.
                out += Json(it.key()).dump(-1, ' ', false, Json::error_handler_t::replace);
                out += ':';
                Append(out, it.value());
            }
            out += '}';
            break;
        }
        case Json::value_t::array: {
            out += '[';
            bool first = true;
            for (const Json& e : v) {
                if (!first) out += ',';
                first = false;
                Append(out, e);
            }
            out += ']';
            break;
        }
        case Json::value_t::number_float:
            AppendNumber(out, v.get<double>());
            break;
        default:
            out += v.dump(-1, ' ', false, Json::error_handler_t::replace);
            break;
    }
}

}  // namespace

std::string DumpJson(const Json& value) {
    std::string out;
    Append(out, value);
    return out;
}

}  // namespace engine
