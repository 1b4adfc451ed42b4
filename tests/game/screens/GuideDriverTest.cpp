// The tutorials, the idle hint and the hard-level banner played through the driver on the main
// scene: what the guides let through, what their buttons do to the record and the board, where
// the fixed guides lie on each screen shape, and the banner followed 3 s later by a due guide.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/driver/Driver.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/board/LevelManager.h"
#include "game/screens/UIGamePlay.h"
#include "game/screens/UIGuide.h"
#include "game/session/GameManager.h"
#include "game/ui/GameUI.h"
#include "tests/common/TempDir.h"

using namespace fruitcup;
using engine::Json;

namespace {

DriverOptions Options(int width = 720, int height = 1280, std::string data = FRUITCUP_TEST_DATA_DIR,
                      std::uint32_t seed = 7) {
    return DriverOptions{.now = 1700000000.0,
                         .tzOffset = 0,
                         .seed = seed,
                         .dataDir = std::move(data),
                         .screenWidth = width,
                         .screenHeight = height,
                         .bare = true};
}

// A copy of the designer data with other order counts for some levels.
struct DataCopy {
    fruitcup::test::TempDir dir;
    explicit DataCopy(std::initializer_list<std::pair<int, int>> levelOrders) {
        std::filesystem::copy(FRUITCUP_TEST_DATA_DIR, dir.path, std::filesystem::copy_options::recursive);
        const std::string config = dir.File("config/GameConfig.json");
        Json j;
        {
            std::ifstream in(config);
            j = Json::parse(in);
        }
        for (const auto& [level, orders] : levelOrders) j["levelBases"][level - 1]["orderNumber"] = orders;
        std::ofstream(config) << j.dump(1);
    }
    [[nodiscard]] std::string Path() const { return dir.path.string(); }
};

// Two points of the state within a pixel of each other (the guide's nodes lie on whole pixels).
bool Near(const Json& a, const Json& b) {
    return std::abs(a["x"].get<double>() - b["x"].get<double>()) < 0.01 &&
           std::abs(a["y"].get<double>() - b["y"].get<double>()) < 0.01;
}

struct GuideDriver : ::testing::Test {
    std::unique_ptr<Driver> d;

