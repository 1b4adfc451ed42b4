// The designer configuration the screens' tests play with: the shipped one with three cups, won
// at levels 0 (owned from the start), 5 and 10, and levels 5, 6 and 11 copies of level 1 so that
// they are won with a few taps.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/data/Json.h"
#include "game/config/GameConfig.h"

namespace fruitcup::test {

/// Makes that configuration the current one (check with ASSERT_NO_FATAL_FAILURE).
inline void UseThreeCupsConfig() {
    std::ifstream in(std::string(FRUITCUP_TEST_DATA_DIR) + "/config/GameConfig.json");
    std::stringstream text;
    text << in.rdbuf();
    engine::Json config = engine::Json::parse(text.str());
    engine::Json& cups = config["orderProperties"];
    engine::Json three = engine::Json::array({cups[0], cups[1], cups[2]});
    three[0]["reach"] = 0;
    three[1]["reach"] = 5;
    three[2]["reach"] = 10;
    cups = three;
    engine::Json& levels = config["levelBases"];
    for (int level : {5, 6, 11}) levels[level - 1] = levels[0];
    GameConfig patched;
    ASSERT_TRUE(GameConfig::Read(config.dump(), patched).Clean());
    GameConfig::SetCurrent(patched);
}

}  // namespace fruitcup::test
