// The remote configuration against a real HTTP server on 127.0.0.1: a fetch that succeeds is
// taken over (12.9 stored as 12) and stored; every kind of failure leaves the stored values in
// use and the frames running; a 429 throttles later fetches; redirects go only to the same host.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine/core/Log.h"
#include "engine/data/Record.h"
#include "game/services/FirebaseSDK.h"
#include "sdk/remoteconfig/RemoteConfigSdk.h"
#include "tests/common/LogLines.h"
#include "tests/common/TestHttpServer.h"
#include "tests/common/TestWorld.h"

namespace fruitcup::test {
namespace {

// A stored record unlike the built-in defaults, so that "the stored values stay" can be seen.
RemoteConfigData Stored() {
    // Three fields are moved away from the defaults: 45 for 30, 4 for 2 and false for true. The
    // others keep their default values.
    RemoteConfigData d = RemoteConfigData::Defaults();
    d.inter_ad_capping_time = 45;
    d.AOA_level_start = 4;
    d.AOA_MAX_on_off = false;
    return d;
}

// Each case picks its answer by path. The usual way is FetchFrom, which points the service at the
// path and steps frames until the fetch is over.
struct RemoteFetch : ::testing::Test {
    TestWorld w;
    TestHttpServer http;
    LogLines capture;
    // A reference to the capture's own lines, so clearing it empties the capture itself.
    std::vector<std::string>& log = capture.lines;

    void SetUp() override {
        httplib::Server& s = http.server();
        // One answer for several rules: a fraction to truncate, a key the record does not know,
        // and several known keys left out.
        s.Get("/ok", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(
                R"({"inter_ad_capping_time":12.9,"AOA_level_start":3,"AOA_MAX_on_off":true,"extra":"x"})",
                "application/json");
        });
        s.Get("/negative", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"inter_ad_capping_time":-7.9,"level_show_rate":1e12})", "application/json");
        });
        // The body is a valid record, so the status alone must make this fetch fail.
        s.Get("/500", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content(R"({"inter_ad_capping_time":1})", "application/json");
        });
        s.Get("/malformed", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"inter_ad_capping_time": 1,)", "application/json");
        });
        s.Get("/deep", [](const httplib::Request&, httplib::Response& res) {
            // Well inside the size limit, far past any sane depth.
            res.set_content(std::string(20000, '[') + std::string(20000, ']'), "application/json");
        });
        s.Get("/array", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("[1, 2]", "application/json");
        });
        // The first value is good and the second is not. The answer is refused as a whole, so the
        // 1 must not be taken either.
        s.Get("/wrongtype", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"inter_ad_capping_time":1,"AOA_MAX_on_off":"yes"})", "application/json");
        });
        s.Get("/boolfornumber", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"AOA_level_start":true})", "application/json");
        });
        // Valid JSON with 10 MiB of padding, so nothing but its size stands against it.
        s.Get("/huge", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("{\"pad\":\"" + std::string(10u << 20, 'x') + "\"}", "application/json");
        });
        s.Get("/429", [](const httplib::Request&, httplib::Response& res) {
            res.status = 429;
            res.set_header("Retry-After", "120");
            res.set_content("slow down", "text/plain");
        });
        // The same port on another loopback address, so only the host differs. The port is read
        // when the request arrives, by which time the server has started.
        s.Get("/elsewhere", [this](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("http://127.0.0.2:" + std::to_string(http.Port()) + "/ok");
        });
        // Host and port stay the same here and only the scheme changes.
        s.Get("/tohttps", [this](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("https://127.0.0.1:" + std::to_string(http.Port()) + "/ok");
        });
        s.Get("/moved", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/ok"); });
        // Requests to this path get no answer until Release() is called.
        http.Hold("/hang");
        // A fatal failure in SetUp keeps the case's body from running without a server.
        ASSERT_TRUE(http.Start());
        // Written before any fetch, so that each case starts from these values and can see whether
        // they were replaced.
        w.prefs.SetString(RemoteConfigData::kStoreKey, engine::ToJson(Stored()));
    }
    void TearDown() override { http.Stop(); }

    // Starts the remote configuration against `path` and runs frames until its fetch has ended.
    // Returns the frames run meanwhile.
    std::uint64_t FetchFrom(const std::string& path, double seconds = 15) {
        // The address must be in place before the next call, which starts the fetch. The wait
        // after it ends at once if no fetch is running.
        sdk::RemoteConfigSdk::Instance().settings.url = http.Url(path);
        const std::uint64_t before = w.time().frameCount;
        FirebaseSDK::Instance().InitializeRemoteConfig();
        return RunUntilDone(before, seconds);
    }
    std::uint64_t RunUntilDone(std::uint64_t before, double seconds) {
        // The limit is in real time, not the world's time, because the server answers in real
        // time. Reaching it does not fail by itself; the callers see it from the fetch status.
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (sdk::RemoteConfigSdk::Instance().Fetching() && std::chrono::steady_clock::now() < until) {
            w.Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        w.Frames(2);  // the completion, handed to the main thread
        return w.time().frameCount - before;
    }
    [[nodiscard]] bool Logged(const std::string& line) const {
        // The whole line must match, not just a part of it.
        return std::find(log.begin(), log.end(), line) != log.end();
    }
    [[nodiscard]] std::string StoredText() {
        // With nothing stored this gives an empty text, so the comparisons need no separate check.
        return w.prefs.GetString(RemoteConfigData::kStoreKey).value_or("");
    }
};

