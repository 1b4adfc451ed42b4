// The remote-configuration service's stand-in against a real HTTP server on 127.0.0.1: values
// read from the activated fetch, else the defaults, else nothing; every callback on the main
// thread at a later frame; failures with their reason, keeping what was activated before; the
// cache expiration; a 429 throttling until its Retry-After; a cancel.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "sdk/remoteconfig/RemoteConfigSdk.h"
#include "tests/common/TestHttpServer.h"
#include "tests/common/TestWorld.h"

namespace fruitcup::test {
namespace {

using sdk::ConfigValue;
using sdk::TaskStatus;
using sdk::ValueSource;

struct RemoteConfig : ::testing::Test {
    TestWorld w;
    TestHttpServer http;
    std::atomic<int> asked{0};
    sdk::RemoteConfigSdk& remote = sdk::RemoteConfigSdk::Instance();
    const std::thread::id mainThread = std::this_thread::get_id();

    void SetUp() override {
        httplib::Server& s = http.server();
        auto answer = [this](const std::string& body, int status = 200) {
            return [this, body, status](const httplib::Request&, httplib::Response& res) {
                ++asked;
                res.status = status;
                res.set_content(body, "application/json");
            };
        };
        s.Get("/ok", answer(R"({"level_gap":7,"share":0.25,"ads_on":false,"new_key":2,"text":"x"})"));
        s.Get("/500", answer(R"({"level_gap":1})", 500));
        s.Get("/notjson", answer(R"({"level_gap":)"));
        s.Get("/array", answer("[1, 2]"));
        s.Get("/boolfornumber", answer(R"({"level_gap":true})"));
        s.Get("/numberforbool", answer(R"({"ads_on":1})"));
        s.Get("/textfornumber", answer(R"({"share":"0.5"})"));
        s.Get("/big", answer("{\"pad\":\"" + std::string(sdk::RemoteConfigSdk::kMaxBody, 'x') + "\"}"));
        s.Get("/429", [this](const httplib::Request&, httplib::Response& res) {
            ++asked;
            res.status = 429;
            res.set_header("Retry-After", "120");
        });
        s.Get("/429-unreadable", [this](const httplib::Request&, httplib::Response& res) {
            ++asked;
            res.status = 429;
            res.set_header("Retry-After", "later");
        });
        http.Hold("/hang");
        ASSERT_TRUE(http.Start());
        remote.SetDefaults({{"level_gap", std::int64_t{3}}, {"share", 0.5}, {"ads_on", true}});
    }
    void TearDown() override { http.Stop(); }

