#include "game/services/Analytics.h"

#include "game/foundation/GameHelper.h"

namespace fruitcup {
namespace {

std::vector<AnalyticsEvent>& Log() {
    static std::vector<AnalyticsEvent> log;
    return log;
}

}  // namespace

const AnalyticsParameter* AnalyticsEvent::Find(std::string_view parameter) const {
    for (const auto& p : parameters)
        if (p.name == parameter) return &p;
    return nullptr;
}

void Analytics::LevelStart(int level, int mode) {
    AnalyticsEvent e;
    e.name = "level_start";
    e.parameters.reserve(3);
    e.parameters.push_back({"level", std::int64_t{level}});
    e.parameters.push_back({"world_id", std::int64_t{mode}});
    e.parameters.push_back({"time_stamp", GameHelper::Now()});
    Record(std::move(e));
}

void Analytics::LevelEnd(int level, bool status, int mode, double duration) {
    AnalyticsEvent e;
    e.name = "level_end";
    e.parameters.reserve(5);
    e.parameters.push_back({"level", std::int64_t{level}});
    e.parameters.push_back({"status", std::string(status ? "win" : "lose")});
    e.parameters.push_back({"world_id", std::int64_t{mode}});
    e.parameters.push_back({"time_play", duration});
    e.parameters.push_back({"time_stamp", GameHelper::Now()});
    Record(std::move(e));
}

void Analytics::ResourceChange(int modifier, int mode, int level, std::string_view name, double amount,
                               double balance, std::string_view source) {
    AnalyticsEvent e;
    e.name = modifier > 0 ? "resource_source" : "resource_sink";
    e.parameters.reserve(6);
    e.parameters.push_back({"world_id", std::int64_t{mode}});
    e.parameters.push_back({"level", std::int64_t{level}});
    e.parameters.push_back({"name", std::string(name)});
    e.parameters.push_back({"amount", amount});
    e.parameters.push_back({"balance", balance});
    e.parameters.push_back({"item", std::string(source)});
    Record(std::move(e));
}

void Analytics::Record(AnalyticsEvent event) {
    auto& log = Log();
    if (log.size() >= kRecordLimit) log.erase(log.begin());
    log.push_back(std::move(event));
}

const std::vector<AnalyticsEvent>& Analytics::Recorded() {
    return Log();
}

std::vector<AnalyticsEvent> Analytics::Take() {
    std::vector<AnalyticsEvent> out;
    out.swap(Log());
    return out;
}

void Analytics::Clear() {
    Log().clear();
}

}  // namespace fruitcup
