// Designer fields declared once (engine/core/Fields.h): read from templates, copied, remapped.
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/data/Template.h"
#include "tests/common/TestWorld.h"

using namespace engine;
using fruitcup::test::TestWorld;

namespace {

// An abstract base with fields of its own.
struct Base : FieldedComponent<Base> {
    // A template without this key leaves the default in place.
    int level = 0;
    Ref<Object> anchor;
    // The visitor type is a template parameter, so one list serves whatever walks the fields. The
    // string is the JSON key, and it also ends the path of a reported problem.
    template <class V>
    void Fields(V& v) {
        v("level", level);
        v("anchor", anchor);
    }
};

// Base is named as the second argument so that a walk starting at Leaf also reaches level and
// anchor. Without it the declaration is refused, as Unlinked shows below.
struct Leaf : CloneableComponent<Leaf, Base> {
    ENGINE_COMPONENT(Leaf)
  public:
    // Designer state.
    float speed = 1;
    std::vector<Ref<Object>> points;
    // A template gives this as a node path. Reading then looks for a Leaf on that node and reports
    // a problem if there is none.
    Ref<Leaf> partner;
    int size = 5;
    std::string upper;
    // Starting at -1 tells a hook that never ran from one that ran and saw the default level of 0.
    int levelSeenByHook = -1;  // what `level` was when this class's fields were read
    Ref<Object> codeTarget;    // set in code, never read
    std::vector<std::pair<std::string, Ref<Object>>> named;
    // Run-time state.
    int hits = 0;
    Ref<Object> lastHit;
    std::string note = "fresh";

