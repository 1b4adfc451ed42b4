// Loading the designer data: the real data loads clean and is put in use; a copy with planted
// mismatches is refused, and every mismatch is reported with its file and field, all in one run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "app/driver/Driver.h"
#include "engine/core/Log.h"
#include "engine/data/Template.h"
#include "engine/render/Sprite.h"
#include "game/config/Constant.h"
#include "game/config/DataValidation.h"
#include "game/config/GameAssets.h"
#include "game/config/GameConfig.h"
#include "game/session/MainScene.h"
#include "tests/common/LogLines.h"
#include "tests/common/TestWorld.h"
#include "tests/game/config/TempData.h"

using fruitcup::ASSETS_FILE;
using fruitcup::CONFIG_FILE;
using fruitcup::DataReport;
using fruitcup::GameAssets;
using fruitcup::GameConfig;
using fruitcup::SETTINGS_FILE;
using fruitcup::test::TempData;
using fruitcup::test::TestWorld;

namespace {

const std::string kData = FRUITCUP_TEST_DATA_DIR;

// Position of the entry named `name` in a registry list.
std::size_t IndexOf(const engine::Json& list, const std::string& name) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i]["name"] == name) return i;
    // A function that returns a value cannot use a fatal assertion, so the failure is recorded and
    // 0 returned: the test goes on, already failed, with the first entry in place of the one asked
    // for.
    ADD_FAILURE() << "the real registry has no " << name;
    return 0;
}

// A copy of the real data in a scratch folder, edited by the plants below.
struct BrokenData : TempData {
    BrokenData() {
        CopyFrom(kData,
                 {"config", "assets", "settings", "Objects", "sprites", "scenes", "sounds", "UI", "lang"});
    }
    void Config(const std::function<void(engine::Json&)>& edit) { Edit(CONFIG_FILE, edit); }
    void Assets(const std::function<void(engine::Json&)>& edit) { Edit(ASSETS_FILE, edit); }
    void Settings(const std::function<void(engine::Json&)>& edit) { Edit(SETTINGS_FILE, edit); }
    // Reads the file, lets edit change the parsed value in place and writes the whole file back.
    // The file must still be good JSON at that point, so plants that need broken text use Write
    // instead.
    void Edit(const std::string& file, const std::function<void(engine::Json&)>& edit) {
        engine::Json json = ReadJson(file);
        edit(json);
        WriteJson(file, json);
    }
    // A driver's options on this copy, at a fixed clock.
    [[nodiscard]] fruitcup::DriverOptions DriverOn() const {
        fruitcup::DriverOptions options;
        options.dataDir = Dir();
        options.now = 1700000000.0;
        return options;
    }
};

void EraseNamed(engine::Json& list, const std::string& name) {
    list.erase(IndexOf(list, name));
}

// One planted mismatch: it edits the copy and returns the field the report must name.
struct Plant {
    // Also becomes the test's name once all but letters and digits are dropped, so it must stay
    // unique in that form.
    const char* what;
    // The file the report must blame, which need not be the one edited: a broken
    // Objects/Trail.json is reported under scenes/Main.json, whose LevelManager refers to it.
    std::string file;
    // Edits first and builds the field afterwards, so that an index in the field is the one the
    // loader will meet in the edited list.
    std::function<std::string(BrokenData&)> plant;
    const char* says;    // a piece of the message
    bool alone = false;  // hides or clashes with other plants, so it is not in the combined run
};

