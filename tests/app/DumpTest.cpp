// The player-data dump only reads: whatever the file holds, nothing in the folder changes.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "app/RunProgram.h"
#include "store/KeyValueStore.h"
#include "store/PlayerStore.h"

namespace fs = std::filesystem;
using TestSupport::RunRacer;

namespace {

// Every file of the folder with its size and a hash of its content.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
    // Keyed by file name, so comparing two snapshots shows a file added, removed or rewritten;
    // timestamps are not part of it.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string content(std::istreambuf_iterator<char>(in), {});
        files[entry.path().filename().string()] = std::to_string(content.size()) + " bytes, hash " +
                                                  std::to_string(std::hash<std::string>{}(content));
    }
    return files;
}

}  // namespace

TEST(Dump, PrintsASoundSaveAndChangesNothing) {
    TestSupport::TempFolder folder;
    {
        // The inner block destroys the store before the snapshot, so closing it cannot change the
        // folder between the two snapshots.
        auto store = Engine::OpenPlayerStore(folder.path());
        store->SetInt("CoinCount", 42);
        store->SetString("AvatarName", "Car_Sedan");
    }
    const auto before = Snapshot(folder.path());
    const auto result = RunRacer({"--data-dir", folder.path().string(), "--dump-player-data"});
    EXPECT_EQ(result.status, 0) << result.err;
    // CoinCount was set first but AvatarName is expected first: the lines do not follow the order
    // of writing.
    EXPECT_EQ(result.out, "AvatarName=Car_Sedan\nCoinCount=42\n");
    EXPECT_EQ(Snapshot(folder.path()), before);
}

TEST(Dump, ReportsADamagedSaveAndLeavesIt) {
    TestSupport::TempFolder folder;
    { std::ofstream(Engine::PlayerStoreFile(folder.path())) << "CoinCount=500\n"; }
    // The save is now plain text under the store's file name. The dump has to fail with status 1,
    // print nothing on stdout and leave these bytes in place.
    const auto before = Snapshot(folder.path());
    const auto result = RunRacer({"--data-dir", folder.path().string(), "--dump-player-data"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "racer: the player data \"" + Engine::PlayerStoreFile(folder.path()).string() +
                              "\" cannot be read (the file is not a database); it is left as it is\n");
    EXPECT_EQ(Snapshot(folder.path()), before);
}

// A write-ahead log beside the save holds commits (a game is running, or was killed): the dump
// reads them too, and still creates nor changes anything in the folder, not even the log's index.
TEST(Dump, ReadsTheWriteAheadLogAndCreatesNothing) {
    struct Case {
        const char* name;
        bool keepIndex;    // the log's index (-shm) is left beside it
        bool gameRunning;  // a game holds the save open while the dump reads
    };
    const Case cases[] = {
        {"a killed game's log and index", true, false},
        {"a killed game's log alone", false, false},
        {"a running game's log", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::TempFolder folder;
        const fs::path file = Engine::PlayerStoreFile(folder.path());
        // The temporary store closes at the end of this statement, and SQLite folds the log into
        // the file when the last connection closes. CoinCount therefore sits in the main file,
        // while SessionCount, written below, sits in the log.
        Engine::OpenPlayerStore(folder.path())->SetInt("CoinCount", 42);
        // Declared outside the branch so that a running game's store stays open during the dump
        // and both snapshots; it closes at the end of the round, before the folder goes.
        std::unique_ptr<Engine::KeyValueStore> running;
        if (c.gameRunning) {
            running = Engine::OpenPlayerStore(folder.path());
            running->SetInt("SessionCount", 3);
        } else {
            // The child opens its own store after the fork, since an SQLite connection must not be
            // carried across one. _Exit skips destructors, so the store is never closed and its
            // log is not folded in.
            const pid_t child = fork();
            ASSERT_NE(child, -1);
            if (child == 0) {
                auto store = Engine::OpenPlayerStore(folder.path());
                store->SetInt("SessionCount", 3);
                std::_Exit(0);  // killed: the write stays in the log
            }
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
        }
        // Guards the set-up: with an empty or absent log the case would no longer test reading
        // from it.
        ASSERT_GT(fs::file_size(file.string() + "-wal"), 0u);
        // SQLite normally rebuilds a missing index on opening. Removing it before the first
        // snapshot means an index created by the dump would show up as an extra file.
        if (!c.keepIndex) fs::remove(file.string() + "-shm");
        const auto before = Snapshot(folder.path());
        const auto result = RunRacer({"--data-dir", folder.path().string(), "--dump-player-data"});
        EXPECT_EQ(result.status, 0) << result.err;
        // One value comes from the main file and one from the log, so a dump that ignored the log
        // would miss SessionCount.
        EXPECT_EQ(result.out, "CoinCount=42\nSessionCount=3\n");
        EXPECT_EQ(Snapshot(folder.path()), before);
    }
}

TEST(Dump, ReportsAnotherProgramsDatabaseAndLeavesIt) {
    TestSupport::TempFolder folder;
    const fs::path file = Engine::PlayerStoreFile(folder.path());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // A valid SQLite file with a foreign table, so the refusal must come from what the database
    // contains and not from its format.
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE notes (text TEXT); INSERT INTO notes VALUES ('keep');", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    const auto before = Snapshot(folder.path());
    const auto result = RunRacer({"--data-dir", folder.path().string(), "--dump-player-data"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    // The status is 1 as for a damaged file; only the reason in brackets tells the two apart.
    EXPECT_EQ(result.err, "racer: the player data \"" + file.string() +
                              "\" cannot be read (another program's database); it is left as it is\n");
    EXPECT_EQ(Snapshot(folder.path()), before);
}