    template <class V>
    void Fields(V& v) {
        v("speed", speed);
        // Comes after the visit to speed because it tests the member itself, which by then holds
        // the value from the template. A speed of -1 is reported here.
        v.Check("speed", speed >= 0, "should be 0 or more");
        v("points", points);
        v("partner", partner);
        // Require is handed the candidate value rather than the member, so a value that fails is
        // dropped: 12 is reported and size stays 5.
        v("size", size, Require([](int s) { return s >= 1 && s <= 9; }, "should be 1 to 9"));
        // The hook replaces the plain read, so it has to call key.Read itself. It captures this to
        // look at level, which works only because the base's fields are visited earlier.
        v("upper", upper, ReadWith([this](auto& key, std::string& text) {
              levelSeenByHook = level;
              key.Read(text);
              // std::toupper is undefined for negative values other than EOF, and char may be
              // signed, hence the cast to unsigned char first. "cup" becomes "CUP".
              for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
          }));
        // SetInCode keeps a template from writing the field, but copying and remapping still visit
        // it. A template that says 99 leaves the value the hook stored.
        v("levelSeenByHook", levelSeenByHook, SetInCode);
        v("codeTarget", codeTarget, SetInCode);
        // The references sit inside pairs inside a vector, so remapping has to reach through both
        // layers.
        v("named", named, SetInCode);
    }
};

// A component with no fields of its own: its bases' fields are all it has.
struct Bare : CloneableComponent<Bare, Leaf> {
    ENGINE_COMPONENT(Bare)
};

// Visits its base's fields by hand as well as through the engine: every key twice.
struct Twice : CloneableComponent<Twice, Base> {
    ENGINE_COMPONENT(Twice)
  public:
    template <class V>
    void Fields(V& v) {
        // This compiles, and the repeat shows up when a template is read: level and anchor are
        // each reported once.
        Base::Fields(v);
    }
};

// ---- what the compile-time guard refuses ----

// Declares fields but derives from Leaf without naming it as its base: Leaf's and Base's fields
// would be skipped by a walk that started here.
struct Unlinked : Leaf {
    int extra = 0;
    template <class V>
    void Fields(V& v) {
        v("extra", extra);
    }
};
// Fields that the engine cannot see.
struct Hidden : CloneableComponent<Hidden> {
  private:
    int secret = 0;
    template <class V>
    void Fields(V& v) {
        v("secret", secret);
    }
};
// The old hand-written reading left in place.
struct OldStyle : CloneableComponent<OldStyle> {
    int speed = 0;
    void ReadFields(FieldReader& r) { r.Field("speed", speed); }
};
struct OldRemap : CloneableComponent<OldRemap> {
    void RemapReferences(const CloneMap&) {}
};

// These are checked while compiling, so a change to the guard that breaks one stops the build
// before any test runs.
static_assert(kFieldsWellDeclared<Base>);
static_assert(kFieldsWellDeclared<Leaf>);
static_assert(kFieldsWellDeclared<Bare>);
static_assert(kFieldsWellDeclared<Component>);
static_assert(!kFieldsWellDeclared<Unlinked>, "a class with fields must name its base");
static_assert(!kFieldsWellDeclared<Hidden>, "Fields must be public");
static_assert(!kFieldsWellDeclared<OldStyle>, "no hand-written ReadFields");
static_assert(!kFieldsWellDeclared<OldRemap>, "no hand-written RemapReferences");
// Declarations the visitors refuse: a raw pointer is neither read nor remapped; SetInCode goes
// alone; one hook per field.
static_assert(detail::HoldsRawPointer<Object*>::value);
// The pointer is two layers down, in a pair in a vector, so looking at the outer type alone would
// miss it.
static_assert(detail::HoldsRawPointer<std::vector<std::pair<std::string, Leaf*>>>::value);
static_assert(!detail::HoldsRawPointer<std::vector<Ref<Object>>>::value);
// Only the option types matter here, so plain function pointer types take the place of lambdas.
static_assert(!detail::ValidOptions<SetInCodeTag, Require<bool (*)(int)>>());
static_assert(!detail::ValidOptions<ReadWith<void (*)()>, ReadWith<void (*)()>>());
static_assert(!detail::ValidOptions<int>());
// A type with no JSON form is read only through a hook.
static_assert(detail::HasJsonForm<std::vector<std::string>>);
static_assert(!detail::HasJsonForm<std::shared_ptr<const int>>);
// Several rules may go with one hook. It is the second hook or the company of SetInCode that is
// refused.
static_assert(detail::ValidOptions<Require<bool (*)(int)>, ReadWith<void (*)()>, Require<bool (*)(int)>>());

struct FieldsTest : ::testing::Test {
    TestWorld w;
    // Templates name a component by its "type" string, so each class a test builds must be
    // registered first. GoogleTest calls this before each test, so the same classes are registered
    // repeatedly in one run.
    void SetUp() override {
        ComponentRegistry::Register<Leaf>();
        ComponentRegistry::Register<Bare>();
        ComponentRegistry::Register<Twice>();
    }
    /// Builds a template of one root (with children A and B) carrying `component`.
    Object* Build(const std::string& component, ReadResult& r) {
        // The component text is pasted in unchanged and must be one complete JSON object. A and B
        // give references something to name, by paths that start below the root.
        Json j = Json::parse(R"({"name": "Root", "components": [)" + component +
                             R"(], "children": [{"name": "A"}, {"name": "B"}]})");
        // Problems are collected in r and their paths begin with the "T.json" passed here.
        return Resources::BuildTemplate(w.scene(), j, "T.json", r);
    }
};

}  // namespace

TEST_F(FieldsTest, ReadsEveryDeclaredFieldBaseFirstAndHooksInDeclarationOrder) {
    // Bare adds no fields, so the same JSON must give the same result through its inherited ones.
    for (const char* type : {"Leaf", "Bare"}) {
        ReadResult r;
        Object* root = Build(std::string(R"({"type": ")") + type + R"(", "level": 3, "anchor": {"ref": "B"},
            "speed": 2.5, "points": [{"ref": "A"}, {"ref": ""}], "partner": {"ref": "."}, "size": 7,
            "upper": "cup", "levelSeenByHook": 99, "codeTarget": {"ref": "A"}, "named": [], "hits": 4})",
                             r);
        ASSERT_NE(root, nullptr);
        // The check for an empty list matters because front() on an empty vector is undefined.
        EXPECT_TRUE(r.Clean()) << type << ": " << (r.problems.empty() ? "" : r.problems.front());
        // Asking for Leaf also finds a Bare, since lookups accept derived classes.
        auto* c = root->GetComponent<Leaf>();
        ASSERT_NE(c, nullptr) << type;
        EXPECT_EQ(c->level, 3) << type;
        EXPECT_EQ(c->anchor.Get(), root->Find("B")) << type;
        EXPECT_EQ(c->speed, 2.5f) << type;
        ASSERT_EQ(c->points.size(), 2u) << type;
        EXPECT_EQ(c->points[0].Get(), root->Find("A")) << type;
        EXPECT_EQ(c->points[1].Get(), root) << type;
        // "." names the node that carries the component, so partner ends up pointing at the
        // component itself.
        EXPECT_EQ(c->partner.Get(), c) << type;
        EXPECT_EQ(c->size, 7) << type;
        EXPECT_EQ(c->upper, "CUP") << type;
        // Getting 3 proves two things: level was read before the hook ran, and the 99 in the
        // template was ignored.
        EXPECT_EQ(c->levelSeenByHook, 3) << type << ": the base's fields are read first";
        EXPECT_EQ(c->codeTarget.Get(), nullptr) << type << ": set in code, never read";
        // The template says 4, yet the result was still clean, so a key that is no field is passed
        // over without a problem.
        EXPECT_EQ(c->hits, 0) << type << ": run-time state is not a designer field";
    }
}

