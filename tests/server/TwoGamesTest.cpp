// Two games, each with its own data folder and a scripted session, on one racer-server: each
// sees the other on the leaderboard, and both stay logged in while the server restarts.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "support/ServerProcess.h"
#include "support/TempFolder.h"

extern char** environ;

namespace {

// A racer process playing a script; its standard input answers the script's `sync` lines.
class GameProcess {
public:
    GameProcess(const std::filesystem::path& dataFolder, const std::filesystem::path& script,
                const std::string& url) {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, in[1]);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::vector<std::string> arguments = {RACER_PATH,   "--headless",        "--quiet",
                                              "--data-dir", dataFolder.string(), "--backend-url",
                                              url,          "--script",          script.string()};
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, RACER_PATH, &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(out[1]);
        input_ = in[1];
        output_ = fdopen(out[0], "r");
    }
    ~GameProcess() {
        if (input_ >= 0) close(input_);
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        if (output_) fclose(output_);
    }

    // The lines the game prints up to its next `sync` (or its end).
    std::string UntilSync() {
        std::string lines;
        char buffer[8192];
        while (output_ && fgets(buffer, sizeof buffer, output_)) {
            const std::string line = buffer;
            if (line == "sync\n") break;
            lines += line;
        }
        return lines;
    }
    void Continue() { (void)!write(input_, "\n", 1); }
    int Wait() {
        close(input_);
        input_ = -1;
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    int input_ = -1;
    FILE* output_ = nullptr;
};

void Write(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file) << text;
}

// Names the player on the leaderboard screen, waits for the test, then shows the all-time table
// twice more, once after each wait.
std::string NamingScript(const std::string& name) {
    return "wait 1\n"
           "click LeaderboardButton\n"
           "wait 1\n"
           "type LeaderboardNameInput " +
           name +
           "\n"
           "click LeaderboardSubmitNameButton\n"
           "wait 1\n"
           "expect-log The player's display name is now: " +
           name +
           "\n"
           "print leaderboard\n"
           "sync\n"
           "click AllTimeTab\n"
           "wait 1\n"
           "print leaderboard\n"
           "sync\n"
           "click AllTimeTab\n"
           "wait 1\n"
           "print leaderboard\n"
           "quit\n";
}

TEST(TwoGames, SeeEachOtherOnOneServerAndStayLoggedInAcrossItsRestart) {
    TestSupport::TempFolder folder{"racer-two-games"};
    const std::string database = "sqlite:" + (folder.path() / "server.db").string();
    auto server = std::make_unique<TestSupport::ServerProcess>(
        RACER_SERVER_PATH, std::vector<std::string>{"--db", database, "--listen", "127.0.0.1:0"});
    ASSERT_TRUE(server->Running()) << server->Output();
    const int port = server->port();
    Write(folder.path() / "ann.txt", NamingScript("Ann"));
    Write(folder.path() / "bob.txt", NamingScript("Bob"));

    GameProcess ann(folder.path() / "ann", folder.path() / "ann.txt", server->url());
    EXPECT_EQ(ann.UntilSync(), "leaderboard: 1. Ann (You) 0\n");
    GameProcess bob(folder.path() / "bob", folder.path() / "bob.txt", server->url());
    EXPECT_EQ(bob.UntilSync(), "leaderboard: 1. Ann 0 | 2. Bob (You) 0\n");
    ann.Continue();
    EXPECT_EQ(ann.UntilSync(), "leaderboard: 1. Ann (You) 0 | 2. Bob 0\n");

    // The server stops and starts again on the same port and data while both games run.
    ASSERT_EQ(server->Stop(), 0);
    server = std::make_unique<TestSupport::ServerProcess>(
        RACER_SERVER_PATH,
        std::vector<std::string>{"--db", database, "--listen", "127.0.0.1:" + std::to_string(port)});
    ASSERT_TRUE(server->Running()) << server->Output();
    ann.Continue();
    bob.Continue();
    EXPECT_EQ(bob.UntilSync(), "leaderboard: 1. Ann 0 | 2. Bob (You) 0\n");
    bob.Continue();
    EXPECT_EQ(ann.UntilSync(), "leaderboard: 1. Ann (You) 0 | 2. Bob 0\n");
    EXPECT_EQ(bob.UntilSync(), "leaderboard: 1. Ann 0 | 2. Bob (You) 0\n");
    EXPECT_EQ(ann.Wait(), 0);
    EXPECT_EQ(bob.Wait(), 0);
    ASSERT_TRUE(server->WaitForOutput("POST /v1/GetLeaderboard 200"));
    // Their sessions outlived the restart: neither had to log in again.
    EXPECT_EQ(server->Output().find("LoginWithDeviceId"), std::string::npos) << server->Output();
}

}  // namespace