// Builds a fresh list on each call. The order matters for the combined run, where the plants not
// marked alone edit one copy in turn: those that erase registry entries come before those that
// return an index into the same list. Erasing Fruit_7 after the index of Bubble was taken could
// shift Bubble down and leave the expected field one too high.
std::vector<Plant> Plants() {
    return {
        {"fruit id off its position", CONFIG_FILE,
         [](BrokenData& d) {
             // Entry i must hold id i + 1: entry 3 is fruit kind 4, so 9 is out of place.
             d.Config([](engine::Json& c) { c["fruitProperties"][3]["id"] = 9; });
             return "fruitProperties[3].id";
         },
         "which is fruit kind 4"},
        {"cup id off its position", CONFIG_FILE,
         [](BrokenData& d) {
             d.Config([](engine::Json& c) { c["orderProperties"][2]["id"] = 7; });
             return "orderProperties[2].id";
         },
         "which is cup 3"},
        {"loop of span 0", CONFIG_FILE,
         [](BrokenData& d) {
             // The number of entries the loop repeats is the distance between x and y; 21 and 21
             // leave none.
             d.Config([](engine::Json& c) { c["loopRange"] = {{"x", 21}, {"y", 21}}; });
             return "loopRange";
         },
         "|y - x| is 0"},
        {"loop reaching past the table", CONFIG_FILE,
         [](BrokenData& d) {
             d.Config([](engine::Json& c) {
                 // Counted from the real table, so the plant still works when levels are added:
                 // with 40 entries the range is 35 to 45, while the last index is 39. It stands
                 // alone because it would overwrite the loopRange of the plant before it.
                 const int count = static_cast<int>(c["levelBases"].size());
                 c["loopRange"] = {{"x", count - 5}, {"y", count + 5}};
             });
             return "loopRange";
         },
         "but levelBases has entries 0 to", true},
        {"refill time of 0", CONFIG_FILE,
         [](BrokenData& d) {
             d.Config([](engine::Json& c) { c["lifeCooldown"] = 0; });
             return "lifeCooldown";
         },
         "above 0"},
        {"quest 5 missing", CONFIG_FILE,
         [](BrokenData& d) {
             d.Config([](engine::Json& c) {
                 auto& quests = c["dailyQuestBases"];
                 // erase(i--) steps back so that the entry sliding into the gap is looked at too.
                 // At i = 0 the unsigned index wraps to its maximum and ++i brings it back to 0. A
                 // missing entry has no index, so the list itself is the field reported.
                 for (std::size_t i = 0; i < quests.size(); ++i)
                     if (quests[i]["id"] == 5) quests.erase(i--);
             });
             return "dailyQuestBases";
         },
         "no entry with id 5"},
        {"reward day 3 missing", CONFIG_FILE,
         [](BrokenData& d) {
             d.Config([](engine::Json& c) {
                 auto& days = c["dailyRewardBases"];
                 for (std::size_t i = 0; i < days.size(); ++i)
                     if (days[i]["day"] == 3) days.erase(i--);
             });
             return "dailyRewardBases";
         },
         "no entry with day 3"},
        {"more kinds than fruits", CONFIG_FILE,
         [](BrokenData& d) {
             d.Config([](engine::Json& c) { c["levelBases"][3]["colorNumber"] = 14; });
             return "levelBases[3].colorNumber";
         },
         "14 kinds asked but only 12 fruit kinds exist"},
        {"level with no orders", CONFIG_FILE,
         [](BrokenData& d) {
             d.Config([](engine::Json& c) { c["levelBases"][5]["orderNumber"] = 0; });
             return "levelBases[5].orderNumber";
         },
         "at least 1"},
        {"cup reach not rising", CONFIG_FILE,
         [](BrokenData& d) {
             d.Config([](engine::Json& c) {
                 // Equal reaches are enough to be refused: each cup must reach further than the
                 // one before it.
                 c["orderProperties"][4]["reach"] = c["orderProperties"][3]["reach"];
             });
             return "orderProperties[4].reach";
         },
         "does not rise"},
        {"value of the wrong type", CONFIG_FILE,
         [](BrokenData& d) {
             d.Config([](engine::Json& c) { c["levelBases"][2]["orderNumber"] = "ten"; });
             return "levelBases[2].orderNumber";
         },
         "found \"ten\""},
        {"misspelt key", CONFIG_FILE,
         [](BrokenData& d) {
             // Assigning through a new key adds it beside the existing ones, so nothing goes
             // missing and the unknown key is the only problem.
             d.Config([](engine::Json& c) { c["dailyQuestBases"][1]["coinRewards"] = 5; });
             return "dailyQuestBases[1].coinRewards";
         },
         "unknown key"},
        {"fruit sprite missing", ASSETS_FILE,
         [](BrokenData& d) {
             // The image stays in the folder; what counts is the registry entry. With the entry
             // gone there is no index to report, so the field is the whole list.
             d.Assets([](engine::Json& a) { EraseNamed(a["sprites"], "Fruit_7"); });
             return "sprites";
         },
         "no sprite \"Fruit_7\" for fruit kind 7"},
        {"reward icon missing", ASSETS_FILE,
         [](BrokenData& d) {
             d.Assets([](engine::Json& a) { EraseNamed(a["sprites"], "Icon_Magnet"); });
             return "sprites";
         },
         "no sprite \"Icon_Magnet\" for the reward type Magnet"},
        {"cup thumbnail missing", ASSETS_FILE,
         [](BrokenData& d) {
             d.Assets([](engine::Json& a) { EraseNamed(a["sprites"], "Thumbnail_Cup_4"); });
             return "sprites";
         },
         "no sprite \"Thumbnail_Cup_4\" for cup 4"},
        {"order template missing", ASSETS_FILE,
         [](BrokenData& d) {
             d.Assets([](engine::Json& a) { EraseNamed(a["templates"], "Order_2"); });
             return "templates";
         },
         "no template \"Order_2\" for cup 2"},
        {"fruit template missing", ASSETS_FILE,
         [](BrokenData& d) {
             d.Assets([](engine::Json& a) { EraseNamed(a["templates"], "Fruit"); });
             return "templates";
         },
         "no template \"Fruit\""},
        {"sprite file missing", ASSETS_FILE,
         [](BrokenData& d) {
             // Here the entry stays and its file goes, so the field carries the entry's index. It
             // is looked up in the copy, since earlier plants may have erased entries in front of
             // it.
             d.Remove("sprites/Bubble.svg");
             return "sprites[" + std::to_string(IndexOf(d.ReadJson(ASSETS_FILE)["sprites"], "Bubble")) +
                    "].file";
         },
         "\"sprites/Bubble.svg\" does not exist"},
        {"sprite file without a size", ASSETS_FILE,
         [](BrokenData& d) {
             d.Write("sprites/Shadow.svg", R"(<svg xmlns="http://www.w3.org/2000/svg"></svg>)");
             return "sprites[" + std::to_string(IndexOf(d.ReadJson(ASSETS_FILE)["sprites"], "Shadow")) +
                    "].file";
         },
         "width and height"},
        {"sprite name used twice", ASSETS_FILE,
         [](BrokenData& d) {
             std::size_t at = 0;
             d.Assets([&](engine::Json& a) {
                 // The image named is one that exists, so the name is the only mistake. The later
                 // entry is blamed, at index size - 1, and the message points back at the first
                 // Dish.
                 a["sprites"].push_back(
                     {{"name", "Dish"}, {"file", "sprites/DishLocked.svg"}, {"pixelsPerUnit", 160}});
                 at = a["sprites"].size() - 1;
             });
             return "sprites[" + std::to_string(at) + "].name";
         },
         "\"Dish\" is already used by sprites["},
        {"template name used twice", ASSETS_FILE,
         [](BrokenData& d) {
             std::size_t at = 0;
             d.Assets([&](engine::Json& a) {
                 a["templates"].push_back({{"name", "Order_1"}, {"path", "Objects/Order_1"}});
                 at = a["templates"].size() - 1;
             });
             return "templates[" + std::to_string(at) + "].name";
         },
         "\"Order_1\" is already used by templates["},
        {"template file missing", ASSETS_FILE,
         [](BrokenData& d) {
             d.Remove("Objects/Order_3.json");
             return "templates[" + std::to_string(IndexOf(d.ReadJson(ASSETS_FILE)["templates"], "Order_3")) +
                    "].path";
         },
         "has no template file Objects/Order_3.json"},
        {"template file malformed", ASSETS_FILE,
         [](BrokenData& d) {
             d.Write("Objects/Order_5.json",
                     R"({"name": "Order_5", "components": [{"type": "NoSuchComponentType"}]})");
             return "templates[" + std::to_string(IndexOf(d.ReadJson(ASSETS_FILE)["templates"], "Order_5")) +
                    "].path";
         },
         "is not a valid template"},
        {"template root named otherwise", ASSETS_FILE,
         [](BrokenData& d) {
             // The cup's own template, its root renamed: a sound order otherwise.
             engine::Json order = d.ReadJson("Objects/Order_6.json");
             order["name"] = "Order_9";
             d.WriteJson("Objects/Order_6.json", order);
             return "templates[" + std::to_string(IndexOf(d.ReadJson(ASSETS_FILE)["templates"], "Order_6")) +
                    "].name";
         },
         "is named \"Order_9\""},
        {"privacy address missing", SETTINGS_FILE,
         [](BrokenData& d) {
             d.Settings([](engine::Json& s) { s.erase("privacyPolicyUrl"); });
             return "privacyPolicyUrl";
         },
         "missing"},
        {"privacy address not a web address", SETTINGS_FILE,
         [](BrokenData& d) {
             // Run with the others, this would put back the key that the plant before it removes,
             // and the missing key would go unreported.
             d.Settings([](engine::Json& s) { s["privacyPolicyUrl"] = "fruitcup privacy"; });
             return "privacyPolicyUrl";
         },
         "must be a web address", true},
        {"configuration not JSON", CONFIG_FILE,
         [](BrokenData& d) {
             // The object is cut off after a comma. Nothing inside an unreadable file can be
             // named, so the field is empty, and the other plants in this file would be hidden.
             d.Write(CONFIG_FILE, "{\"maxLives\": 5,");
             return "";
         },
         "not valid JSON", true},
        {"registry missing", ASSETS_FILE,
         [](BrokenData& d) {
             d.Remove(ASSETS_FILE);
             return "";
         },
         "cannot be read", true},
        // The scene, the templates the game copies and the sound table: each of these once started
        // the game, which then refused every level.
        {"scene not JSON", "scenes/Main.json",
         [](BrokenData& d) {
             d.Write("scenes/Main.json", R"({"name": "Main", "children": [)");
             return "";
         },
         "not valid JSON", true},
        {"scene without objects", "scenes/Main.json",
         [](BrokenData& d) {
             d.Write("scenes/Main.json", R"({"name": "Main"})");
             return "children";
         },
         "holds no objects", true},
        {"scene without a board", "scenes/Main.json",
         [](BrokenData& d) {
             engine::Json scene = d.ReadJson("scenes/Main.json");
             EraseNamed(scene["children"], "Board");
             d.WriteJson("scenes/Main.json", scene);
             return "";
         },
         "no object has a LevelManager", true},
        {"trail effect not JSON", "scenes/Main.json",
         [](BrokenData& d) {
             // The scene's LevelManager names this template, so the problem is reported at that
             // reference and not under Objects/Trail.json.
             d.Write("Objects/Trail.json", "{");
             return "LevelManager.trailParticle";
         },
         "not valid JSON"},
        {"impact effect without its particles", "scenes/Main.json",
         [](BrokenData& d) {
             d.Write("Objects/Impact.json", R"({"name": "Impact"})");
             return "LevelManager.impactParticle";
         },
         "has no ParticleEffect"},
        {"fruit template without its Fruit", ASSETS_FILE,
         [](BrokenData& d) {
             engine::Json fruit = d.ReadJson("Objects/Fruit.json");
             // Only the Fruit component is removed; the rest of the real template stays, so
             // nothing else can be blamed. In the combined run the registry has no Fruit entry any
             // more and IndexOf would fail.
             engine::Json& components = fruit["components"];
             for (std::size_t i = 0; i < components.size(); ++i)
                 if (components[i]["type"] == "Fruit") components.erase(i);
             d.WriteJson("Objects/Fruit.json", fruit);
             return "templates[" + std::to_string(IndexOf(d.ReadJson(ASSETS_FILE)["templates"], "Fruit")) +
                    "]";
         },
         "has no Fruit on its root object", true},
        {"order template without its Order", ASSETS_FILE,
         [](BrokenData& d) {
             // Clashes with the plant that removes this same file: writing it again would undo
             // that one.
             d.Write("Objects/Order_3.json", R"({"name": "Order_3"})");
             return "templates[" + std::to_string(IndexOf(d.ReadJson(ASSETS_FILE)["templates"], "Order_3")) +
                    "]";
         },
         "has no Order on its root object", true},
        {"sound table not JSON", "sounds/sounds.json",
         [](BrokenData& d) {
             d.Write("sounds/sounds.json", R"([{"name": "Music", "file": )");
             return "";
         },
         "not valid JSON", true},
        {"a sound without its file", "sounds/sounds.json",
         [](BrokenData& d) {
             engine::Json sounds = d.ReadJson("sounds/sounds.json");
             // The table is an array at its root, so the field starts with the index alone:
             // [2].file.
             sounds[2]["file"] = "sounds/NoSuchSound.ogg";
             d.WriteJson("sounds/sounds.json", sounds);
             return "[2].file";
         },
         "NoSuchSound"},
        {"no music track", "sounds/sounds.json",
         [](BrokenData& d) {
             engine::Json sounds = d.ReadJson("sounds/sounds.json");
             sounds[0]["name"] = "Tune";
             d.WriteJson("sounds/sounds.json", sounds);
             return "";
         },
         "no music track named \"Music\"", true},
        {"a screen template not JSON", "UI/UITransition.json",
         [](BrokenData& d) {
             d.Write("UI/UITransition.json", "{\"name\": ");
             return "";
         },
         "not valid JSON"},
        // Nesting far past any real data: refused before any code walks it.
        {"a configuration value nested 60000 deep", CONFIG_FILE,
         [](BrokenData& d) {
             // Spliced into the text right after the opening brace, so the rest of the file stays
             // as it was. The 60000 brackets are all closed again: the refusal must come from the
             // depth, not from bad syntax.
             std::string text = d.Read(CONFIG_FILE);
             const std::string deep = std::string(60000, '[') + std::string(60000, ']');
             text.replace(text.find('{') + 1, 0, "\"deep\": " + deep + ",");
             d.Write(CONFIG_FILE, text);
             return "";
         },
         "nested deeper than 64 levels", true},
        {"template children nested 60000 deep", ASSETS_FILE,
         [](BrokenData& d) {
             std::string text = R"({"name": "Order_2", "children": [)";
             // Each round opens an object and an array, so 30000 rounds nest 60000 deep, and the
             // second loop closes them in pairs. Another plant erases Order_2 from the registry,
             // so this one cannot share a copy with it.
             for (int i = 0; i < 30000; ++i) text += R"({"children": [)";
             for (int i = 0; i < 30000; ++i) text += "]}";
             d.Write("Objects/Order_2.json", text + "]}");
             return "templates[" + std::to_string(IndexOf(d.ReadJson(ASSETS_FILE)["templates"], "Order_2")) +
                    "].path";
         },
         "nested deeper than 64 levels", true},
    };
}

std::string Describe(const DataReport& report) {
    return "report:\n" + report.Text();
}

// File and field must match exactly, the message only in part, so the wording around the piece may
// change. Only problems kept in Problems() are searched; those past its limit are counted but not
// found here.
bool Says(const DataReport& report, const std::string& file, const std::string& field,
          const std::string& piece) {
    for (const auto& p : report.Problems())
        if (p.file == file && p.field == field && p.message.find(piece) != std::string::npos) return true;
    return false;
}

}  // namespace

