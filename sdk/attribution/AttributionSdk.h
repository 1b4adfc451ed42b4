// The attribution service's stand-in: named events without parameters, and the ad revenue record.
// Both go to the EventLog's sinks, marked as attribution. It takes events from the first call on,
// started or not (a real one queues them until it is started).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "sdk/SdkComponent.h"

namespace sdk {

/// Which mediation SDK served an ad, in the revenue record.
enum class MediationNetwork { ApplovinMax, HouseMediation };

/// "applovin_max", "house_mediation".
[[nodiscard]] std::string_view MediationNetworkName(MediationNetwork network);

/// One ad's revenue.
struct AdRevenue {
    std::string monetizationNetwork;  ///< the ad network that served the ad
    MediationNetwork mediationNetwork = MediationNetwork::ApplovinMax;
    double revenue = 0;
    std::string currency = "USD";
    /// Further text parameters, in the order given.
    std::vector<std::pair<std::string, std::string>> additionalParameters;
};

class AttributionSdk final : public SdkComponent<AttributionSdk> {
    ENGINE_COMPONENT(AttributionSdk)

  public:
    /// Starts the service with the app's account key.
    void StartSdk(std::string appKey);
    [[nodiscard]] bool Started() const { return started_; }
    [[nodiscard]] const std::string& AppKey() const { return appKey_; }

    /// Records an event without parameters.
    void LogEvent(std::string name);
    /// Records an ad revenue record as the event "ad_revenue" with the parameters
    /// "monetization_network", "mediation_network", "revenue" (double), "currency", then the
    /// additional ones in order.
    void LogAdRevenue(const AdRevenue& revenue);

  private:
    std::string appKey_;
    bool started_ = false;
};

}  // namespace sdk
