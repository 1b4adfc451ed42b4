// JSON text in and out. Every JSON the game reads (stored records, designer data and templates,
// driver lines, answers from outside services) goes through ParseJson, which refuses text nested
// deeper than a fixed limit before any code that walks the tree recursively sees it.
//
//   std::string error;
//   std::optional<engine::Json> j = engine::ParseJson(text, &error);
//   if (!j) LogWarning("cannot read it: " + error);
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

using Json = nlohmann::ordered_json;

/// Deepest nesting of arrays and objects that ParseJson accepts: `[[1]]` is 2 deep. The game's
/// own data is at most a dozen deep.
inline constexpr int kMaxJsonDepth = 64;

/// Parses `text` as one JSON value. None when the text is nested deeper than `maxDepth` (checked
/// by a scan before parsing) or is not valid JSON; `error`, when given, then says which.
[[nodiscard]] std::optional<Json> ParseJson(std::string_view text, std::string* error = nullptr,
                                            int maxDepth = kMaxJsonDepth);

/// How deep arrays and objects nest in `text`, scanning no further than past `limit` (so the
/// answer is at most limit + 1). Text inside strings does not count.
[[nodiscard]] int JsonTextDepth(std::string_view text, int limit = kMaxJsonDepth);

/// One line of JSON with no white space: object keys in their order, numbers with a fraction in
/// their shortest form ("2.0166655", "0.0", "1e+20"), bytes that are not UTF-8 as U+FFFD.
[[nodiscard]] std::string DumpJson(const Json& value);

}  // namespace engine
