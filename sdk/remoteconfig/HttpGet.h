// One HTTP GET with libcurl, with the remote configuration's limits: a body of at most a set size,
// a time limit for connecting and one for the whole exchange, HTTPS only except to the machine
// itself (loopback addresses, so tests can serve plain HTTP), and redirects followed only to the
// same scheme, host and port. Runs on the calling thread (a worker thread), never the main one.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace sdk {

struct HttpLimits {
    std::size_t maxBody = 64 * 1024;
    long connectTimeoutMs = 5000;
    long totalTimeoutMs = 10000;
    int maxRedirects = 5;
};

struct HttpResponse {
    bool answered = false;  ///< a final answer came (any status); false: `error` says why not
    bool canceled = false;  ///< stopped by the cancel flag
    long status = 0;
    std::string body;
    std::optional<std::string> retryAfter;  ///< the Retry-After header of the final answer
    std::string error;
};

/// Checks that `url` may be fetched: an https address with a host, or an http one whose host is
/// loopback ("localhost", 127.0.0.0/8, [::1]). False with the reason in `why` otherwise.
bool CheckUrl(const std::string& url, std::string& why);

/// GETs `url` within `limits`. A body over the limit, a time-out, a redirect elsewhere and every
/// transport failure come back with answered false and a reason; `cancel` set stops it soon.
HttpResponse HttpGet(const std::string& url, const HttpLimits& limits, const std::atomic<bool>& cancel);

/// When a Retry-After value (delay seconds or an HTTP date) ends, in UTC seconds; none when it is
/// neither.
std::optional<double> RetryAfterEnd(std::string_view value, double nowUtc);

/// Makes libcurl ready; call once on the main thread before the first worker starts.
void HttpGlobalInit();

/// A GET that answers later on the main thread instead of blocking a worker (the browser's fetch).
/// `answer` is called once, with the same limits kept and the same kinds of failure, unless the
/// request is dropped first (then `cancel` was set).
using AsyncHttpGet =
    std::function<void(const std::string& url, const HttpLimits& limits,
                       std::shared_ptr<std::atomic<bool>> cancel, std::function<void(HttpResponse)> answer)>;

}  // namespace sdk
