// The remote configuration's GET in the browser build: the page's fetch (engine/backends/web/
// WebHttp.h) on the main thread, with the same rules for addresses and Retry-After as libcurl's
// on the desktop (sdk/remoteconfig/HttpGet.h).
#include <arpa/inet.h>

#include <algorithm>
#include <cstring>

#include "engine/backends/web/WebHttp.h"
#include "sdk/remoteconfig/HttpGet.h"
#include "sdk/remoteconfig/RemoteConfigSdk.h"

namespace sdk {
namespace {

bool IsLoopback(std::string host) {
    if (host == "localhost") return true;
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    in_addr v4{};
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (inet_pton(AF_INET6, host.c_str(), &v6) == 1)
        return std::memcmp(&v6, &in6addr_loopback, sizeof v6) == 0;
    return false;
}

}  // namespace

void HttpGlobalInit() {}

bool CheckUrl(const std::string& url, std::string& why) {
    std::string scheme, host;
    if (!engine::WebParseUrl(url, scheme, host) || host.empty()) {
        why = "not a web address with a host";
        return false;
    }
    if (scheme == "https") return true;
    if (scheme == "http") {
        if (IsLoopback(host)) return true;
        why = "plain http is allowed only to this machine (localhost, 127.x.x.x, [::1]); use https";
        return false;
    }
    why = "the scheme " + scheme + " is not http or https";
    return false;
}

std::optional<double> RetryAfterEnd(std::string_view value, double nowUtc) {
    if (value.empty()) return std::nullopt;
    if (std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        if (value.size() > 10) return std::nullopt;  // beyond any sensible delay
        return nowUtc + std::stod(std::string(value));
    }
    return engine::WebHttpDate(std::string(value));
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
