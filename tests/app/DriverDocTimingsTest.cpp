// The start's timings that docs/driver.md gives in words (the frame the loading bar is full, the
// frames the start transition deals the level and lifts its cover, the first connectivity check),
// read from the document and checked against the driver, so that a longer or shorter start cannot
// leave the document behind.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/common/DriverSession.h"

namespace {

// docs/driver.md with every run of white space made one space, so a sentence may wrap anywhere.
std::string Document() {
    std::ifstream in(std::string(FRUITCUP_TESTS_DIR) + "/../../docs/driver.md");
    EXPECT_TRUE(in) << "docs/driver.md cannot be read";
    std::stringstream text;
    text << in.rdbuf();
    return std::regex_replace(text.str(), std::regex(R"(\s+)"), " ");
}

// The first group of every place `pattern` matches in `doc`; the test fails when there is none.
std::vector<std::string> Said(const std::string& doc, const std::string& pattern) {
    std::vector<std::string> found;
    const std::regex re(pattern);
    for (auto it = std::sregex_iterator(doc.begin(), doc.end(), re); it != std::sregex_iterator(); ++it)
        found.push_back((*it)[1].str());
    EXPECT_FALSE(found.empty()) << "docs/driver.md no longer says /" << pattern << "/";
    return found;
}

// A first launch with the shipped settings and no consent form to answer, as the document gives
// its numbers.
fruitcup::DriverOptions FirstLaunch() {
    fruitcup::DriverOptions options = fruitcup::test::DriverTestOptions(false);
    options.consent = "not-required";
    return options;
}

TEST(DriverDocTimings, TheStartTakesTheFramesTheDocumentGives) {
    const std::string doc = Document();
    fruitcup::Driver d(FirstLaunch());
    auto ok = [&d](const std::string& line) {
        engine::Json j = engine::Json::parse(d.Execute(line), nullptr, false);
        EXPECT_EQ(j.value("ok", false), true) << line << ": " << j.dump();
        EXPECT_EQ(j.value("reached", false), true) << line << ": " << j.dump();
        return j.value("frame", -1L);
    };
    const long started = ok("start-wait started");
    const long shown = ok("start-wait shown");
    const long ended = ok("start-wait ended");

    for (const std::string& f : Said(doc, R"(the bar is full about [0-9.]+ s in \(frame ([0-9]+)\))"))
        EXPECT_EQ(std::stol(f), started) << "the frame the bar is full";
    for (const std::string& s : Said(doc, R"(the bar is full about ([0-9.]+) s in)"))
        EXPECT_NEAR(std::stod(s), started / 60.0, 0.005) << "the second the bar is full";
    for (const std::string& f : Said(doc, R"(in place at frame ([0-9]+) and the cover gone)"))
        EXPECT_EQ(std::stol(f), shown) << "the frame the level is in place";
    for (const std::string& f : Said(doc, R"(and the cover gone at frame ([0-9]+))"))
        EXPECT_EQ(std::stol(f), ended) << "the frame the cover is gone";
    // The examples' answers to `start-wait shown` and `start-wait ended`.
    for (const std::string& f :
         Said(doc, R"(start-wait shown \{"ok":true,"reached":true,"frame":([0-9]+)\})"))
        EXPECT_EQ(std::stol(f), shown) << "an example of start-wait shown";
    for (const std::string& f :
         Said(doc, R"(start-wait ended \{"ok":true,"reached":true,"frame":([0-9]+)\})"))
        EXPECT_EQ(std::stol(f), ended) << "an example of start-wait ended";
}

TEST(DriverDocTimings, TheFirstConnectivityCheckComesWhenTheDocumentSays) {
    const std::string doc = Document();
    fruitcup::Driver d(FirstLaunch());
    d.Execute("network off");
    // Offline, the first check brings the cover up over the loading screen.
    long frame = -1;
    double bar = -1;
    for (int i = 0; i < 600 && frame < 0; ++i) {
        d.Execute("step 1");
        engine::Json s = engine::Json::parse(d.Execute("state"), nullptr, false);
        for (const auto& screen : s["screens"])
            if (screen == "UINoInternet") {
                frame = s.value("frame", -1L);
                bar = s["startUp"].value("loading", -1.0);
            }
    }
    ASSERT_GT(frame, 0) << "the no-internet cover never came up";
    for (const std::string& s :
         Said(doc, R"(screen's last task \(about ([0-9.]+) s in with the shipped settings)"))
        EXPECT_NEAR(std::stod(s), frame / 60.0, 0.005)
            << "the second of the first check (frame " << frame << ")";
    for (const std::string& b :
         Said(doc, R"(the cover comes over the loading screen then, with the bar at ([0-9.]+))"))
        EXPECT_NEAR(std::stod(b), bar, 0.01) << "the bar under the cover";
}

}  // namespace
