// The autopilot's multi-run sessions: the spread of run lengths, what ended each run, and the
// skill that shapes them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "autopilot/Autopilot.h"
#include "autopilot/RunBlocks.h"
#include "log/Console.h"
#include "scene/Game.h"
#include "store/MemoryStore.h"

using Tools::AutopilotSkill;
using Tools::Distribution;
using Tools::RunEnd;
using Tools::RunLengthReport;

namespace {

// A session of `runs` runs on a fresh game playing the configuration at `configPath`.
RunLengthReport PlayRuns(const std::string& configPath, int runs, float skill, std::uint64_t seed,
                         float runTimeLimit) {
    // Each call builds its own store and game, so nothing saved by one session reaches the next;
    // the same-seed comparison relies on that. The store is declared first because the game is
    // built on it and is destroyed before it.
    Engine::Console::SetStderrEnabled(false);
    Engine::MemoryStore store;
    Racing::Game game(store);
    // EXPECT rather than ASSERT: an ASSERT returns without a value, which a function that returns
    // a report cannot do. A failed start is recorded and the call goes on.
    EXPECT_TRUE(game.Start());
    game.UseGameConfig(configPath);
    const RunLengthReport report = RunLengthReport::Of(
        Tools::PlayAutopilotRuns(game.scene(), runs, AutopilotSkill{skill}, seed, runTimeLimit));
    Engine::Console::SetStderrEnabled(true);
    return report;
}

}  // namespace

TEST(AutopilotRuns, TheSameSeedAndSkillGiveTheSameDistribution) {
    const RunLengthReport first = PlayRuns("Data/GameConfig3", 4, 0.3f, 7, 120.0f);
    const RunLengthReport again = PlayRuns("Data/GameConfig3", 4, 0.3f, 7, 120.0f);
    // Only the seed differs from the first session, so a different text can come from nothing
    // else.
    const RunLengthReport otherSeed = PlayRuns("Data/GameConfig3", 4, 0.3f, 8, 120.0f);
    ASSERT_EQ(first.runs, 4);
    EXPECT_EQ(first.ToText(), again.ToText());
    EXPECT_NE(first.ToText(), otherSeed.ToText());
    int ended = 0;
    // A run left without an ending, or counted under two of them, would move this sum away from 4.
    for (int count : first.endedBy) ended += count;
    EXPECT_EQ(ended, first.runs);
    EXPECT_GT(first.seconds.min, 0.0);
    EXPECT_LE(first.seconds.max, 120.0 + 1e-6);
}

TEST(AutopilotRuns, ARunAtTheTimeLimitIsQuitThroughThePauseWindowAndTheNextOneStarts) {
    // Full skill and a short limit, so that the limit and not a crash ends each run. Runs two and
    // three can only happen if the game was brought back to a playable state after the quit before
    // them.
    const RunLengthReport report = PlayRuns("Data/GameConfig1", 3, 1.0f, 1, 6.0f);
    ASSERT_EQ(report.runs, 3);
    EXPECT_EQ(report.EndedBy(RunEnd::TimeLimit), 3);
    // At 60 frames a second 0.05 s is three frames of slack. Bounding both the shortest and the
    // longest run bounds the one between them too.
    EXPECT_NEAR(report.seconds.min, 6.0, 0.05);
    EXPECT_NEAR(report.seconds.max, 6.0, 0.05);
    EXPECT_GT(report.scores.min, 0.0);
}

