/*
 * Performs one blocking HTTP GET with libcurl and supplies the URL and date parsing that the
 * shared address and Retry-After rules call. HttpGet checks the address first, then runs one
 * transfer per hop and decides itself whether to follow a redirect. The libcurl callbacks share a
 * Transfer on the stack, through which they fill the response, enforce the body limit and read the
 * cancel flag. Time is counted from the first hop, so redirects use up one common budget. Failures
 * come back as text in the response's error, with answered left false.
 */
#include "sdk/remoteconfig/HttpGet.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>

#include "sdk/remoteconfig/HttpRules.h"

namespace sdk {
namespace {

struct Url {
    std::string scheme, host, port;
};

struct UrlDeleter {
    void operator()(CURLU* u) const { curl_url_cleanup(u); }
};
struct CurlDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};

// The lambda takes an unsigned char because std::tolower is undefined for negative values, which a
// plain char can hold for non-ASCII bytes.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// Lets libcurl split the address, so the checks and the transfer read a URL by the same parser.
// With flags 0 a text without a scheme, or with one libcurl does not support, is refused. Scheme
// and host are lowered so callers can compare them with ==.
std::optional<Url> Parse(const std::string& text) {
    std::unique_ptr<CURLU, UrlDeleter> u(curl_url());
    if (!u || curl_url_set(u.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) return std::nullopt;
    Url url;
    // libcurl allocates the string it returns, so it is copied into `out` and then released with
    // curl_free. On failure `out` keeps its old value.
    auto part = [&](CURLUPart which, std::string& out, unsigned flags) {
        char* value = nullptr;
        if (curl_url_get(u.get(), which, &value, flags) != CURLUE_OK || !value) return false;
        out = value;
        curl_free(value);
        return true;
    };
    if (!part(CURLUPART_SCHEME, url.scheme, 0) || !part(CURLUPART_HOST, url.host, 0)) return std::nullopt;
    part(CURLUPART_PORT, url.port, CURLU_DEFAULT_PORT);
    url.scheme = Lower(url.scheme);
    url.host = Lower(url.host);
    return url;
}

// What the callbacks get as their user pointer. It owns nothing: the response and the cancel flag
// must outlive the transfer. HttpGet fills it by position, so the order of the fields matters.
struct Transfer {
    HttpResponse* response;
    std::size_t maxBody;
    bool tooLarge = false;
    const std::atomic<bool>* cancel;
};

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    // Checked before appending, so the body never grows past the limit; exactly maxBody bytes
    // still pass. Returning less than n makes libcurl fail with a general write error, and
    // tooLarge is what lets HttpGet tell this case apart.
    if (t->response->body.size() + n > t->maxBody) {
        t->tooLarge = true;
        return 0;  // stops the transfer
    }
    t->response->body.append(data, n);
    return n;
}

// libcurl hands over one header line at a time, line ending included and not null-terminated,
// hence the view with an explicit length. "Retry-After: 120\r\n" matches in any letter case and is
// stored as "120".
std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    std::string_view line(data, n);
    if (line.starts_with("HTTP/")) t->response->retryAfter.reset();  // a new answer begins
    constexpr std::string_view kName = "retry-after:";
    if (line.size() > kName.size() && Lower(std::string(line.substr(0, kName.size()))) == kName) {
        std::string_view value = line.substr(kName.size());
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
        while (!value.empty() && (value.back() == '\r' || value.back() == '\n' || value.back() == ' '))
            value.remove_suffix(1);
        t->response->retryAfter = std::string(value);
    }
    return n;
}

// A result other than 0 makes libcurl abort with CURLE_ABORTED_BY_CALLBACK, which HttpGet reports
// as canceled. Relaxed order is enough because the flag guards no other data.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    return t->cancel->load(std::memory_order_relaxed) ? 1 : 0;
}

}  // namespace

void HttpGlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool ParseSchemeAndHost(const std::string& url, std::string& scheme, std::string& host) {
    std::optional<Url> parsed = Parse(url);
    if (!parsed) return false;
    scheme = parsed->scheme;
    host = parsed->host;
    return true;
}

// curl_getdate returns -1 for text it cannot read, which becomes an empty result here.
std::optional<double> ParseHttpDate(const std::string& date) {
    const time_t at = curl_getdate(date.c_str(), nullptr);
    if (at == -1) return std::nullopt;
    return static_cast<double>(at);
}

