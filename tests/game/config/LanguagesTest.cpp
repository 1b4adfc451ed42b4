// The language tables: the shipped ones load and agree with the templates and the quests; a
// planted fault in a copy is refused naming the file, the key and the language; the player's
// language is picked from the system's; labels take their words from the table shown.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/data/Template.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextTable.h"
#include "game/config/DataValidation.h"
#include "game/config/GameConfig.h"
#include "game/config/Languages.h"
#include "tests/common/LogLines.h"
#include "tests/common/ResourceRoot.h"
#include "tests/common/TestWorld.h"
#include "tests/game/config/TempData.h"

namespace fruitcup {
namespace {

// Checks language loading and picking against the shipped data, damaged scratch copies of it and
// labels in a live scene. LoadFrom points the resource root at one folder for one load and hands
// back the report, which the tests read for the file, field and message of a problem. The loaded
// tables and the language in use are process-wide, so the fixture loads the shipped tables again
// and returns to the fallback language after each of its tests. The picking and placeholder tests
// need neither tables nor a root and stay outside the fixture.
const std::string kData = FRUITCUP_TEST_DATA_DIR;

// Loads the tables of `dir` (with the shipped configuration's quests) and puts the shipped data
// back as the resource root afterwards.
DataReport LoadFrom(const std::string& dir, const GameConfig* config) {
    // The redirect lasts as long as this local does, so it has to be named and declared before the
    // load.
    test::ResourceRoot root(dir);
    DataReport report;
    LoadLanguages(config, report);
    return report;
}

// Empty both when the file can't be read and when its JSON doesn't fit GameConfig, so callers
// assert on the result before they take &*config. The path is relative to the resource root, which
// the fixture has set by then.
std::optional<GameConfig> ShippedConfig() {
    std::optional<std::string> text = engine::Resources::ReadText(CONFIG_FILE);
    if (!text) return std::nullopt;
    GameConfig config;
    if (!engine::FromJson(*text, config).ok) return std::nullopt;
    return config;
}

class LanguagesTest : public ::testing::Test {
  protected:
    // A member is destroyed after the destructor's body, so the root still stands while the
    // shipped tables are loaded again.
    test::ResourceRoot root{kData};
    ~LanguagesTest() override {
        DataReport back = LoadFrom(kData, nullptr);  // later tests find the shipped tables again
        (void)UseLanguage(kFallbackLanguage);
    }
};

TEST_F(LanguagesTest, TheShippedTablesLoadAndEveryLanguageHasEveryText) {
    std::optional<GameConfig> config = ShippedConfig();
    ASSERT_TRUE(config);
    DataReport report = LoadFrom(kData, &*config);
    ASSERT_TRUE(report.Ok()) << report.Text();
    const engine::TextTable& table = engine::TextTable::Current();
    const engine::TextTable::Texts* en = table.TableOf("en");
    ASSERT_TRUE(en);
    // The floor keeps the size comparison below from passing on tables that are all nearly empty.
    EXPECT_GT(en->size(), 80u);
    // Equal sizes alone would miss one key lost and another added in the same table. The clean
    // report above covers that, since the load refuses both faults.
    for (const LanguageInfo& l : kLanguages) {
        const engine::TextTable::Texts* texts = table.TableOf(l.code);
        ASSERT_TRUE(texts) << l.code;
        EXPECT_EQ(texts->size(), en->size()) << l.code;
    }
    // The English of the screens is the templates' own.
    EXPECT_EQ(*table.Find("en", "home.play"), "Play");
    EXPECT_EQ(*table.Find("en", "warning.quit_text"), "Are you sure to quit?\n You will lose a live");
    // Find returns the text as stored, with {0} not yet filled in.
    EXPECT_EQ(*table.Find("en", "quest.3"), "Win {0} levels");
}

// One planted fault in a copy of the data: the file, the field and a word the message must hold.
struct Plant {
    // Only labels a failure; nothing is compared with it.
    const char* what;
    std::function<void(test::TempData&)> plant;
    const char* file;
    // Compared whole. It is empty when the fault concerns the file itself, as with a table that is
    // missing or is not an object.
    const char* field;
    // Looked for anywhere in the message, so the rest of the wording can change freely.
    const char* says;
};

// Reads the whole table, lets `edit` change just its "texts" object and writes the file back, so
// the rest of the table keeps its values.
void EditTable(test::TempData& d, const std::string& code, const std::function<void(engine::Json&)>& edit) {
    engine::Json j = d.ReadJson("lang/" + code + ".json");
    edit(j["texts"]);
    d.WriteJson("lang/" + code + ".json", j);
}

TEST_F(LanguagesTest, APlantedFaultIsRefusedNamingFileKeyAndLanguage) {
    std::optional<GameConfig> config = ShippedConfig();
    ASSERT_TRUE(config);
    // Each plant has to cause exactly one problem, because the loop asserts a count of 1. A new
    // entry that upsets two checks at once would fail there even if the expected problem is among
    // them.
    const std::vector<Plant> plants = {
        {"a key missing in German",
         [](test::TempData& d) { EditTable(d, "de", [](engine::Json& t) { t.erase("home.play"); }); },
         "lang/de.json", "texts.home.play", "missing in de"},
        {"a placeholder lost in French",
         [](test::TempData& d) {
             EditTable(d, "fr", [](engine::Json& t) { t["quest.3"] = "Gagne des niveaux"; });
         },
         "lang/fr.json", "texts.quest.3", "placeholders none where English has {0}"},
        {"a placeholder added in Italian",
         [](test::TempData& d) {
             // English has only {0} here, so the extra {1} is the fault, and the message lists
             // both placeholders that were found.
             EditTable(d, "it", [](engine::Json& t) { t["quest.3"] = "Vinci {0} livelli {1}"; });
         },
         "lang/it.json", "texts.quest.3", "{0}, {1}"},
        {"a key only Spanish has",
         [](test::TempData& d) { EditTable(d, "es", [](engine::Json& t) { t["home.jugar"] = "Jugar"; }); },
         "lang/es.json", "texts.home.jugar", "not in lang/en.json"},
        {"English drifting from the template",
         [](test::TempData& d) { EditTable(d, "en", [](engine::Json& t) { t["home.play"] = "Play now"; }); },
         "lang/en.json", "texts.home.play", "UI/UIHome.json"},
        {"English drifting from a quest",
         [](test::TempData& d) {
             // The placeholder stays and only the wording changes, so the comparison with the
             // quest in the configuration has to catch it, not the placeholder check.
             EditTable(d, "en", [](engine::Json& t) { t["quest.2"] = "Win {0} round"; });
         },
         "lang/en.json", "texts.quest.2", "quest 2"},
        {"a template naming a key no table has",
         [](test::TempData& d) {
             // The template is edited as text, not as parsed JSON, so the spacing in `from` must
             // match the file exactly. If it isn't found, find gives npos and replace throws
             // std::out_of_range.
             std::string home = d.Read("UI/UIHome.json");
             const std::string from = "\"textKey\": \"home.play\"";
             home.replace(home.find(from), from.size(), "\"textKey\": \"home.plya\"");
             d.Write("UI/UIHome.json", home);
         },
         "UI/UIHome.json", "UIHome/Context/Safe/Play/Label.textKey", "\"home.plya\""},
        {"a table that is not one", [](test::TempData& d) { d.Write("lang/pt-BR.json", "[1, 2]"); },
         "lang/pt-BR.json", "", "object"},
        {"a table missing", [](test::TempData& d) { d.Remove("lang/it.json"); }, "lang/it.json", "",
         "Italiano"},
    };
    for (const Plant& p : plants) {
        // A new folder for each plant keeps faults from piling up, and it is deleted at the end of
        // the round.
        test::TempData d;
        d.CopyFrom(kData, {"UI", "Objects", "lang"});
        p.plant(d);
        DataReport report = LoadFrom(d.Dir(), &*config);
        // A failure here leaves the whole test, so later plants don't run. It also guards the [0]
        // below.
        ASSERT_EQ(report.Count(), 1u) << p.what << "\n" << report.Text();
        const DataProblem& problem = report.Problems()[0];
        EXPECT_EQ(problem.file, p.file) << p.what;
        EXPECT_EQ(problem.field, p.field) << p.what;
        EXPECT_NE(problem.message.find(p.says), std::string::npos) << p.what << ": " << problem.message;
    }
}

TEST(Languages, TheSystemsFirstOfferedLanguageIsPicked) {
    struct Case {
        std::vector<std::string> preferred;
        const char* picked;
    };
    // The list is walked in order of preference: Japanese isn't offered, so "it_IT@euro" decides
    // and gives "it". Case, encoding and region don't prevent a match, and "pt_PT.UTF-8" ends at
    // "pt-BR", the Portuguese there is. When nothing matches, as with "C", "POSIX" and "nl_NL",
    // the answer is "en".
    const std::vector<Case> cases = {
        {{"de_DE.UTF-8"}, "de"},
        {{"fr-CA", "en-US"}, "fr"},
        {{"ja_JP.UTF-8", "it_IT@euro"}, "it"},
        {{"pt_PT.UTF-8"}, "pt-BR"},
        {{"pt-BR"}, "pt-BR"},
        {{"ES"}, "es"},
        {{"C", "POSIX", "nl_NL"}, "en"},
        {{}, "en"},
        {{"english"}, "en"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PickLanguage(c.preferred), c.picked) << ::testing::PrintToString(c.preferred);
    // SupportedLanguage ignores case and returns the code in its own spelling, but wants the whole
    // code: "pt" alone gives nothing, although PickLanguage takes "pt_PT.UTF-8" to "pt-BR".
    EXPECT_EQ(SupportedLanguage("PT-br"), "pt-BR");
    EXPECT_EQ(SupportedLanguage("pt"), "");
}

TEST(Languages, PlaceholdersAreReadOnceEachInOrder) {
    // {0} stands in the text twice but is listed once.
    EXPECT_EQ(engine::Placeholders("Win {0} of {1}, {0}!"), (std::vector<int>{0, 1}));
    // Empty braces, a letter and a brace never closed are plain text, not errors.
    EXPECT_EQ(engine::Placeholders("{} {x} {12"), std::vector<int>{});
    EXPECT_EQ(engine::Placeholders("{12}"), std::vector<int>{12});
}

TEST_F(LanguagesTest, AKeyedLabelFollowsTheLanguageAndAnUnknownOneFallsBackToEnglish) {
    ASSERT_TRUE(LoadFrom(kData, nullptr).Ok());
    test::TestWorld w;
    engine::Object* o = w.scene().CreateObject("Label");
    auto* label = o->AddComponent<engine::Text>();
    label->textKey = "home.play";
    // Setting textKey by hand is followed by Relabel to fetch the words. After that, UseLanguage
    // relabels by itself, as the German check shows.
    label->Relabel();
    EXPECT_EQ(label->GetText(), "Play");
    EXPECT_TRUE(UseLanguage("de"));
    EXPECT_EQ(label->GetText(), "Spielen") << "every keyed label on screen takes the new words";
    EXPECT_EQ(engine::Tr("quests.title"), "Tägliche Aufgaben");
    auto* plain = o->AddComponent<engine::Text>();
    plain->SetText("12/30");
    EXPECT_TRUE(UseLanguage("pt-br"));
    EXPECT_EQ(label->GetText(), "Jogar");
    EXPECT_EQ(plain->GetText(), "12/30") << "a label without a key is left alone";
    // Collecting starts before the refused call so that its line is caught.
    test::LogLines log;
    // False doesn't mean that nothing changed: the language moves from Portuguese to English, and
    // the keyed label with it.
    EXPECT_FALSE(UseLanguage("xx"));
    EXPECT_EQ(engine::TextTable::Current().Language(), "en");
    EXPECT_EQ(label->GetText(), "Play");
    EXPECT_TRUE(log.Has("\"xx\" is not one the game speaks")) << ::testing::PrintToString(log.lines);
}

}  // namespace
}  // namespace fruitcup