    void Start(DriverOptions options = Options()) {
        d.reset();  // one game at a time
        d = std::make_unique<Driver>(std::move(options));
        ASSERT_TRUE(d->Ok()) << d->Error();
        Ok("step 5");
    }
    void SetUp() override { Start(); }
    Json Ok(const std::string& line) {
        Json j = Json::parse(d->Execute(line));
        EXPECT_EQ(j["ok"], true) << line << ": " << j.dump();
        return j;
    }
    /// Starts `level` with the guide flags `guide` as the end of the transition into it does.
    void Enter(int level, const std::string& guide = "{}") {
        Ok("patch {\"level\":" + std::to_string(level) + ",\"guide\":" + guide + "}");
        Ok("load");
        Ok("step 2");  // the HUD's first frame frames the board, as under the transition
        Ok("level-shown");
        Ok("step 2");
        Ok("state");  // what the start played is not what the tests look at
    }
    Json State() { return Ok("state"); }
    Json Board() { return State()["board"]; }
    Json Hints() { return State()["hints"]; }
    /// The fruits sent to the orders on screen so far.
    int Sent() {
        int n = 0;
        const Json board = Board();
        for (const Json& o : board["orders"]) n += o["total"].get<int>();
        return n;
    }
};

TEST_F(GuideDriver, TheLevelOneGuideLetsOnlyItsButtonTouchTheBoard) {
    Enter(1, R"({"intro":false})");
    Json h = Hints();
    ASSERT_EQ(h["guide"]["shown"], "match");
    EXPECT_EQ(h["guide"]["swallowsTouches"], true);
    EXPECT_TRUE(h["suggestion"].is_null());

    // Every fruit, and the HUD's buttons, are out of reach while the guide is up.
    const Json before = Board();
    for (std::size_t i = 0; i < before["fruits"].size(); ++i) Ok("tap-fruit " + std::to_string(i));
    for (const char* field : {"buttonReplay", "buttonHome", "buttonSettings"})
        EXPECT_EQ(Ok(std::string("click UIGamePlay ") + field)["clicked"], false) << field;
    Ok("step 30");
    EXPECT_EQ(Board()["fruits"], before["fruits"]);
    EXPECT_EQ(Sent(), 0);
    EXPECT_EQ(State()["screens"], Json::array({"UIGamePlay", "UIGuide"}));

    // Its button sits over the fruit it points at, and sends that fruit.
    const Json match = h["guide"]["match"];
    std::size_t pointed = before["fruits"].size();
    for (std::size_t i = 0; i < before["fruits"].size(); ++i)
        if (Near(before["fruits"][i], match)) pointed = i;
    ASSERT_LT(pointed, before["fruits"].size()) << match.dump() << before["fruits"].dump();
    Json click = Ok("click UIGuide buttonMatch");
    EXPECT_EQ(click["clicked"], true);
    Json s = State();
    EXPECT_EQ(s["sounds"], Json::array({"Pickup"}));
    EXPECT_EQ(s["gameData"]["guide"]["intro"], true);
    EXPECT_EQ(s["screens"], Json::array({"UIGamePlay"}));
    EXPECT_EQ(s["board"]["fruits"].size(), before["fruits"].size() - 1);
    EXPECT_EQ(Sent(), 1);
    EXPECT_EQ(s["hints"]["suggestion"]["active"], true);
    EXPECT_EQ(s["hints"]["suggestion"]["spacing"], 5.0);
}

TEST_F(GuideDriver, OnAFreshRecordLevelOneAlwaysHasAFruitToGuideAndAnOrderToSendItTo) {
    for (std::uint32_t seed : {1u, 2u, 3u, 5u, 8u, 13u, 21u, 34u, 55u, 89u}) {
        SCOPED_TRACE(seed);
        Start(Options(720, 1280, FRUITCUP_TEST_DATA_DIR, seed));
        Ok("load");
        Ok("step 2");
        Ok("level-shown");
        ASSERT_EQ(Hints()["guide"]["shown"], "match");
        Ok("click UIGuide buttonMatch");
        EXPECT_EQ(Sent(), 1);
        EXPECT_FALSE(Hints()["suggestion"].is_null());
    }
}

TEST_F(GuideDriver, TheMagnetAndShuffleGuidesUseTheFreeBoosterAndSetTheirFlags) {
    // The shipped levels: level 3 deals more fruits than its top layer holds, so some lie covered
    // and the tutorial's shuffle has something to move.
    struct Case {
        int level;
        const char* button;
        const char* flag;
        const char* count;
    };
    for (const Case c :
         {Case{2, "buttonMagnet", "magnet", "magnet"}, Case{3, "buttonShuffle", "shuffle", "shuffle"}}) {
        SCOPED_TRACE(c.flag);
        Ok(R"(patch {"currencies":{"magnet":2,"shuffle":2}})");
        Enter(c.level, R"({"intro":true,"magnet":false,"shuffle":false})");
        EXPECT_EQ(Hints()["guide"]["shown"], c.flag);
        EXPECT_EQ(State()["gameData"]["guide"][c.flag], false);
        const Json fruits = Board()["fruits"];
        // A press on the HUD's button lands on the guide's button over it.
        const Json click = Ok(std::string("click UIGamePlay ") + c.button);
        EXPECT_EQ(click["clicked"], false);
        EXPECT_EQ(click["hit"], "Button");
        Json s = State();
        EXPECT_EQ(s["sounds"], Json::array({"Button"}));
        EXPECT_EQ(s["gameData"]["guide"][c.flag], true);
        EXPECT_EQ(s["gameData"]["currencies"][c.count], 2) << "the tutorial's booster is free";
        EXPECT_EQ(s["screens"], Json::array({"UIGamePlay"}));
        if (c.level == 2) {
            EXPECT_EQ(Sent(), 3) << "the magnet sent three fruits";
        } else {
            EXPECT_EQ(s["board"]["shuffling"], true);
            Ok("run 4");
            // Kinds by place: the places keep their covered state, the kinds move.
            const auto byPlace = [](const Json& list, bool covered) {
                std::map<std::pair<long, long>, int> kinds;
                for (const Json& f : list)
                    if (f["enabled"].get<bool>() != covered)
                        kinds[{std::lround(f["x"].get<double>() * 100),
                               std::lround(f["y"].get<double>() * 100)}] = f["kind"].get<int>();
                return kinds;
            };
            const Json after = Board()["fruits"];
            EXPECT_FALSE(byPlace(fruits, true).empty()) << "some fruits of level 3 lie covered";
            EXPECT_EQ(byPlace(after, true).size(), byPlace(fruits, true).size());
            std::map<std::pair<long, long>, int> before = byPlace(fruits, true), now = byPlace(after, true);
            for (const auto& [place, kind] : byPlace(fruits, false)) before[place] = kind;
            for (const auto& [place, kind] : byPlace(after, false)) now[place] = kind;
            EXPECT_EQ(now.size(), before.size()) << "the same places are filled";
            EXPECT_NE(now, before) << "the shuffle dealt the kinds anew";
        }
        // Done once: the level again shows no guide.
        Ok("load");
        Ok("level-shown");
        EXPECT_TRUE(Hints()["guide"].is_null());
    }
}

TEST_F(GuideDriver, TheIdleHintComesAfterTheSpacingAndTheNextAcceptedTapHidesIt) {
    Enter(1, R"({"intro":false})");
    Ok("click UIGuide buttonMatch");
    Ok("run 4.8");
    EXPECT_TRUE(Hints()["guide"].is_null()) << "not before 5 s without a tap";
    Ok("run 0.3");
    Json h = Hints();
    ASSERT_EQ(h["guide"]["shown"], "hint");
    EXPECT_EQ(h["guide"]["swallowsTouches"], false) << "the hint lets every touch through";
    EXPECT_EQ(h["suggestion"]["displayed"], true);
    // The hand points at a fruit that fits an order on screen.
    bool onAFittingFruit = false;
    const Json b = Board();
    for (const Json& f : b["fruits"])
        for (const Json& o : b["orders"])
            onAFittingFruit = onAFittingFruit ||
                              (Near(f, h["guide"]["hand"]) && f["kind"] == o["kind"] && f["enabled"] == true);
    EXPECT_TRUE(onAFittingFruit) << h.dump();

    // A tap on nothing neither hides it nor restarts the wait.
    const double lastActive = h["suggestion"]["lastActive"].get<double>();
    Ok("tap 360 60");
    EXPECT_EQ(Hints()["guide"]["shown"], "hint");
    EXPECT_EQ(Hints()["suggestion"]["lastActive"], lastActive);

    // The next accepted tap reaches the board through the hint and hides it.
    Ok("tap-fruit 0");
    h = Hints();
    EXPECT_TRUE(h["guide"].is_null());
    EXPECT_EQ(h["suggestion"]["displayed"], false);
    EXPECT_GT(h["suggestion"]["lastActive"].get<double>(), lastActive);
    EXPECT_EQ(State()["screens"], Json::array({"UIGamePlay"}));
}

TEST_F(GuideDriver, TheIdleHintWaitsUnderAPopupAndComesWhenItCloses) {
    Enter(1, R"({"intro":false})");
    Ok("click UIGuide buttonMatch");
    Ok("run 1");
    EXPECT_EQ(Ok("click UIGamePlay buttonAddOrder")["clicked"], true);
    ASSERT_EQ(State()["screens"], Json::array({"UIGamePlay", "UIPopupExtra"}));
    Ok("run 6");
    EXPECT_TRUE(Hints()["guide"].is_null()) << "no hand over the offer";
    EXPECT_EQ(Hints()["suggestion"]["displayed"], false);
    Ok("back");  // the offer closes
    Ok("run 1");
    EXPECT_EQ(Hints()["guide"]["shown"], "hint");
    EXPECT_EQ(State()["screens"], Json::array({"UIGamePlay", "UIGuide"}));
}

TEST_F(GuideDriver, ReplayingLevelOneAfterItsGuideShowsNeitherGuideNorHint) {
    Enter(1, R"({"intro":true})");
    EXPECT_TRUE(Hints()["guide"].is_null());
    Ok("run 8");
    Json h = Hints();
    EXPECT_TRUE(h["guide"].is_null());
    EXPECT_TRUE(h["suggestion"].is_null());
}

TEST_F(GuideDriver, AHardLevelShowsTheBannerAndItsDueGuideThreeSecondsLater) {
    const DataCopy data{{2, 34}};  // level 2 a hard level, its tutorial due
    Start(Options(720, 1280, data.Path()));
    Ok(R"(patch {"level":2,"guide":{"intro":true}})");
    Ok("load");
    Ok("level-shown");
    EXPECT_EQ(Board()["hard"], true);
    const UIGamePlay* hud = GameUI::Get<UIGamePlay>();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->alert->CurrentState(), "FadeIn");
    EXPECT_EQ(Hints()["guideCheckPending"], true);
    Ok("run 2.9");
    EXPECT_TRUE(Hints()["guide"].is_null());
    Ok("run 0.2");
    EXPECT_EQ(Hints()["guide"]["shown"], "magnet");
    EXPECT_EQ(Hints()["guideCheckPending"], false);

