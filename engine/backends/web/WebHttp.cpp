/*
 * Sends web requests through the page and brings the answers back to C++ callbacks. WebHttpGet
 * files the callback under a new number and passes that number to the page; engine_web_http_done
 * later uses it to find the callback and run it. The other two functions ask the page to read an
 * address or a date and return at once.
 */
#include "engine/backends/web/WebHttp.h"

#include <emscripten.h>

#include <cstdlib>
#include <map>
#include <utility>

// The page's side (web_http.js).
extern "C" {
void engine_web_http_get(int request, const char* url, double maxBody, double timeoutMs);
// Writes the parts (malloc'd, the caller frees them); 0 when it is no address.
int engine_web_parse_url(const char* url, char** scheme, char** host);
double engine_web_http_date(const char* text);
}

namespace engine {
namespace {

std::map<int, std::function<void(WebHttpAnswer)>>& Pending() {
    static std::map<int, std::function<void(WebHttpAnswer)>> pending;
    return pending;
}

}  // namespace

void WebHttpGet(const std::string& url, std::size_t maxBody, long totalTimeoutMs,
                std::function<void(WebHttpAnswer)> done) {
    static int next = 0;
    const int request = ++next;
    // Stored before the request is sent, so an answer that came during the call itself would find
    // its callback.
    Pending().emplace(request, std::move(done));
    engine_web_http_get(request, url.c_str(), static_cast<double>(maxBody),
                        static_cast<double>(totalTimeoutMs));
}

bool WebParseUrl(const std::string& url, std::string& scheme, std::string& host) {
    char* s = nullptr;
    char* h = nullptr;
    const bool ok = engine_web_parse_url(url.c_str(), &s, &h) != 0;
    if (ok) {
        scheme = s;
        host = h;
    }
    // Freed on failure as well; free accepts the null pointers left when the page wrote nothing.
    std::free(s);
    std::free(h);
    return ok;
}

std::optional<double> WebHttpDate(const std::string& text) {
    const double at = engine_web_http_date(text.c_str());
    if (at != at) return std::nullopt;  // not a number: no date
    return at;
}

}  // namespace engine

extern "C" EMSCRIPTEN_KEEPALIVE void engine_web_http_done(int request, int answered, double status,
                                                          const char* body, int bodyBytes,
                                                          const char* retryAfter, const char* error) {
    auto& pending = engine::Pending();
    auto it = pending.find(request);
    if (it == pending.end()) return;
    // The callback is moved out and its entry erased before it runs. It can then start another
    // request without disturbing this one, and a second answer with the same number finds nothing
    // and is ignored.
    std::function<void(engine::WebHttpAnswer)> done = std::move(it->second);
    pending.erase(it);
    engine::WebHttpAnswer answer;
    answer.answered = answered != 0;
    answer.status = static_cast<long>(status);
    // The length is given explicitly, so a body may contain zero bytes.
    if (body && bodyBytes > 0) answer.body.assign(body, static_cast<std::size_t>(bodyBytes));
    if (retryAfter) answer.retryAfter = std::string(retryAfter);
    if (error) answer.error = error;
    if (done) done(std::move(answer));
}
