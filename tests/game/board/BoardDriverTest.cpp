// The board through the headless driver and the main scene: load, taps, the board's state
// fields, and a seeded level played by a fixed list of taps whose end state is pinned.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "app/driver/Driver.h"
#include "engine/data/Record.h"
#include "tests/common/DriverSession.h"

namespace fruitcup::test {
namespace {

using engine::Json;

DriverOptions Options(std::uint32_t seed) {
    DriverOptions o = DriverTestOptions(true);  // the board needs only the session and the services
    o.seed = seed;
    return o;
}

Json Send(Driver& d, const std::string& line) {
    Json j = Json::parse(d.Execute(line), nullptr, false);
    EXPECT_TRUE(j.is_object()) << line;
    return j;
}

Json Ok(Driver& d, const std::string& line) {
    Json j = Send(d, line);
    EXPECT_TRUE(j.value("ok", false)) << line << " -> " << j.dump();
    return j;
}

TEST(BoardDriver, LoadBuildsTheLevelOfTheRecordOnTheMainScene) {
    Driver d(Options(5));
    ASSERT_TRUE(d.Ok()) << d.Error();
    Json before = Ok(d, "state");
    EXPECT_TRUE(before["lastEnd"].is_null());
    EXPECT_TRUE(before["board"]["fruits"].empty());
    Ok(d, "patch {\"level\":10}");
    EXPECT_EQ(Ok(d, "load")["level"], 10);
    Json b = Ok(d, "state")["board"];
    EXPECT_EQ(b["fruits"].size(), 102u);  // level 10 has 34 orders
    EXPECT_EQ(b["orders"].size(), 3u);
    EXPECT_EQ(b["pending"].size(), 31u);
    EXPECT_EQ(b["queue"].size(), 4u);
    EXPECT_TRUE(b["hard"].get<bool>());
    EXPECT_FALSE(b["ended"].get<bool>());
    EXPECT_EQ(b["progress"], 1.0);
    EXPECT_EQ(b["timePlay"], 0.0);
    int uncovered = 0;
    for (auto& f : b["fruits"]) uncovered += f["enabled"].get<bool>() && f["layer"] == 1 ? 1 : 0;
    EXPECT_EQ(uncovered, 36);
    for (auto& o : b["orders"]) {
        EXPECT_EQ(o["total"], 0);
        EXPECT_TRUE(o["ready"].get<bool>());
    }
}

TEST(BoardDriver, TapsReachTheBoardByPixelWorldPointAndFruitIndex) {
    Driver d(Options(5));
    ASSERT_TRUE(d.Ok()) << d.Error();
    Ok(d, "load");
    auto sent = [&] {
        int n = 0;
        Json s = Ok(d, "state")["board"];
        for (auto& o : s["orders"]) n += o["total"].get<int>();
        for (auto& q : s["queue"]) n += q["kind"].is_null() ? 0 : 1;
        return n;
    };
    Json f = Ok(d, "state")["board"]["fruits"][0];
    Ok(d, "tap-fruit 0");
    EXPECT_EQ(sent(), 1);
    Json g = Ok(d, "state")["board"]["fruits"][0];
    Ok(d, "tap-world " + g["x"].dump() + " " + g["y"].dump());
    EXPECT_EQ(sent(), 2);
    // Pixel of the next fruit: the screen is 720 × 1280 and the camera shows 6.8625 × 12.2 units.
    Json h = Ok(d, "state")["board"]["fruits"][0];
    const double px = (h["x"].get<double>() / 3.43125 + 1) * 360;
    const double py = (h["y"].get<double>() / 6.1 + 1) * 640;
    Ok(d, "tap " + std::to_string(px) + " " + std::to_string(py));
    EXPECT_EQ(sent(), 3);
    Ok(d, "tap 5 5");  // nothing there
    EXPECT_EQ(sent(), 3);
    (void)f;
}

TEST(BoardDriver, BadArgumentsAreRefusedAndChangeNothing) {
    Driver d(Options(5));
    ASSERT_TRUE(d.Ok()) << d.Error();
    const char* bad[] = {"tap",       "tap 1",        "tap x 2",     "tap 1 2 3",     "tap-world 1",
                         "tap-fruit", "tap-fruit -1", "tap-fruit 0", "tap-fruit 1.5", "load 3"};
    for (const char* line : bad) {
        Json j = Send(d, line);
        EXPECT_FALSE(j.value("ok", true)) << line;
        EXPECT_TRUE(j.contains("error")) << line;
    }
    Ok(d, "patch {\"level\":0}");
    Json j = Send(d, "load");
    EXPECT_FALSE(j.value("ok", true));
    EXPECT_NE(j["error"].get<std::string>().find("level 0"), std::string::npos);
    EXPECT_EQ(Ok(d, "state")["frame"], 0);
}

// FNV-1a over the board's end state, with positions rounded to a thousandth so that the hash
// pins the play, not the last bit of the arithmetic.
std::uint64_t Hash(const Json& state) {
    Json pinned = Json::object();
    pinned["lastEnd"] = state["lastEnd"];
    pinned["level"] = state["gameData"]["level"];
    Json board = state["board"];
    for (const char* list : {"fruits", "orders"})
        for (auto& item : board[list])
            for (const char* axis : {"x", "y"}) item[axis] = std::lround(item[axis].get<double>() * 1000);
    board["timePlay"] = std::lround(board["timePlay"].get<double>() * 1000);
    board["progress"] = std::lround(board["progress"].get<double>() * 1000);
    // The booster fields came later; a play without boosters pins the same hash as before them.
    board.erase("shuffling");
    board.erase("lockedSlots");
    pinned["board"] = board;
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : pinned.dump()) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

TEST(BoardDriver, ASeededLevelPlayedByAFixedListOfTapsEndsInAPinnedState) {
    Driver d(Options(20261223));
    ASSERT_TRUE(d.Ok()) << d.Error();
    Ok(d, "patch {\"level\":10}");  // the first hard level: 34 orders of 7 kinds on four layers
    Ok(d, "load");
    const int taps[] = {0, 5, 2, 9, 1, 1, 7, 3, 0,  4,  11, 2, 6, 0,  3, 8, 1,  5, 0, 2,
                        4, 1, 0, 3, 2, 1, 0, 0, 30, 12, 17, 4, 4, 22, 9, 0, 13, 6, 2, 19};
    for (int i : taps) {
        Send(d, "tap-fruit " + std::to_string(i));  // an index past the end is refused, as a miss
        Ok(d, "step 20");
    }
    Ok(d, "run 20");
    Json end = Ok(d, "state");
    // The board as the gameplay screen frames it (its layout between the top pin and the HUD).
    const std::uint64_t kPinned = 6711297043783447076ull;
    EXPECT_EQ(Hash(end), kPinned) << end["board"].dump() << " lastEnd " << end["lastEnd"].dump();
}

}  // namespace
}  // namespace fruitcup::test