TEST(DesignerData, TheRealDataLoadsCleanAndIsPutInUse) {
    // The order templates are loaded into this world's scene, which is checked below; without a
    // world GetObject gives null.
    TestWorld world;
    DataReport report = fruitcup::LoadDesignerData(kData);
    ASSERT_TRUE(report.Ok()) << Describe(report);

    const GameConfig& config = GameConfig::Current();
    EXPECT_EQ(config.LevelBases().size(), 40u);
    EXPECT_EQ(config.Fruits().size(), 12u);
    // The 40 entries end at level 40. Level 41 goes back into the loop and gets the entry of level
    // 22, index 21.
    EXPECT_EQ(config.GetLevelData(41).orderNumber, config.GetLevelData(22).orderNumber);

    const GameAssets& assets = GameAssets::Current();
    for (const auto& fruit : config.Fruits()) {
        const std::string name = "Fruit_" + std::to_string(fruit.id);
        const engine::Sprite* sprite = assets.GetSprite(name);
        ASSERT_NE(sprite, nullptr) << name;
        EXPECT_EQ(sprite->width, 128.f) << name;
        ASSERT_NE(engine::SpriteLibrary::Find(name), nullptr) << name << " reaches the renderers' library";
        EXPECT_EQ(engine::SpriteLibrary::Find(name)->file, sprite->file);
    }
    // The counts would differ if sprites from an earlier load were left in the library beside
    // these.
    EXPECT_EQ(engine::SpriteLibrary::size(), assets.Sprites().size());
    for (fruitcup::RewardTypes type : fruitcup::ALL_REWARD_TYPES)
        EXPECT_NE(assets.GetSprite("Icon_" + std::string(fruitcup::RewardTypeName(type))), nullptr);
    for (const auto& cup : config.Orders()) {
        EXPECT_NE(assets.GetSprite("Thumbnail_Cup_" + std::to_string(cup.id)), nullptr);
        const engine::Object* order = assets.GetObject("Order_" + std::to_string(cup.id));
        ASSERT_NE(order, nullptr);
        EXPECT_EQ(&order->GetScene(), &world.scene());
    }
    EXPECT_NE(assets.GetObject("Fruit"), nullptr);
    EXPECT_EQ(assets.GetSprite("Cup_1")->height, 200.f);

    // The privacy address is the one in the settings file, not one written in the code.
    TempData copy;
    copy.CopyFrom(kData, {"settings"});
    EXPECT_EQ(fruitcup::Constant::PRIVACY_POLICY_URL,
              copy.ReadJson(SETTINGS_FILE)["privacyPolicyUrl"].get<std::string>());
}

