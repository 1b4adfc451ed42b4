// The rules every build's HTTP client keeps: which addresses may be fetched (https anywhere,
// plain http only to this machine), how a scheme and host are read, and when a Retry-After ends
// (delay seconds or an HTTP date).
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "sdk/remoteconfig/HttpGet.h"
#include "sdk/remoteconfig/HttpRules.h"

namespace fruitcup::test {
namespace {

TEST(RemoteFetchAddress, OnlyHttpsOrPlainHttpToThisMachine) {
    struct Case {
        const char* url;
        bool ok;
    };
    const Case cases[] = {
        {"https://config.fruitcup.example/values.json", true},
        {"http://127.0.0.1:8080/values", true},
        {"http://127.45.0.3/values", true},
        {"http://localhost:9000/v", true},
        {"http://[::1]:9000/v", true},
        {"http://config.fruitcup.example/values.json", false},
        {"http://127.0.0.1.example.com/v", false},
        {"http://10.0.0.1/v", false},
        {"ftp://127.0.0.1/v", false},
        {"file:///etc/passwd", false},
        {"values.json", false},
        {"", false},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_EQ(sdk::CheckUrl(c.url, why), c.ok) << c.url << ": " << why;
        if (!c.ok) {
            EXPECT_FALSE(why.empty()) << c.url;
        }
    }
}

TEST(RemoteFetchAddress, RetryAfterTakesSecondsOrAnHttpDate) {
    EXPECT_EQ(sdk::RetryAfterEnd("120", 1000), 1120);
    EXPECT_EQ(sdk::RetryAfterEnd("Tue, 14 Nov 2023 22:15:20 GMT", 0), 1700000120);
    EXPECT_FALSE(sdk::RetryAfterEnd("soon", 0));
    EXPECT_FALSE(sdk::RetryAfterEnd("", 0));
    EXPECT_FALSE(sdk::RetryAfterEnd("-5", 0));
}

TEST(HttpRules, TheReasonANonLoopbackAddressIsRefusedNamesTheRule) {
    struct Case {
        const char* url;
        const char* why;
    };
    const Case cases[] = {
        {"http://config.fruitcup.example/v",
         "plain http is allowed only to this machine (localhost, 127.x.x.x, [::1]); use https"},
        {"http://[::2]/v",
         "plain http is allowed only to this machine (localhost, 127.x.x.x, [::1]); use https"},
        {"ftp://127.0.0.1/v", "the scheme ftp is not http or https"},
        {"not an address", "not a web address with a host"},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_FALSE(sdk::CheckUrl(c.url, why)) << c.url;
        EXPECT_EQ(why, c.why) << c.url;
    }
}

TEST(HttpRules, SchemeAndHostAreReadInLowerCase) {
    struct Case {
        const char* url;
        const char* scheme;
        const char* host;
    };
    const Case cases[] = {
        {"HTTPS://Config.FruitCup.Example/Values.json", "https", "config.fruitcup.example"},
        {"http://LOCALHOST:9000/v?x=1", "http", "localhost"},
        {"http://127.0.0.1:8080", "http", "127.0.0.1"},
        {"https://user:secret@config.fruitcup.example/v", "https", "config.fruitcup.example"},
    };
    for (const Case& c : cases) {
        std::string scheme, host;
        ASSERT_TRUE(sdk::ParseSchemeAndHost(c.url, scheme, host)) << c.url;
        EXPECT_EQ(scheme, c.scheme) << c.url;
        EXPECT_EQ(host, c.host) << c.url;
    }
    // An upper-case scheme and host pass the loopback rule as their lower-case forms do.
    std::string why;
    EXPECT_TRUE(sdk::CheckUrl("HTTP://LocalHost:9000/v", why)) << why;
    std::string scheme = "kept", host = "kept";
    EXPECT_FALSE(sdk::ParseSchemeAndHost("://nothing", scheme, host));
}

TEST(HttpRules, RetryAfterEndsAtItsDelayOrItsDateAndRefusesEverythingElse) {
    struct Case {
        const char* value;
        std::optional<double> end;  // with the clock at 1000
    };
    const Case cases[] = {
        {"0", 1000.0},
        {"1", 1001.0},
        {"3600", 4600.0},
        {"9999999999", 1000.0 + 9999999999.0},  // ten digits: still a delay
        {"99999999999", std::nullopt},          // eleven: beyond any sensible delay
        {"Tue, 14 Nov 2023 22:15:20 GMT", 1700000120.0},
        {"Tuesday, 14-Nov-23 22:15:20 GMT", 1700000120.0},
        {"Tue Nov 14 22:15:20 2023", 1700000120.0},
        {"1.5", std::nullopt},
        {" 120", std::nullopt},
        {"120s", std::nullopt},
        {"soon", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<double> end = sdk::RetryAfterEnd(c.value, 1000);
        EXPECT_EQ(end.has_value(), c.end.has_value()) << c.value;
        if (end && c.end) {
            EXPECT_DOUBLE_EQ(*end, *c.end) << c.value;
        }
    }
}

TEST(HttpRules, AnHttpDateIsReadInUtc) {
    EXPECT_EQ(sdk::ParseHttpDate("Thu, 01 Jan 1970 00:00:00 GMT"), 0.0);
    EXPECT_EQ(sdk::ParseHttpDate("Sun, 06 Nov 1994 08:49:37 GMT"), 784111777.0);
    EXPECT_FALSE(sdk::ParseHttpDate("not a date"));
    EXPECT_FALSE(sdk::ParseHttpDate(""));
}

}  // namespace
}  // namespace fruitcup::test