TEST(AutopilotRuns, TheSkillSetsReactionErrorsAndTheStepItKeeps) {
    struct Case {
        float level;
        float reaction;
        bool errs;  // misjudges gaps, lets pickups go, keeps below the top step at times
    };
    // Reaction time falls linearly from 0.6 s at level 0 to 0.15 s at level 1: level 0.7 gives 0.6
    // - 0.7 * 0.45 = 0.285. Levels outside that range count as the nearer end, so 1.5 behaves as 1
    // and -2 as 0.
    const Case cases[] = {{1.0f, 0.15f, false},
                          {0.0f, 0.6f, true},
                          {0.7f, 0.285f, true},
                          {1.5f, 0.15f, false},
                          {-2.0f, 0.6f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        const AutopilotSkill skill{c.level};
        EXPECT_NEAR(skill.ReactionSeconds(), c.reaction, 1e-5);
        EXPECT_EQ(skill.MisjudgeChance() > 0.0f, c.errs);
        EXPECT_EQ(skill.MissPickupChance() > 0.0f, c.errs);
        // Turned round against the two chances above: here 1 is the faultless value and anything
        // less is an error.
        EXPECT_EQ(skill.TopStepChance() < 1.0f, c.errs);
    }
}

TEST(AutopilotRuns, TheDistributionGivesQuartilesBetweenTheNearestRanks) {
    struct Case {
        std::vector<double> values;
        Distribution expected;
    };
    // The rank is share * (n - 1) over the sorted values. For 1, 2, 3, 4 the lower quartile has
    // rank 0.75, which lies three quarters of the way from 1 to 2, so 1.75; the median has rank
    // 1.5, so 2.5. With five values the ranks are whole and give the values themselves. No values
    // give zeros.
    const Case cases[] = {
        {{}, {0, 0, 0, 0, 0}},
        {{5}, {5, 5, 5, 5, 5}},
        {{4, 1, 3, 2}, {1, 1.75, 2.5, 3.25, 4}},
        {{10, 20, 30, 40, 50}, {10, 20, 30, 40, 50}},
    };
    for (const Case& c : cases) {
        const Distribution d = Distribution::Of(c.values);
        EXPECT_DOUBLE_EQ(d.min, c.expected.min);
        EXPECT_DOUBLE_EQ(d.lowerQuartile, c.expected.lowerQuartile);
        EXPECT_DOUBLE_EQ(d.median, c.expected.median);
        EXPECT_DOUBLE_EQ(d.upperQuartile, c.expected.upperQuartile);
        EXPECT_DOUBLE_EQ(d.max, c.expected.max);
    }
}

TEST(AutopilotRuns, BlocksSharedOutOverWorkersGiveTheSameRunsAsOnePlayer) {
    Engine::Console::SetStderrEnabled(false);
    Tools::RunSession session;
    session.runs = Tools::kRunsPerBlock + 2;  // a full block and a short one
    session.skill = AutopilotSkill{0.3f};
    session.seed = 5;
    session.runTimeLimit = 60.0f;
    session.configPath = "Data/GameConfig3";
    // Worker 0 of 1 owns every block, which makes this the reference for the split session.
    const auto alone = Tools::InSessionOrder(Tools::PlayRunBlocks(session, 0, 1));
    auto shared = Tools::PlayRunBlocks(session, 1, 2);  // the second worker's share first
    const auto first = Tools::PlayRunBlocks(session, 0, 2);
    shared.insert(shared.end(), first.begin(), first.end());
    // The shares were joined in the wrong order on purpose, so the comparison by index below holds
    // only if this puts the runs back in session order.
    const auto combined = Tools::InSessionOrder(shared);
    Engine::Console::SetStderrEnabled(true);
    ASSERT_EQ(alone.size(), static_cast<std::size_t>(session.runs));
    ASSERT_EQ(combined.size(), alone.size());
    for (std::size_t i = 0; i < alone.size(); ++i) {
        SCOPED_TRACE(i);
        // Exact equality, even for seconds: a block must play the same whichever worker takes it
        // and whatever that worker played before.
        EXPECT_EQ(combined[i].seconds, alone[i].seconds);
        EXPECT_EQ(combined[i].score, alone[i].score);
        EXPECT_EQ(combined[i].end, alone[i].end);
    }
    EXPECT_NE(Tools::BlockSeed(5, 0), Tools::BlockSeed(5, 1));
    // Rules out a plain sum of seed and block number: 5 + 1 and 6 + 0 would match, and sessions
    // with neighbouring seeds would repeat each other's blocks.
    EXPECT_NE(Tools::BlockSeed(5, 1), Tools::BlockSeed(6, 0));
}