namespace fruitcup::test {
namespace {

bool Result(Driver& d, const std::string& line) {
    Json j = Ok(d, line);
    EXPECT_TRUE(j["result"].is_boolean()) << line << " -> " << j.dump();
    return j.value("result", false);
}

TEST(BoosterDriver, EachCommandSaysWhetherTheBoardTookIt) {
    Driver d(Options(5));
    ASSERT_TRUE(d.Ok()) << d.Error();
    EXPECT_FALSE(Result(d, "magnet"));  // no level yet
    EXPECT_FALSE(Result(d, "revive"));
    Ok(d, "patch {\"level\":10}");
    Ok(d, "load");
    EXPECT_TRUE(Result(d, "shuffle"));
    EXPECT_TRUE(Ok(d, "state")["board"]["shuffling"].get<bool>());
    EXPECT_FALSE(Result(d, "shuffle"));
    EXPECT_FALSE(Result(d, "magnet"));
    Ok(d, "step 240");
    EXPECT_FALSE(Ok(d, "state")["board"]["shuffling"].get<bool>());
    EXPECT_TRUE(Result(d, "magnet"));
    EXPECT_TRUE(Result(d, "extra-cup"));
    EXPECT_FALSE(Result(d, "extra-cup"));

    Json b = Ok(d, "state")["board"];
    ASSERT_EQ(b["lockedSlots"].size(), 3u);
    EXPECT_EQ(b["lockedSlots"][0]["slot"], 4);
    EXPECT_TRUE(Result(d, "extra-dish 1"));
    b = Ok(d, "state")["board"];
    EXPECT_EQ(b["queue"].size(), 5u);
    ASSERT_EQ(b["lockedSlots"].size(), 2u);
    EXPECT_EQ(b["lockedSlots"][1]["slot"], 6);
    EXPECT_FALSE(Send(d, "extra-dish 2").value("ok", true));
    EXPECT_FALSE(Send(d, "extra-dish x").value("ok", true));
    EXPECT_FALSE(Send(d, "magnet now").value("ok", true));
    EXPECT_FALSE(Result(d, "revive"));  // not lost
}

TEST(BoosterDriver, ReviveAcceptsTheLoseOfferOnceAndPlayGoesOn) {
    Driver d(Options(3));
    ASSERT_TRUE(d.Ok()) << d.Error();
    Ok(d, "patch {\"level\":10}");
    Ok(d, "load");
    // Feed the dishes fruits that no order wants until the level is lost.
    for (int i = 0; i < 400 && Ok(d, "state")["lastEnd"].is_null(); ++i) {
        Json b = Ok(d, "state")["board"];
        bool dishFree = false;
        for (auto& q : b["queue"]) dishFree = dishFree || q["kind"].is_null();
        // While a dish is free an unwanted fruit goes there; once they are full, serve an order.
        int pick = -1;
        for (std::size_t f = 0; f < b["fruits"].size() && pick < 0; ++f) {
            if (!b["fruits"][f]["enabled"].get<bool>()) continue;
            bool wanted = false;
            for (auto& o : b["orders"]) wanted = wanted || o["kind"] == b["fruits"][f]["kind"];
            if (wanted != dishFree) pick = static_cast<int>(f);
        }
        if (pick < 0) {
            Ok(d, "step 20");
            continue;
        }
        Ok(d, "tap-fruit " + std::to_string(pick));
        Ok(d, "step 20");
    }
    ASSERT_EQ(Ok(d, "state")["lastEnd"], false);
    EXPECT_FALSE(Result(d, "revive"));  // the offer comes a second after the loss
    Ok(d, "step 70");
    EXPECT_TRUE(Result(d, "revive"));
    Json s = Ok(d, "state");
    EXPECT_TRUE(s["lastEnd"].is_null());
    EXPECT_FALSE(Result(d, "revive"));
    Ok(d, "step 120");
    int queued = 0;
    const Json board = Ok(d, "state")["board"];
    for (auto& q : board["queue"]) queued += q["kind"].is_null() ? 0 : 1;
    EXPECT_LT(queued, 4);
}

}  // namespace
}  // namespace fruitcup::test
