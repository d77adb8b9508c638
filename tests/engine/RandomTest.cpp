#include <gtest/gtest.h>

#include <set>

#include "core/Random.h"
#include "core/Text.h"

using namespace Engine;

TEST(Random, SameSeedSameSequence) {
    Random::Seed(42);
    const float a = Random::Range(0.0f, 1.0f);
    const int b = Random::Range(0, 100);
    Random::Seed(42);
    EXPECT_EQ(Random::Range(0.0f, 1.0f), a);
    EXPECT_EQ(Random::Range(0, 100), b);
}

TEST(Random, IntRangeExcludesMaxAndCoversAll) {
    Random::Seed(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int v = Random::Range(3, 8);
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 8);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 5u);
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(5, 2), 5);
    const int wide = Random::Range(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    EXPECT_LT(wide, std::numeric_limits<int>::max());
}

TEST(Random, FloatRangeStaysWithinBothBounds) {
    Random::Seed(1);
    for (int i = 0; i < 2000; ++i) {
        const float v = Random::Range(50.0f, 200.0f);
        ASSERT_GE(v, 50.0f);
        ASSERT_LE(v, 200.0f);
    }
    EXPECT_EQ(Random::Range(4.0f, 4.0f), 4.0f);
}

TEST(Random, Forms) {
    EXPECT_EQ(ToText(-6666), "-6666");
    EXPECT_EQ(ToText(500.0f), "500");
    EXPECT_EQ(ToText(0.1f), "0.1");
    EXPECT_EQ(ToText(Vector3(-8.5f, 0, 0)), "(-8.5, 0, 0)");
}