    // Played again and left for home within the 3 s: the level is given up as the player leaves,
    // which ends the wait for its guide there and then, and no guide comes over the way home or a
    // board that is gone.
    Ok("click UIGuide buttonMagnet");
    Ok(R"(patch {"guide":{"magnet":false}})");
    Ok("load");
    Ok("level-shown");
    Ok("run 0.5");
    EXPECT_EQ(Ok("click UIGamePlay buttonHome")["clicked"], true);
    EXPECT_EQ(Hints()["guideCheckPending"], true);
    EXPECT_EQ(Ok("click UIPopupWarning buttonAccept")["clicked"], true);
    EXPECT_EQ(Hints()["guideCheckPending"], false);
    Ok("run 5");
    EXPECT_EQ(Hints()["guideCheckPending"], false);
    EXPECT_TRUE(Hints()["guide"].is_null());
}

TEST_F(GuideDriver, TheFixedGuidesLieExactlyOverTheHudsButtonsOnEveryScreenShape) {
    struct Case {
        int level;
        const char* guide;
    };
    for (const auto& [w, h] : {std::pair{720, 1280}, std::pair{720, 1600}, std::pair{1080, 1920}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        Start(Options(w, h));
        for (const Case c : {Case{2, "magnet"}, Case{3, "shuffle"}}) {
            Enter(c.level, R"({"intro":true,"magnet":false,"shuffle":false})");
            ASSERT_EQ(Hints()["guide"]["shown"], c.guide);
            engine::Canvas::ForceUpdateCanvases();  // the layout a drawn frame makes
            const UIGamePlay* hud = GameUI::Get<UIGamePlay>();
            const UIGuide* guide = GameUI::Get<UIGuide>();
            const UIButton* under = c.level == 2 ? hud->buttonMagnet.Get() : hud->buttonShuffle.Get();
            const engine::Button* over =
                c.level == 2 ? guide->buttonMagnet.Get() : guide->buttonShuffle.Get();
            const auto a = under->Owner().GetComponent<engine::RectTransform>()->WorldCorners();
            const auto b = over->Owner().GetComponent<engine::RectTransform>()->WorldCorners();
            for (int i = 0; i < 4; ++i) {
                EXPECT_NEAR(a[i].x, b[i].x, 1e-4f) << c.guide << " corner " << i;
                EXPECT_NEAR(a[i].y, b[i].y, 1e-4f) << c.guide << " corner " << i;
            }
            // And the guide's button takes a press there.
            const std::string field = c.level == 2 ? "buttonMagnet" : "buttonShuffle";
            EXPECT_EQ(Ok("click UIGuide " + field)["clicked"], true);
        }
    }
}

// The cup tutorial's two steps, as the collection screens will open them, over a control of a
// test's own.
TEST_F(GuideDriver, TheCollectionGuideOpensWithoutTheFlagAndTheSelectCupGuideSetsIt) {
    Enter(4);
    UIGuide* guide = GameUI::Get<UIGuide>();
    ASSERT_NE(guide, nullptr);
    engine::Object* target = d->GetEngine().scene.CreateObject("Target", &GameUI::GetLayer(1)->Owner());
    auto* rect = target->AddComponent<engine::RectTransform>();
    rect->SetSizeDelta({180, 120});
    rect->SetAnchoredPosition({-150, 300});
    Ok("step 1");
    GameData& record = GameManager::Instance().gameData();

    struct Case {
        const char* button;
        bool flagAfter;
    };
    for (const Case c : {Case{"buttonCollection", false}, Case{"buttonSelectCup", true}}) {
        SCOPED_TRACE(c.button);
        record.guide.collection = false;
        Ok("run 1");  // past the spacing of a repeated sound
        std::vector<std::string> seen;
        auto action = [&] {
            // The sound has played and the flag is set before the action; the guide hides after.
            seen.push_back(d->StateField("sounds")().dump());
            seen.push_back(record.guide.collection ? "flag" : "no flag");
            seen.push_back(guide->IsActive() ? "shown" : "hidden");
        };
        const bool collection = std::string(c.button) == "buttonCollection";
        if (collection) {
            guide->ShowCollectionGuide(*rect, action);
        } else {
            guide->ShowSelectCupGuide(*rect, action);
        }
        Ok("step 2");
        EXPECT_EQ(Hints()["guide"]["shown"], collection ? "collection" : "selectCup");
        engine::Canvas::ForceUpdateCanvases();  // the layout a drawn frame makes
        const engine::Button* button =
            collection ? guide->buttonCollection.Get() : guide->buttonSelectCup.Get();
        const auto want = rect->WorldCorners();
        const auto got = button->Owner().GetComponent<engine::RectTransform>()->WorldCorners();
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(want[i].x, got[i].x, 1e-3f) << "corner " << i;
            EXPECT_NEAR(want[i].y, got[i].y, 1e-3f) << "corner " << i;
        }
        Ok("state");
        EXPECT_EQ(Ok(std::string("click UIGuide ") + c.button)["clicked"], true);
        EXPECT_EQ(seen,
                  (std::vector<std::string>{R"(["Button"])", c.flagAfter ? "flag" : "no flag", "shown"}));
        EXPECT_EQ(record.guide.collection, c.flagAfter);
        EXPECT_FALSE(guide->IsActive());
    }
}

