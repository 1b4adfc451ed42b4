// What the ad mediation stand-in and the game say to each other: formats, the ad information
// record every callback carries, errors, rewards, and how a house ad unit is scripted to behave.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace sdk {

enum class AdFormat : std::uint8_t { Rewarded, Banner, AppOpen };

/// "REWARDED", "BANNER", "APPOPEN": the format as the ad information record names it.
[[nodiscard]] std::string_view AdFormatLabel(AdFormat format);

/// What every callback tells about the ad.
struct AdInfo {
    std::string adUnitIdentifier;
    std::string adFormat;     ///< AdFormatLabel
    std::string networkName;  ///< the ad network that served it ("HouseAds" unless set)
    std::string placement;    ///< the placement given when it was shown ("" for none)
    double revenue = 0;       ///< US dollars
};

struct AdErrorInfo {
    int code = 0;
    std::string message;
};

/// The reward of a rewarded ad.
struct Reward {
    std::string label = "reward";
    int amount = 1;
};

/// How a load answers: with an ad, with a failure, or never.
enum class LoadScript : std::uint8_t { Fill, Fail, Hold };

/// "fill", "fail", "hold"; ParseLoadScript reads them back.
[[nodiscard]] std::string_view LoadScriptName(LoadScript script);
[[nodiscard]] bool ParseLoadScript(std::string_view text, LoadScript& out);

/// One ad unit's behaviour.
struct AdUnitScript {
    LoadScript load = LoadScript::Fill;
    /// Real seconds a load takes to answer.
    double latency = 0;
    /// With Fill: the share of loads that fill (the rest fail), 0 to 1.
    double fillRate = 1;
    /// Showing it fails (the display-failed callback) instead of putting up the ad.
    bool displayFails = false;
    /// Revenue per impression, US dollars.
    double revenue = 0;
};

}  // namespace sdk
