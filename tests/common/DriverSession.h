// A driver started in process at a fixed clock, seed and the test data, and the lines sent to it
// as the driver tests send them: each answer read as JSON, taken or refused as the test expects.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "app/driver/Driver.h"

namespace fruitcup::test {

/// The options of a driver test: the clock at 1700000000 in UTC, seed 7, the test data; `bare`
/// starts with no start-up screens and no network wait.
inline DriverOptions DriverTestOptions(bool bare) {
    DriverOptions o;
    o.now = 1700000000.0;
    o.tzOffset = 0;
    o.seed = 7;
    o.dataDir = FRUITCUP_TEST_DATA_DIR;
    o.bare = bare;
    return o;
}

struct DriverSession {
    Driver d;
    explicit DriverSession(bool bare) : d(DriverTestOptions(bare)) {}

    /// Sends one line; its answer is a JSON object.
    engine::Json Run(const std::string& line) {
        engine::Json j = engine::Json::parse(d.Execute(line), nullptr, false);
        EXPECT_TRUE(j.is_object()) << line;
        return j;
    }
    /// Sends one line that must be taken.
    engine::Json Ok(const std::string& line) {
        engine::Json j = Run(line);
        EXPECT_EQ(j["ok"], true) << line << ": " << j.dump();
        return j;
    }
    /// Sends one line that must be refused with an error that says `says`.
    void Fails(const std::string& line, const std::string& says) {
        engine::Json j = Run(line);
        EXPECT_EQ(j["ok"], false) << line;
        EXPECT_NE(j.value("error", std::string()).find(says), std::string::npos) << line << ": " << j.dump();
    }
};

}  // namespace fruitcup::test
