// Easing curves: values at and between keys, the presets, and reading curves from data.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/data/Record.h"
#include "engine/render/AnimationCurve.h"

using namespace engine;

TEST(AnimationCurve, EvaluatesHermitePiecesBetweenKeysAndHoldsTheEnds) {
    // Rises from 0 leaving with slope 2, arrives flat at 1, then falls straight to -1.
    AnimationCurve c({{0, 0, 0, 2}, {1, 1, 0, -4}, {1.5f, -1, -4, 0}});
    struct Case {
        float time, value;
    };
    const Case cases[] = {
        {-3, 0},
        {0, 0},
        {1, 1},
        {1.5f, -1},
        {9, -1},
        // s = 0.5 on [0, 1]: h10 × 1 × 2 + h01 × 1 = 0.125 × 2 + 0.5
        {0.5f, 0.75f},
        // s = 0.25: h10 = 0.140625, h01 = 0.15625
        {0.25f, 0.4375f},
        // [1, 1.5] with both tangents equal to the chord's slope is the straight line
        {1.25f, 0},
        {1.125f, 0.5f},
    };
    for (const auto& k : cases) EXPECT_NEAR(c.Evaluate(k.time), k.value, 1e-5f) << "t = " << k.time;
    EXPECT_EQ(AnimationCurve().Evaluate(0.3f), 0);
    EXPECT_EQ(AnimationCurve::Constant(2.5f).Evaluate(-1), 2.5f);
    EXPECT_EQ(AnimationCurve::Constant(2.5f).Evaluate(7), 2.5f);
    EXPECT_EQ(c.Evaluate(std::nanf("")), 0);  // a bad time reads as the start, never as garbage
}

TEST(AnimationCurve, PresetsRunBetweenTheirEndsAndEaseInOutNeverTurnsBack) {
    struct Case {
        AnimationCurve curve;
        float t0, v0, t1, v1;
        float quarter;  // value a quarter of the way
    };
    const Case cases[] = {
        {AnimationCurve::Linear(0, 0, 1, 1), 0, 0, 1, 1, 0.25f},
        {AnimationCurve::Linear(2, 10, 4, 0), 2, 10, 4, 0, 7.5f},
        {AnimationCurve::EaseInOut(0, 0, 1, 1), 0, 0, 1, 1, 0.15625f},  // 3s² − 2s³
        {AnimationCurve::EaseInOut(1, 2, 3, -2), 1, 2, 3, -2, 2 - 4 * 0.15625f},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(c.curve.Evaluate(c.t0), c.v0);
        EXPECT_FLOAT_EQ(c.curve.Evaluate(c.t1), c.v1);
        EXPECT_NEAR(c.curve.Evaluate(c.t0 + (c.t1 - c.t0) / 4), c.quarter, 1e-5f);
        const float dir = c.v1 > c.v0 ? 1.0f : -1.0f;
        float previous = c.curve.Evaluate(c.t0);
        for (int i = 1; i <= 1000; ++i) {
            float v = c.curve.Evaluate(c.t0 + (c.t1 - c.t0) * static_cast<float>(i) / 1000.0f);
            ASSERT_GE(dir * (v - previous), -1e-6f) << "turned back at step " << i;
            ASSERT_LE(std::fabs(v - c.v0), std::fabs(c.v1 - c.v0) + 1e-5f) << "overshot at step " << i;
            previous = v;
        }
    }
    // Ease in and out: flat at both ends, steepest in the middle.
    AnimationCurve e = AnimationCurve::EaseInOut(0, 0, 1, 1);
    EXPECT_LT(e.Evaluate(0.01f), 0.01f);
    EXPECT_GT(e.Evaluate(0.99f), 0.99f);
    EXPECT_FLOAT_EQ(e.Evaluate(0.5f), 0.5f);
}

TEST(AnimationCurve, AddKeyKeepsTimeOrderAndReplacesAKeyAtTheSameTime) {
    AnimationCurve c;
    c.AddKey({1, 10, 0, 0});
    c.AddKey({0, 0, 0, 0});
    c.AddKey({0.5f, 3, 0, 0});
    c.AddKey({0.5f, 5, 0, 0});
    ASSERT_EQ(c.size(), 3u);
    EXPECT_TRUE(c.IsOrdered());
    EXPECT_EQ(c.keys[1].value, 5);
    EXPECT_EQ(c.Evaluate(0.5f), 5);
}

TEST(AnimationCurve, ReadsFromDataAndRefusesKeysOutOfOrder) {
    AnimationCurve c;
    ReadResult r = FromJson(R"({"keys":[{"time":0,"value":0,"inTangent":0,"outTangent":2},
                                         {"time":1,"value":1,"inTangent":0,"outTangent":0}]})",
                            c);
    ASSERT_TRUE(r.Clean());
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(c.keys[0].outTangent, 2);
    EXPECT_NEAR(c.Evaluate(0.5f), 0.75f, 1e-6f);

    // Written and read back, the curve is the same.
    AnimationCurve back;
    ASSERT_TRUE(FromJson(ToJson(c), back).Clean());
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back.keys[0].outTangent, 2);
    EXPECT_EQ(back.keys[1].value, 1);

    struct Bad {
        const char* json;
        const char* why;
    };
    const Bad bad[] = {
        {R"({"keys":[{"time":1,"value":1},{"time":0,"value":0}]})", "backwards"},
        {R"({"keys":[{"time":0.5,"value":1},{"time":0.5,"value":0}]})", "two keys at one time"},
        {R"({"keys":[{"time":"soon","value":1}]})", "a time that is no number"},
        {R"({"keys":3})", "keys that are no list"},
        {R"([1, 2])", "no object"},
    };
    for (const auto& b : bad) {
        AnimationCurve kept = c;
        ReadResult rb = FromJson(b.json, kept);
        EXPECT_FALSE(rb.problems.empty() && rb.ok) << b.why;
        ASSERT_EQ(kept.size(), 2u) << b.why;
        EXPECT_NEAR(kept.Evaluate(0.5f), 0.75f, 1e-6f) << b.why << ": the old curve stays";
    }
    // A curve with no "keys" keeps its keys, like any record field that is absent.
    AnimationCurve untouched = c;
    EXPECT_TRUE(FromJson("{}", untouched).Clean());
    EXPECT_EQ(untouched.size(), 2u);
}
