// What the analytics, attribution and social stand-ins record: a named event with ordered,
// typed parameters, and the one-line JSON form it is written in.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace sdk {

/// Which service an event went to.
enum class EventSource : std::uint8_t { Analytics, Attribution, Social };

/// "analytics", "attribution" or "social".
[[nodiscard]] std::string_view SourceName(EventSource source);

/// One parameter's value: text, a 64-bit integer or a double.
using ParameterValue = std::variant<std::string, std::int64_t, double>;

/// One named parameter of an event.
struct Parameter {
    std::string name;
    ParameterValue value;
};

/// An event: where it went, its name and its parameters in the order they were sent.
struct Event {
    EventSource source = EventSource::Analytics;
    std::string name;
    std::vector<Parameter> parameters;

    /// The parameter called `parameter`, or none.
    [[nodiscard]] const Parameter* Find(std::string_view parameter) const;
};

/// Appends the event as one line of JSON (no newline):
/// {"sdk":"analytics","name":"level_start","params":[["level",1],["time_stamp",1700000000.5]]}.
/// Integers are written as integers and doubles always with a fraction or an exponent (12.0), so
/// the line reads back with the same types; a double that is not finite is written as null.
void AppendEventLine(const Event& event, std::string& out);

/// Reads one line written by AppendEventLine; none when it is not such a line (a torn or foreign
/// line).
[[nodiscard]] std::optional<Event> ParseEventLine(std::string_view line);

}  // namespace sdk
