/*
 * Tests the easing curves as plain functions from a time t to a progress value, with no scene or
 * tween involved. Loops that walk the whole enum go through At, so they rely on the values running
 * from 0 to kEaseCount - 1 without gaps. The symmetry test needs a stricter order as well: Linear
 * first, then groups of In, Out and InOut. The other tests compare chosen curves with hand-worked
 * values and check the lookup by name.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tween/Ease.h"

using namespace Engine;

namespace {
Ease At(int i) {
    return static_cast<Ease>(i);
}
}  // namespace

TEST(TweenEase, EveryCurveIsExactAtItsEndsAndClampsOutside) {
    for (int i = 0; i < kEaseCount; ++i) {
        SCOPED_TRACE(EaseName(At(i)));
        // The ends are compared exactly, because a tween that stops a rounding error short of its
        // target would leave a visible or comparable difference.
        EXPECT_EQ(Evaluate(At(i), 0.0f), 0.0f);
        EXPECT_EQ(Evaluate(At(i), 1.0f), 1.0f);
        EXPECT_EQ(Evaluate(At(i), -0.5f), 0.0f);
        EXPECT_EQ(Evaluate(At(i), 1.5f), 1.0f);
        // NaN fails ordinary range comparisons, so it needs its own check: it has to give the
        // start value and not spread into the animated property.
        EXPECT_EQ(Evaluate(At(i), std::numeric_limits<float>::quiet_NaN()), 0.0f);
        // Near the ends the curves approach their end values (no jump at the clamp).
        EXPECT_NEAR(Evaluate(At(i), 1e-6f), 0.0f, 0.01f);
        EXPECT_NEAR(Evaluate(At(i), 1.0f - 1e-6f), 1.0f, 0.01f);
    }
}

TEST(TweenEase, PolynomialAndSmoothFamiliesNeverTurnBack) {
    // Back, Elastic and Bounce are left out because they leave the 0 to 1 range or reverse, as the
    // shape checks further down require.
    const Ease families[] = {
        Ease::Linear,     Ease::InSine,  Ease::OutSine,  Ease::InOutSine,  Ease::InQuad,  Ease::OutQuad,
        Ease::InOutQuad,  Ease::InCubic, Ease::OutCubic, Ease::InOutCubic, Ease::InQuart, Ease::OutQuart,
        Ease::InOutQuart, Ease::InQuint, Ease::OutQuint, Ease::InOutQuint, Ease::InExpo,  Ease::OutExpo,
        Ease::InOutExpo,  Ease::InCirc,  Ease::OutCirc,  Ease::InOutCirc};
    for (Ease ease : families) {
        SCOPED_TRACE(EaseName(ease));
        float previous = 0.0f;
        for (int step = 1; step <= 1000; ++step) {
            const float value = Evaluate(ease, static_cast<float>(step) / 1000.0f);
            // The small allowance covers float rounding between neighbouring steps; the upper
            // bound below has none.
            ASSERT_GE(value, previous - 1e-6f) << "at step " << step;
            ASSERT_LE(value, 1.0f);
            previous = value;
        }
    }
}

TEST(TweenEase, KnownValuesAndShapes) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // Worked by hand: OutQuad at 0.2 is 1 - 0.8 * 0.8 = 0.36, InOutCubic at 0.25 is 4 * 0.25^3 =
    // 0.0625, and InCirc at 0.6 is 1 - sqrt(1 - 0.36) = 0.2.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},         {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},       {Ease::OutQuad, 0.2f, 0.36f},
        {Ease::InOutCubic, 0.25f, 0.0625f}, {Ease::InOutCubic, 0.75f, 0.9375f},
        {Ease::InQuint, 0.5f, 0.03125f},    {Ease::OutSine, 0.5f, std::sqrt(0.5f)},
        {Ease::InExpo, 0.5f, 0.03125f},     {Ease::OutBounce, 1.0f / 2.75f, 1.0f},
        {Ease::InOutSine, 0.5f, 0.5f},      {Ease::InCirc, 0.6f, 0.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(EaseName(c.ease));
        EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5f) << "t = " << c.t;
    }
    EXPECT_EQ(Ease::Default, Ease::OutQuad);
    EXPECT_LT(Evaluate(Ease::InBack, 0.2f), 0.0f);      // pulls back first
    EXPECT_GT(Evaluate(Ease::OutBack, 0.8f), 1.0f);     // overshoots
    EXPECT_GT(Evaluate(Ease::OutElastic, 0.1f), 1.0f);  // springs past the end
    EXPECT_LT(Evaluate(Ease::OutBounce, 0.5f), Evaluate(Ease::OutBounce, 1.0f / 2.75f));  // bounces back down
}

TEST(TweenEase, InOutCurvesArePointSymmetric) {
    // Starting at 1 skips Linear, and the step of 3 lands on the In curve of each family, with Out
    // at i + 1 and InOut at i + 2. A curve added outside this pattern would pair unrelated curves
    // here.
    for (int i = 1; i < kEaseCount; i += 3) {
        const Ease inOut = At(i + 2);
        SCOPED_TRACE(EaseName(inOut));
        for (float t : {0.1f, 0.25f, 0.4f, 0.45f}) {
            EXPECT_NEAR(Evaluate(inOut, t) + Evaluate(inOut, 1.0f - t), 1.0f, 1e-4f) << "t = " << t;
        }
        // In and Out mirror each other.
        for (float t : {0.1f, 0.3f, 0.7f}) {
            EXPECT_NEAR(Evaluate(At(i), t), 1.0f - Evaluate(At(i + 1), 1.0f - t), 1e-4f) << "t = " << t;
        }
    }
}

TEST(TweenEase, NamesRoundTrip) {
    for (int i = 0; i < kEaseCount; ++i) EXPECT_EQ(EaseFromName(EaseName(At(i))), At(i));
    EXPECT_EQ(EaseName(Ease::OutQuad), "OutQuad");
    EXPECT_EQ(EaseFromName("Default"), Ease::OutQuad);
    // The lookup is case sensitive, and an unknown name gives an empty optional, not a fallback
    // curve.
    EXPECT_FALSE(EaseFromName("outquad").has_value());
    EXPECT_FALSE(EaseFromName("").has_value());
}
