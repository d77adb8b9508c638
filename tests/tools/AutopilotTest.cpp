// The autopilot on the real scene.
#include <gtest/gtest.h>

#include <thread>

#include "autopilot/Autopilot.h"
#include "log/Console.h"
#include "scene/Game.h"
#include "store/MemoryStore.h"
#include "tuning/ScreensTuning.h"

namespace {

Tools::AutopilotSummary Play(std::uint64_t seed, float seconds) {
    Engine::MemoryStore store;
    Racing::Game game(store, {.debugTools = Tools::TuningPanelTools()});
    EXPECT_TRUE(game.Start());
    return Tools::RunAutopilotSession(game.scene(), seconds, seed);
}

}  // namespace

TEST(Autopilot, PlaysRunsFromTheMenuAndTheSameSeedReplaysTheSameSession) {
    Engine::Console::SetStderrEnabled(false);
    const auto first = Play(3, 90.0f);
    const auto again = Play(3, 90.0f);
    const auto other = Play(4, 90.0f);
    Engine::Console::SetStderrEnabled(true);
    EXPECT_EQ(first.frames, 90 * 60);
    EXPECT_GE(first.runs, 1);
    EXPECT_GT(first.distance, 500.0);
    EXPECT_GT(first.bestScore, 500);
    EXPECT_EQ(first.runs, first.crashes + 1);  // every crash is followed by a restart
    EXPECT_EQ(again.runs, first.runs);
    EXPECT_EQ(again.bestScore, first.bestScore);
    EXPECT_EQ(again.totalScore, first.totalScore);
    EXPECT_EQ(again.coins, first.coins);
    EXPECT_EQ(again.distance, first.distance);
    EXPECT_EQ(again.crashes, first.crashes);
    EXPECT_TRUE(other.totalScore != first.totalScore || other.distance != first.distance);
}

// Two games played at once on two threads replay what each plays alone: no state of a game, its
// scene, its routines or its log lines is shared with the other.
TEST(Autopilot, TwoGamesOnTwoThreadsPlayAsEachDoesAlone) {
    Engine::Console::SetStderrEnabled(false);
    const auto aloneFirst = Play(3, 40.0f);
    const auto aloneSecond = Play(5, 40.0f);
    Tools::AutopilotSummary first, second;
    std::thread one([&] { first = Play(3, 40.0f); });
    std::thread other([&] { second = Play(5, 40.0f); });
    one.join();
    other.join();
    Engine::Console::SetStderrEnabled(true);
    for (const auto& [together, alone] : {std::pair{first, aloneFirst}, std::pair{second, aloneSecond}}) {
        EXPECT_EQ(together.runs, alone.runs);
        EXPECT_EQ(together.totalScore, alone.totalScore);
        EXPECT_EQ(together.coins, alone.coins);
        EXPECT_EQ(together.distance, alone.distance);
        EXPECT_EQ(together.crashes, alone.crashes);
    }
}