TEST(DesignerData, ThePrivacyAddressComesFromTheSettings) {
    TestWorld world;
    BrokenData data;
    data.Settings(
        [](engine::Json& s) { s["privacyPolicyUrl"] = "https://fruitcup.example/another-privacy-page"; });
    DataReport report = fruitcup::LoadDesignerData(data.Dir());
    ASSERT_TRUE(report.Ok()) << Describe(report);
    EXPECT_EQ(fruitcup::Constant::PRIVACY_POLICY_URL, "https://fruitcup.example/another-privacy-page");
    // Loading the real data last puts its address back, so no later test sees the changed one, and
    // shows that a second load replaces the value.
    ASSERT_TRUE(fruitcup::LoadDesignerData(kData).Ok());
    EXPECT_NE(fruitcup::Constant::PRIVACY_POLICY_URL, "https://fruitcup.example/another-privacy-page");
}

class PlantedMismatch : public ::testing::TestWithParam<std::size_t> {};

TEST_P(PlantedMismatch, IsReportedWithItsFileAndFieldOnly) {
    TestWorld world;
    // Good data has to be in use first, or there would be nothing to show that the refused load
    // left it alone.
    ASSERT_TRUE(fruitcup::LoadDesignerData(kData).Ok());
    const int levelsBefore = static_cast<int>(GameConfig::Current().LevelBases().size());

    // Copied, because Plants() returns a temporary list: a reference to its entry would dangle
    // after this line.
    const Plant plant = Plants()[GetParam()];
    BrokenData data;
    const std::string field = plant.plant(data);
    DataReport report = fruitcup::LoadDesignerData(data.Dir());
    EXPECT_TRUE(Says(report, plant.file, field, plant.says))
        << plant.what << ": expected " << plant.file << ": " << field << ": …" << plant.says << "…\n"
        << Describe(report);
    // Nothing else is blamed: a plant must not be reported under some other field.
    for (const auto& p : report.Problems())
        EXPECT_TRUE(p.file == plant.file && p.field == field) << plant.what << ": also reported " << p.Text();
    // The refused data is not put in use.
    EXPECT_EQ(static_cast<int>(GameConfig::Current().LevelBases().size()), levelsBefore);
    // The root is checked too: had it stayed on the copy, later resource reads would go to the
    // broken data.
    EXPECT_EQ(engine::Resources::Root(), kData);
    EXPECT_NE(GameAssets::Current().GetSprite("Fruit_7"), nullptr);
}