TEST_F(RemoteFetch, ASuccessIsTakenOverTruncatedAndStored) {
    FetchFrom("/ok");
    const RemoteConfigData& r = FirebaseSDK::Instance().RemoteConfig();
    EXPECT_EQ(r.inter_ad_capping_time, 12) << "12.9 truncated towards zero";
    // The stored value was 4, so 3 must have come from the server.
    EXPECT_EQ(r.AOA_level_start, 3);
    EXPECT_TRUE(r.AOA_MAX_on_off);
    EXPECT_EQ(r.level_show_rate, 5) << "a key the server leaves out keeps the stored value";
    EXPECT_EQ(StoredText(), engine::ToJson(r)) << "stored at once";
    // The text is spelled out once, which fixes the order of the keys and shows that the unknown
    // key is not stored.
    EXPECT_EQ(
        StoredText(),
        R"({"inter_ad_capping_time":12,"inter_ad_capping_time_d0":30,"level_show_rate":5,"noti_capping_time":12,)"
        R"("offline_play_on_off":true,"AOA_capping_time":30,"AOA_level_start":3,"AOA_MAX_on_off":true})");
    EXPECT_TRUE(Logged("Fetch completed successfully!"));
    EXPECT_EQ(sdk::RemoteConfigSdk::Instance().Info().lastFetchStatus, sdk::LastFetchStatus::Success);
}

TEST_F(RemoteFetch, NegativeAndHugeNumbersAreTruncatedTowardsZeroAndClamped) {
    FetchFrom("/negative");
    const RemoteConfigData& r = FirebaseSDK::Instance().RemoteConfig();
    // Truncation goes towards zero, so -7.9 becomes -7; rounding down would give -8.
    EXPECT_EQ(r.inter_ad_capping_time, -7);
    // The 1e12 sent does not fit in an int and is held to the largest value.
    EXPECT_EQ(r.level_show_rate, 2147483647);
}

