// The driver's screen commands: the screens and input switch in `state`, pressing a button or a
// toggle of a shown screen as a touch on its centre, the back key, and errors that change nothing.
#include <gtest/gtest.h>

#include <string>

#include "app/driver/Driver.h"
#include "engine/core/Engine.h"
#include "engine/data/Template.h"
#include "engine/ui/Selectable.h"
#include "game/ui/GameUI.h"
#include "tests/game/ui/UiTestScreens.h"

using namespace fruitcup;
using namespace fruitcup::test;

namespace {

// Notes whether the back key went down in the frame it runs in.
class BackKeyProbe final : public engine::CloneableComponent<BackKeyProbe> {
    ENGINE_COMPONENT(BackKeyProbe)
  public:
    // Counts frames rather than presses: a key still down in a second frame would add another 1,
    // so a total of 1 after two further frames means the press lasted one frame.
    int seen = 0;

  protected:
    void Update() override { seen += engine::Engine::Current().input.BackKeyDown() ? 1 : 0; }
};

struct UiDriverTest : ::testing::Test {
    Driver driver{
        DriverOptions{.now = 1700000000.0, .tzOffset = 0, .seed = 7, .dataDir = FRUITCUP_TEST_DATA_DIR}};

    // The order matters: the first frame reads the game's data, so it has to run before the root
    // moves to the tests' folder. A failed ASSERT here skips the test body, but TearDown still
    // runs.
    void SetUp() override {
        ASSERT_TRUE(driver.Ok()) << driver.Error();
        Run("step 1");  // the session's first frame sets up its audio from the game's data
        // The test screens' templates live with these tests.
        engine::Resources::SetRoot(std::string(FRUITCUP_TESTS_DIR) + "/data");
    }
    // The root is set by a static call and isn't tied to the driver's lifetime. Without this, the
    // tests' folder, or the missing folder one test sets, would stay in force for whatever runs
    // next in the process.
    void TearDown() override { engine::Resources::SetRoot(FRUITCUP_TEST_DATA_DIR); }

    // Sends one command line and parses the answer. An answer that isn't valid JSON makes parse
    // throw, which fails the test.
    engine::Json Run(const std::string& line) { return engine::Json::parse(driver.Execute(line)); }
    // Compared before and after a command to tell whether it ran frames of its own.
    std::uint64_t Frame() { return driver.GetEngine().time.frameCount; }
};

}  // namespace

TEST_F(UiDriverTest, StateListsTheShownScreensBottomFirstAndWhetherTheUiTakesInput) {
    engine::Json s = Run("state");
    EXPECT_EQ(s["screens"], engine::Json::array());
    EXPECT_EQ(s["interactable"], true);
    // The order of the Show calls gives the expected order below: the screen shown first is at the
    // bottom and is listed first.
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
    // Gives the click a visible effect: the empty screen list further down shows that the handler
    // ran, not merely that the answer claimed a click.
    close->onClick.Subscribe([popup] { popup->Hide(); });
    std::uint64_t before = Frame();
    engine::Json a = Run("click UITestPopupA buttonClose");
    EXPECT_EQ(a["ok"], true) << a.dump();
    EXPECT_EQ(a["clicked"], true);
    // The name of the scene object the touch landed on, which differs from the field name
    // buttonClose used in the command.
    EXPECT_EQ(a["hit"], "Close");
    EXPECT_FLOAT_EQ(a["at"]["x"].get<float>(), 360);
    EXPECT_FLOAT_EQ(a["at"]["y"].get<float>(), 600);
    EXPECT_EQ(Frame(), before + 2);  // the press and the release each take a frame
    EXPECT_EQ(Run("state")["screens"], engine::Json::array());

    // Covered by a higher screen, the touch goes to the cover and the button is not pressed.
    popup->Show();
    GameUI::Get<UITestOverlay>()->Show();
    a = Run("click UITestPopupA buttonClose");
    // A press that misses its button is still a command carried out, so ok stays true and clicked
    // carries the outcome. Refused commands are the ones that answer ok false.
    EXPECT_EQ(a["ok"], true);
    EXPECT_EQ(a["clicked"], false);
    EXPECT_TRUE(popup->IsActive());

    // With UI input off nothing is hit.
    GameUI::Get<UITestOverlay>()->Hide();
    // The overlay is hidden first, so the input switch is the one thing left that can stop the
    // click.
    GameUI::Interactable(false);
    a = Run("click UITestPopupA buttonClose");
    EXPECT_EQ(a["clicked"], false);
    EXPECT_TRUE(a["hit"].is_null());
    GameUI::Interactable(true);
    // The same command works again once input is back on, so the failed attempts left the popup
    // and its button usable.
    EXPECT_EQ(Run("click UITestPopupA buttonClose")["clicked"], true);
}

TEST_F(UiDriverTest, ToggleFlipsTheToggleInAField) {
    GameUI::Get<UITestPopupA>()->Show();
    // The toggle starts on, so the first flip answers isOn false and the second brings it back to
    // true.
    engine::Json a = Run("toggle UITestPopupA toggleSound");
    EXPECT_EQ(a["ok"], true) << a.dump();
    EXPECT_EQ(a["toggled"], true);
    EXPECT_EQ(a["isOn"], false);
    EXPECT_EQ(Run("toggle UITestPopupA toggleSound")["isOn"], true);
}

TEST_F(UiDriverTest, BadScreenCommandsAnswerAnErrorAndChangeNothing) {
    GameUI::Get<UITestPopupA>()->Show();
    GameUI::Get<UITestPopupB>();  // registered, not shown
    // Covers missing and surplus arguments, an unknown screen, a registered but hidden one, an
    // unknown field, and fields that hold the wrong kind of control.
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
    // A click that goes through takes two frames, so an unchanged count shows that these lines
    // were refused before any touch was sent.
    EXPECT_EQ(Frame(), before);
    // Braces around a single string build a one-element array here, not a plain string.
    EXPECT_EQ(Run("state")["screens"], (engine::Json{"UITestPopupA"}));
    EXPECT_EQ(Run("click UINothing x")["error"], "no shown screen UINothing (shown: UITestPopupA)");
    // The hint lists just the fields of the wanted kind: title and toggleSound exist on this
    // screen but are left out.
    EXPECT_EQ(Run("click UITestPopupA buttonNope")["error"],
              "UITestPopupA has no field buttonNope (its button fields: buttonClose)");
    EXPECT_EQ(Run("toggle UITestPopupA title")["error"], "UITestPopupA.title holds no toggle");
}

TEST_F(UiDriverTest, BackIsTheBackKeyOnTheNextFrame) {
    auto* probe = driver.GetEngine().scene.CreateObject("Probe")->AddComponent<BackKeyProbe>();
    // One frame with the probe in place and no key, so the zero below covers an idle frame as well
    // as the back command itself.
    Run("step 1");
    std::uint64_t before = Frame();
    EXPECT_EQ(Run("back")["ok"], true);
    // Unlike click, back runs no frame; the key waits for the next step.
    EXPECT_EQ(Frame(), before);
    EXPECT_EQ(probe->seen, 0);
    Run("step 1");
    EXPECT_EQ(probe->seen, 1);
    // A second step without a new back command: the count stays at 1 because the key is no longer
    // down.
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
    // With the popup gone, home is the top screen, and this second back must leave it shown.
    Run("back");
    Run("step 1");
    EXPECT_TRUE(home->IsActive());
    EXPECT_EQ(Run("state")["screens"], (engine::Json{"UITestHome"}));
}
