// The driver's screen commands: the screens and input switch in `state`, pressing a button or a
// toggle of a shown screen as a touch on its centre, the back key, and errors that change nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/driver/Driver.h"
#include "engine/data/Template.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Selectable.h"
#include "game/ui/GameUI.h"
#include "tests/game/ui/UiTestScreens.h"

#include "tests/common/ResourceRoot.h"

using namespace fruitcup;
using namespace fruitcup::test;

namespace {

// Notes whether the back key went down in the frame it runs in.
class BackKeyProbe final : public engine::CloneableComponent<BackKeyProbe> {
    ENGINE_COMPONENT(BackKeyProbe)
  public:
    int seen = 0;

  protected:
    void Update() override { seen += engine::Engine::Current().input.BackKeyDown() ? 1 : 0; }
};

struct UiDriverTest : ::testing::Test {
    // A bare start: the test screens are the only ones (no loading screen, no start transition).
    Driver driver{DriverOptions{
        .now = 1700000000.0, .tzOffset = 0, .seed = 7, .dataDir = FRUITCUP_TEST_DATA_DIR, .bare = true}};
    fruitcup::test::ResourceRoot root;  // the game's data, as the driver set it

    void SetUp() override {
        ASSERT_TRUE(driver.Ok()) << driver.Error();
        Run("step 1");  // the session's first frame sets up its audio from the game's data
        // The test screens' templates live with these tests.
        root.Set(std::string(FRUITCUP_TESTS_DIR) + "/../game/ui/data");
    }

    engine::Json Run(const std::string& line) { return engine::Json::parse(driver.Execute(line)); }
    std::uint64_t Frame() { return driver.GetEngine().time.frameCount; }
};

}  // namespace

TEST_F(UiDriverTest, StateListsTheShownScreensBottomFirstAndWhetherTheUiTakesInput) {
    engine::Json s = Run("state");
    EXPECT_EQ(s["screens"], engine::Json::array());
    EXPECT_EQ(s["interactable"], true);
    GameUI::Get<UITestHome>()->Show();
    GameUI::Get<UITestPopupA>()->Show();
    s = Run("state");
    EXPECT_EQ(s["screens"], (engine::Json{"UITestHome", "UITestPopupA"}));
    GameUI::Interactable(false);
    EXPECT_EQ(Run("state")["interactable"], false);
}

TEST_F(UiDriverTest, ClickPressesTheButtonInAFieldOfAShownScreen) {
    auto* popup = GameUI::Get<UITestPopupA>();
    popup->Show();
    auto* close = popup->FieldObject("buttonClose")->GetComponent<engine::Button>();
    close->onClick.Subscribe([popup] { popup->Hide(); });
    std::uint64_t before = Frame();
    engine::Json a = Run("click UITestPopupA buttonClose");
    EXPECT_EQ(a["ok"], true) << a.dump();
    EXPECT_EQ(a["clicked"], true);
    EXPECT_EQ(a["hit"], "Close");
    EXPECT_FLOAT_EQ(a["at"]["x"].get<float>(), 360);
    EXPECT_FLOAT_EQ(a["at"]["y"].get<float>(), 600);
    EXPECT_EQ(Frame(), before + 2);  // the press and the release each take a frame
    EXPECT_EQ(Run("state")["screens"], engine::Json::array());

    // Covered by a higher screen, the touch goes to the cover and the button is not pressed.
    popup->Show();
    GameUI::Get<UITestOverlay>()->Show();
    a = Run("click UITestPopupA buttonClose");
    EXPECT_EQ(a["ok"], true);
    EXPECT_EQ(a["clicked"], false);
    EXPECT_TRUE(popup->IsActive());

    // With UI input off nothing is hit.
    GameUI::Get<UITestOverlay>()->Hide();
    GameUI::Interactable(false);
    a = Run("click UITestPopupA buttonClose");
    EXPECT_EQ(a["clicked"], false);
    EXPECT_TRUE(a["hit"].is_null());
    GameUI::Interactable(true);
    EXPECT_EQ(Run("click UITestPopupA buttonClose")["clicked"], true);
}

