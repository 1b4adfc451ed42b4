// A headless game for the level-end popups' tests: the driver with a short cup table (cups at
// levels 0, 5 and 10) in which levels 5, 6 and 11 are copies of level 1, so a test can win the
// level that completes a cup, the one after it and one past the last cup with a few taps; and
// helpers that win or lose the loaded level and wait for its popup.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "app/driver/Driver.h"
#include "engine/data/Record.h"
#include "game/config/GameConfig.h"
#include "tests/game/screens/ScreensConfig.h"

namespace fruitcup::test {

class LevelEndFixture : public ::testing::Test {
  protected:
    Driver driver{DriverOptions{
        .now = 1700000000.0, .tzOffset = 0, .seed = 7, .dataDir = FRUITCUP_TEST_DATA_DIR, .bare = true}};
    GameConfig original_;
    /// The sounds that the `state` answers of Shown (and so WaitFor) reported, oldest first.
    std::vector<std::string> heard;
    /// `heard`, then the sounds played since the last `state`.
    std::vector<std::string> Heard() {
        const engine::Json state = Ok("state");
        for (auto& sound : state["sounds"]) heard.push_back(sound);
        return heard;
    }

    void SetUp() override {
        ASSERT_TRUE(driver.Ok()) << driver.Error();
        original_ = GameConfig::Current();
        ASSERT_NO_FATAL_FAILURE(UseThreeCupsConfig());
        Ok("step 5");  // the services' start-up: a rewarded video is ready
    }
    void TearDown() override { GameConfig::SetCurrent(original_); }

    engine::Json Send(const std::string& line) { return engine::Json::parse(driver.Execute(line)); }
    engine::Json Ok(const std::string& line) {
        engine::Json j = Send(line);
        EXPECT_EQ(j["ok"], true) << line << " -> " << j.dump();
        return j;
    }
    /// Frames of 1/60 s in `seconds`.
    static int Frames(double seconds) { return static_cast<int>(std::lround(seconds * 60)); }
    /// A moment after a popup opened, and which of the fields looked at are up then.
    struct Moment {
        double at;
        std::vector<bool> active;
    };
    /// Steps from the popup's opening to each moment in turn and checks which of `fields` of the
    /// shown screen `screen` are up then.
    void ExpectActiveAt(const std::string& screen, const std::vector<std::string>& fields,
                        const std::vector<Moment>& moments) {
        int frame = 0;
        for (const Moment& m : moments) {
            Ok("step " + std::to_string(Frames(m.at) - frame));
            frame = Frames(m.at);
            SCOPED_TRACE(m.at);
            ASSERT_EQ(m.active.size(), fields.size());
            for (std::size_t i = 0; i < fields.size(); ++i)
                EXPECT_EQ(Active(screen, fields[i]), m.active[i]) << fields[i];
        }
    }
    /// What the player sees of field `field` of the shown screen `screen`.
    engine::Json Field(const std::string& screen, const std::string& field) {
        engine::Json j = Ok("ui " + screen);
        return j["fields"][field];
    }
    bool Active(const std::string& screen, const std::string& field) {
        return Field(screen, field)["active"] == true;
    }
    std::string Text(const std::string& screen, const std::string& field) {
        const engine::Json f = Field(screen, field);
        return f.contains("text") ? f["text"].get<std::string>() : "<no text>";
    }
    bool Shown(const std::string& screen) {
        const engine::Json state = Ok("state");
        for (auto& sound : state["sounds"]) heard.push_back(sound);
        for (auto& s : state["screens"])
            if (s == screen) return true;
        return false;
    }
    /// Steps one frame at a time until `screen` is shown (at most `frames`); true when it is.
    bool WaitFor(const std::string& screen, int frames = 200) {
        for (int i = 0; i < frames; ++i) {
            if (Shown(screen)) return true;
            Ok("step 1");
        }
        return Shown(screen);
    }
    /// Plays `level` (a copy of level 1) to its win by tapping the first fruit again and again.
    void Win(int level) {
        Ok("patch {\"level\":" + std::to_string(level) + "}");
        Ok("load");
        for (int i = 0; i < 60 && Ok("state")["lastEnd"].is_null(); ++i) {
            if (!Ok("state")["board"]["fruits"].empty()) Ok("tap-fruit 0");
            Ok("step 20");
        }
        ASSERT_EQ(Ok("state")["lastEnd"], true);
    }
    /// One tap on the board: a fruit an order on screen wants when `toWin`, else (to lose) an
    /// unwanted one while a dish is free and a wanted one once they are full. False when no
    /// fruit can be tapped.
    bool PlayOneTap(bool toWin) {
        const engine::Json b = Ok("state")["board"];
        bool dishFree = false;
        for (auto& q : b["queue"]) dishFree = dishFree || q["kind"].is_null();
        int pick = -1, any = -1;
        for (std::size_t f = 0; f < b["fruits"].size() && pick < 0; ++f) {
            if (!b["fruits"][f]["enabled"].get<bool>()) continue;
            if (any < 0) any = static_cast<int>(f);
            bool wanted = false;
            for (auto& o : b["orders"]) wanted = wanted || o["kind"] == b["fruits"][f]["kind"];
            if (toWin ? wanted : wanted != dishFree) pick = static_cast<int>(f);
        }
        if (pick < 0) pick = any;
        if (pick < 0) return false;
        Ok("tap-fruit " + std::to_string(pick));
        Ok("step 20");
        return true;
    }
    /// Plays `level` to a loss: unwanted fruits into the dishes.
    void Lose(int level = 20) {
        Ok("patch {\"level\":" + std::to_string(level) + "}");
        Ok("load");
        for (int i = 0; i < 400 && Ok("state")["lastEnd"].is_null(); ++i)
            if (!PlayOneTap(false)) Ok("step 20");
        ASSERT_EQ(Ok("state")["lastEnd"], false);
    }
    /// Watches the rewarded video that a press asked for to its reward and closes it.
    void WatchVideo() {
        ASSERT_TRUE(WaitFor("AdScreen", 5));
        Ok("run 5.1");
        Ok("click AdScreen buttonClose");
        Ok("step 1");
    }
    /// The events since the last call whose name is `name`.
    engine::Json Events(const std::string& name) {
        engine::Json out = engine::Json::array();
        const engine::Json events = Ok("events");
        for (auto& e : events["events"])
            if (e["name"] == name) out.push_back(e);
        return out;
    }
    /// Parameter `key` of event `e`.
    static engine::Json Param(const engine::Json& e, const std::string& key) {
        for (auto& p : e["params"])
            if (p[0] == key) return p[1];
        return nullptr;
    }
    engine::Json Currencies() { return Ok("state")["gameData"]["currencies"]; }
};

}  // namespace fruitcup::test
