/*
 * Supplies the built-in tuning values and turns a record into a key-to-value map by visiting its
 * fields.
 */
#include "game/services/RemoteConfigData.h"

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
    // The cast is needed because this method is const; the visitor only reads the fields.
    const_cast<RemoteConfigData*>(this)->VisitFields([&](const char* name, auto& field) {
        // Bools are kept apart so that true stays a bool instead of becoming the integer 1.
        if constexpr (std::is_same_v<std::remove_cvref_t<decltype(field)>, bool>) {
            out.emplace(name, Value{field});
        } else {
            out.emplace(name, Value{std::int64_t{field}});
        }
    });
    return out;
}

}  // namespace fruitcup
