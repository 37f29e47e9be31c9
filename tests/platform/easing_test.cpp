// Easing curves: sample values against the formulas, the ends, and the joins of the bounce.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/easing.h"

using engine::Ease;
using engine::EaseSample;

namespace {

TEST(Easing, CurvesMatchTheirFormulasAtSamplePoints) {
    // Expected values worked out from the formulas by hand: linear t, quad-out -t(t-2), and
    // the four bounce parabolas 7.5625 (t - c)^2 + h. 0.3636 and 0.7272 sit just before the
    // first two bounce joins (1/2.75 and 2/2.75), where the curve touches 1.
    struct Case {
        float t;
        float quadOut;
        float bounceOut;
    };
    const Case cases[] = {
        {0.0f, 0.0f, 0.0f},
        {0.1f, 0.19f, 0.075625f},
        {0.25f, 0.4375f, 0.47265625f},
        {0.3636f, 0.59499504f, 0.99980001f},
        {0.5f, 0.75f, 0.765625f},
        {0.7272f, 0.92558016f, 0.99980004f},
        {0.9f, 0.99f, 0.988125f},
        {1.0f, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(EaseSample(Ease::Linear, c.t), c.t, 1e-6f) << "t " << c.t;
        EXPECT_NEAR(EaseSample(Ease::QuadOut, c.t), c.quadOut, 1e-6f) << "t " << c.t;
        EXPECT_NEAR(EaseSample(Ease::BounceOut, c.t), c.bounceOut, 1e-6f) << "t " << c.t;
        // The raw curves are the same functions (the sampler only clamps).
        EXPECT_NEAR(engine::EaseCurve(Ease::BounceOut)(c.t), c.bounceOut, 1e-6f) << "t " << c.t;
    }
}

TEST(Easing, BounceSegmentsJoinWithoutJumps) {
    // A wrong offset or height in one parabola shows as a step at its join.
    for (float join : {1.0f / 2.75f, 2.0f / 2.75f, 2.5f / 2.75f}) {
        const float before = engine::EaseBounceOut(std::nextafter(join, 0.0f));
        const float after = engine::EaseBounceOut(join);
        EXPECT_NEAR(before, after, 1e-5f) << "join at " << join;
    }
}

TEST(Easing, SampleClampsProgressAndDefaultIsQuadOut) {
    for (Ease ease : {Ease::Linear, Ease::QuadOut, Ease::BounceOut}) {
        EXPECT_EQ(EaseSample(ease, -0.5f), 0.0f) << engine::EaseName(ease);
        EXPECT_EQ(EaseSample(ease, NAN), 0.0f) << engine::EaseName(ease);
        EXPECT_EQ(EaseSample(ease, 1.0f), 1.0f) << engine::EaseName(ease);
        EXPECT_EQ(EaseSample(ease, 3.0f), 1.0f) << engine::EaseName(ease);
    }
    EXPECT_EQ(engine::kDefaultEase, Ease::QuadOut);
}

}  // namespace