TEST_F(UiDriverTest, ToggleFlipsTheToggleInAField) {
    GameUI::Get<UITestPopupA>()->Show();
    engine::Json a = Run("toggle UITestPopupA toggleSound");
    EXPECT_EQ(a["ok"], true) << a.dump();
    EXPECT_EQ(a["toggled"], true);
    EXPECT_EQ(a["isOn"], false);
    EXPECT_EQ(Run("toggle UITestPopupA toggleSound")["isOn"], true);
}

TEST_F(UiDriverTest, BadScreenCommandsAnswerAnErrorAndChangeNothing) {
    GameUI::Get<UITestPopupA>()->Show();
    GameUI::Get<UITestPopupB>();  // registered, not shown
    const char* lines[] = {
        "click",
        "click UITestPopupA",
        "click UITestPopupA buttonClose extra",
        "click UINothing buttonClose",
        "click UITestPopupB buttonClose",
        "click UITestPopupA buttonNope",
        "click UITestPopupA title",
        "toggle UITestPopupA buttonClose",
        "toggle",
        "back now",
    };
    std::uint64_t before = Frame();
    for (const char* line : lines) {
        engine::Json a = Run(line);
        EXPECT_EQ(a["ok"], false) << line;
        EXPECT_TRUE(a["error"].is_string() && !a["error"].get<std::string>().empty()) << line;
    }
    EXPECT_EQ(Frame(), before);
    EXPECT_EQ(Run("state")["screens"], (engine::Json{"UITestPopupA"}));
    EXPECT_EQ(Run("click UINothing x")["error"], "no shown screen UINothing (shown: UITestPopupA)");
    EXPECT_EQ(Run("click UITestPopupA buttonNope")["error"],
              "UITestPopupA has no field buttonNope (its button fields: buttonClose)");
    EXPECT_EQ(Run("toggle UITestPopupA title")["error"], "UITestPopupA.title holds no toggle");
}

TEST_F(UiDriverTest, BackIsTheBackKeyOnTheNextFrame) {
    auto* probe = driver.GetEngine().scene.CreateObject("Probe")->AddComponent<BackKeyProbe>();
    Run("step 1");
    std::uint64_t before = Frame();
    EXPECT_EQ(Run("back")["ok"], true);
    EXPECT_EQ(Frame(), before);
    EXPECT_EQ(probe->seen, 0);
    Run("step 1");
    EXPECT_EQ(probe->seen, 1);
    Run("step 1");
    EXPECT_EQ(probe->seen, 1);
}

TEST_F(UiDriverTest, TheBackKeyClosesTheTopScreenOnTheNextFrameUnlessItHidesByItself) {
    auto* home = GameUI::Get<UITestHome>();  // hides only by itself
    auto* popup = GameUI::Get<UITestPopupA>();
    home->Show();
    popup->Show();
    Run("back");
    EXPECT_TRUE(popup->IsActive());  // nothing happens before the frame runs
    Run("step 1");
    EXPECT_FALSE(popup->IsActive());
    Run("back");
    Run("step 1");
    EXPECT_TRUE(home->IsActive());
    EXPECT_EQ(Run("state")["screens"], (engine::Json{"UITestHome"}));
}

