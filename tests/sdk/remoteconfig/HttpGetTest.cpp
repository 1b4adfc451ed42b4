// One GET with the remote configuration's limits, against a real HTTP server on 127.0.0.1: any
// final status comes back with its body and Retry-After; a body over the limit, a time-out, a
// cancel, a redirect elsewhere or one too many, and a refused address come back unanswered with
// their reason.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "sdk/remoteconfig/HttpGet.h"
#include "tests/common/TestHttpServer.h"

namespace fruitcup::test {
namespace {

struct HttpGetTest : ::testing::Test {
    TestHttpServer http;
    std::atomic<bool> cancel{false};
    sdk::HttpLimits limits;

    void SetUp() override {
        sdk::HttpGlobalInit();
        httplib::Server& s = http.server();
        s.Get("/ok", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"a":1})", "application/json");
        });
        s.Get("/sixteen", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(16, 'x'), "text/plain");
        });
        s.Get("/seventeen", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(17, 'x'), "text/plain");
        });
        s.Get("/teapot", [](const httplib::Request&, httplib::Response& res) {
            res.status = 418;
            res.set_content("short and stout", "text/plain");
        });
        s.Get("/429", [](const httplib::Request&, httplib::Response& res) {
            res.status = 429;
            res.set_header("Retry-After", "120");
            res.set_content("slow down", "text/plain");
        });
        s.Get("/moved", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/ok"); });
        // The Retry-After of an answer that only redirects is not the final answer's.
        s.Get("/moved-with-retry", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("Retry-After", "5");
            res.set_redirect("/ok");
        });
        s.Get("/elsewhere", [this](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("http://127.0.0.2:" + std::to_string(http.Port()) + "/ok");
        });
        s.Get("/otherport", [this](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("http://127.0.0.1:" + std::to_string(http.Port() + 1) + "/ok");
        });
        s.Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
        http.Hold("/hang");
        ASSERT_TRUE(http.Start());
    }
    void TearDown() override { http.Stop(); }

    sdk::HttpResponse Get(const std::string& path) { return sdk::HttpGet(http.Url(path), limits, cancel); }
};

TEST_F(HttpGetTest, AFinalAnswerOfAnyStatusComesBackWithItsBodyAndRetryAfter) {
    struct Case {
        const char* path;
        long status;
        const char* body;
        const char* retryAfter;  // nullptr: none
    };
    const Case cases[] = {
        {"/ok", 200, R"({"a":1})", nullptr},
        {"/teapot", 418, "short and stout", nullptr},
        {"/429", 429, "slow down", "120"},
        {"/moved", 200, R"({"a":1})", nullptr},
        {"/moved-with-retry", 200, R"({"a":1})", nullptr},
        {"/nothing-here", 404, "", nullptr},
    };
    for (const Case& c : cases) {
        const sdk::HttpResponse r = Get(c.path);
        EXPECT_TRUE(r.answered) << c.path << ": " << r.error;
        EXPECT_FALSE(r.canceled) << c.path;
        EXPECT_EQ(r.status, c.status) << c.path;
        EXPECT_EQ(r.body, c.body) << c.path;
        EXPECT_EQ(r.retryAfter.has_value(), c.retryAfter != nullptr) << c.path;
        if (r.retryAfter && c.retryAfter) {
            EXPECT_EQ(*r.retryAfter, c.retryAfter) << c.path;
        }
        EXPECT_TRUE(r.error.empty()) << c.path << ": " << r.error;
    }
}

TEST_F(HttpGetTest, ABodyOverTheLimitIsNoAnswerAndOneAtTheLimitIs) {
    limits.maxBody = 16;
    const sdk::HttpResponse atLimit = Get("/sixteen");
    EXPECT_TRUE(atLimit.answered) << atLimit.error;
    EXPECT_EQ(atLimit.body.size(), 16u);

    const sdk::HttpResponse over = Get("/seventeen");
    EXPECT_FALSE(over.answered);
    EXPECT_TRUE(over.body.empty()) << "nothing of a refused body is kept";
    EXPECT_NE(over.error.find("larger than"), std::string::npos) << over.error;
}

TEST_F(HttpGetTest, RedirectsGoOnlyToTheSameSchemeHostAndPortAndOnlySoMany) {
    struct Case {
        const char* path;
        const char* error;  // a part of the reason
    };
    const Case cases[] = {
        {"/elsewhere", "redirected to another host or scheme"},
        {"/otherport", "redirected to another host or scheme"},
        {"/loop", "more than 5 redirects"},
    };
    for (const Case& c : cases) {
        const sdk::HttpResponse r = Get(c.path);
        EXPECT_FALSE(r.answered) << c.path;
        EXPECT_NE(r.error.find(c.error), std::string::npos) << c.path << ": " << r.error;
    }
    limits.maxRedirects = 0;
    const sdk::HttpResponse none = Get("/moved");
    EXPECT_FALSE(none.answered);
    EXPECT_NE(none.error.find("more than 0 redirects"), std::string::npos) << none.error;
}

TEST_F(HttpGetTest, AServerThatNeverAnswersTimesOutWithinTheLimit) {
    limits.totalTimeoutMs = 300;
    const auto start = std::chrono::steady_clock::now();
    const sdk::HttpResponse r = Get("/hang");
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_FALSE(r.answered);
    EXPECT_FALSE(r.canceled);
    EXPECT_NE(r.error.find("timed out"), std::string::npos) << r.error;
    EXPECT_LT(seconds, 5.0) << "the 300 ms limit, not the server's hold";
}

TEST_F(HttpGetTest, ACancelStopsAWaitingRequest) {
    std::thread canceller([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        cancel = true;
    });
    const sdk::HttpResponse r = Get("/hang");
    canceller.join();
    EXPECT_FALSE(r.answered);
    EXPECT_TRUE(r.canceled);
    EXPECT_EQ(r.error, "canceled");
}

TEST_F(HttpGetTest, ARefusedAddressIsNeverAsked) {
    const sdk::HttpResponse r = sdk::HttpGet("http://10.0.0.1/values", limits, cancel);
    EXPECT_FALSE(r.answered);
    EXPECT_EQ(r.error,
              "http://10.0.0.1/values: plain http is allowed only to this machine (localhost, "
              "127.x.x.x, [::1]); use https");
}

}  // namespace
}  // namespace fruitcup::test
