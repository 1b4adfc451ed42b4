// What each build's HTTP client reads for the rules both builds keep (HttpRules.cpp: which
// addresses may be fetched, when a Retry-After ends): libcurl's on the desktop (HttpGet.cpp),
// the page's in the browser build (app/web/WebHttpGet.cpp).
#pragma once

#include <optional>
#include <string>

namespace sdk {

/// The scheme and host of `url`, both in lower case; false when it is not a web address.
bool ParseSchemeAndHost(const std::string& url, std::string& scheme, std::string& host);

/// An HTTP date ("Tue, 14 Nov 2023 22:15:20 GMT") in UTC seconds; none when it is not one.
std::optional<double> ParseHttpDate(const std::string& date);

}  // namespace sdk
