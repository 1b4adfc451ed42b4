// The tuning values read from the remote configuration; the field names are the remote keys.
// Stored under "RemoteConfigData" as one JSON object with the fields in this order.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "engine/data/Record.h"

namespace fruitcup {

struct RemoteConfigData {
    static constexpr const char* kStoreKey = "RemoteConfigData";

    // The constructor gives 0 and false; the built-in defaults come from Defaults().
    int inter_ad_capping_time = 0;
    int inter_ad_capping_time_d0 = 0;
    int level_show_rate = 0;
    int noti_capping_time = 0;
    bool offline_play_on_off = false;
    int AOA_capping_time = 0;
    int AOA_level_start = 0;
    bool AOA_MAX_on_off = false;
    JSON_RECORD(RemoteConfigData, inter_ad_capping_time, inter_ad_capping_time_d0, level_show_rate,
                noti_capping_time, offline_play_on_off, AOA_capping_time, AOA_level_start, AOA_MAX_on_off)

    /// The built-in defaults: 30, 30, 5, 12, true, 30, 2, true.
    [[nodiscard]] static RemoteConfigData Defaults();

    /// Every key with its value (an integer or a bool), the remote service's default values.
    using Value = std::variant<std::int64_t, bool>;
    [[nodiscard]] std::map<std::string, Value> ToDictionary() const;

    /// A stored record (`stored`, a JSON object) read as a fetched answer is read: a number for an
    /// integer key truncated towards zero (and held to the int's range), true or false for a bool
    /// key. A key of another type keeps its built-in default and is named in `wrongKeys`; an absent
    /// key keeps the constructor's 0 or false, as a record from an older build gives.
    [[nodiscard]] static RemoteConfigData FromStored(const engine::Json& stored,
                                                     std::vector<std::string>& wrongKeys);

    /// A fetched number as an integer key holds it: truncated towards zero, NaN as 0, held to the
    /// int's range.
    [[nodiscard]] static int TruncateToInt(double value);
};

}  // namespace fruitcup
