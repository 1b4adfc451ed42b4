/*
 * Builds the tuning record from the built-in defaults or from stored JSON, and turns it into a
 * dictionary. The conversions walk the fields with VisitFields and choose by field type at compile
 * time, so they name no key themselves.
 */
#include "game/services/RemoteConfigData.h"

#include <cmath>
#include <limits>
#include <string_view>
#include <type_traits>

namespace fruitcup {

RemoteConfigData RemoteConfigData::Defaults() {
    RemoteConfigData d;
    d.inter_ad_capping_time = 30;
    d.inter_ad_capping_time_d0 = 30;
    d.level_show_rate = 5;
    d.noti_capping_time = 12;
    d.offline_play_on_off = true;
    d.AOA_capping_time = 30;
    d.AOA_level_start = 2;
    d.AOA_MAX_on_off = true;
    return d;
}

std::map<std::string, RemoteConfigData::Value> RemoteConfigData::ToDictionary() const {
    std::map<std::string, Value> out;
    // VisitFields needs a non-const object; the cast is sound because the visitor only reads.
    const_cast<RemoteConfigData*>(this)->VisitFields([&](const char* name, auto& field) {
        if constexpr (std::is_same_v<std::remove_cvref_t<decltype(field)>, bool>) {
            out.emplace(name, Value{field});
        } else {
            out.emplace(name, Value{std::int64_t{field}});
        }
    });
    return out;
}

// 2.9 gives 2, -2.9 gives -2 and 1e12 gives the largest int. The limits are tested before the cast
// because casting a double outside the int's range is undefined behaviour, as it is for NaN.
int RemoteConfigData::TruncateToInt(double value) {
    if (std::isnan(value)) return 0;
    value = std::trunc(value);
    if (value <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    if (value >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return static_cast<int>(value);
}

RemoteConfigData RemoteConfigData::FromStored(const engine::Json& stored,
                                              std::vector<std::string>& wrongKeys) {
    RemoteConfigData out;
    RemoteConfigData defaults = Defaults();
    // Something that is not an object gives the built-in defaults and names no wrong key, whereas
    // an empty object gives all 0 and false.
    if (!stored.is_object()) return defaults;
    out.VisitFields([&](const char* key, auto& field) {
        const auto it = stored.find(key);
        if (it == stored.end()) return;  // absent: the constructor's value
        using Field = std::remove_cvref_t<decltype(field)>;
        bool read = false;
        if constexpr (std::is_same_v<Field, bool>) {
            if ((read = it->is_boolean())) field = it->template get<bool>();
        } else {
            // Whole and fractional JSON numbers both count, so 30.7 is read as 30.
            if ((read = it->is_number())) field = TruncateToInt(it->template get<double>());
        }
        if (read) return;
        // Finds the default of the same name by walking a second record. A text "3" under
        // AOA_level_start, for instance, gives the built-in 2 and adds that key to wrongKeys.
        defaults.VisitFields([&](const char* name, auto& builtIn) {
            if constexpr (std::is_same_v<std::remove_cvref_t<decltype(builtIn)>, Field>)
                if (std::string_view(name) == key) field = builtIn;
        });
        wrongKeys.emplace_back(key);
    });
    return out;
}

}  // namespace fruitcup
