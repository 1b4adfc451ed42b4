// Scene singletons, the game clock, delayed tasks, texts, durations, the over-UI test, and the
// extension helpers for scheduling, components, view-item lists, transform resets and shuffling.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <numeric>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/core/Object.h"
#include "engine/ui/UiRaycast.h"
#include "game/foundation/GameExtensions.h"
#include "game/foundation/GameHelper.h"
#include "game/foundation/Singleton.h"
#include "tests/common/TestWorld.h"

using fruitcup::GameExtensions;
using fruitcup::GameHelper;
using fruitcup::Singleton;
using fruitcup::Space;
using fruitcup::test::TestWorld;

namespace {

struct TestController : Singleton<TestController> {
    ENGINE_COMPONENT(TestController)
  public:
    // Counts updates, so the duplicate test can show that the surviving controller ran exactly
    // once in one frame.
    int frames = 0;

  protected:
    void Update() override { ++frames; }
};

// Routines need a component to run on; this one adds no behaviour that could disturb a timing or a
// count.
struct Host : engine::Component {};

struct Item : engine::CloneableComponent<Item> {
    ENGINE_COMPONENT(Item)
  public:
    int tag = 0;
    // Hands each field to a visitor by name. The copy test puts 42 in the template's tag and
    // expects 42 on the clone.
    template <class V>
    void Fields(V& v) {
        v("tag", tag);
    }
};

constexpr float kStep = 1.0f / 60.0f;

}  // namespace

// ---------------------------------------------------------------------------------------------
// Singleton

TEST(Singleton, InstanceOfAnAbsentControllerMakesAnObjectNamedAfterTheType) {
    TestWorld w;
    // TryInstance only looks and makes nothing, so a null here proves that the Instance call below
    // did the creating.
    ASSERT_EQ(TestController::TryInstance(), nullptr);
    TestController& made = TestController::Instance();
    EXPECT_EQ(made.Owner().Name(), "TestController");
    EXPECT_EQ(w.scene().Find("TestController"), &made.Owner());
    EXPECT_EQ(&TestController::Instance(), &made);  // found again, not made again
    EXPECT_EQ(w.scene().ObjectCount(), 1u);
}

TEST(Singleton, InstanceRegistersAControllerAlreadyInTheScene) {
    TestWorld w;
    // Nothing has asked for the instance yet. Instance must hand back this component, and the
    // object count of 1 shows that it made no second object.
    auto* placed = w.scene().CreateObject("Placed")->AddComponent<TestController>();
    EXPECT_EQ(&TestController::Instance(), placed);
    EXPECT_EQ(w.scene().ObjectCount(), 1u);
}

TEST(Singleton, ADuplicateDestroysItsOwnObjectByTheEndOfItsFirstFrame) {
    TestWorld w;
    auto* first = w.scene().CreateObject("First")->AddComponent<TestController>();
    engine::Object* dupObject = w.scene().CreateObject("Second");
    dupObject->AddComponent<Host>();
    // The raw dupObject pointer must not be used once the frame has run. The Ref tests false when
    // its object is gone, which makes the check after the frame possible.
    engine::Ref<engine::Object> dup = dupObject;
    dupObject->AddComponent<TestController>();
    // The first controller stays registered even before the duplicate's object has gone, so code
    // that asks during that frame still gets the right one.
    EXPECT_EQ(TestController::TryInstance(), first);
    w.Frames(1);
    EXPECT_FALSE(dup) << "the duplicate's whole object goes, not only the component";
    EXPECT_EQ(&TestController::Instance(), first);
    EXPECT_EQ(first->frames, 1);
}

TEST(Singleton, InstanceIsClearedWhenTheControllerIsDestroyedOrTheAppQuits) {
    {
        // Each half has its own scope, so the first world is gone before the second is built and
        // cannot leave a controller in it.
        TestWorld w;
        TestController& c = TestController::Instance();
        w.scene().Destroy(&c.Owner());
        // The destroyed controller is looked up after a frame has run, which gives the destruction
        // time to finish.
        w.Frames(1);
        EXPECT_EQ(TestController::TryInstance(), nullptr);
        TestController& again = TestController::Instance();  // a new one, on a new object
        EXPECT_EQ(again.Owner().Name(), "TestController");
        EXPECT_EQ(w.scene().ObjectCount(), 1u);
    }
    {
        TestWorld w;
        (void)TestController::Instance();
        // The world is still alive here, so it is the quit itself, not the teardown at the end of
        // the scope, that must clear the instance.
        w.engine.Quit();
        EXPECT_EQ(TestController::TryInstance(), nullptr);
    }
    // The world going away destroys the controller; nothing dangling stays registered.
    EXPECT_EQ(TestController::TryInstance(), nullptr);
}

// ---------------------------------------------------------------------------------------------
// GameHelper: the clock

TEST(GameHelper, NowIsUtcPlusTheStandardOffsetAndNowSecondsTruncates) {
    struct Case {
        double utc;
        int offset;
        double now;
        std::int64_t seconds;
    };
    // The offset is in seconds and may be negative: 1700000000.5 with -18000, five hours behind,
    // gives 1699982000.5, and the whole seconds drop the half. The halves and quarters are exact
    // in a double at this size, so the fractions do not blur the expected values.
    const Case cases[] = {
        {1700000000.25, 0, 1700000000.25, 1700000000},
        {1700000000.75, 3600, 1700003600.75, 1700003600},  // truncated, not rounded
        {1700000000.5, -18000, 1699982000.5, 1699982000},
        {1700000000.0, 19800, 1700019800.0, 1700019800},  // a half-hour zone
        {-0.5, 0, -0.5, 0},                               // towards zero, not down
        // 2038 and after: the seconds go on past 2^31 - 1 instead of stopping there.
        {2147483646.5, 0, 2147483646.5, 2147483646},
        {2147483647.5, 0, 2147483647.5, 2147483647},
        {2147483648.5, 0, 2147483648.5, 2147483648LL},
        {2147480000.0, 7200, 2147487200.0, 2147487200LL},  // the offset carries it past
        {4102444800.25, 0, 4102444800.25, 4102444800LL},   // 2100
    };
    for (const Case& c : cases) {
        TestWorld w;
        w.clock.Set(c.utc);
        w.clock.SetOffset(c.offset);
        EXPECT_DOUBLE_EQ(GameHelper::Now(), c.now) << c.utc << " " << c.offset;
        EXPECT_EQ(GameHelper::NowSeconds(), c.seconds) << c.utc << " " << c.offset;
    }
}

TEST(GameHelper, NowFollowsTheClockAsFramesRun) {
    TestWorld w;
    w.clock.Set(1000.0);
    w.Run(2.0);
    // Two seconds are 120 frames of 1/60 s. That step has no exact binary form, so the sum may be
    // off by a little and is compared with a tolerance.
    EXPECT_NEAR(GameHelper::Now(), 1002.0, 1e-4);
}

// ---------------------------------------------------------------------------------------------
// GameHelper: waits and delayed tasks

