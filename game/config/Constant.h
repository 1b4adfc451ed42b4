// Values the code fixes, and the one text setting that reads like a constant but comes from data.
#pragma once

#include <string>
#include <string_view>

#include "game/config/ConfigTypes.h"

namespace fruitcup {

struct Constant {
    /// The name the apps give the engine at start (engine::SetAppName): it names the per-user data
    /// folder (~/.local/share/fruitcup), the FRUITCUP_ environment variables and the log lines.
    static constexpr std::string_view APP_NAME = "fruitcup";
    /// The level at which the magnet booster is introduced.
    static constexpr int MAGNET_APPEAR_LEVEL = 2;
    /// The level at which the shuffle booster is introduced.
    static constexpr int SHUFFLE_APPEAR_LEVEL = 3;
    /// The infinity sign, shown for unlimited lives.
    static constexpr std::string_view INFINITY_SYMBOL = "\u221E";
    /// The privacy-policy address opened from the settings popup. It is a setting (privacyPolicyUrl
    /// in data/settings/GameSettings.json) so a new address needs no new build; empty until
    /// LoadDesignerData has read it, which refuses to start the game without one.
    static inline const std::string& PRIVACY_POLICY_URL = GameSettings::Current().privacyPolicyUrl;
};

}  // namespace fruitcup
