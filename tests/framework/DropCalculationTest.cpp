/*
 * Checks the weighted item draw in Utilities: how many items a calculation yields, how often each
 * one comes up, and what it logs. A calculation turns rates into a table of slots, picks slots
 * with the given Random, and returns a map from identifier to count. The table,
 * Utilities::DropProbabilities, is static and outlives a call, so some tests read it afterwards
 * and one depends on what an earlier call left there. Tests that draw seed their own Random, which
 * keeps the sampled shares repeatable. Most also silence stderr, since a calculation writes
 * several lines.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/Random.h"
#include "core/Scene.h"
#include "log/Console.h"
#include "resources/Utilities.h"
#include "ui/Image.h"
#include "ui/Text.h"

using Framework::Utilities;

namespace {

// Turns the stderr echo off for a scope; a ConsoleCapture alive at the same time still receives
// the lines. The destructor switches the echo on whatever the state was before, so an inner Quiet
// that ends early would end the silence of an outer one.
struct Quiet {
    Quiet() { Engine::Console::SetStderrEnabled(false); }
    ~Quiet() { Engine::Console::SetStderrEnabled(true); }
};

// How often each identifier is drawn over `runs` calculations, as a share of the runs.
std::map<int, double> Shares(const Utilities::DropRates& rates, const std::vector<float>& chances, int max,
                             int min, int runs, Engine::Random& random) {
    Quiet quiet;
    std::map<int, double> shares;
    for (int i = 0; i < runs; ++i)
        for (const auto& [id, count] : Utilities::DropCalculation(rates, chances, max, min, random)) {
            // An item leaves the draw once it is drawn, so no identifier may reach a count of 2.
            EXPECT_EQ(count, 1);
            // Each run adds 1/runs per drawn item, so the shares sum to the average number of
            // items per run, not necessarily to 1.
            shares[id] += 1.0 / runs;
        }
    return shares;
}

}  // namespace

TEST(DropCalculation, OneDrawFollowsTheWeights) {
    Engine::Random random;
    random.Seed(7);
    const Utilities::DropRates rates = {{7, 50.0f}, {9, 30.0f}, {4, 20.0f}};
    // Chances are tried from the position given by the minimum. Minimum 1 starts at chance[1] = 0
    // and stays at one drop; minimum 0 gains one from chance[0] = 100 and then fails at chance[1].
    // Both therefore draw once, and the shares must match.
    for (int minimum : {1, 0}) {  // with minimum 0 the first chance (100) always adds the one drop
        const auto shares = Shares(rates, {100.0f, 0.0f}, 3, minimum, 20000, random);
        // With 20000 runs the standard deviation of a 0.5 share is about 0.0035, so 0.015 leaves
        // room of about four deviations.
        EXPECT_NEAR(shares.at(7), 0.5, 0.015);
        EXPECT_NEAR(shares.at(9), 0.3, 0.015);
        EXPECT_NEAR(shares.at(4), 0.2, 0.015);
        EXPECT_NEAR(shares.at(7) + shares.at(9) + shares.at(4), 1.0, 1e-9);  // exactly one item per run
    }
}

TEST(DropCalculation, LaterDrawsSeeOnlyTheRemainingItemsInProportion) {
    Engine::Random random;
    random.Seed(11);
    // Two of three: the pair {7, 9} comes with 0.5 * 0.3/0.5 + 0.3 * 0.5/0.7 = 0.514.
    Quiet quiet;
    const int runs = 20000;
    int pairsWithout4 = 0;
    for (int i = 0; i < runs; ++i) {
        // No chances and a minimum of 2 fix the count at two, so the only randomness is which
        // items come. If the second draw ignored the weights, the pair {7, 9} would come with 0.5
        // * 0.5 + 0.3 * 0.5 = 0.4, far outside the tolerance around 0.514.
        const auto drop = Utilities::DropCalculation({{7, 50.0f}, {9, 30.0f}, {4, 20.0f}}, {}, 2, 2, random);
        // ASSERT ends the test at the first wrong size instead of reporting up to 20000 failures.
        ASSERT_EQ(drop.size(), 2u);
        if (!drop.count(4)) ++pairsWithout4;
    }
    EXPECT_NEAR(pairsWithout4 / static_cast<double>(runs), 0.3 + 0.3 * 0.5 / 0.7, 0.015);
}

TEST(DropCalculation, DropCountFromMinimumChancesMaximumAndItemCount) {
    struct Case {
        const char* what;
        std::vector<float> chances;
        int max, min;
        int items;
        int smallest, largest;  // the range the number of drawn items must stay in
    };
    // Only the second case leaves the count to chance; the others have equal bounds and must give
    // the same number in every run.
    const std::vector<Case> cases = {
        {"no chances: exactly the minimum", {}, 5, 2, 3, 2, 2},
        {"the maximum caps successes", {50, 50, 50}, 1, 0, 3, 0, 1},
        {"chances before the minimum's position are skipped", {100, 100, 0}, 5, 2, 5, 2, 2},
        {"a chance below 1 percent never succeeds", {0.99f, 0.99f}, 5, 0, 3, 0, 0},
        {"asking for more than there are items gives one less than the items", {}, 5, 5, 3, 2, 2},
        {"asking for exactly the items gives every item", {}, 3, 3, 3, 3, 3},
        {"a negative minimum draws nothing", {}, 5, -2, 3, 0, 0},
    };
    Engine::Random random;
    random.Seed(3);
    Quiet quiet;
    for (const Case& c : cases) {
        Utilities::DropRates rates;
        // Equal weights of 10 give each item slots of its own, so no draw can run dry and the
        // count depends only on the chances, the limits and the number of items.
        for (int id = 0; id < c.items; ++id) rates.emplace_back(100 + id, 10.0f);
        for (int run = 0; run < 200; ++run) {
            // The map's size counts distinct identifiers, so an item drawn twice would show up
            // here as a count that is too small.
            const int drawn =
                static_cast<int>(Utilities::DropCalculation(rates, c.chances, c.max, c.min, random).size());
            EXPECT_GE(drawn, c.smallest) << c.what;
            EXPECT_LE(drawn, c.largest) << c.what;
        }
    }
}

TEST(DropCalculation, ItemsBelowOnePercentTakeNoSlotAndAreNeverDrawn) {
    Engine::Random random;
    random.Seed(5);
    Quiet quiet;
    for (int run = 0; run < 300; ++run) {
        // Two draws with only two items that own slots leave a single possible result, so the
        // whole map can be compared despite the random order.
        const auto drop = Utilities::DropCalculation({{1, 0.5f}, {2, 12.9f}, {3, 1.0f}}, {}, 2, 2, random);
        EXPECT_EQ(drop, (std::map<int, int>{{2, 1}, {3, 1}}));
    }
    // Integer parts times 100: 12.9 -> 1200, 0.5 -> 0, 1.0 -> 100.
    EXPECT_EQ(Utilities::DropProbabilities.size(), 1300u);
}

TEST(DropCalculation, StopsWhenNoLiveSlotIsLeftAndReturnsWhatWasDrawn) {
    Engine::Random random;
    random.Seed(9);
    Quiet quiet;
    {
        // Each block has its own capture, so the message of the first calculation cannot satisfy
        // the check on the second.
        Engine::ConsoleCapture log;
        // Both rates have the integer part 0, so the table has no slots and the first draw already
        // finds nothing; the result is an empty map.
        EXPECT_TRUE(Utilities::DropCalculation({{1, 0.2f}, {2, 0.9f}}, {}, 1, 1, random).empty());
        EXPECT_TRUE(log.Contains("No item left to drop after 0 of 1 drops"));
    }
    {
        Engine::ConsoleCapture log;
        // Three items asked for, two of them with slots: both come out once.
        const auto drop = Utilities::DropCalculation({{1, 40.0f}, {2, 0.5f}, {3, 60.0f}}, {}, 3, 3, random);
        EXPECT_EQ(drop, (std::map<int, int>{{1, 1}, {3, 1}}));
        EXPECT_TRUE(log.Contains("No item left to drop after 2 of 3 drops"));
    }
}

TEST(DropCalculation, WritesEachStep) {
    Engine::Random random;
    random.Seed(1);
    Engine::ConsoleCapture log;
    Quiet quiet;
    // chance[1] = 100 always adds the second drop; item 9 has no slot, so the second draw finds none.
    Utilities::DropCalculation({{7, 50.0f}, {9, 0.5f}}, {100.0f, 100.0f}, 2, 1, random);
    std::vector<std::string> texts = log.Texts();
    // Must stop the test on a mismatch, because texts[8] is read next.
    ASSERT_EQ(texts.size(), 11u);
    // The drawn index depends on the random sequence, so only its prefix is checked and the text
    // is then replaced to let the whole list be compared. The other numbers are fixed: 50.0 gives
    // 5000 slots, whose last index is the 4999 of the range line.
    EXPECT_EQ(texts[8].rfind("Drop Index:", 0), 0u);  // the index is the draw's
    texts[8] = "Drop Index:?";
    const std::vector<std::string> expected = {" DropCountProbabilitiesFromGameplay :2",
                                               " DropCountProbabilitiesFromGameplay :100",
                                               "Drop Rates Length:2",
                                               "Item Id:7  Drop Rate:5000",
                                               "Item Id:9  Drop Rate:0",
                                               "Keys Length 2",
                                               "Drop Count:2",
                                               "Range:4999",
                                               "Drop Index:?",
                                               "Drop Id:7",
                                               "No item left to drop after 1 of 2 drops"};
    EXPECT_EQ(texts, expected);
    for (const Engine::LogLine& line : log.Lines()) EXPECT_EQ(line.level, Engine::LogLevel::Error);
}

TEST(DropCalculation, CalculateDropRatesRewritesTheTableFromItsStart) {
    Quiet quiet;
    Engine::Random random;
    Utilities::DropCalculation({{7, 50.0f}}, {}, 0, 0, random);  // builds a table of 5000 slots
    // Slots are written in key order, not in the order listed: key 0 fills 0 to 999 and key 1
    // fills 1000 to 2999. The return value is the number of slots written, 1000 + 2000, not the
    // size of the table.
    EXPECT_EQ(Utilities::CalculateDropRates({{1, 20.0f}, {0, 10.0f}}), 3000);
    EXPECT_EQ(Utilities::DropProbabilities[0], 0);
    EXPECT_EQ(Utilities::DropProbabilities[999], 0);
    EXPECT_EQ(Utilities::DropProbabilities[1000], 1);
    EXPECT_EQ(Utilities::DropProbabilities[2999], 1);
    EXPECT_EQ(Utilities::DropProbabilities[3000], 7);  // beyond the written slots the old table stays

    Engine::ConsoleCapture log;
    // Two rates require the keys 0 and 1. Key 0 still gets its 1000 slots, while the rate under
    // key 2 adds nothing to the total.
    EXPECT_EQ(Utilities::CalculateDropRates({{0, 10.0f}, {2, 10.0f}}), 1000);  // key 1 missing
    EXPECT_TRUE(log.Contains("CalculateDropRates: the rates have no key 1; keys must run from 0 to 1"));
    Utilities::DropProbabilities.clear();
    EXPECT_EQ(Utilities::CalculateDropRates({{0, 10.0f}}), 1000);  // a short table is lengthened
    EXPECT_EQ(Utilities::DropProbabilities.size(), 1000u);
}

TEST(DropCalculation, ExcludeElementFromIntegerArray) {
    Quiet quiet;
    const std::vector<int> a = {5, 6, 7, 8};
    EXPECT_EQ(Utilities::ExcludeElementFromIntegerArray(a, 1), (std::vector<int>{5, 7, 8}));
    EXPECT_EQ(Utilities::ExcludeElementFromIntegerArray(a, 3), (std::vector<int>{5, 6, 7}));
    EXPECT_EQ(Utilities::ExcludeElementFromIntegerArray(a, 0), (std::vector<int>{6, 7, 8}));
    Engine::ConsoleCapture log;
    // Index 4 is one past the end. An index outside the array returns the elements unchanged and
    // is reported.
    EXPECT_EQ(Utilities::ExcludeElementFromIntegerArray(a, 4), a);
    EXPECT_EQ(Utilities::ExcludeElementFromIntegerArray(a, -1), a);
    EXPECT_EQ(log.Count("ExcludeElementFromIntegerArray: index 4 is outside an array of 4"), 1);
}

TEST(DropCalculation, ChangeSpriteAndLabelOnTheGivenObject) {
    Engine::Scene scene;
    Engine::SceneObject& icon = scene.CreateObject("Icon");
    Engine::Image& image = icon.AddComponent<Engine::Image>();
    Engine::SceneObject& caption = scene.CreateObject("Caption");
    Engine::Text& text = caption.AddComponent<Engine::Text>();
    Utilities::changeUISprite(icon, "green");
    Utilities::changeLabelText(caption, "Ready");
    EXPECT_EQ(image.sprite, "green");
    EXPECT_EQ(text.text, "Ready");

    Quiet quiet;
    Engine::ConsoleCapture log;
    // Each object now lacks the component that the call looks for; the call reports the object by
    // name and carries on.
    Utilities::changeUISprite(caption, "green");  // no image there
    Utilities::changeLabelText(icon, "Ready");
    EXPECT_EQ(log.Texts(), (std::vector<std::string>{"changeUISprite: Caption has no image",
                                                     "changeLabelText: Icon has no text label"}));
}