// A guide's button feels like the control under it: over a game button it asks for that
// button's pulse (while the vibration switch is on); over a fruit, which a tap on the board
// never makes vibrate, for none.
TEST_F(GuideDriver, AGuidesButtonVibratesAsTheControlItCoversDoes) {
    const DataCopy data{{3, 15}};  // a level 3 with covered fruits, as the shuffle guide wants
    Start(Options(720, 1280, data.Path()));
    struct Case {
        const char* guide;
        const char* button;
        int pulses;  // with the vibration switch on
    };
    const Case cases[] = {{"match", "buttonMatch", 0},
                          {"magnet", "buttonMagnet", 1},
                          {"shuffle", "buttonShuffle", 1},
                          {"collection", "buttonCollection", 1},
                          {"select-cup", "buttonSelectCup", 1}};
    for (const bool vibrate : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.guide) + (vibrate ? ", vibration on" : ", vibration off"));
            Ok(std::string(R"(patch {"settings":{"vibrate":)") + (vibrate ? "true" : "false") + "}}");
            const std::string guide = c.guide;
            if (guide == "match") {
                Enter(1, R"({"intro":false})");
            } else if (guide == "magnet") {
                Enter(2, R"({"intro":true,"magnet":false})");
            } else if (guide == "shuffle") {
                Enter(3, R"({"intro":true,"magnet":true,"shuffle":false})");
            } else {
                Enter(4, R"({"intro":true,"magnet":true,"shuffle":true,"collection":false})");
                Ok("guide-over " + guide + " UIGamePlay buttonSettings");
            }
            ASSERT_FALSE(Hints()["guide"].is_null());
            Ok("state");  // the count starts here
            EXPECT_EQ(Ok(std::string("click UIGuide ") + c.button)["clicked"], true);
            EXPECT_EQ(State()["vibrations"], vibrate ? c.pulses : 0);
            if (UIGamePlay* hud = GameUI::Get<UIGamePlay>(); hud && hud->DisplaySettings())
                Ok("click UIGamePlay buttonSettings");  // the drop-down the last two opened, closed
        }
    }
}