TEST_F(UiDriverTest, UiListsEveryTemplateFieldInOrderWithWhatAPlayerSees) {
    GameUI::Get<UITestForm>()->Show();
    const std::string raw = driver.Execute("ui UITestForm");
    engine::Json a = engine::Json::parse(raw);
    ASSERT_EQ(a["ok"], true) << raw;
    EXPECT_EQ(a["screen"], "UITestForm");
    // Every reference and list of references, in the template's order; "speed" is a number, not a field.
    std::vector<std::string> names;
    for (auto& [name, value] : a["fields"].items()) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"context", "title", "progress", "timer", "buttonAdd", "stars",
                                               "slots", "switches", "buttonLocked"}));
    engine::Json f = a["fields"];
    EXPECT_EQ(f["context"], (engine::Json{{"active", true}}));
    EXPECT_EQ(f["title"], (engine::Json{{"active", true}, {"text", "Caf\u00e9 \u201cFruit\u201d"}}));
    EXPECT_EQ(f["progress"], (engine::Json{{"active", true}, {"value", 0.25}}));
    EXPECT_EQ(f["timer"], (engine::Json{{"active", true}, {"fill", 0.75}}));
    EXPECT_EQ(f["buttonAdd"], (engine::Json{{"active", true}, {"interactable", true}}));
    EXPECT_EQ(f["buttonLocked"], (engine::Json{{"active", true}, {"interactable", false}}));
    const engine::Json shown = {{"active", true}};
    EXPECT_EQ(f["stars"], (engine::Json{{"items", {shown, shown, shown}}}));
    EXPECT_EQ(f["slots"], (engine::Json{{"items", {{{"active", true}, {"interactable", true}}}}}));
    EXPECT_EQ(
        f["switches"],
        (engine::Json{{"items", {{{"active", true}, {"isOn", true}}, {{"active", true}, {"isOn", false}}}}}));
    // Texts go out as UTF-8, not as escapes.
    EXPECT_NE(raw.find("\"Caf\xc3\xa9 \xe2\x80\x9c"
                       "Fruit\xe2\x80\x9d\""),
              std::string::npos)
        << raw;

    // Hidden in the hierarchy reads inactive; a node that is gone reads null.
    auto* form = GameUI::Get<UITestForm>();
    form->Owner().Find("Context/Panel")->SetActive(false);
    EXPECT_EQ(Run("ui UITestForm")["fields"]["stars"]["items"][1]["active"], false);
    form->Owner().Find("Context/Panel")->SetActive(true);
    driver.GetEngine().scene.Destroy(form->Owner().Find("Context/Panel/Star1"));
    Run("step 1");
    f = Run("ui UITestForm")["fields"];
    EXPECT_EQ(f["stars"]["items"], (engine::Json{shown, nullptr, shown}));
}

TEST_F(UiDriverTest, UiOfAPlainScreenAnswersItsFourFields) {
    GameUI::Get<UITestPopupA>()->Show();
    EXPECT_EQ(
        driver.Execute("ui UITestPopupA"),
        R"({"ok":true,"screen":"UITestPopupA","fields":{"context":{"active":true},)"
        R"("buttonClose":{"active":true,"interactable":true},"toggleSound":{"active":true,"isOn":true},)"
        R"("title":{"active":true,"text":"UITestPopupA"}}})");
}