HttpResponse HttpGet(const std::string& url, const HttpLimits& limits, const std::atomic<bool>& cancel) {
    HttpResponse response;
    std::string why;
    if (!CheckUrl(url, why)) {
        response.error = url + ": " + why;
        return response;
    }
    const auto started = std::chrono::steady_clock::now();
    std::optional<Url> origin = Parse(url);
    std::string current = url;
    // Has no end condition: each pass returns or moves on to a redirect target. With maxRedirects
    // 5, hops 0 to 5 may run, so at most six requests go out.
    for (int hop = 0;; ++hop) {
        const long spent = static_cast<long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started)
                .count());
        const long left = limits.totalTimeoutMs - spent;
        // Must come before the timeouts are set, because libcurl takes a timeout of 0 as no limit
        // at all.
        if (left <= 0) {
            response.error = "timed out after " + std::to_string(limits.totalTimeoutMs / 1000) + " s";
            return response;
        }
        std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
        if (!curl) {
            response.error = "libcurl could not start a transfer";
            return response;
        }
        // A redirect answer can carry a body and headers of its own, and these must not mix with
        // the next hop's.
        response.body.clear();
        response.retryAfter.reset();
        Transfer transfer{&response, limits.maxBody, false, &cancel};
        char errorText[CURL_ERROR_SIZE] = {};
        CURL* c = curl.get();
        curl_easy_setopt(c, CURLOPT_URL, current.c_str());
        curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
        // Redirects stay off in libcurl so that the origin check below sees each target before
        // anything is sent to it.
        curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
        // Keeps libcurl from using signals for its timeouts, which is needed when transfers run on
        // worker threads.
        curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
        // With 10000 ms in total and 7000 already spent, 3000 are left, so the connect limit drops
        // from 5000 to 3000.
        curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, std::min(limits.connectTimeoutMs, left));
        curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, left);
        // Refuses a body whose announced length is over the limit before it is read. A body sent
        // without a length is caught by OnBody.
        curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBody));
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, OnBody);
        curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
        curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, OnHeader);
        curl_easy_setopt(c, CURLOPT_HEADERDATA, &transfer);
        // The progress callback is off by default; without this line OnProgress would not run and
        // the cancel flag would go unseen.
        curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, OnProgress);
        curl_easy_setopt(c, CURLOPT_XFERINFODATA, &transfer);
        curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
        curl_easy_setopt(c, CURLOPT_HTTPHEADER, nullptr);
        curl_easy_setopt(c, CURLOPT_USERAGENT, "fruitcup-remote-config/1");
        const CURLcode result = curl_easy_perform(c);
        if (result != CURLE_OK) {
            if (result == CURLE_ABORTED_BY_CALLBACK) {
                response.canceled = true;
                response.error = "canceled";
            } else if (transfer.tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
                response.error =
                    "the answer is larger than " + std::to_string(limits.maxBody / 1024) + " KiB";
            } else if (result == CURLE_OPERATION_TIMEDOUT) {
                response.error =
                    std::string("timed out: ") + (errorText[0] ? errorText : curl_easy_strerror(result));
            } else {
                response.error = errorText[0] ? errorText : curl_easy_strerror(result);
            }
            // Drops what arrived before the failure, so a caller does not take half a body for an
            // answer.
            response.body.clear();
            return response;
        }
        long status = 0;
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
        if (status >= 300 && status < 400) {
            char* target = nullptr;
            curl_easy_getinfo(c, CURLINFO_REDIRECT_URL, &target);
            if (!target) {
                response.error = "HTTP " + std::to_string(status) + " without a target to go to";
                return response;
            }
            // The target string belongs to the curl handle, which is destroyed at the end of this
            // pass, so it is copied first.
            std::string next = target;
            std::optional<Url> to = Parse(next);
            // Scheme, host and port must all equal those of the first URL. That is also why
            // CheckUrl need not run again: a target of the same origin passes it as the first one
            // did.
            if (!to || !origin || to->scheme != origin->scheme || to->host != origin->host ||
                to->port != origin->port) {
                response.error = "redirected to another host or scheme (" + next + "); not followed";
                return response;
            }
            if (hop + 1 > limits.maxRedirects) {
                response.error = "more than " + std::to_string(limits.maxRedirects) + " redirects";
                return response;
            }
            current = std::move(next);
            continue;
        }
        response.answered = true;
        response.status = status;
        return response;
    }
}

}  // namespace sdk