TEST(GameHelper, GetWaitKeepsOneWaitPerDuration) {
    // Callers may hold on to the reference, so the store must neither move nor drop an entry as it
    // grows. The loop below asks for durations from 0.01 to 2.00 s and the address of the first
    // must still hold.
    const engine::WaitSeconds& half = GameHelper::GetWait(0.5f);
    EXPECT_EQ(&GameHelper::GetWait(0.5f), &half);
    EXPECT_NE(&GameHelper::GetWait(0.25f), &half);
    EXPECT_FLOAT_EQ(half.seconds, 0.5f);
    // Many other durations later the first one is still the same object.
    for (int i = 1; i <= 200; ++i) (void)GameHelper::GetWait(static_cast<float>(i) * 0.01f);
    EXPECT_EQ(&GameHelper::GetWait(0.5f), &half);

    // Real-time waits are a separate type with their own store: the same 0.5 s gives one object
    // here and another for scaled time.
    const engine::WaitRealtime& real = GameHelper::GetWaitRealtime(0.5f);
    EXPECT_EQ(&GameHelper::GetWaitRealtime(0.5f), &real);
    EXPECT_NE(&GameHelper::GetWaitRealtime(2.0f), &real);
    EXPECT_FLOAT_EQ(real.seconds, 0.5f);
}

TEST(GameHelper, DoTaskWaitsScaledOrRealTimeUnderAHalfTimeScale) {
    TestWorld w;
    auto* host = w.scene().CreateObject("host")->AddComponent<Host>();
    // -1 stands for "has not run", since no run can happen at a negative time. Both tasks record
    // real time, so their two delays can be compared on one clock.
    double scaledAt = -1, realAt = -1;
    w.time().timeScale = 0.5f;
    host->StartRoutine(GameHelper::DoTask(1.0f, false, [&] { scaledAt = w.time().unscaledTime; }));
    host->StartRoutine(GameHelper::DoTask(1.0f, true, [&] { realAt = w.time().unscaledTime; }));
    // Run counts real seconds. At half speed 1.5 s of them are 0.75 s of game time, so the
    // real-time task is done and the scaled one is not. One more second brings game time to 1.25
    // s, past the scaled delay of 1 s, which was reached at 2 s real time.
    w.Run(1.5);
    EXPECT_NEAR(realAt, 1.0, kStep + 1e-6);
    EXPECT_LT(scaledAt, 0) << "only 0.75 s of game time has passed";
    w.Run(1.0);
    EXPECT_NEAR(scaledAt, 2.0, kStep + 1e-6);
}

TEST(GameHelper, AZeroSecondTaskWaitsAFrame) {
    for (bool unscaled : {false, true}) {
        TestWorld w;
        auto* host = w.scene().CreateObject("host")->AddComponent<Host>();
        int ran = 0;
        // Starting the routine must not run the task inside the call, even with no delay: code
        // after StartRoutine can rely on the task not having happened yet. The handle reports it
        // as running until the next frame, and three further frames show that it does not repeat.
        auto h = host->StartRoutine(GameHelper::DoTask(0.0f, unscaled, [&] { ++ran; }));
        EXPECT_EQ(ran, 0) << unscaled;
        EXPECT_TRUE(h.Running()) << unscaled;
        w.Frames(1);
        EXPECT_EQ(ran, 1) << unscaled;
        EXPECT_FALSE(h.Running()) << unscaled;
        w.Frames(3);
        EXPECT_EQ(ran, 1) << unscaled;
    }
}

TEST(GameHelper, DoTaskWithoutATaskJustEnds) {
    TestWorld w;
    auto* host = w.scene().CreateObject("host")->AddComponent<Host>();
    // A null task is accepted: there is nothing to call, and the routine with its 0.1 s delay has
    // ended by 0.2 s.
    auto h = host->StartRoutine(GameHelper::DoTask(0.1f, false, nullptr));
    w.Run(0.2);
    EXPECT_FALSE(h.Running());
}

// ---------------------------------------------------------------------------------------------
// GameHelper: texts

