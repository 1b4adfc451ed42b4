// The driver's `on-top`: a screen counts as in front only when it is shown and nothing is drawn
// over it, whatever order the screen stack lists the shown screens in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/common/DriverSession.h"

namespace {

// Drives a fresh driver through each row of a table: the row's lines bring up a set of screens,
// then one on-top question is asked and its JSON answer checked. An empty refusal means the answer
// must be ok and name the screen asked for; otherwise it must fail with that reason in its error.
struct OnTopCase {
    const char* what;
    // True where no screen is up until the row's own lines load one; false where the row goes
    // through the loading screen.
    bool bare;
    const char* consent;             // the consent service's answer at start ("" the settings')
    std::vector<std::string> lines;  // each must be taken
    std::string ask;                 // the on-top line
    std::string refusal;             // part of its error; empty: taken
};

// The tutorial, popup and consent form states are asked about from both sides, covered and
// covering screen, so a driver that gave one answer to everything would fail.
TEST(OnTop, IsTakenOnlyForTheScreenDrawnInFront) {
    const std::vector<OnTopCase> cases = {
        {"no screen yet", true, "", {}, "on-top UIHome", "UIHome is not shown (shown: none)"},
        {"the level dealt under the start transition",
         false,
         "not-required",
         {"start-wait shown"},
         "on-top UIGamePlay",
         "UIGamePlay is not on top: UITransition is in front of it"},
        {"the first tutorial over the level once the cover is gone",
         false,
         "not-required",
         {"start-wait ended"},
         "on-top UIGuide",
         ""},
        {"the level under the tutorial",
         false,
         "not-required",
         {"start-wait ended"},
         "on-top UIGamePlay",
         "UIGamePlay is not on top: UIGuide is in front of it"},
        {"a popup of a higher layer over the level",
         true,
         "",
         {"load", "run 1", "collection", "run 0.5"},
         "on-top UIGamePlay",
         "UIGamePlay is not on top: UIPopupCollection is in front of it"},
        {"the popup itself",
         true,
         "",
         {"load", "run 1", "collection", "run 0.5"},
         "on-top UIPopupCollection",
         ""},
        {"the loading screen under the consent form",
         false,
         "required",
         {"run 3"},
         "on-top UILoading",
         "UILoading is not on top: ConsentForm is in front of it"},
        {"the consent form", false, "required", {"run 3"}, "on-top ConsentForm", ""},
        {"no screen named", true, "", {}, "on-top", "on-top takes a screen type"},
        {"two screens named", true, "", {}, "on-top UIHome UIGamePlay", "on-top takes a screen type"},
    };
    for (const OnTopCase& c : cases) {
        SCOPED_TRACE(c.what);
        fruitcup::DriverOptions options = fruitcup::test::DriverTestOptions(c.bare);
        options.consent = c.consent;
        fruitcup::Driver d(options);
        for (const std::string& line : c.lines) {
            engine::Json j = engine::Json::parse(d.Execute(line), nullptr, false);
            // A failed line ends the whole test, later rows included, since the question means
            // nothing on a half-built state.
            ASSERT_EQ(j.value("ok", false), true) << line << ": " << j.dump();
        }
        engine::Json j = engine::Json::parse(d.Execute(c.ask), nullptr, false);
        if (c.refusal.empty()) {
            EXPECT_EQ(j.value("ok", false), true) << j.dump();
            // The screen expected is the question without its first seven characters: "on-top
            // UIGuide" gives "UIGuide".
            EXPECT_EQ(j.value("screen", std::string()), c.ask.substr(std::string("on-top ").size()));
        } else {
            // The default is true here, so an answer lacking "ok" fails instead of passing as a
            // refusal.
            EXPECT_EQ(j.value("ok", true), false) << j.dump();
            EXPECT_NE(j.value("error", std::string()).find(c.refusal), std::string::npos) << j.dump();
        }
    }
}

}  // namespace
