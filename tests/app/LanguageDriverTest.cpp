// The player's language through the driver: a first start shows the device's language (English
// when the game does not speak it), `language CODE` picks one as the settings popup does, the
// pick survives a restart on the same store whatever the device asks, `ui` answers in the
// language shown, and a code the game does not speak is refused, changing nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/driver/Driver.h"
#include "tests/common/DriverSession.h"
#include "tests/common/TempDir.h"

namespace fruitcup::test {
namespace {

using engine::Json;

struct LanguageDriver {
    Driver d;
    LanguageDriver(const std::string& prefs, std::vector<std::string> device)
        : d(Options(prefs, std::move(device))) {
        EXPECT_TRUE(d.Ok()) << d.Error();
    }
    static DriverOptions Options(const std::string& prefs, std::vector<std::string> device) {
        DriverOptions o = DriverTestOptions(false);
        o.prefsPath = prefs;
        o.consent = "not-required";
        o.languages = std::move(device);
        return o;
    }
    Json Run(const std::string& line) { return Json::parse(d.Execute(line), nullptr, false); }
    // The quest popup's descriptions, as `ui` answers them.
    std::string FirstQuest() {
        EXPECT_EQ(Run("start-wait ended")["ok"], true);
        EXPECT_EQ(Run("daily-quests")["ok"], true);
        EXPECT_EQ(Run("run 0.5")["ok"], true);
        Json ui = Run("ui UIPopupDailyQuest");
        return ui["fields"]["textDescription"]["items"][1].value("text", std::string());
    }
};

TEST(LanguageDriver, AFirstStartShowsTheDevicesLanguageAndAPickSurvivesARestart) {
    struct Case {
        std::vector<std::string> device;
        const char* shown;
        const char* quest;  // the second quest's description
    };
    const std::vector<Case> cases = {
        {{"de_DE.UTF-8"}, "de", "Gewinne 1 Level"},
        {{"nl_NL", "es-MX"}, "es", "Gana 1 nivel"},
        {{"ja"}, "en", "Win 1 level"},
        {{"pt_BR.UTF-8"}, "pt-BR", "Vença 1 nível"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        LanguageDriver first(dir.File("prefs.sqlite"), c.device);
        EXPECT_EQ(first.Run("state")["language"], c.shown);
        EXPECT_EQ(first.FirstQuest(), c.quest);
    }
    TempDir dir;
    {
        LanguageDriver first(dir.File("prefs.sqlite"), {"de"});
        EXPECT_EQ(first.Run("state")["language"], "de");
        Json refused = first.Run("language xx");
        EXPECT_EQ(refused["ok"], false);
        EXPECT_NE(refused.value("error", "").find("it speaks en, es, fr, de, it and pt-BR"),
                  std::string::npos);
        EXPECT_EQ(first.Run("state")["language"], "de") << "a refused code changes nothing";
        EXPECT_EQ(first.Run("language it")["language"], "it");
        EXPECT_EQ(first.FirstQuest(), "Vinci 1 livello") << "ui answers in the language shown";
        EXPECT_EQ(first.Run("prefs Language")["value"], "it");
    }
    LanguageDriver again(dir.File("prefs.sqlite"), {"fr"});
    EXPECT_EQ(again.Run("state")["language"], "it") << "the player's pick wins over the device's language";
}

TEST(LanguageDriver, TheSettingsRowNamesTheLanguageShownAndPicksTheNext) {
    TempDir dir;
    LanguageDriver s(dir.File("prefs.sqlite"), {"fr_FR.UTF-8"});
    // Home from a level in free-life time, the day's gift closed, then the settings popup.
    for (const char* line : {R"(patch {"level":4,"guide":{"intro":true,"magnet":true,"shuffle":true}})",
                             "load", "run 1", "freelives 2", "click UIGamePlay buttonHome", "run 4.5", "back",
                             "run 0.5", "click UIHome buttonSettings", "run 0.5"})
        EXPECT_EQ(s.Run(line)["ok"], true) << line;
    // The six in the popup's order, each named in its own language, English after the last.
    const std::vector<std::pair<const char*, const char*>> next = {
        {"de", "Deutsch"}, {"it", "Italiano"}, {"pt-BR", "Português (Brasil)"},
        {"en", "English"}, {"es", "Español"},  {"fr", "Français"}};
    EXPECT_EQ(s.Run("ui UIPopupSettings")["fields"]["textLanguage"]["text"], "Français");
    for (const auto& [code, name] : next) {
        EXPECT_EQ(s.Run("click UIPopupSettings buttonLanguage")["ok"], true);
        EXPECT_EQ(s.Run("state")["language"], code);
        EXPECT_EQ(s.Run("ui UIPopupSettings")["fields"]["textLanguage"]["text"], name);
        EXPECT_EQ(s.Run("prefs Language")["value"], code);
    }
}

}  // namespace
}  // namespace fruitcup::test