TEST_F(RemoteFetch, FailuresKeepTheStoredValuesAndTheFramesRunning) {
    // Each row names a path and the words its error must contain, so a fetch that fails for
    // another reason than the intended one is noticed.
    struct Case {
        const char* path;
        const char* reason;  // a piece of the fetch information's error
    };
    const Case cases[] = {
        {"/500", "HTTP 500"},
        {"/malformed", "not JSON"},
        {"/array", "not a JSON object"},
        {"/deep", "nested deeper than 64 levels"},
        {"/wrongtype", "AOA_MAX_on_off"},
        {"/boolfornumber", "AOA_level_start"},
        {"/huge", "larger than 64 KiB"},
        {"/elsewhere", "another host"},
        {"/tohttps", "another host or scheme"},
        {"/nothing-here", "HTTP 404"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Emptied for each row; otherwise the lines logged by the row before would satisfy the
        // checks below.
        log.clear();
        const std::string before = StoredText();
        const std::uint64_t frames = FetchFrom(c.path);
        EXPECT_GE(frames, 2u);
        const sdk::FetchInfo& info = sdk::RemoteConfigSdk::Instance().Info();
        EXPECT_EQ(info.lastFetchStatus, sdk::LastFetchStatus::Failure);
        EXPECT_EQ(info.lastFetchFailureReason, sdk::FetchFailureReason::Error);
        EXPECT_NE(info.lastError.find(c.reason), std::string::npos) << info.lastError;
        EXPECT_TRUE(Logged("Fetch encountered an error"));
        EXPECT_TRUE(Logged("Fetch failed for unknown reason"));
        EXPECT_EQ(StoredText(), before);
        // Some of these answers carry a usable inter_ad_capping_time of 1. The value in use must
        // still be the stored 45.
        EXPECT_EQ(engine::ToJson(FirebaseSDK::Instance().RemoteConfig()), engine::ToJson(Stored()));
    }
}

// The redirect gives only a path, so it stays on the same host, and the 3 that /ok sends replaces
// the stored 4.
TEST_F(RemoteFetch, ARedirectOnTheSameHostIsFollowed) {
    FetchFrom("/moved");
    EXPECT_EQ(FirebaseSDK::Instance().RemoteConfig().AOA_level_start, 3);
}

TEST_F(RemoteFetch, A429ThrottlesUntilItsRetryAfter) {
    // Read before the fetch; the tolerance of 2 s below allows for the time the fetch takes.
    const double now = w.clock.UtcSeconds();
    FetchFrom("/429");
    const sdk::FetchInfo& info = sdk::RemoteConfigSdk::Instance().Info();
    EXPECT_EQ(info.lastFetchStatus, sdk::LastFetchStatus::Failure);
    EXPECT_EQ(info.lastFetchFailureReason, sdk::FetchFailureReason::Throttled);
    EXPECT_NEAR(info.throttledEndTime, now + 120, 2);
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& l) {
        // rfind from position 0 is a test of the line's beginning, so the date is checked and the
        // rest of the line is left open.
        return l.rfind("Fetch throttled until 2023-11-14", 0) == 0;
    }));
    // Within the throttle a fetch fails at once, without asking the server.
    sdk::RemoteConfigSdk::Instance().settings.url = http.Url("/ok");
    bool ended = false;
    // /ok would succeed if it were asked, so a Faulted result here can only come from the
    // throttle.
    sdk::RemoteConfigSdk::Instance().Fetch(0, [&ended](sdk::TaskStatus s) {
        ended = true;
        EXPECT_EQ(s, sdk::TaskStatus::Faulted);
    });
    // No request is under way straight after the call. The callback still comes with the next
    // frame.
    EXPECT_FALSE(sdk::RemoteConfigSdk::Instance().Fetching());
    w.Frames(1);
    EXPECT_TRUE(ended);
    EXPECT_EQ(FirebaseSDK::Instance().RemoteConfig().AOA_level_start, 4);
    // After it, the server is asked again.
    w.clock.Advance(121);
    FetchFrom("/ok");
    EXPECT_EQ(FirebaseSDK::Instance().RemoteConfig().AOA_level_start, 3);
}

TEST_F(RemoteFetch, AServerThatNeverAnswersTimesOutAfterTenSecondsWhileTheFramesRun) {
    // Measured in real time, since the limit applies to a real connection and not to the world's
    // clock.
    const auto started = std::chrono::steady_clock::now();
    const std::uint64_t frames = FetchFrom("/hang", 20);
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // The bounds leave room around ten seconds for timer slack and a slow machine.
    EXPECT_GE(took, 9.5);
    EXPECT_LT(took, 14);
    // With a sleep of 2 ms per frame, ten seconds give at most about 5000 frames, so 1000 leaves a
    // wide margin.
    EXPECT_GT(frames, 1000u) << "the frames went on while the fetch waited";
    const sdk::FetchInfo& info = sdk::RemoteConfigSdk::Instance().Info();
    EXPECT_EQ(info.lastFetchFailureReason, sdk::FetchFailureReason::Error);
    EXPECT_NE(info.lastError.find("timed out"), std::string::npos) << info.lastError;
    EXPECT_EQ(StoredText(), engine::ToJson(Stored()));
}

TEST_F(RemoteFetch, AFetchAskedForWhileOneRunsEndsAtOnceAndTheFirstStillCompletes) {
    sdk::RemoteConfigSdk& remote = sdk::RemoteConfigSdk::Instance();
    // The held path keeps the first fetch open for as long as the case needs it.
    remote.settings.url = http.Url("/hang");
    bool firstEnded = false;
    remote.Fetch(0, [&](sdk::TaskStatus) { firstEnded = true; });
    // No status has been given yet; a callback that never runs leaves the -1 and fails the
    // comparison below.
    int second = -1;
    remote.Fetch(0, [&](sdk::TaskStatus s) { second = static_cast<int>(s); });
    w.Frames(1);
    EXPECT_EQ(second, static_cast<int>(sdk::TaskStatus::Faulted));
    // The refused second fetch must not overwrite the state of the first, which is still waiting.
    EXPECT_EQ(remote.Info().lastFetchStatus, sdk::LastFetchStatus::Pending);
    http.Release();
    // The frame count it returns is not used here, so the starting count passed in does not
    // matter.
    RunUntilDone(0, 15);
    EXPECT_TRUE(firstEnded);
    EXPECT_EQ(remote.Info().lastFetchStatus, sdk::LastFetchStatus::Success);
}

}  // namespace
}  // namespace fruitcup::test
