// Stored records pinned byte for byte, shared by the tests that check what a session writes.
#pragma once

#include <string>

namespace fruitcup::test {

// A new player's record as stored after its first load at 1700000000 UTC in a zone whose local
// midnight that day is 1699920000 (UTC itself, or five hours west), before any frame ran.
inline const std::string kNewRecordStored =
    R"({"level":1,"lastUpdateDaily":0,)"
    R"("guide":{"intro":false,"magnet":false,"shuffle":false,"collection":false},)"
    R"("settings":{"music":false,"sound":true,"vibrate":true},)"
    R"("currencies":{"coin":0,"lives":5,"magnet":1,"shuffle":1,"cooldownTime":0,"freeLiveTime":0},)"
    R"("collection":{"id":1,"unlocked":[1]},)"
    R"("statistics":{"day":1,"today":1699920000,"session":1,"timePlay":0.0,"userState":0},)"
    R"("dailyQuest":{"tasks":[]},)"
    R"("dailyRewards":{"day":0,"received":false}})";

}  // namespace fruitcup::test
