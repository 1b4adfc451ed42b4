// The remote configuration's rules for addresses and Retry-After, the same in every build; the
// parsing under them is the build's own (HttpRules.h).
#include "sdk/remoteconfig/HttpRules.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>

#include "sdk/remoteconfig/HttpGet.h"

namespace sdk {
namespace {

// Only "localhost" and literal addresses count; no name is looked up. The brackets of an IPv6 host
// are removed because inet_pton takes the bare form, so "[::1]" is tested as "::1".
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

// Compares against lower-case names, which works because ParseSchemeAndHost lowers both parts.
// `why` is written only when the result is false.
bool CheckUrl(const std::string& url, std::string& why) {
    std::string scheme, host;
    if (!ParseSchemeAndHost(url, scheme, host) || host.empty()) {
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
    // Needed before the digit test: all_of is true for an empty range, and std::stod would then
    // throw.
    if (value.empty()) return std::nullopt;
    // Digits are a delay counted from nowUtc, so "120" at 1000 ends at 1120. Other text, "-5"
    // included, goes to the date parser.
    if (std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        if (value.size() > 10) return std::nullopt;  // beyond any sensible delay
        return nowUtc + std::stod(std::string(value));
    }
    return ParseHttpDate(std::string(value));
}

}  // namespace sdk
