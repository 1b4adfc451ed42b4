// Scene singletons: made on first use and named after their type, or found in the scene; a
// duplicate removes itself; the instance is let go when the controller goes or the app quits.
#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "game/foundation/Singleton.h"
#include "tests/common/TestWorld.h"
#include "tests/game/foundation/FoundationFixture.h"

using fruitcup::Singleton;
using fruitcup::test::Host;
using fruitcup::test::TestWorld;

namespace {

struct TestController : Singleton<TestController> {
    ENGINE_COMPONENT(TestController)
  public:
    int frames = 0;

  protected:
    void Update() override { ++frames; }
};

}  // namespace

TEST(Singleton, InstanceOfAnAbsentControllerMakesAnObjectNamedAfterTheType) {
    TestWorld w;
    ASSERT_EQ(TestController::TryInstance(), nullptr);
    TestController& made = TestController::Instance();
    EXPECT_EQ(made.Owner().Name(), "TestController");
    EXPECT_EQ(w.scene().Find("TestController"), &made.Owner());
    EXPECT_EQ(&TestController::Instance(), &made);  // found again, not made again
    EXPECT_EQ(w.scene().ObjectCount(), 1u);
}

TEST(Singleton, InstanceRegistersAControllerAlreadyInTheScene) {
    TestWorld w;
    auto* placed = w.scene().CreateObject("Placed")->AddComponent<TestController>();
    EXPECT_EQ(&TestController::Instance(), placed);
    EXPECT_EQ(w.scene().ObjectCount(), 1u);
}

TEST(Singleton, ADuplicateDestroysItsOwnObjectByTheEndOfItsFirstFrame) {
    TestWorld w;
    auto* first = w.scene().CreateObject("First")->AddComponent<TestController>();
    engine::Object* dupObject = w.scene().CreateObject("Second");
    dupObject->AddComponent<Host>();
    engine::Ref<engine::Object> dup = dupObject;
    dupObject->AddComponent<TestController>();
    EXPECT_EQ(TestController::TryInstance(), first);
    w.Frames(1);
    EXPECT_FALSE(dup) << "the duplicate's whole object goes, not only the component";
    EXPECT_EQ(&TestController::Instance(), first);
    EXPECT_EQ(first->frames, 1);
}

TEST(Singleton, InstanceIsClearedWhenTheControllerIsDestroyedOrTheAppQuits) {
    {
        TestWorld w;
        TestController& c = TestController::Instance();
        w.scene().Destroy(&c.Owner());
        w.Frames(1);
        EXPECT_EQ(TestController::TryInstance(), nullptr);
        TestController& again = TestController::Instance();  // a new one, on a new object
        EXPECT_EQ(again.Owner().Name(), "TestController");
        EXPECT_EQ(w.scene().ObjectCount(), 1u);
    }
    {
        TestWorld w;
        (void)TestController::Instance();
        w.engine.Quit();
        EXPECT_EQ(TestController::TryInstance(), nullptr);
    }
    // The world going away destroys the controller; nothing dangling stays registered.
    EXPECT_EQ(TestController::TryInstance(), nullptr);
}