TEST_F(FieldsTest, WrongTypesAndBrokenRulesAreReportedWithTheirPath) {
    struct Case {
        // A fragment without braces, because it is pasted in after the type.
        const char* fields;
        const char* problem;  // the whole text of the one problem expected
    };
    const Case cases[] = {
        {R"("speed": "fast")", "T.json.components[0](Leaf).speed"},
        {R"("level": [1])", "T.json.components[0](Leaf).level"},
        {R"("speed": -1)", "T.json.components[0](Leaf).speed: should be 0 or more"},
        {R"("size": 12)", "T.json.components[0](Leaf).size: should be 1 to 9"},
        {R"("size": "big")", "T.json.components[0](Leaf).size"},
        {R"("points": {"ref": "A"})", "T.json.components[0](Leaf).points: should be a list of references"},
        {R"("points": [{"ref": "Nowhere"}])",
         "T.json.components[0](Leaf).points: no node \"Nowhere\" in this template"},
        {R"("anchor": "A")", "T.json.components[0](Leaf).anchor: should be a reference {\"ref\": \"path\"}"},
        {R"("partner": {"ref": "A"})",
         "T.json.components[0](Leaf).partner: the node it names has no such component"},
        {R"("upper": 5)", "T.json.components[0](Leaf).upper"},
    };
    for (const Case& c : cases) {
        ReadResult r;
        Object* root = Build(std::string(R"({"type": "Leaf", )") + c.fields + "}", r);
        // A bad field does not stop the build: the object still comes back, with the problem noted
        // in r.
        ASSERT_NE(root, nullptr) << c.fields;
        // One bad value must give exactly one problem. The assert also guards the index on the
        // next line.
        ASSERT_EQ(r.problems.size(), 1u) << c.fields;
        EXPECT_EQ(r.problems[0], c.problem) << c.fields;
        // Holds for every case: most never mention size, and both 12 and "big" must leave the
        // default of 5.
        EXPECT_EQ(root->GetComponent<Leaf>()->size, 5)
            << c.fields << ": a value that breaks its rule is not taken";
    }
}

TEST_F(FieldsTest, AKeyVisitedTwiceIsReported) {
    ReadResult r;
    // The template gives only level, yet anchor is reported too, so it is the declaration that is
    // checked and not the data.
    Build(R"({"type": "Twice", "level": 2})", r);
    ASSERT_EQ(r.problems.size(), 2u);
    EXPECT_EQ(r.problems[0],
              "T.json.components[0](Twice).level: is declared twice in the component's fields");
    EXPECT_EQ(r.problems[1],
              "T.json.components[0](Twice).anchor: is declared twice in the component's fields");
}