// The range ends before Plants().size(), so it covers each index, and a plant added to the list
// gets its own test with nothing to change here.
INSTANTIATE_TEST_SUITE_P(DesignerData, PlantedMismatch, ::testing::Range<std::size_t>(0, Plants().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             std::string name;
                             // Test names may not hold spaces, so only letters and digits are
                             // kept: "loop of span 0" becomes loopofspan0. c stays valid because
                             // what points at a string literal, which outlives the temporary list
                             // it is read from.
                             for (const char* c = Plants()[info.param].what; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                             return name;
                         });

TEST(DesignerData, EveryPlantedMismatchIsReportedInOneRun) {
    TestWorld world;
    BrokenData data;
    // Pairs each plant with the field it returned, because a plant is run only once on the copy.
    // The pointer leads into plants, so that vector must stay alive and unchanged.
    struct Expected {
        const Plant* plant;
        std::string field;
    };
    const std::vector<Plant> plants = Plants();
    std::vector<Expected> expected;
    for (const Plant& plant : plants)
        if (!plant.alone) expected.push_back({&plant, plant.plant(data)});
    ASSERT_GE(expected.size(), 20u);
    DataReport report = fruitcup::LoadDesignerData(data.Dir());
    for (const Expected& e : expected)
        EXPECT_TRUE(Says(report, e.plant->file, e.field, e.plant->says))
            << e.plant->what << ": expected " << e.plant->file << ": " << e.field << ": …" << e.plant->says
            << "…";
    EXPECT_GE(report.Problems().size(), expected.size()) << Describe(report);
    // The text lists every problem, one per line, as "file: field: message".
    const std::string text = report.Text();
    EXPECT_NE(text.find("config/GameConfig.json: levelBases[3].colorNumber: 14 kinds asked but only 12 fruit "
                        "kinds exist"),
              std::string::npos)
        << text;
    // Lines are joined without a final newline, so n problems give n - 1 newlines. This holds only
    // while all problems fit the list; past DataReport::kMaxListed a closing count line is added.
    EXPECT_EQ(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1,
              report.Problems().size());
}

TEST(DesignerData, TheDriverRefusesToStartOnBrokenDataAndSaysWhy) {
    BrokenData data;
    data.Config([](engine::Json& c) { c["lifeCooldown"] = -1; });
    data.Assets([](engine::Json& a) { EraseNamed(a["sprites"], "Fruit_2"); });
    fruitcup::DriverOptions options = data.DriverOn();
    fruitcup::Driver broken(options);
    // The constructor returns normally on bad data: the refusal is kept in Ok() and Error(), and
    // the command below is answered with ok false.
    EXPECT_FALSE(broken.Ok());
    EXPECT_NE(broken.Error().find("config/GameConfig.json: lifeCooldown: must be above 0 seconds, found -1"),
              std::string::npos)
        << broken.Error();
    EXPECT_NE(broken.Error().find("assets/GameAssets.json: sprites: no sprite \"Fruit_2\""),
              std::string::npos)
        << broken.Error();
    EXPECT_NE(broken.Execute("state").find("\"ok\":false"), std::string::npos);

    // The same options with only the folder changed. The refused driver is still alive here and
    // must not stand in the way of the new one.
    options.dataDir = kData;
    fruitcup::Driver good(options);
    EXPECT_TRUE(good.Ok()) << good.Error();
}

TEST(DesignerData, NoDataFolderIsAProblemNotACrash) {
    DataReport report = fruitcup::LoadDesignerData("");
    ASSERT_FALSE(report.Ok());
    EXPECT_NE(report.Text().find("no designer data folder"), std::string::npos);
}

TEST(DesignerData, LevelsTheBoardCannotHoldStopTheStartNamingTheLevel) {
    // Level 6 asks for more orders than any scene could hold (the refusal once wrote a wrapped
    // "-1294967296 fruit slots"); levels 8 and 9 for fewer orders than the board has order points.
    BrokenData data;
    data.Config([](engine::Json& c) {
        // Entry 5 is level 6. At three fruits an order it needs 3000000000 slots, more than the
        // 2147483647 a 32-bit int holds, so the product has to be computed in a wider type.
        c["levelBases"][5]["orderNumber"] = 1000000000;
        c["levelBases"][7]["orderNumber"] = 2;
        c["levelBases"][8]["orderNumber"] = 2;
    });
    const fruitcup::DriverOptions options = data.DriverOn();
    fruitcup::test::LogLines quiet;
    fruitcup::Driver broken(options);
    quiet.Stop();
    ASSERT_FALSE(broken.Ok());
    const std::string& error = broken.Error();
    EXPECT_NE(error.find("config/GameConfig.json: levelBases[5]: level 6 cannot be built on this board: its "
                         "1000000000 orders need 3000000000 fruit slots"),
              std::string::npos)
        << error;
    EXPECT_NE(
        error.find("config/GameConfig.json: levelBases[7]: level 8 cannot be built on this board: it has 2 "
                   "orders, fewer than the 3 order points"),
        std::string::npos)
        << error;
    // Level 8 gets the full line, level 9 only adds to the count. Level 6 fails for another reason
    // and so has a line of its own.
    EXPECT_EQ(error.find("levelBases[8]"), std::string::npos) << "one line per reason: " << error;
    EXPECT_NE(error.find("1 more level(s) for the same reason"), std::string::npos) << error;
    EXPECT_NE(broken.Execute("state").find("\"ok\":false"), std::string::npos);
}

// The board deals its top layer first, uncovered: where the shuffle is offered (level 3 on, and
// wherever the loop replays an entry) a level must deal more fruits than the top layer holds, or
// its shuffle changes nothing. The check names the entry's orderNumber; the loop's replays count.
TEST(DesignerData, ALevelWhoseShuffleWouldFindNothingCoveredIsRefused) {
    struct Case {
        const char* what;
        const char* levels;  // orderNumber of each entry
        int loopX, loopY;
        std::size_t topLayer;
        std::vector<std::size_t> refused;  // entries named
    };
    // An order deals 3 fruits, and an entry is refused when they all fit the top layer: 12 orders
    // give 36 fruits, refused at 36 slots, while 13 give 39 and pass at 36 and at 38. Entries 0
    // and 1 are levels 1 and 2, exempt unless the loop returns to them. Loop 1 to 4 replays entry
    // 1, whose 5 orders deal 15. Loop 2 to 0 starts at x and spans 2, so it replays entries 2 and
    // 3, not 0 and 1.
    const Case cases[] = {
        {"levels 1 and 2 come before the shuffle", "[3, 5, 13, 13]", 2, 4, 36, {}},
        {"the tutorial level with everything on top", "[3, 5, 12, 13]", 2, 4, 36, {2}},
        {"one fruit below the top is enough", "[3, 5, 13, 14]", 2, 4, 38, {}},
        {"a smaller top layer leaves room", "[3, 5, 6, 8]", 2, 4, 12, {}},
        {"every entry too small", "[3, 5, 6, 8]", 2, 4, 36, {2, 3}},
        {"the loop replays level 2 where the shuffle is offered", "[3, 5, 13, 13]", 1, 4, 36, {1}},
        {"the loop replays the first entries too", "[3, 5, 13, 13]", 0, 4, 36, {0, 1}},
        {"the loop given the other way round starts at x", "[3, 5, 13, 13]", 2, 0, 36, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Holds just the loop and the levels. The check is called directly further down, so the
        // top layer can be given by hand and no real board is needed.
        engine::Json json = {{"loopRange", {{"x", c.loopX}, {"y", c.loopY}}},
                             {"levelBases", engine::Json::array()}};
        for (const engine::Json& n : engine::Json::parse(c.levels))
            json["levelBases"].push_back({{"orderNumber", n}, {"colorNumber", 3}});
        GameConfig config;
        ASSERT_TRUE(engine::FromJson(json.dump(), config).ok);
        DataReport report;
        fruitcup::ValidateShuffleCover(config, c.topLayer, CONFIG_FILE, report);
        std::vector<std::size_t> named;
        for (const auto& p : report.Problems()) {
            EXPECT_EQ(p.file, CONFIG_FILE);
            // Turns the field text back into an index by trying each entry. The indices keep the
            // order of the report, so refused must list them in that order.
            for (std::size_t i = 0; i < config.LevelBases().size(); ++i)
                if (p.field == "levelBases[" + std::to_string(i) + "].orderNumber") named.push_back(i);
            EXPECT_NE(p.message.find("nothing is covered"), std::string::npos) << p.Text();
        }
        EXPECT_EQ(named, c.refused) << Describe(report);
    }
}

TEST(DesignerData, TheStartIsRefusedWhenTheShuffleTutorialLevelHasNothingCovered) {
    BrokenData data;
    // Entry 2 is level 3, the first to offer the shuffle. Its 6 orders deal 18 fruits, under the
    // 36 slots on top, yet are more than the board's 3 order points, so the check for too few
    // orders stays out of the way.
    data.Config([](engine::Json& c) { c["levelBases"][2]["orderNumber"] = 6; });
    const fruitcup::DriverOptions options = data.DriverOn();
    fruitcup::test::LogLines quiet;
    fruitcup::Driver broken(options);
    quiet.Stop();
    ASSERT_FALSE(broken.Ok());
    EXPECT_NE(broken.Error().find("config/GameConfig.json: levelBases[2].orderNumber: level 3 offers the "
                                  "shuffle, but its 6 orders deal 18 fruits, which all fit the board's top "
                                  "layer of 36 slots"),
              std::string::npos)
        << broken.Error();
    EXPECT_NE(broken.Execute("state").find("\"ok\":false"), std::string::npos);
}

TEST(DesignerData, AMillionBadEntriesGiveAReportOfAHundredLinesAndTheirCount) {
    TestWorld world;
    BrokenData data;
    std::string text = data.Read(CONFIG_FILE);
    std::string bad = "\"dailyQuestBases\": [";
    for (int i = 0; i < 1000000; ++i) bad += i ? ",1" : "1";
    // The real list is renamed so that the file does not hold the key twice. This comes before the
    // insertion: afterwards find would meet the new list first and rename that one.
    text.replace(text.find("\"dailyQuestBases\""), std::string("\"dailyQuestBases\"").size(),
                 "\"unusedQuestBases\"");
    text.replace(text.find('{') + 1, 0, bad + "],");
    data.Write(CONFIG_FILE, text);
    DataReport report = fruitcup::LoadDesignerData(data.Dir());
    ASSERT_FALSE(report.Ok());
    EXPECT_EQ(report.Problems().size(), DataReport::kMaxListed);
    // Listing stops at the limit, while Count() goes on. It is at least a million and not exactly
    // that, because the renamed list is an unknown key as well.
    EXPECT_GE(report.Count(), 1000000u);
    const std::string listed = report.Text();
    EXPECT_LT(listed.size(), 40000u);
    EXPECT_NE(listed.find("more problem(s) not listed"), std::string::npos)
        << listed.substr(listed.size() - 200);
    // kMaxListed problem lines and one closing count line, joined without a final newline, make
    // kMaxListed newlines.
    EXPECT_EQ(static_cast<std::size_t>(std::count(listed.begin(), listed.end(), '\n')),
              DataReport::kMaxListed);
}

TEST(DesignerData, AValueAMegabyteLongIsQuotedCutShort) {
    TestWorld world;
    BrokenData data;
    engine::Json sounds = data.ReadJson("sounds/sounds.json");
    sounds[2]["file"] = "sounds/" + std::string(1 << 20, 'x') + ".ogg";
    data.WriteJson("sounds/sounds.json", sounds);
    DataReport report = fruitcup::LoadDesignerData(data.Dir());
    ASSERT_FALSE(report.Ok());
    ASSERT_TRUE(Says(report, "sounds/sounds.json", "[2].file", "xxxx")) << report.Text().substr(0, 500);
    // The limit covers the closing dots too, so the message is cut to leave room for them.
    EXPECT_LE(report.Problems()[0].message.size(), DataReport::kMaxText);
    EXPECT_TRUE(report.Problems()[0].message.ends_with("...")) << report.Problems()[0].message.substr(0, 100);
    EXPECT_LT(report.Text().size(), 2000u);
}
