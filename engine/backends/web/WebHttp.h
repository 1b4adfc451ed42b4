// The page's fetch, for the services that ask a server (the remote configuration): one GET at a
// time per call, answered later on the page's thread. The body is read up to a limit and the
// whole exchange has a time limit; a redirect is followed by the browser, and an answer that
// ends elsewhere than the asked scheme, host and port is refused.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace engine {

struct WebHttpAnswer {
    bool answered = false;  ///< a final answer came; false: `error` says why not
    long status = 0;
    std::string body;
    std::optional<std::string> retryAfter;
    std::string error;
};

/// GETs `url`; `done` gets the answer (never before this returns).
void WebHttpGet(const std::string& url, std::size_t maxBody, long totalTimeoutMs,
                std::function<void(WebHttpAnswer)> done);
/// The scheme and host of `url` in lower case as the browser reads it; false when it is no
/// address with a host.
bool WebParseUrl(const std::string& url, std::string& scheme, std::string& host);
/// An HTTP date as UTC seconds, or none.
std::optional<double> WebHttpDate(const std::string& text);

}  // namespace engine
