/*
 * Turns attribution calls into events and hands them to the shared EventLog at once, keeping no
 * queue of its own. The app key and the started flag are only stored, and neither one holds an
 * event back.
 */
#include "sdk/attribution/AttributionSdk.h"

#include "sdk/analytics/EventLog.h"

namespace sdk {

std::string_view MediationNetworkName(MediationNetwork network) {
    switch (network) {
        case MediationNetwork::ApplovinMax:
            return "applovin_max";
        case MediationNetwork::HouseMediation:
            return "house_mediation";
    }
    return "applovin_max";
}

void AttributionSdk::StartSdk(std::string appKey) {
    appKey_ = std::move(appKey);
    started_ = true;
}

void AttributionSdk::LogEvent(std::string name) {
    EventLog::Instance().Report(Event{EventSource::Attribution, std::move(name), {}});
}

void AttributionSdk::LogAdRevenue(const AdRevenue& revenue) {
    Event e{EventSource::Attribution, "ad_revenue", {}};
    e.parameters.push_back({"monetization_network", revenue.monetizationNetwork});
    e.parameters.push_back(
        {"mediation_network", std::string(MediationNetworkName(revenue.mediationNetwork))});
    e.parameters.push_back({"revenue", revenue.revenue});
    e.parameters.push_back({"currency", revenue.currency});
    // Added after the four fixed parameters, so those take the list's room first. Whatever no
    // longer fits is counted by the list, and EventLog::Report warns about it.
    for (const auto& [name, value] : revenue.additionalParameters) e.parameters.push_back({name, value});
    EventLog::Instance().Report(std::move(e));
}

}  // namespace sdk
