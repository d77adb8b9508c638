// The scripted headless session over the whole game: menu, a run that crashes, a continue after
// a watched test ad, a second crash, a restart, quitting to the menu, and naming the player on
// the leaderboard, which then shows the all-time table.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "core/Scene.h"
#include "log/Console.h"
#include "scene/Game.h"
#include "script/ScriptRunner.h"
#include "store/MemoryStore.h"
#include "tuning/ScreensTuning.h"

TEST(SessionScript, MenuPlayCrashContinueCrashRestartQuitLeaderboardName) {
    Engine::Console::SetStderrEnabled(false);
    Engine::MemoryStore store;
    Racing::Game game(store, {.debugTools = Tools::TuningPanelTools()});
    game.scene().random().Seed(1);
    ASSERT_TRUE(game.Start());
    std::ostringstream out;
    std::ostringstream err;
    Tools::ScriptRunner runner(game.scene(), out, err);
    const std::filesystem::path script =
        std::filesystem::path(__FILE__).parent_path() / "scripts/MenuToLeaderboard.txt";
    const int code = runner.RunFile(script.string());
    Engine::Console::SetStderrEnabled(true);
    ASSERT_EQ(code, 0) << err.str() << out.str();

    std::istringstream lines(out.str());
    std::vector<std::string> windows;
    std::string best;
    std::string leaderboard;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("window: ", 0) == 0) windows.push_back(line.substr(8));
        if (line.rfind("player-data PlayerBestScore: ", 0) == 0) best = line.substr(29);
        if (line.rfind("leaderboard: ", 0) == 0) leaderboard = line.substr(13);
    }
    const std::vector<std::string> expected = {
        "MainMenu",           // at start
        "FailScreen",         // the first crash
        "CoreGameScreen",     // the test ad is showing over the display
        "CoreGameScreen",     // continued after the ad
        "FailScreen",         // the second crash
        "CoreGameScreen",     // restarted
        "PauseScreen",        // paused
        "MainMenu",           // quit
        "LeaderboardScreen",  // asking for a name
        "LeaderboardScreen",  // the all-time table
    };
    EXPECT_EQ(windows, expected) << out.str();
    ASSERT_FALSE(best.empty());
    EXPECT_NE(best, "0");
    EXPECT_EQ(leaderboard, "1. Ace (You) " + best);
    EXPECT_EQ(store.GetInt("PlayerEneteredAName"), 1);
}
