/*
 * Tests how JSON files become object templates and how copies of them behave in a scene. Each test
 * writes files below a temporary folder that the fixture makes the resource root, then loads them
 * by a path without the extension. A loaded template stays inert, and Instantiate makes the copies
 * whose components wake. Failed loads return null and leave their reason in LastError, whereas
 * BuildTemplate reports through the ReadResult passed to it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/data/Template.h"
#include "tests/common/ResourceRoot.h"
#include "tests/common/TempDir.h"
#include "tests/common/TestWorld.h"

using namespace engine;
using fruitcup::test::TestWorld;

namespace {

// Counts the Awake calls of all Marker objects. It outlives a single test, so SetUp resets it.
int g_awakes = 0;

// Fields hands each member to the visitor under its JSON key, so a new member needs a line there
// to be read from a file. The three kinds of reference cover an object, a component and a list.
struct Marker : CloneableComponent<Marker> {
    ENGINE_COMPONENT(Marker)
    int speed = 1;
    std::string label;
    Ref<Object> target;
    Ref<Marker> other;
    std::vector<Ref<Object>> points;
    void Awake() override { ++g_awakes; }
    template <class V>
    void Fields(V& v) {
        v("speed", speed);
        v("label", label);
        v("target", target);
        v("other", other);
        v("points", points);
    }
};

// Member order matters: dir is initialised from tmp.path, so tmp has to be declared before it.
struct TemplateTest : ::testing::Test {
    TestWorld w;
    fruitcup::test::TempDir tmp;
    std::filesystem::path dir = tmp.path;
    fruitcup::test::ResourceRoot root;
    void SetUp() override {
        g_awakes = 0;
        ComponentRegistry::Register<Marker>();
        // An output stream does not create folders, so this one must exist before the first Write.
        std::filesystem::create_directories(dir / "Objects");
        root.Set(dir.string());
    }
    // Replaces any earlier content. The temporary stream closes at the end of the statement, so
    // the text is on disk before the next load.
    void Write(const std::string& rel, const std::string& text) { std::ofstream(dir / rel) << text; }
};

// The references on the root name nodes that come later in the text, by paths relative to the
// root. They can be resolved only once the children exist.
const char* kBoard = R"({
  "name": "Board", "position": {"x": 1, "y": 2, "z": 0}, "scale": 2,
  "components": [{"type": "Marker", "speed": 5, "label": "root",
                  "target": {"ref": "Slots/B"}, "other": {"ref": "Slots/A"},
                  "points": [{"ref": "Slots/A"}, {"ref": "Slots/B"}]}],
  "children": [
    {"name": "Slots", "children": [
      {"name": "A", "position": {"x": -1, "y": 0}, "components": [{"type": "Marker"}]},
      {"name": "B", "rotation": 90, "active": false}
    ]}
  ]
})";

}  // namespace

TEST_F(TemplateTest, LoadsATreeThatNeverRunsAndCopiesPointAtTheirOwnNodes) {
    Write("Objects/Board.json", kBoard);
    const Object* t = Resources::LoadTemplate("Objects/Board");
    ASSERT_NE(t, nullptr) << Resources::LastError();
    EXPECT_EQ(g_awakes, 0);
    EXPECT_EQ(Resources::LoadTemplate("Objects/Board"), t);  // loaded once

    Object* a = w.scene().Instantiate(*t);
    Object* b = w.scene().Instantiate(*t);
    // Two nodes carry a Marker, the root and Slots/A, and there are two copies: 2 × 2 = 4. The
    // template itself adds none.
    EXPECT_EQ(g_awakes, 4);
    auto* m = a->GetComponent<Marker>();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->speed, 5);
    EXPECT_EQ(m->label, "root");
    EXPECT_EQ(m->target.Get(), a->Find("Slots/B"));
    EXPECT_EQ(m->other.Get(), a->Find("Slots/A")->GetComponent<Marker>());
    ASSERT_EQ(m->points.size(), 2u);
    EXPECT_EQ(m->points[1].Get(), a->Find("Slots/B"));
    // The second copy must refer to its own Slots/B, not to the one in the template or in the
    // first copy.
    EXPECT_EQ(b->GetComponent<Marker>()->target.Get(), b->Find("Slots/B"));
    EXPECT_FALSE(a->Find("Slots/B")->ActiveSelf());
    EXPECT_NEAR(a->Find("Slots/A")->GetTransform().Position().x, -1.0f, 1e-5);  // 1 + 2 × (−1)
    EXPECT_NEAR(a->Find("Slots/B")->GetTransform().LocalRotation().ZDegrees(), 90.0f, 1e-3);
}

TEST_F(TemplateTest, MalformedTemplatesAreRefusedWithTheFieldNamed) {
    struct Case {
        const char* text;
        const char* mentions;
    };
    for (Case c :
         {Case{R"({"name": "X", "components": [{"type": "Nope"}]})", "no component is named \"Nope\""},
          Case{R"({"components": [{"type": "Marker", "speed": "fast"}]})", "speed"},
          Case{R"({"components": [{"type": "Marker", "target": {"ref": "Missing"}}]})",
               "no node \"Missing\""},
          Case{R"({"layer": "NoSuchLayer"})", "layer"}, Case{R"({"children": {}})", "children"},
          Case{"[1]", "JSON object"}, Case{"{oops", "not valid JSON"}}) {
        Write("Objects/Bad.json", c.text);
        // The same path is rewritten for each case, so the cache is emptied to have the new text
        // read.
        Resources::ClearCache();
        EXPECT_EQ(Resources::LoadTemplate("Objects/Bad"), nullptr) << c.text;
        EXPECT_NE(Resources::LastError().find(c.mentions), std::string::npos) << Resources::LastError();
    }
    EXPECT_EQ(Resources::LoadTemplate("Objects/Absent"), nullptr);
    EXPECT_NE(Resources::LastError().find("no such template file"), std::string::npos);
}

TEST_F(TemplateTest, PathsCannotLeaveTheDataFolder) {
    // One path climbs out with "..", the other is absolute; both give no value.
    EXPECT_FALSE(Resources::ReadText("../etc/passwd").has_value());
    EXPECT_FALSE(Resources::ReadText("/etc/passwd").has_value());
}

TEST_F(TemplateTest, TreesNestedTooDeepAreRefusedBeforeAnyObjectIsBuilt) {
    // In a file: refused by the JSON reader past 64 levels (a tree of 60,000 once crashed).
    std::string deep = R"({"name": "Deep", "children": [)";
    // Each opening gets its closing "]}", so the text is well formed and only its depth can make
    // it fail.
    for (int i = 0; i < 60000; ++i) deep += R"({"children": [)";
    for (int i = 0; i < 60000; ++i) deep += "]}";
    Write("Objects/Deep.json", deep + "]}");
    EXPECT_EQ(Resources::LoadTemplate("Objects/Deep"), nullptr);
    EXPECT_NE(Resources::LastError().find("nested deeper than 64 levels"), std::string::npos)
        << Resources::LastError();

    // Built from JSON in code: the tree itself stops at kMaxTemplateDepth objects.
    auto chain = [](int objects) {
        Json node = Json{{"name", "Leaf"}};
        // Builds from the innermost node outwards: 1 gives the leaf alone, and n puts n - 1 nodes
        // around it. The explicit array keeps the single child a list.
        for (int i = 1; i < objects; ++i) node = Json{{"name", "Node"}, {"children", Json::array({node})}};
        return node;
    };
    ReadResult tooDeep;
    // Unlike a failed file load, a tree that is too deep still returns an object. The caller has
    // to look at the ReadResult to learn that something was left out.
    EXPECT_NE(Resources::BuildTemplate(w.scene(), chain(kMaxTemplateDepth + 1), "deep", tooDeep), nullptr);
    ASSERT_FALSE(tooDeep.Clean());
    EXPECT_NE(tooDeep.problems.back().find("nest deeper than 32 levels"), std::string::npos)
        << tooDeep.problems.back();
    ReadResult deepest;
    Object* built = Resources::BuildTemplate(w.scene(), chain(kMaxTemplateDepth), "deepest", deepest);
    EXPECT_TRUE(deepest.Clean());
    ASSERT_NE(built, nullptr);
    // Starts at 1 to count the root, so the walk down a chain of 32 objects takes 31 steps.
    int levels = 1;
    for (const Object* o = built; o->ChildCount() > 0; o = o->Children()[0]) ++levels;
    EXPECT_EQ(levels, kMaxTemplateDepth);
}