TEST(GameHelper, CreateTextFillsCompositeFormats) {
    // The got texts are built together with the table, so all the calls in it have finished before
    // the first comparison.
    struct Case {
        std::string got;
        const char* want;
    };
    const std::string name = "Coin";
    // A number in braces picks an argument by position, in any order and more than once. An index
    // with no argument stays as written, as {2} does when two are given. Doubled braces are
    // literal: in "{{{0}}}" the outer pairs become single braces round the 9. D pads with zeros
    // and never cuts, and the sign is not counted, so -5 with D3 is "-005".
    const Case cases[] = {
        {GameHelper::CreateText("Level {0}", 7), "Level 7"},
        {GameHelper::CreateText("{0}+{0}={1}", 2, 4), "2+2=4"},
        {GameHelper::CreateText("{1}:{0}", "a", "b"), "b:a"},
        {GameHelper::CreateText("{0:D2}:{1:D2}", 5, 7), "05:07"},
        {GameHelper::CreateText("{1:D2}", 0, 123), "123"},
        {GameHelper::CreateText("{0:D3}", -5), "-005"},
        {GameHelper::CreateText("{0} {1}", name, 1.5), "Coin 1.5"},
        {GameHelper::CreateText("{0:N0}", 1234567), "1,234,567"},
        {GameHelper::CreateText("{0:F1}", 2.26), "2.3"},
        {GameHelper::CreateText("x{0}", 0.5f), "x0.5"},
        {GameHelper::CreateText("{0} and {2}", "one", "two"), "one and {2}"},
        {GameHelper::CreateText("{0}", {}), "{0}"},
        {GameHelper::CreateText("{{0}} is {0}", 3), "{0} is 3"},
        {GameHelper::CreateText("{{{0}}}", 9), "{9}"},
        {GameHelper::CreateText("open { and }", 1), "open { and }"},
        {GameHelper::CreateText("{x}{0", 1), "{x}{0"},
        {GameHelper::CreateText("", 1), ""},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(GameHelper, CreateTextOfAFloatWritesTheFloatsShortestText) {
    // Multipliers and seconds are floats in the game; a player must read 0.1, not the double
    // nearest to the float.
    EXPECT_EQ(GameHelper::CreateText("x{0}", 0.1f), "x0.1");
    // Concat follows the same rule. Widened to a double, 1.3f is 1.2999999523162842, so the
    // argument has to remember that it came from a float.
    EXPECT_EQ(GameHelper::Concat({1.3f}), "1.3");
}

namespace text_cases {
struct Case {
    std::string got;
    const char* want;
};
// Reports the row's index on a mismatch, because the rows have no names and several hold the same
// format.
void Check(const Case* first, const Case* last) {
    for (const Case* c = first; c != last; ++c) EXPECT_EQ(c->got, c->want) << "case " << (c - first);
}
// Deduces the row count from the array, so adding a row needs no second edit to keep a length in
// step.
template <std::size_t N>
void Check(const Case (&cases)[N]) {
    Check(cases, cases + N);
}
}  // namespace text_cases

// Shortest means the fewest digits that read back as the same value of the argument's own type.
// That is why 0.1 + 0.2 needs 17 digits, while 0.000123f needs just three. NaN and the infinities
// are written as words, and a number format on them is ignored.
TEST(GameHelper, CreateTextWritesFloatsAndDoublesWithoutAFormatTheShortestWay) {
    using text_cases::Case;
    // The plain form holds while the exponent is at least -4 and below the larger of 15 and the
    // digit count. So 0.0001 is plain and 0.00001 is "1E-05"; 1e14 is plain and 1e15 is not.
    // 12345678901234567.0 has 17 digits and exponent 16, which stays plain; one digit longer, the
    // exponent is 17 and reaches the limit.
    const Case cases[] = {
        {GameHelper::CreateText("{0}", 100000.0f), "100000"},
        {GameHelper::CreateText("{0}", 1e6), "1000000"},
        {GameHelper::CreateText("{0}", 0.0001), "0.0001"},
        {GameHelper::CreateText("{0}", 0.00001), "1E-05"},
        {GameHelper::CreateText("{0}", 0.000123f), "0.000123"},
        {GameHelper::CreateText("{0}", 1e14), "100000000000000"},
        {GameHelper::CreateText("{0}", 1e15), "1E+15"},
        // More significant digits than 15 stay in plain form until the exponent reaches them.
        {GameHelper::CreateText("{0}", 12345678901234567.0), "12345678901234568"},
        {GameHelper::CreateText("{0}", 123456789012345678.0), "1.2345678901234568E+17"},
        // Every whole number a float holds exactly, and past that.
        {GameHelper::CreateText("{0}", 16777216.0f), "16777216"},
        {GameHelper::CreateText("{0}", 1e7f), "10000000"},
        {GameHelper::CreateText("{0}", 1e10f), "10000000000"},
        {GameHelper::CreateText("{0}", 3.4028235e38f), "3.4028235E+38"},
        {GameHelper::CreateText("{0}", 1.5e300), "1.5E+300"},
        {GameHelper::CreateText("{0}", 5e-324), "5E-324"},
        {GameHelper::CreateText("{0}", -2.5), "-2.5"},
        {GameHelper::CreateText("{0}", -0.0), "-0"},
        {GameHelper::CreateText("{0}", 0.0f), "0"},
        {GameHelper::CreateText("{0}", 0.1 + 0.2), "0.30000000000000004"},
        {GameHelper::CreateText("{0}|{1}|{2}", std::nan(""), HUGE_VAL, -HUGE_VALF), "NaN|Infinity|-Infinity"},
        {GameHelper::CreateText("{0:F2}|{1:00}", std::nan(""), -HUGE_VAL), "NaN|-Infinity"},
        {GameHelper::Concat({1e6, " ", 1e-5f}), "1000000 1E-05"},
    };
    text_cases::Check(cases);
}

// The item is formatted first and padded afterwards: 3.14159 with F2 is "3.14", four characters,
// so width 7 puts three spaces before it. A negative width pads on the right. Text longer than the
// width is kept whole.
TEST(GameHelper, CreateTextPadsAnItemToItsAlignment) {
    using text_cases::Case;
    // The width counts characters, not bytes, or accented text would come out a space short.
    // Spaces are allowed round the comma and before the colon, but not straight after the opening
    // brace. A width that cannot be read leaves the whole placeholder in the text, and so does one
    // above 1000.
    const Case cases[] = {
        {GameHelper::CreateText("{0,5}", 7), "    7"},
        {GameHelper::CreateText("{0,-3}|", 7), "7  |"},
        {GameHelper::CreateText("[{0,7:F2}]", 3.14159), "[   3.14]"},
        {GameHelper::CreateText("[{0,-6:D3}]", 5), "[005   ]"},
        {GameHelper::CreateText("{0,2}", "long"), "long"},
        {GameHelper::CreateText("{0,0}", 12), "12"},
        {GameHelper::CreateText("{1,4}{0,4}", "a", "b"), "   b   a"},
        {GameHelper::CreateText("{0,3}|", "\xC3\xA9"), "  \xC3\xA9|"},  // one character, two bytes
        {GameHelper::CreateText("{0 , -4 :D2}|", 3), "03  |"},
        {GameHelper::CreateText("{0,5}", true), " True"},
        // Malformed or too wide: left as written.
        {GameHelper::CreateText("{0,}", 1), "{0,}"},
        {GameHelper::CreateText("{0,+4}", 1), "{0,+4}"},
        {GameHelper::CreateText("{0, x}", 1), "{0, x}"},
        {GameHelper::CreateText("{0,4 2}", 1), "{0,4 2}"},
        {GameHelper::CreateText("{0,1001}", 1), "{0,1001}"},
        {GameHelper::CreateText("{0,99999999999}", 1), "{0,99999999999}"},
        {GameHelper::CreateText("{ 0}", 1), "{ 0}"},
    };
    text_cases::Check(cases);
    // 1000 is the largest width accepted; the table above shows that 1001 is refused.
    EXPECT_EQ(GameHelper::CreateText("{0,1000}", 1).size(), 1000u);
}

// Rounding works on the value the double really holds. 0.125 is exact, so F2 meets a true tie and
// goes up to 0.13, while 1.005 is stored just below the tie and gives 1.00. A negative number that
// rounds to zero loses its sign: -0.001 with F2 is "0.00".
TEST(GameHelper, CreateTextWritesTheStandardNumberFormats) {
    using text_cases::Case;
    // Hexadecimal needs the width of the argument's original type: -1 is "FF" as an 8-bit number
    // and sixteen F's as a long long. G turns to exponent form by the same kind of limit as the
    // plain text: 12345.6789 with G3 has exponent 4, not below 3, so it is "1.23E+04". The
    // smallest long long has no positive counterpart in its own type, so its digits cannot be had
    // by simply negating it.
    const Case cases[] = {
        // Hexadecimal: a negative number as its own type's two's complement.
        {GameHelper::CreateText("{0:X}", 255), "FF"},
        {GameHelper::CreateText("{0:x4}", 255), "00ff"},
        {GameHelper::CreateText("{0:X}", -1), "FFFFFFFF"},
        {GameHelper::CreateText("{0:X}", -1LL), "FFFFFFFFFFFFFFFF"},
        {GameHelper::CreateText("{0:X}", static_cast<std::int8_t>(-1)), "FF"},
        {GameHelper::CreateText("{0:X}", static_cast<short>(-2)), "FFFE"},
        {GameHelper::CreateText("{0:X2}", 0u), "00"},
        // Exponent: at least three exponent digits, always signed.
        {GameHelper::CreateText("{0:E}", 12345), "1.234500E+004"},
        {GameHelper::CreateText("{0:e2}", 12345.0), "1.23e+004"},
        {GameHelper::CreateText("{0:E1}", 0.000123), "1.2E-004"},
        {GameHelper::CreateText("{0:E0}", -1.5), "-2E+000"},
        {GameHelper::CreateText("{0:E2}", 9.999), "1.00E+001"},
        {GameHelper::CreateText("{0:E}", 0), "0.000000E+000"},
        {GameHelper::CreateText("{0:E3}", 1e300), "1.000E+300"},
        // Percent, in the invariant form: a space before the sign, groups of three.
        {GameHelper::CreateText("{0:P0}", 0.5), "50 %"},
        {GameHelper::CreateText("{0:P}", 0.1234), "12.34 %"},
        {GameHelper::CreateText("{0:P1}", -0.125f), "-12.5 %"},
        {GameHelper::CreateText("{0:P0}", 12.5), "1,250 %"},
        {GameHelper::CreateText("{0:P}", 1), "100.00 %"},
        // General: significant digits, exponent form when the exponent reaches them.
        {GameHelper::CreateText("{0:G}", 12345.6789), "12345.6789"},
        {GameHelper::CreateText("{0:G3}", 12345.6789), "1.23E+04"},
        {GameHelper::CreateText("{0:G2}", 0.00001234), "1.2E-05"},
        {GameHelper::CreateText("{0:g3}", 1e20), "1e+20"},
        {GameHelper::CreateText("{0:G5}", 0.5f), "0.5"},
        {GameHelper::CreateText("{0:G}", 1000), "1000"},
        {GameHelper::CreateText("{0:G2}", 1234), "1.2E+03"},
        {GameHelper::CreateText("{0:G0}", 1e15), "1E+15"},
        {GameHelper::CreateText("{0:R}|{1:R}", 0.1, 0.1f), "0.1|0.1"},
        // Ties of significant digits go away from zero too; a carry makes a new digit.
        {GameHelper::CreateText("{0:G1}|{1:G1}", 25.0, 35), "3E+01|4E+01"},
        {GameHelper::CreateText("{0:G2}", 0.125), "0.13"},
        {GameHelper::CreateText("{0:E0}|{1:E1}", 2.5, 125.0), "3E+000|1.3E+002"},
        {GameHelper::CreateText("{0:G1}", 9.5), "1E+01"},
        {GameHelper::CreateText("{0:E1}", 0.95), "9.5E-001"},
        // Fixed and number formats are exact at any magnitude and round half away from zero.
        {GameHelper::CreateText("{0:F2}", 1e20), "100000000000000000000.00"},
        {GameHelper::CreateText("{0:N0}", 1e20), "100,000,000,000,000,000,000"},
        {GameHelper::CreateText("{0:N}", 1234.5), "1,234.50"},
        {GameHelper::CreateText("{0:F}", 3), "3.00"},
        {GameHelper::CreateText("{0:F2}", 0.125), "0.13"},
        {GameHelper::CreateText("{0:F0}", 2.5), "3"},
        {GameHelper::CreateText("{0:F0}", -2.5f), "-3"},
        {GameHelper::CreateText("{0:F2}", 1.005), "1.00"},  // 1.00499999999999989…
        {GameHelper::CreateText("{0:F1}", 0.95), "0.9"},    // 0.94999999999999995…
        {GameHelper::CreateText("{0:F2}", 9.999), "10.00"},
        {GameHelper::CreateText("{0:F20}", 0.1), "0.10000000000000000555"},
        {GameHelper::CreateText("{0:F2}", -0.001), "0.00"},
        {GameHelper::CreateText("{0:F2}", 1e-320), "0.00"},
        {GameHelper::CreateText("{0:N0}", std::numeric_limits<long long>::min()),
         "-9,223,372,036,854,775,808"},
        {GameHelper::CreateText("{0:F0}", std::numeric_limits<unsigned long long>::max()),
         "18446744073709551615"},
        {GameHelper::CreateText("{0:D}", std::numeric_limits<unsigned long long>::max()),
         "18446744073709551615"},
        {GameHelper::CreateText("{0:D}", std::numeric_limits<long long>::min()), "-9223372036854775808"},
        // D of a float or double writes its whole part.
        {GameHelper::CreateText("{0:D2}", 3.9), "03"},
        {GameHelper::CreateText("{0:D}", -3.9f), "-3"},
        {GameHelper::CreateText("{0:D}", -0.5), "0"},
        {GameHelper::CreateText("{0:D}", 1e20), "100000000000000000000"},
    };
    text_cases::Check(cases);
    // The largest double is about 1.8E+308, so its whole part has 309 digits. The first twenty are
    // compared because they go beyond the 17 that identify a double: filling up with zeros after
    // those would fail here.
    const std::string max = GameHelper::CreateText("{0:F0}", std::numeric_limits<double>::max());
    EXPECT_EQ(max.size(), 309u);
    EXPECT_EQ(max.substr(0, 20), "17976931348623157081");
    // One digit, the point and 99 decimals make 101 characters. D has the same ceiling on its
    // digits, hence 99 in the next check.
    EXPECT_EQ(GameHelper::CreateText("{0:F150}", 1.0).size(), 101u) << "99 decimals at most";
    EXPECT_EQ(GameHelper::CreateText("{0:D150}", 1).size(), 99u);
}

// A 0 writes a digit even when it is a leading or trailing zero, and a # leaves such a zero out:
// 0.5 with "#.##" is ".5", and 0 with "#" is nothing. Other characters are copied where they stand
// while the digits fill the placeholders from the right, so 5 with "00:00" becomes "00:05".
TEST(GameHelper, CreateTextWritesDigitPatterns) {
    using text_cases::Case;
    // Scaling comes before rounding: one trailing comma turns 1234567 into 1234.567 and then
    // "1,235", and two turn 2500000 into 2.5 and then "3". The section is chosen with the rounded
    // value in mind, so 0.2 lands in the zero section. Patterns start from 15 significant digits
    // of a double, unlike F, which shows its exact digits. A float starts from its own short text,
    // or 0.1f to nine decimals would end in 1.
    const Case cases[] = {
        {GameHelper::CreateText("{0:00}", 7), "07"},
        {GameHelper::CreateText("{0:00}", 123), "123"},
        {GameHelper::CreateText("{0:0.0}", 2.25), "2.3"},
        {GameHelper::CreateText("{0:0.0}", 7), "7.0"},
        {GameHelper::CreateText("{0:0.0#}", 1.5f), "1.5"},
        {GameHelper::CreateText("{0:0.0#}", 1.256), "1.26"},
        {GameHelper::CreateText("{0:#.##}", 0.5), ".5"},
        {GameHelper::CreateText("{0:0.##}", 3.0), "3"},
        {GameHelper::CreateText("[{0:#}]", 0), "[]"},
        {GameHelper::CreateText("{0:#,##0}", 1234567), "1,234,567"},
        {GameHelper::CreateText("{0:#,#}", 12), "12"},
        {GameHelper::CreateText("{0:#,##0.00}", 1234567.891), "1,234,567.89"},
        {GameHelper::CreateText("{0:#,##0}", 12345678901234567890ULL), "12,345,678,901,234,567,890"},
        // A comma just before the (implied) point divides by 1000.
        {GameHelper::CreateText("{0:#,##0,K}", 1234567), "1,235K"},
        {GameHelper::CreateText("{0:0,,}M", 2500000), "3M"},
        {GameHelper::CreateText("{0:0.0%}", 0.256), "25.6%"},
        {GameHelper::CreateText("{0:0.00E+00}", 12345), "1.23E+04"},
        {GameHelper::CreateText("{0:0.0e0}", 0.00012), "1.2e-4"},
        {GameHelper::CreateText("{0:00E-0}", 12345), "12E3"},
        {GameHelper::CreateText("{0:0.0E+0}", 0), "0.0E+0"},
        {GameHelper::CreateText("{0:00:00}", 5), "00:05"},
        {GameHelper::CreateText("{0:0 'pts'}", 5), "5 pts"},
        {GameHelper::CreateText("{0:'#'0}", 5), "#5"},
        {GameHelper::CreateText("{0:\\#0}", 5), "#5"},
        {GameHelper::CreateText("{0:ab0}", 4), "ab4"},
        {GameHelper::CreateText("{0:.00}", 12.5), "12.50"},  // the point writes the whole part
        {GameHelper::CreateText("{0:Level 00}", 5), "Level 05"},
        {GameHelper::CreateText("{0:\"none\";0}", 5), "none"},  // a section without placeholders
        // Sections: positive; negative (written without a minus of its own); zero.
        {GameHelper::CreateText("{0:+0;-0;zero}", 5), "+5"},
        {GameHelper::CreateText("{0:+0;-0;zero}", -5), "-5"},
        {GameHelper::CreateText("{0:+0;-0;zero}", 0), "zero"},
        {GameHelper::CreateText("{0:+0;-0;zero}", 0.2), "zero"},  // zero once rounded
        {GameHelper::CreateText("{0:0;(0)}", -3), "(3)"},
        {GameHelper::CreateText("{0:0;(0)}", -0.2), "0"},   // rounds to zero: the first section, no sign
        {GameHelper::CreateText("{0:0;;zero}", -4), "-4"},  // an empty negative section: the first
        {GameHelper::CreateText("{0:0;(0);zero;more}", -4), "(4)"},
        {GameHelper::CreateText("{0:'a;b'0}", 1), "a;b1"},
        // Signs and rounding of doubles: half away from zero, on 15 significant digits.
        {GameHelper::CreateText("{0:0}", 1.5), "2"},
        {GameHelper::CreateText("{0:0.00}", 0.375), "0.38"},
        {GameHelper::CreateText("{0:0.0}", 0.05), "0.1"},
        {GameHelper::CreateText("{0:0}", -2.5), "-3"},
        {GameHelper::CreateText("{0:0.00}", -0.001), "0.00"},
        {GameHelper::CreateText("{0:0.00000000000000000}", 0.1 + 0.2), "0.30000000000000000"},
        {GameHelper::CreateText("{0:0.000000000}", 0.1f), "0.100000000"},
        {GameHelper::CreateText("{0:0}", 1e20), "100000000000000000000"},
        {GameHelper::CreateText("{0:00.0}", -0.75), "-00.8"},
    };
    text_cases::Check(cases);
}

// An unscoped enumeration converts to int by itself, so a constructor taking plain numbers would
// let it through and print its value. The assertions keep TextArg limited to the types it names,
// and a slip stops the build instead of showing a player a bare number.
enum UnscopedKind { kUnscopedApple = 1 };
enum class ScopedKind { Apple = 1 };
static_assert(std::is_constructible_v<fruitcup::TextArg, bool>);
static_assert(std::is_constructible_v<fruitcup::TextArg, char>);
// std::size_t can be a distinct type from the fixed-width ones on some platforms, so it is checked
// by name.
static_assert(std::is_constructible_v<fruitcup::TextArg, std::size_t>);
static_assert(std::is_constructible_v<fruitcup::TextArg, std::uint8_t>);
static_assert(!std::is_constructible_v<fruitcup::TextArg, UnscopedKind>, "an enumeration is no number");
static_assert(!std::is_constructible_v<fruitcup::TextArg, ScopedKind>);
// A pointer converts to bool by itself; without this rule a pointer passed by mistake would be
// written as "True".
static_assert(!std::is_constructible_v<fruitcup::TextArg, const int*>, "a pointer is no bool");
static_assert(!std::is_constructible_v<fruitcup::TextArg, long double>);
// Wide character types convert to integers without a word, and would be written as their code
// instead of the character.
static_assert(!std::is_constructible_v<fruitcup::TextArg, char32_t>);
static_assert(!std::is_constructible_v<fruitcup::TextArg, wchar_t>);

// For bools, chars and texts the part after the colon is dropped, so "{1:X}" with 'A' is still
// "A". Alignment is a separate step and does apply: 'x' at width 3 gets two spaces.
TEST(GameHelper, CreateTextWritesBoolsAndCharsAsThemselves) {
    using text_cases::Case;
    const Case cases[] = {
        {GameHelper::CreateText("{0}/{1}", true, false), "True/False"},
        {GameHelper::CreateText("{0}{1}", 'x', 'y'), "xy"},
        {GameHelper::CreateText("{0:D2}|{1:X}|{2:0.0}", true, 'A', "text"),
         "True|A|text"},  // formats do not apply
        {GameHelper::CreateText("{0,3}", 'x'), "  x"},
        {GameHelper::CreateText("{0}", static_cast<std::uint8_t>(65)), "65"},  // a byte is a number
        {GameHelper::CreateText("{0}", static_cast<std::size_t>(42)), "42"},
        {GameHelper::Concat({true, ' ', 'z'}), "True z"},
    };
    text_cases::Check(cases);
}

// A format is tried as a standard letter with an optional precision, then as a digit pattern,
// which needs a 0 or # outside quotes. If neither fits, the number is written as if no format were
// given, so 1e-5f with Q3 is "1E-05". Compare "{0:ab0}" in the pattern test: its single 0 is
// enough to make it a pattern.
TEST(GameHelper, CreateTextWritesANumberWithAnUnknownFormatAsWithoutOne) {
    using text_cases::Case;
    const Case cases[] = {
        {GameHelper::CreateText("{0:Z}", 5), "5"},
        {GameHelper::CreateText("{0:C}", 5), "5"},  // no currency in the game
        {GameHelper::CreateText("{0:B}", 5), "5"},
        {GameHelper::CreateText("{0:abc}", 5), "5"},    // a pattern needs a 0 or #
        {GameHelper::CreateText("{0:'00'}", 5), "5"},   // quoted, they are text
        {GameHelper::CreateText("{0:D2x}", 5), "5"},    // not a precision: not D
        {GameHelper::CreateText("{0:X}", 2.5), "2.5"},  // hexadecimal is for whole numbers
        {GameHelper::CreateText("{0:Q3}", 1e-5f), "1E-05"},
        {GameHelper::CreateText("{0:}", 12), "12"},
    };
    text_cases::Check(cases);
}

TEST(GameHelper, ConcatJoinsTextsAndNumbersInOrder) {
    const std::string coin = "coin";
    EXPECT_EQ(GameHelper::Concat({"+", 25, " ", coin}), "+25 coin");
    // An empty list is valid input and gives an empty text.
    EXPECT_EQ(GameHelper::Concat({}), "");
    EXPECT_EQ(GameHelper::Concat({"{0}", 1}), "{0}1");  // no placeholders in this form
}

TEST(GameHelper, TextsAreFinishedValuesThatLaterCallsDoNotChange) {
    std::string a = GameHelper::CreateText("{0}", "first");
    std::string b = GameHelper::ConvertToDateTimeFormat(3600);
    std::string c = GameHelper::CreateText("{0}{1}", a, b);  // arguments made by the same builder
    EXPECT_EQ(a, "first");
    EXPECT_EQ(b, "1h");
    EXPECT_EQ(c, "first1h");
}

// Parts that are zero are left out. Minutes and seconds bring their own leading space and hours do
// not, so a text below one hour begins with a space. Hours do not roll over into days: 90061 is 25
// * 3600 + 60 + 1, hence "25h 1m 1s". Zero seconds give an empty text, which a caller that must
// show something has to handle.
TEST(GameHelper, ConvertToDateTimeFormatWritesHoursMinutesAndSeconds) {
    struct Case {
        int seconds;
        const char* text;
    };
    const Case cases[] = {
        {0, ""},
        {45, " 45s"},
        {59, " 59s"},
        {60, " 1m"},
        {61, " 1m 1s"},
        {1800, " 30m"},
        {3600, "1h"},
        {3605, "1h 5s"},
        {3660, "1h 1m"},
        {3661, "1h 1m 1s"},
        {5430, "1h 30m 30s"},
        {86400, "24h"},
        {90061, "25h 1m 1s"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GameHelper::ConvertToDateTimeFormat(c.seconds), c.text) << c.seconds;
}

// ---------------------------------------------------------------------------------------------
// GameHelper: the over-UI test

namespace {

// Stands in for the scene's UI: it reports whatever the test put in under, without any geometry,
// and keeps the point it was asked about. The objects belong to the test's world, not to this
// list.
struct FakeEvents final : engine::UiRaycaster {
    std::vector<engine::Object*> under;
    // Starts at a point no test asks for, so a raycast that never happened cannot pass as one at
    // the right place.
    engine::Vec2 asked{-1, -1};
    // Adds to hits and does not clear it, so anything already in the caller's list would be
    // counted as well.
    void RaycastAll(engine::Vec2 screen, std::vector<engine::Object*>& hits) override {
        asked = screen;
        hits.insert(hits.end(), under.begin(), under.end());
    }
};

// Installs a raycaster for one scope and removes it at the end, even when an ASSERT leaves the
// test early. It sets the current one to null rather than to the previous one, so two of these
// must not be nested.
struct InstallEvents {
    explicit InstallEvents(engine::UiRaycaster* r) { engine::UiRaycaster::SetCurrent(r); }
    ~InstallEvents() { engine::UiRaycaster::SetCurrent(nullptr); }
};

}  // namespace

TEST(GameHelper, IsPointerOverUIWithoutAnEventSystemIsTrue) {
    // This test depends on no raycaster being installed. ASSERT stops it at once if an earlier
    // test left one behind, since the two checks below would then mean nothing.
    ASSERT_EQ(engine::UiRaycaster::Current(), nullptr);
    EXPECT_TRUE(GameHelper::IsPointerOverUI({10, 10}));
    EXPECT_TRUE(GameHelper::IsPointerOverUI({10, 10}, "UI"));
}

// The answer is true when at least one hit remains after those on the ignored layer are taken out.
// With the button and the backdrop under the pointer and "UI" ignored, the backdrop remains and
// the answer is true; with the button alone nothing remains.
TEST(GameHelper, IsPointerOverUILeavesOutHitsOnTheIgnoredLayer) {
    TestWorld w;
    engine::Object* ui = w.scene().CreateObject("button");
    ui->SetLayer(engine::kUILayer);
    engine::Object* plain = w.scene().CreateObject("backdrop");
    plain->SetLayer(engine::kDefaultLayer);

    struct Case {
        const char* name;
        std::vector<engine::Object*> under;
        const char* ignore;
        bool over;
    };
    const Case cases[] = {
        {"no hits", {}, "", false},
        {"a hit, nothing ignored", {ui}, "", true},
        {"the only hit is on the ignored layer", {ui}, "UI", false},
        {"every hit is on the ignored layer", {ui, ui}, "UI", false},
        {"one hit left after ignoring", {ui, plain}, "UI", true},
        {"another layer ignored", {ui}, "Default", true},
        {"a blank layer name ignores nothing", {ui}, " \t ", true},
        {"an unknown layer name ignores nothing", {ui}, "NoSuchLayer", true},
    };
    FakeEvents events;
    // Declared after events, so it is destroyed first and the current raycaster never points at a
    // dead object.
    InstallEvents installed(&events);
    for (const Case& c : cases) {
        events.under = c.under;
        EXPECT_EQ(GameHelper::IsPointerOverUI({12, 34}, c.ignore), c.over) << c.name;
        // The fake ignores the point when it answers, so only this check shows that the screen
        // position is passed on unchanged.
        EXPECT_EQ(events.asked, (engine::Vec2{12, 34})) << c.name;
    }
    events.under = {ui};
    EXPECT_TRUE(GameHelper::IsPointerOverUI({1, 2}));  // the short form ignores nothing
}

// ---------------------------------------------------------------------------------------------
// GameExtensions: scheduling

TEST(GameExtensions, ScheduleRunsOnScaledOrRealTime) {
    TestWorld w;
    auto* host = w.scene().CreateObject("host")->AddComponent<Host>();
    double scaledAt = -1, defaultAt = -1, realAt = -1;
    w.time().timeScale = 0.5f;
    // The form without a flag must count game time: it is expected at 2 s of real time, together
    // with the one that passes false, and not at 1 s.
    EXPECT_TRUE(GameExtensions::Schedule(*host, 1.0f, [&] { defaultAt = w.time().unscaledTime; }).Running());
    EXPECT_TRUE(
        GameExtensions::Schedule(*host, 1.0f, false, [&] { scaledAt = w.time().unscaledTime; }).Running());
    EXPECT_TRUE(
        GameExtensions::Schedule(*host, 1.0f, true, [&] { realAt = w.time().unscaledTime; }).Running());
    w.Run(2.5);
    EXPECT_NEAR(realAt, 1.0, kStep + 1e-6);
    EXPECT_NEAR(scaledAt, 2.0, kStep + 1e-6);
    EXPECT_NEAR(defaultAt, 2.0, kStep + 1e-6);
}

TEST(GameExtensions, AScheduledTaskStoppedByItsHandleNeverRuns) {
    TestWorld w;
    auto* host = w.scene().CreateObject("host")->AddComponent<Host>();
    int stopped = 0, kept = 0;
    auto h = GameExtensions::Schedule(*host, 0.5f, [&] { ++stopped; });
    // The handle is thrown away and the task still runs, so a handle does not keep its routine
    // alive. This task also shows that stopping the other one leaves its neighbours on the same
    // host alone.
    GameExtensions::Schedule(*host, 0.5f, [&] { ++kept; });
    w.Run(0.25);
    h.Stop();
    EXPECT_FALSE(h.Running());
    // Takes the clock to 1.25 s, well past the 0.5 s delay, so a stop that merely postponed the
    // task would show up.
    w.Run(1.0);
    EXPECT_EQ(stopped, 0);
    EXPECT_EQ(kept, 1);
}

TEST(GameExtensions, ScheduleIsRefusedOnAnInactiveObjectAndStopsWhenItsObjectIsDeactivated) {
    TestWorld w;
    engine::Object* obj = w.scene().CreateObject("host");
    auto* host = obj->AddComponent<Host>();
    int ran = 0;
    obj->SetActive(false);
    // The delay is zero so that a task kept waiting for the object would run in the first frame
    // after it became active again.
    auto refused = GameExtensions::Schedule(*host, 0.0f, [&] { ++ran; });
    EXPECT_FALSE(refused.Running());
    obj->SetActive(true);
    w.Run(1.0);
    EXPECT_EQ(ran, 0) << "a refused task does not wait for the object to come back";

    auto h = GameExtensions::Schedule(*host, 0.5f, true, [&] { ++ran; });
    w.Frames(1);
    // Switched off and on again with no frame between. The routine must end at the moment of
    // deactivation; a check made once per frame would see an active object and let it go on.
    obj->SetActive(false);
    obj->SetActive(true);
    w.Run(1.0);
    EXPECT_FALSE(h.Running());
    EXPECT_EQ(ran, 0);
}

// ---------------------------------------------------------------------------------------------
// GameExtensions: components and view-item lists

TEST(GameExtensions, TryAddComponentReturnsTheExistingOneOrAddsOne) {
    TestWorld w;
    engine::Object* obj = w.scene().CreateObject("obj");
    // The first call adds, the second must find the same component. The counts show that a
    // component the object already has is not added twice and that a different type still is.
    Item* added = GameExtensions::TryAddComponent<Item>(*obj);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(obj->ComponentCount(), 1u);
    EXPECT_EQ(GameExtensions::TryAddComponent<Item>(*obj), added);
    EXPECT_EQ(obj->ComponentCount(), 1u);
    EXPECT_NE(GameExtensions::TryAddComponent<Host>(*obj), nullptr);
    EXPECT_EQ(obj->ComponentCount(), 2u);
}

namespace {

// Three shown rows under one parent, with a second parent to move them to. The two parents differ
// in position and scale, so a move that kept local values instead of world values would be
// noticed.
struct ListFixture : ::testing::Test {
    // Has to stay the first member: members are initialised in the order they are declared, and
    // both parents are created in this world's scene.
    TestWorld w;
    engine::Object* oldParent = w.scene().CreateObject("old");
    engine::Object* parent = w.scene().CreateObject("content");
    std::vector<Item*> list;

    void SetUp() override {
        oldParent->GetTransform().SetLocalPosition({100, 0, 0});
        parent->GetTransform().SetLocalPosition({10, 20, 0});
        // At scale 2 a row must get a local scale of 0.5 to keep its world size of 1. Row 1 sits
        // at world (101, 1, 0); under this parent, placed at (10, 20, 0), its local position
        // becomes (45.5, -9.5, 0).
        parent->GetTransform().SetLocalScale({2, 2, 2});
        for (int i = 0; i < 3; ++i) {
            engine::Object* o = w.scene().CreateObject("Row", oldParent);
            o->GetTransform().SetLocalPosition({static_cast<float>(i), 1, 0});
            Item* item = o->AddComponent<Item>();
            item->tag = i;
            list.push_back(item);
        }
    }
};

// Compares each axis with a small tolerance, since going through a parent's scale and rotation and
// back leaves rounding errors.
void ExpectNear(engine::Vec3 a, engine::Vec3 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-4) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4) << what;
}

}  // namespace

TEST_F(ListFixture, CloneObjectInListReusesInactiveItemsFirstInListOrder) {
    GameExtensions::DeactivateObjectInList(list);
    for (Item* item : list) EXPECT_FALSE(item->Owner().ActiveSelf());
    list[0]->Owner().SetActive(true);  // a shown item is skipped

    // Read before the call, because the reuse gives the row another parent.
    engine::Vec3 world = list[1]->GetTransform().Position();
    Item* a = GameExtensions::CloneObjectInList(list, *list[0], parent);
    // The first call switched row 1 on, so the same search now passes it and stops at row 2. Row 0
    // is just the template here: while a hidden item is left, nothing is copied and the list keeps
    // its length.
    Item* b = GameExtensions::CloneObjectInList(list, *list[0], parent);
    EXPECT_EQ(a, list[1]);
    EXPECT_EQ(b, list[2]);
    EXPECT_EQ(list.size(), 3u);
    EXPECT_TRUE(a->Owner().ActiveSelf());
    EXPECT_EQ(a->Owner().Parent(), parent);
    ExpectNear(a->GetTransform().Position(), world, "reused item keeps its world position");
    ExpectNear(a->GetTransform().LossyScale(), {1, 1, 1}, "reused item keeps its world scale");
}

TEST_F(ListFixture, CloneObjectInListAddsOneCopyOfTheTemplateWhenEveryItemIsShown) {
    // Gives row 1 a tag and a name of its own, so a copy made from the wrong row could not pass.
    list[1]->tag = 42;
    list[1]->Owner().SetName("Template Row");
    engine::Vec3 world = list[1]->GetTransform().Position();
    std::size_t objects = w.scene().ObjectCount();

    Item* copy = GameExtensions::CloneObjectInList(list, *list[1], parent);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(list.size(), 4u);
    EXPECT_EQ(list.back(), copy);
    // Exactly one object more: no helper object may be left behind by the copying.
    EXPECT_EQ(w.scene().ObjectCount(), objects + 1);
    EXPECT_NE(&copy->Owner(), &list[1]->Owner());
    EXPECT_EQ(copy->Owner().Name(), "Template Row");
    EXPECT_EQ(copy->tag, 42);
    EXPECT_EQ(copy->Owner().Parent(), parent);
    EXPECT_TRUE(copy->Owner().ActiveSelf());
    ExpectNear(copy->GetTransform().Position(), world, "copy keeps the template's world position");
    ExpectNear(copy->GetTransform().LossyScale(), {1, 1, 1}, "copy keeps the template's world scale");
    EXPECT_EQ(list[1]->Owner().Parent(), oldParent) << "the template stays where it was";
}

TEST_F(ListFixture, ACopyOfAnInactiveTemplateStartsInactive) {
    Item* hidden = list[0];
    // A list with only shown rows leaves nothing to reuse and forces a copy; the hidden template
    // is not in it. A reused item comes back active, but a copy takes over the template's state,
    // so a caller with a hidden template must switch the new item on itself.
    std::vector<Item*> shown{list[1], list[2]};
    hidden->Owner().SetActive(false);
    Item* copy = GameExtensions::CloneObjectInList(shown, *hidden, parent);
    EXPECT_EQ(shown.size(), 3u);
    EXPECT_FALSE(copy->Owner().ActiveSelf());
}

// ---------------------------------------------------------------------------------------------
// GameExtensions: transform resets

TEST(GameExtensions, ResetPutsATransformBackToANeutralPlacement) {
    // wantWorldPos applies to the local and world resets; a reset with None is compared with the
    // position taken just before the call.
    struct Case {
        const char* name;
        Space space;
        engine::Vec3 parentScale;
        engine::Vec3 wantWorldPos;
        engine::Vec3 wantLocalScale;
        bool rotationNeutral;
    };
    // A local reset puts the child on its parent's origin, (5, 5, 0). A world reset has to undo
    // the parent's scale on each axis: a parent at (2, 4, 0.5) needs a local scale of (0.5, 0.25,
    // 2) to come out at 1. None must change nothing.
    const Case cases[] = {
        {"local", Space::Local, {2, 2, 2}, {5, 5, 0}, {1, 1, 1}, false},
        {"world, uniform", Space::World, {2, 2, 2}, {0, 0, 0}, {0.5f, 0.5f, 0.5f}, true},
        {"world, per axis", Space::World, {2, 4, 0.5f}, {0, 0, 0}, {0.5f, 0.25f, 2}, true},
        {"none", Space::None, {2, 2, 2}, {}, {3, 3, 3}, false},
    };
    for (const Case& c : cases) {
        TestWorld w;
        engine::Object* p = w.scene().CreateObject("parent");
        p->GetTransform().SetLocalPosition({5, 5, 0});
        p->GetTransform().SetLocalRotation(engine::Quat::FromZDegrees(30));
        p->GetTransform().SetLocalScale(c.parentScale);
        engine::Object* o = w.scene().CreateObject("child", p);
        engine::Transform& t = o->GetTransform();
        t.SetLocalPosition({1, 2, 3});
        t.SetLocalRotation(engine::Quat::FromZDegrees(45));
        // The None case starts at scale 3, so a reset that wrongly wrote 1 would be caught.
        t.SetLocalScale(c.space == Space::None ? engine::Vec3{3, 3, 3} : engine::Vec3{1, 1, 1});
        engine::Vec3 before = t.Position();

        GameExtensions::Reset(t, c.space);
        switch (c.space) {
            case Space::Local:
                EXPECT_EQ(t.LocalPosition(), (engine::Vec3{0, 0, 0})) << c.name;
                EXPECT_EQ(t.LocalRotation(), engine::Quat::Identity()) << c.name;
                ExpectNear(t.Position(), c.wantWorldPos, c.name);
                break;
            case Space::World:
                ExpectNear(t.Position(), c.wantWorldPos, c.name);
                // A quaternion and its negative are the same rotation, so w may be 1 or -1 when
                // nothing is turned.
                EXPECT_NEAR(std::fabs(t.Rotation().w), 1.0f, 1e-5) << c.name;
                ExpectNear(t.LossyScale(), {1, 1, 1}, c.name);
                break;
            case Space::None:
                ExpectNear(t.Position(), before, c.name);
                break;
        }
        ExpectNear(t.LocalScale(), c.wantLocalScale, c.name);
    }
}

// ---------------------------------------------------------------------------------------------
// GameExtensions: shuffling

TEST(GameExtensions, ShuffleGivesEveryOrderAboutEquallyOften) {
    // Fixed seeds make the counts exact for a build; the bounds are many standard deviations
    // wide, so only a biased shuffle can miss them.
    struct Case {
        std::size_t size;
        int runs;
        double slack;  // allowed relative distance from the even share
    };
    // For three items 30000 runs spread over 6 orders, an even share of 5000 each, and a slack of
    // 0.08 allows 400 either way. The chance spread is about 65, so the bound lies some six of
    // those away.
    for (Case c : {Case{2, 20000, 0.05}, Case{3, 30000, 0.08}, Case{4, 48000, 0.12}}) {
        GameExtensions::Seed(20240601u + static_cast<std::uint32_t>(c.size));
        std::map<std::vector<int>, int> seen;
        for (int r = 0; r < c.runs; ++r) {
            std::vector<int> v(c.size);
            // Starts again from sorted order in each run, so the result is the permutation that
            // one shuffle makes and not the sum of many.
            std::iota(v.begin(), v.end(), 0);
            GameExtensions::Shuffle(v);
            ++seen[v];
        }
        int orders = 1;
        for (std::size_t i = 2; i <= c.size; ++i) orders *= static_cast<int>(i);
        // An order that never came up has no entry in the map, so the loop over the counts below
        // could not miss it. The number of entries must equal the factorial: 24 for four items.
        EXPECT_EQ(static_cast<int>(seen.size()), orders) << c.size << " items: every order occurs";
        const double share = static_cast<double>(c.runs) / orders;
        for (auto& [order, count] : seen) EXPECT_NEAR(count, share, share * c.slack) << c.size << " items";
    }
}

TEST(GameExtensions, SeededShufflesRepeat) {
    // Shuffles twice after one seeding, so the state the first shuffle leaves behind has to repeat
    // as well.
    auto run = [](std::uint32_t seed) {
        GameExtensions::Seed(seed);
        std::vector<int> v(20);
        std::iota(v.begin(), v.end(), 0);
        GameExtensions::Shuffle(v);
        GameExtensions::Shuffle(v);
        return v;
    };
    // The second run with 7 starts from a generator that has already been used. The two results
    // can only agree if Seed resets it completely.
    std::vector<int> a = run(7), b = run(7), c = run(8);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    // Sorting must give back 0 to 19, which would fail if a swap lost a value or wrote one twice.
    std::vector<int> sorted = a;
    std::sort(sorted.begin(), sorted.end());
    std::vector<int> ids(20);
    std::iota(ids.begin(), ids.end(), 0);
    EXPECT_EQ(sorted, ids) << "a shuffle only reorders";
}

// A seed must deal the same board wherever the game runs: Below draws the same numbers with any
// standard library (the browser build's included), and the same as GCC's uniform distribution, so
// the desktop's deals (and their golden pictures) are the ones they were.
TEST(GameExtensions, BelowDrawsTheSameNumbersWithEveryLibrary) {
    // Below(n) gives a number from 0 to n - 1, so a range of 1 leaves only 0. These draws come one
    // after another from a single seeding: adding, removing or moving a range can change the
    // numbers after it.
    const std::uint32_t ranges[] = {1, 2, 3, 7, 40, 1000, 4294967295u};
    const std::uint32_t expected[] = {0, 0, 2, 2, 17, 978, 3107259286u};
    GameExtensions::Seed(7);
    for (std::size_t i = 0; i < std::size(ranges); ++i)
        EXPECT_EQ(GameExtensions::Below(ranges[i]), expected[i]) << "range " << ranges[i];
#if defined(__GLIBCXX__)
    // The standard fixes the output of mt19937 but not how uniform_int_distribution uses it, so
    // this comparison is made only with GCC's library. Both sides start from seed 11 and run in
    // step: if one took an extra draw anywhere, the following values would drift apart.
    std::mt19937 reference(11);
    GameExtensions::Seed(11);
    for (std::uint32_t n = 1; n < 5000; n += 7) {
        // The bounds are inclusive, hence n - 1, and n starts at 1 because a range of 0 would wrap
        // round to the largest number. The check is an ASSERT because after one mismatch the rest
        // would say little.
        std::uniform_int_distribution<std::uint32_t> d(0, n - 1);
        ASSERT_EQ(GameExtensions::Below(n), d(reference)) << "range " << n;
    }
#endif
}

// An unsigned size() - 1 wraps round on an empty list, so a shuffle loop written that way would
// run far out of bounds. One item has nothing to swap with and must come back unchanged.
TEST(GameExtensions, ShuffleLeavesEmptyAndOneItemListsAlone) {
    GameExtensions::Seed(1);
    std::vector<std::string> empty;
    GameExtensions::Shuffle(empty);
    EXPECT_TRUE(empty.empty());
    std::vector<std::string> one{"only"};
    GameExtensions::Shuffle(one);
    EXPECT_EQ(one, std::vector<std::string>{"only"});
}

// The mask holds one bit per layer: UI is bit 5 and Default is bit 0. From 0 it goes to 32, then
// 33, and back to 1, which shows that switching one layer leaves the others' bits alone.
TEST(GameExtensions, CullingMaskSwitchesOneLayerByName) {
    fruitcup::test::TestWorld w;
    auto* cam = w.scene().CreateObject("cam")->AddComponent<engine::Camera>();
    cam->SetCullingMask(0);
    GameExtensions::CullingMaskEnable(*cam, "UI");
    EXPECT_EQ(cam->CullingMask(), 1 << 5);
    GameExtensions::CullingMaskEnable(*cam, "Default");
    EXPECT_EQ(cam->CullingMask(), (1 << 5) | 1);
    GameExtensions::CullingMaskDisable(*cam, "UI");
    EXPECT_EQ(cam->CullingMask(), 1);
}