TEST_F(GuideDriver, TheBackKeyLeavesAGuideUp) {
    Enter(2, R"({"intro":true,"magnet":false})");
    Ok("back");
    Ok("step 2");
    EXPECT_EQ(Hints()["guide"]["shown"], "magnet");
}

}  // namespace

namespace {

TEST_F(GuideDriver, GuideOverLaysACupTutorialStepOverAShownControlAndPressesItThrough) {
    Enter(4);
    for (const char* bad :
         {"guide-over", "guide-over intro UIGamePlay buttonSettings",
          "guide-over collection UIHome buttonCollection", "guide-over collection UIGamePlay nope",
          "guide-over collection UIGamePlay buttonSettings more"}) {
        const Json j = Json::parse(d->Execute(bad));
        EXPECT_EQ(j["ok"], false) << bad;
        EXPECT_TRUE(Hints()["guide"].is_null()) << bad;
    }
    Ok("guide-over select-cup UIGamePlay buttonSettings");
    EXPECT_EQ(Hints()["guide"]["shown"], "selectCup");
    EXPECT_EQ(Ok("click UIGamePlay buttonSettings")["hit"], "Button");  // the guide's, over it
    EXPECT_TRUE(GameUI::Get<UIGamePlay>()->DisplaySettings()) << "pressed through to the covered control";
    EXPECT_EQ(State()["gameData"]["guide"]["collection"], true);
    EXPECT_TRUE(Hints()["guide"].is_null());
}

}  // namespace