    // Fetches from `path` and runs frames until the fetch has answered; the status it answered
    // with, none when it did not within `seconds`. The answer never comes inside the call and
    // always on the main thread.
    std::optional<TaskStatus> Fetch(const std::string& path, double expiration = 0, double seconds = 15) {
        remote.settings.url = path.empty() ? std::string() : http.Url(path);
        std::optional<TaskStatus> got;
        bool onMain = false;
        remote.Fetch(expiration, [&](TaskStatus s) {
            got = s;
            onMain = std::this_thread::get_id() == mainThread;
        });
        EXPECT_FALSE(got) << path << ": answered inside the call";
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!got && std::chrono::steady_clock::now() < until) {
            w.Frames(1);
            if (!got) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_TRUE(!got || onMain) << path;
        return got;
    }
    bool Activate() {
        std::optional<bool> any;
        remote.Activate([&](bool a) { any = a; });
        EXPECT_FALSE(any) << "answered inside the call";
        w.Frames(1);
        EXPECT_TRUE(any);
        return any.value_or(false);
    }
};

TEST_F(RemoteConfig, ValuesReadTheActivatedFetchThenTheDefaultThenNothing) {
    struct Want {
        const char* key;
        ConfigValue::Kind kind;
        double number;
        bool boolean;
        ValueSource source;
    };
    auto check = [&](const Want& want, const char* when) {
        const ConfigValue v = remote.GetValue(want.key);
        EXPECT_EQ(v.kind, want.kind) << want.key << " " << when;
        EXPECT_EQ(v.source, want.source) << want.key << " " << when;
        EXPECT_DOUBLE_EQ(v.AsDouble(), want.number) << want.key << " " << when;
        EXPECT_EQ(v.AsBool(), want.boolean) << want.key << " " << when;
    };
    using K = ConfigValue::Kind;
    const Want before[] = {
        {"level_gap", K::Number, 3, true, ValueSource::Default},
        {"share", K::Number, 0.5, true, ValueSource::Default},
        {"ads_on", K::Boolean, 1, true, ValueSource::Default},
        {"new_key", K::None, 0, false, ValueSource::Static},
        {"unknown", K::None, 0, false, ValueSource::Static},
    };
    for (const Want& want : before) check(want, "before the fetch");

    ASSERT_EQ(Fetch("/ok"), TaskStatus::Completed) << remote.Info().lastError;
    EXPECT_EQ(remote.Info().lastFetchStatus, sdk::LastFetchStatus::Success);
    EXPECT_DOUBLE_EQ(remote.Info().fetchTime, w.clock.UtcSeconds());
    for (const Want& want : before) check(want, "fetched, not yet activated");

    EXPECT_TRUE(Activate());
    const Want after[] = {
        {"level_gap", K::Number, 7, true, ValueSource::Remote},
        {"share", K::Number, 0.25, true, ValueSource::Remote},
        {"ads_on", K::Boolean, 0, false, ValueSource::Remote},
        {"new_key", K::Number, 2, true, ValueSource::Remote},  // a key without a default is taken too
        {"text", K::None, 0, false, ValueSource::Static},      // neither a number nor a bool
        {"unknown", K::None, 0, false, ValueSource::Static},
    };
    for (const Want& want : after) check(want, "activated");
}

TEST_F(RemoteConfig, ActivatingBeforeAnyFetchHasNothingToActivate) {
    EXPECT_FALSE(Activate());
    EXPECT_EQ(remote.GetValue("level_gap").source, ValueSource::Default);
}

TEST_F(RemoteConfig, SetDefaultsAnswersAtTheNextFrameOnTheMainThread) {
    bool done = false, onMain = false;
    remote.SetDefaults({{"level_gap", std::int64_t{9}}}, [&] {
        done = true;
        onMain = std::this_thread::get_id() == mainThread;
    });
    EXPECT_FALSE(done);
    EXPECT_DOUBLE_EQ(remote.GetValue("level_gap").AsDouble(), 9) << "the values change at once";
    EXPECT_EQ(remote.GetValue("share").kind, ConfigValue::Kind::None) << "the old defaults are replaced";
    w.Frames(1);
    EXPECT_TRUE(done);
    EXPECT_TRUE(onMain);
}

TEST_F(RemoteConfig, AFailedFetchSaysWhyAndKeepsTheValuesActivatedBefore) {
    ASSERT_EQ(Fetch("/ok"), TaskStatus::Completed);
    ASSERT_TRUE(Activate());
    struct Case {
        const char* path;
        const char* error;  // the reason, whole
    };
    const Case cases[] = {
        {"/500", "HTTP 500"},
        {"/nothing-here", "HTTP 404"},
        {"/notjson", "the answer is not JSON"},
        {"/array", "the answer is not a JSON object"},
        {"/boolfornumber", R"("level_gap" should be a number, found true)"},
        {"/numberforbool", R"("ads_on" should be true or false, found 1)"},
        {"/textfornumber", R"("share" should be a number, found "0.5")"},
        {"/big", "the answer is larger than 64 KiB"},
        {"/429-unreadable", "HTTP 429 with a Retry-After that cannot be read: later"},
        {"", "no server address is set"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Fetch(c.path), TaskStatus::Faulted) << c.path;
        const sdk::FetchInfo& info = remote.Info();
        EXPECT_EQ(info.lastFetchStatus, sdk::LastFetchStatus::Failure) << c.path;
        EXPECT_EQ(info.lastFetchFailureReason, sdk::FetchFailureReason::Error) << c.path;
        EXPECT_EQ(info.lastError, c.error) << c.path;
        EXPECT_TRUE(Activate()) << c.path << ": the last good fetch is still there";
        EXPECT_DOUBLE_EQ(remote.GetValue("level_gap").AsDouble(), 7) << c.path;
        EXPECT_EQ(remote.GetValue("level_gap").source, ValueSource::Remote) << c.path;
    }
}

TEST_F(RemoteConfig, AFetchYoungerThanTheCacheExpirationStandsWithoutAskingTheServer) {
    ASSERT_EQ(Fetch("/ok", 3600), TaskStatus::Completed);
    EXPECT_EQ(asked, 1);
    w.clock.Advance(3000);
    EXPECT_EQ(Fetch("/ok", 3600), TaskStatus::Completed);
    EXPECT_EQ(asked, 1) << "50 minutes old, an hour's expiration";
    EXPECT_EQ(Fetch("/ok", 0), TaskStatus::Completed);
    EXPECT_EQ(asked, 2) << "no expiration: always asked";
    w.clock.Advance(3601);
    EXPECT_EQ(Fetch("/ok", 3600), TaskStatus::Completed);
    EXPECT_EQ(asked, 3) << "older than the expiration";
}

TEST_F(RemoteConfig, A429ThrottlesEveryFetchUntilItsRetryAfterEnds) {
    const double now = w.clock.UtcSeconds();
    EXPECT_EQ(Fetch("/429"), TaskStatus::Faulted);
    EXPECT_EQ(asked, 1);
    const sdk::FetchInfo& info = remote.Info();
    EXPECT_EQ(info.lastFetchFailureReason, sdk::FetchFailureReason::Throttled);
    EXPECT_NEAR(info.throttledEndTime, now + 120, 1);
    EXPECT_EQ(info.lastError, "throttled");

    w.clock.Advance(100);
    EXPECT_EQ(Fetch("/ok"), TaskStatus::Faulted);
    EXPECT_EQ(asked, 1) << "throttled fetches never reach the server";
    EXPECT_EQ(remote.Info().lastFetchFailureReason, sdk::FetchFailureReason::Throttled);

    w.clock.Advance(25);
    EXPECT_EQ(Fetch("/ok"), TaskStatus::Completed) << remote.Info().lastError;
    EXPECT_EQ(asked, 2);
}

TEST_F(RemoteConfig, ACanceledFetchEndsCanceledAndTheFramesRunMeanwhile) {
    remote.settings.url = http.Url("/hang");
    std::optional<TaskStatus> got;
    remote.Fetch(0, [&](TaskStatus s) { got = s; });
    EXPECT_TRUE(remote.Fetching());
    EXPECT_EQ(remote.Info().lastFetchStatus, sdk::LastFetchStatus::Pending);
    const std::uint64_t before = w.time().frameCount;
    w.Frames(10);
    EXPECT_EQ(w.time().frameCount - before, 10u);
    EXPECT_FALSE(got);
    remote.CancelFetch();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!got && std::chrono::steady_clock::now() < until) {
        w.Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(got, TaskStatus::Canceled);
    EXPECT_FALSE(remote.Fetching());
    EXPECT_EQ(remote.Info().lastError, "canceled");
    EXPECT_EQ(remote.GetValue("level_gap").source, ValueSource::Default);
}

}  // namespace
}  // namespace fruitcup::test
