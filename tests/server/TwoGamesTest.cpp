// Two games, each with its own data folder and a scripted session, on one racer-server: each
// sees the other on the leaderboard, and both stay logged in while the server restarts.
#include <gtest/gtest.h>
#include <fstream>
#include <string>

#include "support/GameProcess.h"
#include "support/ServerProcess.h"
#include "support/TempFolder.h"

namespace {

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
    // Commits without a flush to the disk each (a clean stop keeps them all): on a machine busy
    // writing, a flush can take longer than the games wait for an answer.
    auto server = std::make_unique<TestSupport::ServerProcess>(
        RACER_SERVER_PATH,
        std::vector<std::string>{"--db", database, "--sync", "normal", "--listen", "127.0.0.1:0"});
    ASSERT_TRUE(server->Running()) << server->Output();
    const int port = server->port();
    Write(folder.path() / "ann.txt", NamingScript("Ann"));
    Write(folder.path() / "bob.txt", NamingScript("Bob"));

    TestSupport::GameProcess ann(folder.path() / "ann", folder.path() / "ann.txt", server->url());
    EXPECT_EQ(ann.UntilSync(), "leaderboard: 1. Ann (You) 0\n");
    TestSupport::GameProcess bob(folder.path() / "bob", folder.path() / "bob.txt", server->url());
    EXPECT_EQ(bob.UntilSync(), "leaderboard: 1. Ann 0 | 2. Bob (You) 0\n");
    ann.Continue();
    EXPECT_EQ(ann.UntilSync(), "leaderboard: 1. Ann (You) 0 | 2. Bob 0\n");

    // The server stops and starts again on the same port and data while both games run.
    ASSERT_EQ(server->Stop(), 0);
    server = std::make_unique<TestSupport::ServerProcess>(
        RACER_SERVER_PATH, std::vector<std::string>{"--db", database, "--sync", "normal", "--listen",
                                                    "127.0.0.1:" + std::to_string(port)});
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
