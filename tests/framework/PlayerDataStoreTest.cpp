/*
 * Pins down how PlayerDataStore treats absent keys and extreme values on top of a key-value store.
 * The types differ: reading an absent int reports a not-found number and writes nothing, while
 * reading an absent bool or text creates the entry. Tests write through `data` and look at
 * `store`, or the reverse, to see both sides of a call.
 */
#include <gtest/gtest.h>

#include <climits>

#include "log/Console.h"
#include "playerdata/PlayerDataStore.h"
#include "support/GameTestSupport.h"

using Engine::ConsoleCapture;
using Engine::LogLevel;
using Framework::PlayerDataStore;

namespace {

// googletest builds a new fixture for each test, so keys do not carry over. `store` must stay
// declared before `data`, which is constructed on it.
class PlayerDataStoreTest : public ::testing::Test {
protected:
    Engine::MemoryStore store;
    PlayerDataStore data{store};
};

}  // namespace

TEST_F(PlayerDataStoreTest, AnAbsentIntReadsNotFoundLogsEachTimeAndStaysAbsent) {
    ConsoleCapture log;
    EXPECT_EQ(data.GetInt("X"), -6666);
    EXPECT_EQ(data.GetInt("X"), -6666);
    EXPECT_FALSE(store.HasKey("X"));
    ASSERT_EQ(log.Count("Player Data Key Not Found"), 2);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Info);
}

TEST_F(PlayerDataStoreTest, UpdatingAnAbsentIntStartsFromNotFound) {
    ConsoleCapture log;
    // The not-found number is taken as the old value, -6666 + 1 = -6665, and the result is
    // written, so the key exists from here on.
    EXPECT_EQ(data.UpdateInt("X", 1), -6665);
    EXPECT_EQ(store.GetInt("X"), -6665);
    const std::vector<std::string> expected = {"Player Data Key Not Found", "Updating :X -6666 to -6665"};
    EXPECT_EQ(log.Texts(), expected);
    EXPECT_EQ(log.Lines()[1].level, LogLevel::Error);
}

TEST_F(PlayerDataStoreTest, AnAbsentBoolIsCreatedFalseAndAnyNonZeroIntReadsTrue) {
    EXPECT_FALSE(data.GetBool("B"));
    EXPECT_EQ(store.GetInt("B"), 0);
    store.SetInt("B", 2);
    EXPECT_TRUE(data.GetBool("B"));
    store.SetInt("B", -1);
    EXPECT_TRUE(data.GetBool("B"));
}

TEST_F(PlayerDataStoreTest, InvertingAnAbsentBoolStoresOneThenZero) {
    EXPECT_TRUE(data.InvertBool("B", false));
    EXPECT_EQ(store.GetInt("B"), 1);
    // The default has no effect.
    EXPECT_FALSE(data.InvertBool("B", true));
    EXPECT_EQ(store.GetInt("B"), 0);
}

TEST_F(PlayerDataStoreTest, AnAbsentTextIsCreatedWithTheDefault) {
    EXPECT_EQ(data.GetString("S", "d"), "d");
    EXPECT_EQ(store.GetString("S"), "d");
    // Present now: the stored text wins over a new default.
    EXPECT_EQ(data.GetString("S", "other"), "d");
}

TEST_F(PlayerDataStoreTest, SetBoolStoresOneOrZero) {
    data.SetBool("B", true);
    EXPECT_EQ(store.GetInt("B"), 1);
    data.SetBool("B", false);
    EXPECT_EQ(store.GetInt("B"), 0);
}

TEST_F(PlayerDataStoreTest, UpdateSaturatesAtTheIntLimits) {
    struct Case {
        int start;
        int delta;
        int expected;
    };
    // Clamping applies to the exact sum: INT_MAX + INT_MIN is -1 and passes through untouched,
    // while INT_MAX - 1 + 5 stops at INT_MAX.
    const Case cases[] = {
        {INT_MAX - 1, 5, INT_MAX},   {INT_MAX, INT_MAX, INT_MAX}, {INT_MIN + 1, -5, INT_MIN},
        {INT_MIN, INT_MIN, INT_MIN}, {INT_MAX, INT_MIN, -1},      {500, -37, 463},
    };
    for (const Case& c : cases) {
        store.SetInt("N", c.start);
        EXPECT_EQ(data.UpdateInt("N", c.delta), c.expected) << c.start << " + " << c.delta;
        EXPECT_EQ(store.GetInt("N"), c.expected);
    }
}

TEST_F(PlayerDataStoreTest, TheUpdateLineShowsTheValueBeforeAndAfterSaturation) {
    store.SetInt("N", INT_MAX - 1);
    ConsoleCapture log;
    data.UpdateInt("N", 10);
    // The second number is the value stored, not the raw sum 2147483656.
    EXPECT_TRUE(log.Contains("Updating :N 2147483646 to 2147483647"));
}
