// The remote configuration's GET in the browser build: the page's fetch (engine/backends/web/
// WebHttp.h) on the main thread, under the same rules for addresses and Retry-After as libcurl's
// on the desktop (sdk/remoteconfig/HttpRules.h): the page's own parsing of addresses and dates.
#include "engine/backends/web/WebHttp.h"
#include "sdk/remoteconfig/HttpGet.h"
#include "sdk/remoteconfig/HttpRules.h"
#include "sdk/remoteconfig/RemoteConfigSdk.h"

namespace sdk {

void HttpGlobalInit() {}

bool ParseSchemeAndHost(const std::string& url, std::string& scheme, std::string& host) {
    return engine::WebParseUrl(url, scheme, host);
}

std::optional<double> ParseHttpDate(const std::string& date) {
    return engine::WebHttpDate(date);
}

HttpResponse HttpGet(const std::string&, const HttpLimits&, const std::atomic<bool>&) {
    // The page has one thread: fetches go through RemoteConfigSdk::asyncGet (InstallPageFetch).
    HttpResponse response;
    response.error = "a blocking GET cannot run in the page";
    return response;
}

/// Makes the remote configuration fetch with the page's fetch.
void InstallPageFetch() {
    RemoteConfigSdk::asyncGet = [](const std::string& url, const HttpLimits& limits,
                                   std::shared_ptr<std::atomic<bool>> cancel,
                                   std::function<void(HttpResponse)> answer) {
        std::string why;
        if (!CheckUrl(url, why)) {
            HttpResponse refused;
            refused.error = why;
            answer(std::move(refused));
            return;
        }
        engine::WebHttpGet(url, limits.maxBody, limits.totalTimeoutMs,
                           [cancel, answer = std::move(answer)](engine::WebHttpAnswer a) {
                               HttpResponse r;
                               r.canceled = cancel && cancel->load();
                               r.answered = a.answered;
                               r.status = a.status;
                               r.body = std::move(a.body);
                               r.retryAfter = std::move(a.retryAfter);
                               r.error = std::move(a.error);
                               answer(std::move(r));
                           });
    };
}

}  // namespace sdk