TEST_F(FieldsTest, ACopyTakesTheDesignerStateAndStartsWithFreshRunTimeState) {
    Object* src = w.scene().CreateObject("Src");
    Object* child = w.scene().CreateObject("Child", src);
    src->SetActive(false);  // the source never runs
    auto* c = src->AddComponent<Bare>();
    c->SetEnabled(false);
    // Each value differs from its default, so a field the copy skipped would show up as the
    // default.
    c->level = 4;
    c->speed = 3;
    c->size = 2;
    c->upper = "KIWI";
    c->levelSeenByHook = 7;
    c->hits = 9;
    // The child lies inside the copied tree, so a visited reference would come out non-null. The
    // null expected below shows that lastHit is not visited at all.
    c->lastHit = child;
    c->note = "used";

    Object* copy = w.scene().Instantiate(*src);
    auto* k = copy->GetComponent<Bare>();
    ASSERT_NE(k, nullptr);
    EXPECT_NE(k, c);
    EXPECT_FALSE(k->Enabled()) << "the enabled flag is copied";
    EXPECT_EQ(k->level, 4) << "the base's fields are copied";
    EXPECT_EQ(k->speed, 3);
    EXPECT_EQ(k->size, 2);
    EXPECT_EQ(k->upper, "KIWI");
    EXPECT_EQ(k->levelSeenByHook, 7) << "fields set in code are copied";
    EXPECT_EQ(k->hits, 0) << "run-time state starts as the default constructor leaves it";
    EXPECT_EQ(k->lastHit.Get(), nullptr);
    EXPECT_EQ(k->note, "fresh");
}

TEST_F(FieldsTest, ACopysReferencesPointAtItsOwnNodesAndOutsideOnesStay) {
    Object* src = w.scene().CreateObject("Src");
    src->SetActive(false);
    Object* a = w.scene().CreateObject("A", src);
    Object* b = w.scene().CreateObject("B", a);
    Object* outside = w.scene().CreateObject("Outside");
    auto* c = src->AddComponent<Leaf>();
    auto* inner = b->AddComponent<Leaf>();
    c->anchor = b;                // the base's reference
    c->points = {a, outside, b};  // a list
    c->partner = inner;           // a component
    c->codeTarget = a;            // set in code
    c->named = {{"a", a}, {"out", outside}};
    // The two partners point at each other, so whichever is copied first refers to one not yet
    // copied. References can be settled only once both copies exist.
    inner->partner = c;
    c->lastHit = a;  // run-time: not copied at all

    Object* copy = w.scene().Instantiate(*src);
    Object* ca = copy->Find("A");
    // Paths start below the object searched, so B, a child of A, is found as "A/B".
    Object* cb = copy->Find("A/B");
    auto* k = copy->GetComponent<Leaf>();
    auto* kInner = cb->GetComponent<Leaf>();
    EXPECT_EQ(k->anchor.Get(), cb);
    ASSERT_EQ(k->points.size(), 3u);
    EXPECT_EQ(k->points[0].Get(), ca);
    EXPECT_EQ(k->points[1].Get(), outside) << "a node outside the copied tree stays";
    EXPECT_EQ(k->points[2].Get(), cb);
    EXPECT_EQ(k->partner.Get(), kInner);
    EXPECT_EQ(kInner->partner.Get(), k);
    // SetInCode holds back reading only, so this reference moves to the copy like the others.
    EXPECT_EQ(k->codeTarget.Get(), ca);
    ASSERT_EQ(k->named.size(), 2u);
    EXPECT_EQ(k->named[0].first, "a");
    EXPECT_EQ(k->named[0].second.Get(), ca);
    EXPECT_EQ(k->named[1].second.Get(), outside);
    // Neither the copied A nor the original one: the member keeps its default.
    EXPECT_EQ(k->lastHit.Get(), nullptr);
    // The source is untouched.
    EXPECT_EQ(c->anchor.Get(), b);
    // Remapping must write to the copy alone. Changing the source here would spoil the next
    // Instantiate from it.
    EXPECT_EQ(c->partner.Get(), inner);
}

TEST_F(FieldsTest, ACopyOfATemplateReadsLikeTheTemplate) {
    ReadResult r;
    Object* root =
        Build(R"({"type": "Bare", "level": 1, "anchor": {"ref": "A"}, "points": [{"ref": "B"}]})", r);
    ASSERT_TRUE(r.Clean());
    Object* copy = w.scene().Instantiate(*root);
    auto* k = copy->GetComponent<Bare>();
    EXPECT_EQ(k->level, 1);
    // The path was turned into a reference to the template's own A when it was read, so copying
    // must move it on to the copy's A.
    EXPECT_EQ(k->anchor.Get(), copy->Find("A"));
    ASSERT_EQ(k->points.size(), 1u);
    EXPECT_EQ(k->points[0].Get(), copy->Find("B"));
}
