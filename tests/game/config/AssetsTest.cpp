// The asset registry: lookups by name, the name maps and how a duplicate stops them, templates
// that follow the scene they are used in, and pixel sizes read from image files.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/data/Template.h"
#include "game/config/DataValidation.h"
#include "game/config/GameAssets.h"
#include "tests/common/ResourceRoot.h"
#include "tests/common/TestWorld.h"
#include "tests/game/config/TempData.h"

using fruitcup::GameAssets;
using fruitcup::test::TempData;
using fruitcup::test::TestWorld;

namespace {

// Sets the name and the file only; the other members keep what engine::Sprite gives them. The name
// lookups never open the image, so the file need not exist: the duplicate test passes plain words
// such as "first".
engine::Sprite MakeSprite(const std::string& name, const std::string& file) {
    engine::Sprite s;
    s.name = name;
    s.file = file;
    return s;
}

// The smallest template these tests load: a root with a name and nothing under it. The name is
// pasted in unescaped, so it must hold no quote or backslash.
std::string TemplateText(const std::string& name) {
    return R"({"name": ")" + name + R"(", "components": [], "children": []})";
}

// Each test gets its own folder, and SetUp points the resource root at it before the body runs, so
// relative paths such as Objects/Fruit are found there. root_ is declared after data_ and
// therefore destroyed first, while the folder object still exists.
class GameAssetsTest : public ::testing::Test {
  protected:
    void SetUp() override { root_.Set(data_.Dir()); }
    TempData data_;
    fruitcup::test::ResourceRoot root_;
};

}  // namespace

TEST_F(GameAssetsTest, FindsSpritesAndTemplatesByNameAfterEnable) {
    TestWorld world;
    data_.Write("Objects/Fruit.json", TemplateText("Fruit"));
    data_.Write("Objects/Order_1.json", TemplateText("Order_1"));
    GameAssets assets;
    assets.AddSprite(MakeSprite("Fruit_1", "sprites/Fruit_1.svg"));
    assets.AddSprite(MakeSprite("Dish", "sprites/Dish.svg"));
    assets.AddTemplate("Fruit", "Objects/Fruit");
    assets.AddTemplate("Order_1", "Objects/Order_1");
    // The maps are built when the registry is enabled, not while the lists are filled.
    EXPECT_EQ(assets.GetSprite("Dish"), nullptr);
    EXPECT_EQ(assets.GetObject("Fruit"), nullptr);

    ASSERT_TRUE(assets.OnEnable());
    ASSERT_NE(assets.GetSprite("Dish"), nullptr);
    EXPECT_EQ(assets.GetSprite("Dish")->file, "sprites/Dish.svg");
    // The lookup hands out the address of the entry in the registry's own list, not a copy, so the
    // pointer is good only as long as that list keeps its storage.
    EXPECT_EQ(assets.GetSprite("Fruit_1"), &assets.Sprites()[0]);
    EXPECT_EQ(assets.GetSprite("Fruit_2"), nullptr);
    EXPECT_EQ(assets.GetSprite(""), nullptr);
    const engine::Object* fruit = assets.GetObject("Fruit");
    ASSERT_NE(fruit, nullptr);
    EXPECT_EQ(fruit->Name(), "Fruit");
    EXPECT_EQ(assets.GetObject("Order_1")->Name(), "Order_1");
    EXPECT_EQ(assets.GetObject("Fruit"), fruit) << "the loaded tree is kept, not loaded again";
    EXPECT_EQ(assets.GetObject("Order_2"), nullptr);
    EXPECT_EQ(assets.GetObject("Dish"), nullptr) << "sprites and templates are separate lists";

    // A rebuild sees what was added since.
    assets.AddSprite(MakeSprite("Shadow", "sprites/Shadow.svg"));
    EXPECT_EQ(assets.GetSprite("Shadow"), nullptr);
    // The second call finds Dish and Fruit_1 already known from the first, yet must not take them
    // for duplicates and return false.
    ASSERT_TRUE(assets.OnEnable());
    EXPECT_NE(assets.GetSprite("Shadow"), nullptr);
    EXPECT_NE(assets.GetSprite("Dish"), nullptr);
}

TEST_F(GameAssetsTest, ADuplicateNameStopsTheMapsThere) {
    TestWorld world;
    data_.Write("Objects/Fruit.json", TemplateText("Fruit"));
    {
        // In the sprites: what came before stays, nothing after it is entered, templates included.
        GameAssets assets;
        assets.AddSprite(MakeSprite("A", "first"));
        assets.AddSprite(MakeSprite("B", "b"));
        assets.AddSprite(MakeSprite("A", "second"));
        assets.AddSprite(MakeSprite("C", "c"));
        assets.AddTemplate("Fruit", "Objects/Fruit");
        // The sprites are entered in list order: A, then B, then the second A ends the work, so C
        // and the Fruit template are never reached. The call returns false, but the registry still
        // answers for A and B.
        EXPECT_FALSE(assets.OnEnable());
        ASSERT_NE(assets.GetSprite("A"), nullptr);
        EXPECT_EQ(assets.GetSprite("A")->file, "first");
        EXPECT_NE(assets.GetSprite("B"), nullptr);
        EXPECT_EQ(assets.GetSprite("C"), nullptr);
        EXPECT_EQ(assets.GetObject("Fruit"), nullptr);
    }
    {
        // In the templates: every sprite is entered, templates up to the duplicate.
        data_.Write("Objects/Other.json", TemplateText("Other"));
        GameAssets assets;
        assets.AddSprite(MakeSprite("A", "a"));
        assets.AddTemplate("Fruit", "Objects/Fruit");
        // Both entries are named Fruit but lead to different files. Had the second replaced the
        // first, the root found below would be called Other instead of Fruit.
        assets.AddTemplate("Fruit", "Objects/Other");
        assets.AddTemplate("Later", "Objects/Other");
        EXPECT_FALSE(assets.OnEnable());
        EXPECT_NE(assets.GetSprite("A"), nullptr);
        ASSERT_NE(assets.GetObject("Fruit"), nullptr);
        EXPECT_EQ(assets.GetObject("Fruit")->Name(), "Fruit");
        EXPECT_EQ(assets.GetObject("Later"), nullptr);
    }
}

