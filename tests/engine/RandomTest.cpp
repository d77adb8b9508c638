/*
 * Checks that a seeded generator repeats its sequence, that ranges keep to their bounds, that
 * generators do not disturb each other, and how numbers and vectors turn into text. Each test that
 * draws numbers seeds its own local generators first, so a failure repeats on the next run.
 */
#include <gtest/gtest.h>

#include <set>

#include "core/Random.h"
#include "core/Text.h"

using namespace Engine;

TEST(Random, SameSeedSameSequence) {
    Random random;
    random.Seed(42);
    // Each draw moves the state on, so the replay below has to make the same calls in the same
    // order.
    const float a = random.Range(0.0f, 1.0f);
    const int b = random.Range(0, 100);
    random.Seed(42);
    EXPECT_EQ(random.Range(0.0f, 1.0f), a);
    EXPECT_EQ(random.Range(0, 100), b);
}

TEST(Random, IntRangeExcludesMaxAndCoversAll) {
    Random random;
    random.Seed(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int v = random.Range(3, 8);
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 8);
        seen.insert(v);
    }
    // The five values are 3 to 7.
    EXPECT_EQ(seen.size(), 5u);
    EXPECT_EQ(random.Range(5, 5), 5);
    // An empty or reversed range gives its lower bound.
    EXPECT_EQ(random.Range(5, 2), 5);
    // This span is 4294967295, which overflows a signed int.
    const int wide = random.Range(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    EXPECT_LT(wide, std::numeric_limits<int>::max());
}

TEST(Random, FloatRangeStaysWithinBothBounds) {
    Random random;
    random.Seed(1);
    for (int i = 0; i < 2000; ++i) {
        const float v = random.Range(50.0f, 200.0f);
        ASSERT_GE(v, 50.0f);
        // Unlike the int form, the upper bound itself is allowed.
        ASSERT_LE(v, 200.0f);
    }
    EXPECT_EQ(random.Range(4.0f, 4.0f), 4.0f);
}

TEST(Random, EachSourceKeepsItsOwnSequence) {
    // Two scenes' sources seeded alike give the same numbers however the other is drawn from.
    Random first;
    Random second;
    first.Seed(5);
    second.Seed(5);
    const std::uint32_t a = first.NextUInt();
    for (int i = 0; i < 10; ++i) first.NextUInt();
    EXPECT_EQ(second.NextUInt(), a);
    // A copy carries the state on: it continues the sequence where the original stands.
    Random copy = first;
    EXPECT_EQ(copy.NextUInt(), first.NextUInt());
}

TEST(Random, Forms) {
    EXPECT_EQ(ToText(-6666), "-6666");
    EXPECT_EQ(ToText(500.0f), "500");
    EXPECT_EQ(ToText(0.1f), "0.1");
    EXPECT_EQ(ToText(Vector3(-8.5f, 0, 0)), "(-8.5, 0, 0)");
}
