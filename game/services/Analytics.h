// The front of every analytics event the game reports: builds each event's name and parameters.
//
// Until the outside analytics service is connected, events are kept in memory (in order, the
// most recent kRecordLimit) for tests and the headless driver to read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace fruitcup {

/// One named parameter of an event: text, a 64-bit integer or a double.
struct AnalyticsParameter {
    std::string name;
    std::variant<std::string, std::int64_t, double> value;
};

/// An event: a name and its parameters in the order they are sent.
struct AnalyticsEvent {
    std::string name;
    std::vector<AnalyticsParameter> parameters;

    /// The parameter called `parameter`, or none.
    [[nodiscard]] const AnalyticsParameter* Find(std::string_view parameter) const;
};

class Analytics {
  public:
    /// How many events are kept; older ones are dropped first.
    static constexpr std::size_t kRecordLimit = 1024;

    /// Reports the start of a level: "level_start" with "level", "world_id" (= `mode`) and
    /// "time_stamp" (the game clock).
    static void LevelStart(int level, int mode);
    /// Reports the end of a level: "level_end" with "level", "status" ("win" when `status`, else
    /// "lose"), "world_id" (= `mode`), "time_play" (= `duration`, seconds) and "time_stamp".
    static void LevelEnd(int level, bool status, int mode, double duration);
    /// Reports a change of the stock `name`: "resource_source" for a gain (`modifier` above 0),
    /// else "resource_sink", with "world_id" (= `mode`), "level", "name", "amount" (the absolute
    /// change), "balance" (the stock after it) and "item" (= `source`).
    static void ResourceChange(int modifier, int mode, int level, std::string_view name, double amount,
                               double balance, std::string_view source);

    /// Every event reported since the last Take or Clear, oldest first.
    [[nodiscard]] static const std::vector<AnalyticsEvent>& Recorded();
    /// Returns the events reported and forgets them.
    static std::vector<AnalyticsEvent> Take();
    /// Forgets the events reported.
    static void Clear();

  private:
    static void Record(AnalyticsEvent event);
};

}  // namespace fruitcup
