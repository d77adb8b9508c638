// The save survives the game being killed at any moment: an autopilot session on a data folder
// is killed with SIGKILL at random moments; after each kill the store opens, passes SQLite's full
// integrity check, and no total has gone backwards. CI runs a few rounds; scripts/kill-test.sh
// runs 200 (RACER_KILL_ROUNDS).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "log/Console.h"
#include "store/PlayerStore.h"
#include "store/detail/SqliteStore.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

int EnvironmentNumber(const char* name, int fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? std::atoi(value) : fallback;
}

pid_t StartAutopilot(const fs::path& folder, int seed) {
    std::vector<std::string> words = {RACER_PATH,           "--headless", "--autopilot",
                                      "--seconds",          "100000",     "--seed",
                                      std::to_string(seed), "--data-dir", folder.string()};
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = -1;
    const int failed = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return failed == 0 ? child : -1;
}

}  // namespace

TEST(CrashSafety, KilledAtRandomMomentsTheSaveStaysSoundAndNoTotalGoesBackwards) {
    const int rounds = EnvironmentNumber("RACER_KILL_ROUNDS", 6);
    std::mt19937 random(static_cast<unsigned>(EnvironmentNumber("RACER_KILL_SEED", 1)));
    std::uniform_int_distribution<int> delayMs(20, 700);
    TestSupport::TempFolder folder;
    const std::vector<std::string> totals = {"CoinCount", "PlayerBestScore", "GamePlayedCount",
                                             "SessionCount"};
    std::vector<int> last(totals.size(), 0);
    Engine::Console::SetStderrEnabled(false);
    for (int round = 1; round <= rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const pid_t game = StartAutopilot(folder.path(), round);
        ASSERT_GT(game, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(random)));
        ASSERT_EQ(kill(game, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(game, &status, 0), game);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the game ended before it was killed";

        // The store as the next start opens it: the log is replayed, the full check passes.
        Engine::StoreOpenProblem problem;
        const auto store = Engine::SqliteStore::Open(Engine::PlayerStoreFile(folder.path()), problem);
        ASSERT_TRUE(store) << problem.reason;
        for (size_t i = 0; i < totals.size(); ++i) {
            const int value = store->GetInt(totals[i]).value_or(0);
            EXPECT_GE(value, last[i]) << totals[i] << " went backwards";
            last[i] = std::max(last[i], value);
        }
        for (const auto& entry : fs::directory_iterator(folder.path()))
            EXPECT_EQ(entry.path().filename().string().find(".corrupt"), std::string::npos) << entry.path();
    }
    Engine::Console::SetStderrEnabled(true);
    // The sessions got somewhere: the game started and counted them.
    EXPECT_GE(last[3], 1);
}
