// What the analytics, attribution and social stand-ins record: a named event with ordered,
// typed parameters, and the one-line JSON form it is written in.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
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

/// An event's parameters, in order, held inside the event itself: building, copying and moving an
/// event allocate nothing as long as its names and texts are short (the game's are). It holds at
/// most kCapacity; a parameter beyond that is refused and counted, never added on the heap.
class ParameterList {
  public:
    /// The most parameters an event keeps (the largest event the game sends has 8).
    static constexpr std::size_t kCapacity = 12;

    ParameterList() = default;
    ParameterList(std::initializer_list<Parameter> items) {
        for (const Parameter& p : items) push_back(p);
    }
    // Copies and moves touch only the parameters in use (an event is copied and moved on its way
    // to the sinks); assigning over a list keeps its slots' text buffers.
    ParameterList(const ParameterList& other) { *this = other; }
    ParameterList(ParameterList&& other) noexcept { *this = std::move(other); }
    ParameterList& operator=(const ParameterList& other) {
        if (this == &other) return *this;
        for (std::size_t i = 0; i < other.size_; ++i) items_[i] = other.items_[i];
        for (std::size_t i = other.size_; i < size_; ++i) items_[i] = Parameter{};
        size_ = other.size_;
        refused_ = other.refused_;
        return *this;
    }
    ParameterList& operator=(ParameterList&& other) noexcept {
        if (this == &other) return *this;
        for (std::size_t i = 0; i < other.size_; ++i) items_[i] = std::move(other.items_[i]);
        for (std::size_t i = other.size_; i < size_; ++i) items_[i] = Parameter{};
        size_ = other.size_;
        refused_ = other.refused_;
        return *this;
    }
    ~ParameterList() = default;

    /// Adds `parameter` as the last; false (and counted in Refused) when the list is full.
    bool push_back(Parameter parameter) {
        if (size_ == kCapacity) {
            ++refused_;
            return false;
        }
        items_[size_++] = std::move(parameter);
        return true;
    }
    /// Removes every parameter and the count of refused ones.
    void clear() {
        for (std::size_t i = 0; i < size_; ++i) items_[i] = Parameter{};
        size_ = 0;
        refused_ = 0;
    }

    [[nodiscard]] std::size_t size() const { return size_; }
    [[nodiscard]] bool empty() const { return size_ == 0; }
    [[nodiscard]] static constexpr std::size_t capacity() { return kCapacity; }
    /// Parameters that did not fit since the list was made or cleared.
    [[nodiscard]] std::size_t Refused() const { return refused_; }

    /// The `i`-th parameter; `i` must be below size().
    [[nodiscard]] Parameter& operator[](std::size_t i) { return items_[i]; }
    [[nodiscard]] const Parameter& operator[](std::size_t i) const { return items_[i]; }
    [[nodiscard]] Parameter* begin() { return items_.data(); }
    [[nodiscard]] Parameter* end() { return items_.data() + size_; }
    [[nodiscard]] const Parameter* begin() const { return items_.data(); }
    [[nodiscard]] const Parameter* end() const { return items_.data() + size_; }

  private:
    std::array<Parameter, kCapacity> items_{};
    std::size_t size_ = 0;
    std::size_t refused_ = 0;
};

/// An event: where it went, its name and its parameters in the order they were sent.
struct Event {
    EventSource source = EventSource::Analytics;
    std::string name;
    ParameterList parameters;

    /// The parameter called `parameter`, or none.
    [[nodiscard]] const Parameter* Find(std::string_view parameter) const;
};

/// Appends the event as one line of JSON (no newline):
/// {"sdk":"analytics","name":"level_start","params":[["level",1],["time_stamp",1700000000.5]]}.
/// Integers are written as integers and doubles always with a fraction or an exponent (12.0), so
/// the line reads back with the same types; a double that is not finite is written as null.
void AppendEventLine(const Event& event, std::string& out);

/// Reads one line written by AppendEventLine; none when it is not such a line (a torn or foreign
/// line, or one with more parameters than an event holds).
[[nodiscard]] std::optional<Event> ParseEventLine(std::string_view line);

}  // namespace sdk
