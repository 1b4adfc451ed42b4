// A headless game for the home screen's and the settings popup's tests: the driver with a short
// cup table (cups at levels 0, 5 and 10; levels 5, 6 and 11 copies of level 1, so a level can be
// won with a few taps), and helpers that prepare the record, bring the home screen up and read
// what a player sees of it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/driver/Driver.h"
#include "engine/data/Record.h"
#include "game/config/GameConfig.h"
#include "game/screens/ScreenSeams.h"
#include "game/screens/UIHome.h"
#include "game/session/GameManager.h"
#include "game/ui/GameUI.h"
#include "tests/game/screens/ScreensConfig.h"

namespace fruitcup::test {

class HomeFixture : public ::testing::Test {
  protected:
    Driver driver{DriverOptions{
        .now = 1700000000.0, .tzOffset = 0, .seed = 7, .dataDir = FRUITCUP_TEST_DATA_DIR, .bare = true}};
    GameConfig original_;

    void SetUp() override {
        ASSERT_TRUE(driver.Ok()) << driver.Error();
        original_ = GameConfig::Current();
        ASSERT_NO_FATAL_FAILURE(UseThreeCupsConfig());
        Ok("step 5");  // the services' start-up
    }
    void TearDown() override {
        ScreenSeams::Current().openCollection = nullptr;
        ScreenSeams::Current().openDailyRewards = nullptr;
        ScreenSeams::Current().openDailyQuest = nullptr;
        GameConfig::SetCurrent(original_);
    }

    engine::Json Send(const std::string& line) { return engine::Json::parse(driver.Execute(line)); }
    engine::Json Ok(const std::string& line) {
        engine::Json j = Send(line);
        EXPECT_EQ(j["ok"], true) << line << " -> " << j.dump();
        return j;
    }
    GameManager& Session() { return GameManager::Instance(); }
    /// Patches the record, then shows the home screen the way the game does (the session's
    /// showHome seam) and runs one frame (its first frame binds the buttons).
    UIHome* ShowHome(const std::string& patch = "{}") {
        Ok("patch " + patch);
        EXPECT_TRUE(static_cast<bool>(Session().levelSeams.showHome));
        Session().levelSeams.showHome();
        Ok("step 1");
        return GameUI::Get<UIHome>();
    }
    /// What the player sees of the home screen's field `field`.
    engine::Json Field(const std::string& field, const std::string& screen = "UIHome") {
        return Ok("ui " + screen)["fields"][field];
    }
    bool Active(const std::string& field, const std::string& screen = "UIHome") {
        return Field(field, screen)["active"] == true;
    }
    std::string Text(const std::string& field, const std::string& screen = "UIHome") {
        const engine::Json f = Field(field, screen);
        return f.contains("text") ? f["text"].get<std::string>() : "<no text>";
    }
    engine::Json Screens() { return Ok("state")["screens"]; }
    bool Shown(const std::string& screen) {
        for (auto& s : Screens())
            if (s == screen) return true;
        return false;
    }
    /// The names of the events reported since the last call.
    std::vector<std::string> EventNames() {
        std::vector<std::string> names;
        const engine::Json answer = Ok("events");
        for (const auto& e : answer["events"]) names.push_back(e["name"].get<std::string>());
        return names;
    }
    static bool Has(const std::vector<std::string>& names, const std::string& name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    }
};

}  // namespace fruitcup::test