TEST_F(UiDriverTest, UiIsRefusedForAScreenThatIsNotShown) {
    GameUI::Get<UITestPopupA>()->Show();
    GameUI::Get<UITestForm>();  // registered, not shown
    struct Case {
        const char* line;
        const char* error;
    } cases[] = {
        {"ui", "ui takes a screen type, like: ui UIHome"},
        {"ui UITestPopupA extra", "ui takes a screen type, like: ui UIHome"},
        {"ui UITestForm", "no shown screen UITestForm (shown: UITestPopupA)"},
        {"ui UINothing", "no shown screen UINothing (shown: UITestPopupA)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Run(c.line), (engine::Json{{"ok", false}, {"error", c.error}})) << c.line;
    // A shown screen whose template has gone from the data folder: ui says so; a plain field
    // can still be pressed, since the screen holds it itself.
    root.Set(std::string(FRUITCUP_TESTS_DIR) + "/no-such-folder");
    EXPECT_EQ(Run("ui UITestPopupA")["error"],
              "the template UI/UITestPopupA.json of UITestPopupA cannot be read");
    EXPECT_EQ(Run("click UITestPopupA buttonClose")["ok"], true);
    EXPECT_EQ(Run("click UITestPopupA buttonClose[0]")["error"],
              "the template UI/UITestPopupA.json of UITestPopupA cannot be read");
    GameUI::Get<UITestPopupA>()->Hide();
    EXPECT_EQ(Run("ui UITestPopupA")["error"], "no shown screen UITestPopupA (shown: none)");
}

TEST_F(UiDriverTest, ClickTakesAListEntryByIndexAndUiShowsWhatItChanged) {
    GameUI::Get<UITestForm>()->Show();
    // The slots list grows at run time: ui and click see the screen's live entries.
    ASSERT_EQ(Run("click UITestForm buttonAdd")["clicked"], true);
    ASSERT_EQ(Run("click UITestForm buttonAdd")["clicked"], true);
    engine::Json f = Run("ui UITestForm")["fields"];
    EXPECT_EQ(f["slots"]["items"].size(), 3u);

    engine::Json a = Run("click UITestForm slots[2]");
    ASSERT_EQ(a["ok"], true) << a.dump();
    EXPECT_EQ(a["clicked"], true);
    EXPECT_EQ(a["hit"], "Slot0");  // a clone keeps its template entry's name
    engine::Json b = Run("click UITestForm slots[1]");
    EXPECT_FLOAT_EQ(a["at"]["x"].get<float>() - b["at"]["x"].get<float>(), 130);
    f = Run("ui UITestForm")["fields"];
    EXPECT_EQ(f["title"]["text"], "Slot 1");
    EXPECT_EQ(f["stars"]["items"][0]["active"], true);
    EXPECT_EQ(f["stars"]["items"][1]["active"], false);
    EXPECT_EQ(f["stars"]["items"][2]["active"], false);

    // A toggle in a list field: only that entry changes.
    a = Run("toggle UITestForm switches[1]");
    ASSERT_EQ(a["ok"], true) << a.dump();
    EXPECT_EQ(a["toggled"], true);
    EXPECT_EQ(a["isOn"], true);
    f = Run("ui UITestForm")["fields"];
    EXPECT_EQ(f["switches"]["items"][0]["isOn"], true);
    EXPECT_EQ(f["switches"]["items"][1]["isOn"], true);

    // A button that is not interactable is pressed but does not click.
    EXPECT_EQ(Run("click UITestForm buttonLocked")["clicked"], false);
}

TEST_F(UiDriverTest, BadListEntriesAreRefusedAndRunNoFrame) {
    GameUI::Get<UITestForm>()->Show();
    const std::string neither = " is neither";
    struct Case {
        const char* line;
        std::string error;
    } cases[] = {
        {"click UITestForm slots[1]", "UITestForm.slots has 1 entry: there is no slots[1]"},
        {"click UITestForm stars[3]", "UITestForm.stars has 3 entries: there is no stars[3]"},
        {"click UITestForm slots", "UITestForm.slots is a list field: name an entry, like slots[0]"},
        {"click UITestForm buttonAdd[0]", "UITestForm.buttonAdd is not a list field"},
        {"click UITestForm nope[0]",
         "UITestForm has no field nope (its button fields: buttonAdd, slots[0], buttonLocked)"},
        {"toggle UITestForm nope", "UITestForm has no field nope (its toggle fields: switches[0..1])"},
        {"click UITestForm stars[0]", "UITestForm.stars[0] holds no button"},
        {"click UITestForm slots[ 0]",
         "click takes a screen type and a field, like: click UIHome buttonPlay"},
        {"toggle UITestForm slots[0]", "UITestForm.slots[0] holds no toggle"},
        {"click UITestForm slots[]",
         "click takes a field name, or a list field's entry by its index from 0, "
         "like slots[2]: slots[]" +
             neither},
    };
    std::uint64_t before = Frame();
    for (const Case& c : cases)
        EXPECT_EQ(Run(c.line), (engine::Json{{"ok", false}, {"error", c.error}})) << c.line;
    for (const char* line :
         {"click UITestForm slots[-1]", "click UITestForm slots[+0]", "click UITestForm slots[0x0]",
          "click UITestForm slots[0", "click UITestForm slots]", "click UITestForm [0]",
          "click UITestForm slots[0][0]", "click UITestForm slots[99999999999999999999999]"}) {
        engine::Json a = Run(line);
        EXPECT_EQ(a["ok"], false) << line;
        EXPECT_NE(a.value("error", std::string()).find(neither), std::string::npos)
            << line << ": " << a.dump();
    }
    EXPECT_EQ(Frame(), before);
    EXPECT_EQ(Run("ui UITestForm")["fields"]["title"]["text"], "Caf\u00e9 \u201cFruit\u201d");
}
