// The remote configuration's GET in the browser build. The browser build runs on the page's one
// thread, so the desktop's worker with libcurl has no place here; until the page's own fetch is
// wired in, every address is refused with that reason and the game keeps its default values.
#include "sdk/remoteconfig/HttpGet.h"

namespace sdk {

void HttpGlobalInit() {}

bool CheckUrl(const std::string&, std::string& why) {
    why = "the browser build does not fetch the remote configuration yet";
    return false;
}

HttpResponse HttpGet(const std::string&, const HttpLimits&, const std::atomic<bool>&) {
    HttpResponse response;
    response.error = "the browser build does not fetch the remote configuration yet";
    return response;
}

std::optional<double> RetryAfterEnd(std::string_view, double) {
    return std::nullopt;
}

}  // namespace sdk