TEST_F(GameAssetsTest, TemplatesFollowTheSceneTheyAreUsedIn) {
    data_.Write("Objects/Fruit.json", TemplateText("Fruit"));
    GameAssets assets;
    assets.AddTemplate("Fruit", "Objects/Fruit");
    assets.AddTemplate("Late", "Objects/Late");
    // This succeeds although Objects/Late.json does not exist yet: enabling enters the names, and
    // a template's file is read only when GetObject asks for it.
    ASSERT_TRUE(assets.OnEnable());
    EXPECT_EQ(assets.GetObject("Fruit"), nullptr) << "no engine, no scene to load into";
    {
        TestWorld first;
        const engine::Object* tree = assets.GetObject("Fruit");
        ASSERT_NE(tree, nullptr);
        EXPECT_EQ(&tree->GetScene(), &first.scene());
        // A template whose file is missing is tried once per scene, not on every call...
        EXPECT_EQ(assets.GetObject("Late"), nullptr);
        data_.Write("Objects/Late.json", TemplateText("Late"));
        // The file exists by now, but the failed try is remembered for this scene, so the answer
        // stays null.
        EXPECT_EQ(assets.GetObject("Late"), nullptr);
    }
    // ...and a new scene gets its own copies (the old scene's are gone with it).
    TestWorld second;
    const engine::Object* tree = assets.GetObject("Fruit");
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(&tree->GetScene(), &second.scene());
    ASSERT_NE(assets.GetObject("Late"), nullptr);
    EXPECT_EQ(assets.GetObject("Late")->Name(), "Late");
}

TEST(SvgPixelSize, ReadsTheRootElementsSize) {
    struct Case {
        const char* svg;
        std::optional<std::pair<float, float>> size;
    };
    // What the cases fix: either kind of quote, any attribute order and a px suffix are accepted;
    // stroke-width is not taken for width, nor a child's size for the root's, nor svgx for svg.
    // Where width and height are absent or percentages, the last two viewBox numbers count, so
    // 0,0,32,16 gives 32 by 16. With no size at all, or a width of 0, there is no value.
    const Case cases[] = {
        {R"(<svg xmlns="http://www.w3.org/2000/svg" width="128" height="200" viewBox="0 0 128 200">)",
         std::pair{128.f, 200.f}},
        {"<?xml version=\"1.0\"?>\n<svg\n  height='40'\n  width='400px'>", std::pair{400.f, 40.f}},
        {R"(<svg stroke-width="3" width="10" height="20"><rect width="99" height="99"/></svg>)",
         std::pair{10.f, 20.f}},
        {R"(<svg viewBox="0 0 720 1280"><rect width="5" height="5"/></svg>)", std::pair{720.f, 1280.f}},
        {R"(<svg width="100%" height="100%" viewBox="0,0,32,16">)", std::pair{32.f, 16.f}},
        {R"(<svgx width="1" height="1"><svg width="7" height="8">)", std::pair{7.f, 8.f}},
        {R"(<svg><rect width="5" height="5"/></svg>)", std::nullopt},
        {R"(<svg width="0" height="10">)", std::nullopt},
        {"not an image", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(fruitcup::SvgPixelSize(c.svg), c.size) << c.svg;
}

TEST_F(GameAssetsTest, LoadTakesPixelSizesFromTheImageFiles) {
    TestWorld world;
    data_.Write("sprites/Wide.svg",
                R"(<svg xmlns="http://www.w3.org/2000/svg" width="320" height="120"></svg>)");
    // The smallest PNG header: signature, IHDR length and type, then width 3 and height 2.
    const unsigned char png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D',
                                 'R',  0,   0,   0,   3,    0,    0,    0,    2, 8, 6, 0,  0,   0};
    // The length is passed because the header holds zero bytes: built from the pointer alone, the
    // string would end after the 8 signature bytes and carry no size.
    data_.Write("sprites/Tiny.png", std::string(reinterpret_cast<const char*>(png), sizeof png));
    // Neither entry states a width or height, so the sizes checked below have to come from the
    // image files.
    data_.Write("assets/Registry.json", R"({"sprites": [
        {"name": "Wide", "file": "sprites/Wide.svg", "pixelsPerUnit": 160, "pivot": {"x": 0.5, "y": 0}},
        {"name": "Tiny", "file": "sprites/Tiny.png"}], "templates": []})");
    fruitcup::DataReport report;
    std::optional<GameAssets> assets = GameAssets::Load("assets/Registry.json", report);
    ASSERT_TRUE(assets.has_value());
    EXPECT_TRUE(report.Ok()) << report.Text();
    const engine::Sprite* wide = assets->GetSprite("Wide");
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->width, 320.f);
    EXPECT_EQ(wide->height, 120.f);
    EXPECT_EQ(wide->pixelsPerUnit, 160.f);
    EXPECT_EQ(wide->pivot, (engine::Vec2{0.5f, 0.0f}));
    const engine::Sprite* tiny = assets->GetSprite("Tiny");
    ASSERT_NE(tiny, nullptr);
    EXPECT_EQ(tiny->width, 3.f);
    EXPECT_EQ(tiny->height, 2.f);
    EXPECT_EQ(tiny->pixelsPerUnit, 100.f) << "the engine's default when the registry gives none";
}
