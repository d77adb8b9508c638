/*
 * Tests the key-value stores that hold the player's data and the way OpenPlayerStore chooses
 * between them. One parameterised suite runs the same contract on MemoryStore and SqliteStore. The
 * tests after it prepare a folder, open a store there and tell the outcome by dynamic_cast: a
 * SqliteStore writes to the file, a MemoryStore keeps the run in memory. Many then check the
 * values read, the bytes left on disk and the captured console lines together. An open store keeps
 * a second one from writing, so inner scopes and store.reset() close it before the next open.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include "support/TempFolder.h"
#include "support/Unprivileged.h"

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>

#include "log/Console.h"
#include "store/DataFolder.h"
#include "store/MemoryStore.h"
#include "store/PlayerStore.h"
#include "store/detail/SqliteStore.h"

using namespace Engine;
namespace fs = std::filesystem;

namespace {

// A fresh folder per test, removed afterwards.
class TempFolder : public TestSupport::TempFolder {
public:
    // Fixes the folder name's prefix, so that a test can write just "TempFolder folder;". The base
    // class has the same name, hence the qualified TestSupport::TempFolder.
    TempFolder() : TestSupport::TempFolder("racer-store") {}
};

// Replaces the whole content. Binary mode and an explicit length write the bytes as they are, zero
// bytes included.
void WriteFile(const fs::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened reads as an empty string, not as an error. A test that compares two
// reads should know that the first one held something.
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Everything in `folder` whose name starts with `prefix`.
std::vector<fs::path> FilesStartingWith(const fs::path& folder, const std::string& prefix) {
    // The order of a directory listing is unspecified, so a caller that finds several files must
    // not rely on their order.
    std::vector<fs::path> out;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().rfind(prefix, 0) == 0) out.push_back(entry.path());
    return out;
}

// player-data.db.corrupt-YYYYMMDD-HHMMSS
bool IsAsideName(const std::string& name) {
    const std::string prefix = "player-data.db.corrupt-";
    // substr throws when it starts beyond the end of the string; the min turns a name shorter than
    // the prefix into an empty stamp, which the size check then refuses.
    const std::string stamp = name.substr(std::min(prefix.size(), name.size()));
    auto digits = [&](size_t from, size_t count) {
        return std::all_of(stamp.begin() + from, stamp.begin() + from + count,
                           [](char c) { return c >= '0' && c <= '9'; });
    };
    // The size must be checked before the digits: 8 digits, a dash and 6 digits make 15
    // characters, and only then do the ranges 0 to 7 and 9 to 14 lie inside the stamp. Anything
    // after the stamp makes the name fail.
    return name.rfind(prefix, 0) == 0 && stamp.size() == 15 && digits(0, 8) && stamp[8] == '-' &&
           digits(9, 6);
}

// Builds a database file with SQLite alone, as another program (or an older game) would.
void MakeDatabase(const fs::path& file, const std::string& sql) {
    // All the statements in `sql` run on one connection, which is then closed. Closing the last
    // connection folds a write-ahead log back into the database, so the tests can read the main
    // file alone and have all of it.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// The number a pragma such as application_id reads in the file.
long long PragmaOf(const fs::path& file, const std::string& pragma) {
    sqlite3* db = nullptr;
    long long value = -1;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        const std::string sql = "PRAGMA " + pragma;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            value = sqlite3_column_int64(statement, 0);
        sqlite3_finalize(statement);
    }
    // SQLite normally hands out a connection even when opening fails, so the close stands outside
    // the success branch.
    sqlite3_close(db);
    return value;
}

// The table every save of this game has held, created as the game always created it.
constexpr const char* ourTable =
    "CREATE TABLE IF NOT EXISTS entries (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID;";

// Opens the file store directly, without the fallback to memory that OpenPlayerStore has. A
// failure is reported with its reason but still returns null, so a caller that cannot go on
// without a store has to assert on it.
std::unique_ptr<KeyValueStore> OpenSqlite(const fs::path& file) {
    StoreOpenProblem problem;
    auto store = SqliteStore::Open(file, problem);
    EXPECT_TRUE(store) << problem.reason;
    return store;
}

// Runs `body` with a silent stderr, so expected error lines do not clutter the test output.
class QuietConsole {
public:
    // Remembers the earlier setting instead of simply switching stderr back on, so guards can be
    // nested. Captured lines are not affected: the tests use this together with ConsoleCapture and
    // still read the lines.
    QuietConsole() : was_(Console::StderrEnabled()) { Console::SetStderrEnabled(false); }
    ~QuietConsole() { Console::SetStderrEnabled(was_); }

private:
    bool was_;
};

}  // namespace

// The contract of every store, run against the memory store and the file store alike.
class StoreTest : public ::testing::TestWithParam<std::string> {
protected:
    // Only "memory" selects the memory store; any other parameter opens a database file. An
    // assertion that fails here keeps the test body from running with a null store.
    void SetUp() override {
        if (GetParam() == "memory") {
            store = std::make_unique<MemoryStore>();
        } else {
            store = OpenSqlite(folder.path() / "contract.db");
            ASSERT_TRUE(store);
        }
    }
    // Declared before the store and therefore destroyed after it: the database is closed before
    // its folder is removed.
    TempFolder folder;
    std::unique_ptr<KeyValueStore> store;
};

// Absence is told by nullopt, so a caller can tell a key that was never written from a stored 0.
TEST_P(StoreTest, AbsentKeysReadAsNothing) {
    EXPECT_FALSE(store->HasKey("CoinCount"));
    EXPECT_EQ(store->GetInt("CoinCount"), std::nullopt);
    EXPECT_EQ(store->GetString("CoinCount"), std::nullopt);
    store->DeleteKey("CoinCount");  // deleting an absent key is harmless
    EXPECT_TRUE(store->Entries().empty());
}

TEST_P(StoreTest, ValuesRoundTrip) {
    // The length of 3 is needed: built from the literal alone, the string would end at the zero
    // byte and hold just "a".
    const std::string withNul("a\0b", 3);
    store->SetInt("min", INT_MIN);
    store->SetInt("max", INT_MAX);
    store->SetInt("", 7);  // the empty key is a key like any other
    store->SetString("empty", "");
    store->SetString("text", "Grüße, \"quoted\"");
    store->SetString("nul", withNul);
    store->SetString("digits", "123");
    EXPECT_EQ(store->GetInt("min"), INT_MIN);
    EXPECT_EQ(store->GetInt("max"), INT_MAX);
    EXPECT_EQ(store->GetInt(""), 7);
    EXPECT_EQ(store->GetString("empty"), "");
    EXPECT_TRUE(store->HasKey("empty"));
    EXPECT_EQ(store->GetString("text"), "Grüße, \"quoted\"");
    EXPECT_EQ(store->GetString("nul"), withNul);
    // A text of digits stays a text: it is no integer.
    EXPECT_EQ(store->GetString("digits"), "123");
    EXPECT_EQ(store->GetInt("digits"), std::nullopt);
}

// The latest write decides the kind as well as the value. The getter of the other kind then
// answers nullopt and does not convert; the last two lines overwrite a value with one of the same
// kind.
TEST_P(StoreTest, AKeyHoldsOneKindAtATime) {
    store->SetInt("AvatarName", 5);
    EXPECT_EQ(store->GetString("AvatarName"), std::nullopt);
    store->SetString("AvatarName", "Car2");
    EXPECT_EQ(store->GetInt("AvatarName"), std::nullopt);
    EXPECT_EQ(store->GetString("AvatarName"), "Car2");
    store->SetInt("AvatarName", 9);
    EXPECT_EQ(store->GetInt("AvatarName"), 9);
    EXPECT_EQ(store->GetString("AvatarName"), std::nullopt);
    store->SetInt("AvatarName", 10);
    EXPECT_EQ(store->GetInt("AvatarName"), 10);
}

TEST_P(StoreTest, DeleteAndEntries) {
    // Written in the order b, a, c, so the expected list shows that Entries() sorts by key and not
    // by time of writing. Integers come out as text, -6666 as "-6666".
    store->SetInt("b", -6666);
    store->SetString("a", "x");
    store->SetInt("c", 3);
    using Entries = std::vector<std::pair<std::string, std::string>>;
    // The extra parentheses keep the macro from taking the commas inside the braces as separators
    // between its own arguments.
    EXPECT_EQ(store->Entries(), (Entries{{"a", "x"}, {"b", "-6666"}, {"c", "3"}}));
    store->DeleteKey("b");
    EXPECT_FALSE(store->HasKey("b"));
    EXPECT_EQ(store->Entries(), (Entries{{"a", "x"}, {"c", "3"}}));
    store->DeleteAll();
    EXPECT_TRUE(store->Entries().empty());
    EXPECT_FALSE(store->HasKey("a"));
    store->SetInt("a", 1);  // the store keeps working after a wipe
    EXPECT_EQ(store->GetInt("a"), 1);
}

// The generator uses the parameter itself as the end of the test name, as in
// Stores/StoreTest.ValuesRoundTrip/memory. GoogleTest accepts only letters, digits and underscores
// there, so a new parameter must keep to them.
INSTANTIATE_TEST_SUITE_P(Stores, StoreTest, ::testing::Values("memory", "sqlite"),
                         [](const auto& info) { return info.param; });

TEST(Store, ValuesSurviveReopening) {
    TempFolder folder;
    const fs::path file = folder.path() / "player-data.db";
    {
        // Each block closes its store before the next one opens the file, so the values checked
        // come from disk. The wipe at the end of the second block is itself checked by a third
        // opening.
        auto store = OpenSqlite(file);
        store->SetInt("CoinCount", 500);
        store->SetString("AvatarName", "Car1");
        store->SetInt("gone", 1);
        store->DeleteKey("gone");
    }
    {
        auto store = OpenSqlite(file);
        EXPECT_EQ(store->GetInt("CoinCount"), 500);
        EXPECT_EQ(store->GetString("AvatarName"), "Car1");
        EXPECT_FALSE(store->HasKey("gone"));
        store->DeleteAll();
    }
    EXPECT_TRUE(OpenSqlite(file)->Entries().empty());
}

TEST(Store, WritesSurviveAProcessThatDiesWithoutClosing) {
    TempFolder folder;
    const fs::path file = folder.path() / "player-data.db";
    // The child must leave through _Exit on every path. An ordinary return would run the rest of
    // the tests a second time, and its TempFolder would delete the folder the parent still needs.
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // The writer never closes the database: whatever a write returned from must be on disk.
        StoreOpenProblem problem;
        auto store = SqliteStore::Open(file, problem);
        // A GoogleTest failure in the child would not reach the parent's results, so the exit
        // status carries it: 2 for a store that did not open, 0 for finished writes.
        if (!store) std::_Exit(2);
        store->SetInt("PlayerBestScore", 1234);
        store->SetString("PlayerName", "Ann");
        store.release();  // deliberately abandoned, as by a crash
        std::_Exit(0);
    }
    int status = 0;
    // Waiting makes sure that the child is gone, and its file locks with it, before the parent
    // opens the database. WIFEXITED is false if a signal ended the child, so a real crash fails
    // the test too.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    auto store = OpenSqlite(file);
    EXPECT_EQ(store->GetInt("PlayerBestScore"), 1234);
    EXPECT_EQ(store->GetString("PlayerName"), "Ann");
}

// A small or full disk, as seen by one process: no file may grow beyond `bytes` while the guard
// lives (writes past it fail with EFBIG instead of raising SIGXFSZ).
class FileSizeLimit {
public:
    // The signal is ignored before the limit goes down, because SIGXFSZ ends the process by
    // default. Only the soft limit changes; the hard limit stays, so a process without privileges
    // can raise the soft one again.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Undone in the reverse order: the old limit is back before the old handler returns, so there
    // is no moment when a write could hit the small limit with the signal active.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    // A copy would restore the old limit when it is destroyed, while the first guard is still
    // meant to hold.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*previousHandler_)(int) = SIG_DFL;
};

// Takes one store through a good save, two failing ones and a good one, and then reopens the file.
// The reads in between are answered from memory; only the reopened store shows what reached the
// disk.
TEST(Store, AFailedSaveIsKeptAndWrittenByTheNextSaveThatSucceeds) {
    TempFolder folder;
    const fs::path file = folder.path() / "player-data.db";
    QuietConsole quiet;
    ConsoleCapture capture;
    {
        auto store = OpenSqlite(file);
        store->SetInt("CoinCount", 5);
        {
            // With a limit of 0 no regular file can take a single byte, so both saves in this
            // block fail. The limit ends at the closing brace, before the next save.
            const FileSizeLimit full(0);
            store->SetInt("CoinCount", 7);
            store->SetString("AvatarName", "Car_Coupe");
        }
        // Nothing was lost: the run reads its own values back.
        EXPECT_EQ(store->GetInt("CoinCount"), 7);
        EXPECT_EQ(store->GetString("AvatarName"), "Car_Coupe");
        // Told once, however many saves fail after it.
        ASSERT_EQ(capture.Lines().size(), 1u);
        // The line names "CoinCount", the first key that failed; the failure of "AvatarName" adds
        // no line of its own.
        EXPECT_EQ(capture.Lines()[0].level, LogLevel::Error);
        EXPECT_EQ(
            capture.Lines()[0].text,
            "Store \"" + file.string() +
                "\": could not save \"CoinCount\" (the disk is full); kept in memory and saved with the "
                "next save that succeeds");
        store->SetInt("GamePlayedCount", 1);  // the disk has room again
        // Two saves failed, CoinCount and AvatarName. Saving GamePlayedCount wrote them along with
        // itself, and the reopened store below finds all three.
        EXPECT_EQ(capture.Texts().back(),
                  "Store \"" + file.string() + "\": saved again after 2 failed saves");
        // Nothing waits in memory any more: a crash now would lose nothing.
        EXPECT_FALSE(dynamic_cast<SqliteStore&>(*store).HasUnsavedChanges());
    }
    auto reopened = OpenSqlite(file);
    EXPECT_EQ(reopened->GetInt("CoinCount"), 7);
    EXPECT_EQ(reopened->GetString("AvatarName"), "Car_Coupe");
    EXPECT_EQ(reopened->GetInt("GamePlayedCount"), 1);
}

// Each commit adds to the write-ahead log; without checkpoints it would outgrow a small disk after
// a few dozen saves.
TEST(Store, ManySavesFitOnASmallDisk) {
    TempFolder folder;
    const fs::path file = folder.path() / "player-data.db";
    auto store = OpenSqlite(file);
    store->SetInt("CoinCount", 0);
    ConsoleCapture capture;
    {
        // The limit is 65536 bytes. With SQLite's usual page of 4096 bytes, one page in the log
        // takes 4120, so at most 15 one-page commits fit. A hundred saves can pass only if the log
        // is used again from its start along the way.
        const FileSizeLimit small(64 * 1024);
        for (int i = 1; i <= 100; ++i) store->SetInt("CoinCount", i);
    }
    // The message after << is evaluated only when the check fails, and then there is at least one
    // line, so index 0 exists.
    EXPECT_TRUE(capture.Lines().empty()) << capture.Lines()[0].text;
    // Must be measured while the store is still open: SQLite deletes the log when the last
    // connection closes, and file_size throws for a file that does not exist.
    EXPECT_LE(fs::file_size(file.string() + "-wal"), 64u * 1024u);
    store.reset();
    EXPECT_EQ(OpenSqlite(file)->GetInt("CoinCount"), 100);
}

TEST(Store, ABatchIsOneCommit) {
    TempFolder folder;
    StoreOpenProblem problem;
    // Opened through SqliteStore::Open rather than the OpenSqlite helper, because CommitCount() is
    // called on the concrete type and the helper returns the base class.
    auto store = SqliteStore::Open(folder.path() / "player-data.db", problem);
    ASSERT_TRUE(store);
    {
        // The batch ends when this object is destroyed at the closing brace. Inside the block the
        // 40 values can be read back with no commit counted; after it the count is exactly 1.
        const StoreBatch batch(*store);
        for (int i = 0; i < 40; ++i) store->SetInt("key" + std::to_string(i), i);
        EXPECT_EQ(store->GetInt("key39"), 39);  // read back before the batch ends
        EXPECT_EQ(store->CommitCount(), 0);
    }
    EXPECT_EQ(store->CommitCount(), 1);
    EXPECT_EQ(store->Entries().size(), 40u);
}

// A full disk at start-up is no damage: the save stays where it is, untouched, and the run plays on
// a copy of what it holds, as on a read-only save, whether its last saves are in the write-ahead
// log (a game was killed) or not.
TEST(Store, AFullDiskAtStartPlaysOnACopyAndLeavesTheSaveAsItIs) {
    struct Case {
        const char* name;
        bool killed;  // the last game ended without closing the save
        const char* note;
    };
    const Case cases[] = {
        {"closed save", false, "playing on a copy of its values in memory"},
        {"save of a killed game", true,
         "playing on a copy of its values (without the last saves in its write-ahead log) in memory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const fs::path file = PlayerStoreFile(folder.path());
        // The temporary store is closed at the end of this statement, which empties its log into
        // the main file and lets the child or the run below open the save.
        OpenPlayerStore(folder.path())->SetInt("CoinCount", 5);
        if (c.killed) {
            const pid_t child = fork();
            ASSERT_NE(child, -1);
            // The child adds a second value and ends without running destructors, so the new value
            // is in the write-ahead log and not yet in the main file.
            if (child == 0) {
                auto store = OpenPlayerStore(folder.path());
                store->SetInt("GamePlayedCount", 3);
                std::_Exit(0);  // no close: the write stays in the log
            }
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            // Shows that the setup worked: without bytes in the log this case would be the same as
            // the closed save.
            ASSERT_GT(fs::file_size(file.string() + "-wal"), 0u);
        }
        // Read after the child has ended, so that it is the state the limited run finds.
        const std::string before = ReadFile(file);
        QuietConsole quiet;
        ConsoleCapture capture;
        {
            // The limit covers both the opening and the write. It is lifted at the end of the
            // block, because the reopening further down has to write.
            const FileSizeLimit full(0);
            auto store = OpenPlayerStore(folder.path());
            ASSERT_NE(dynamic_cast<MemoryStore*>(store.get()), nullptr);
            EXPECT_EQ(store->GetInt("CoinCount"), 5);  // not empty data
            // This 6 lives in memory only; the reopened save below must still say 5.
            store->SetInt("CoinCount", 6);
            EXPECT_EQ(store->GetInt("CoinCount"), 6);
        }
        EXPECT_EQ(capture.Texts(),
                  (std::vector<std::string>{"Store file \"" + file.string() +
                                            "\" could not be opened (the disk is full); " + c.note +
                                            " for this run; the file is left as it is"}));
        EXPECT_TRUE(FilesStartingWith(folder.path(), "player-data.db.corrupt").empty());
        EXPECT_EQ(ReadFile(file), before);
        auto reopened = OpenPlayerStore(folder.path());
        EXPECT_EQ(reopened->GetInt("CoinCount"), 5);
        // In the killed case the 3 existed only in the log, so finding it now proves that the run
        // on the full disk left the log alone as well as the main file.
        EXPECT_EQ(reopened->GetInt("GamePlayedCount"), c.killed ? std::optional<int>(3) : std::nullopt);
    }
}

TEST(Store, OpensInTheDataFolderAndCreatesIt) {
    TempFolder folder;
    const fs::path dataFolder = folder.path() / "nested" / "racer";
    // Made before the first opening, so the final check covers both: neither creating the folders
    // nor reopening the save may print anything.
    ConsoleCapture capture;
    {
        auto store = OpenPlayerStore(dataFolder);
        ASSERT_NE(dynamic_cast<SqliteStore*>(store.get()), nullptr);
        store->SetInt("SessionCount", 1);
    }
    EXPECT_TRUE(fs::is_regular_file(dataFolder / "player-data.db"));
    EXPECT_EQ(OpenPlayerStore(dataFolder)->GetInt("SessionCount"), 1);
    EXPECT_TRUE(capture.Lines().empty());
}

TEST(Store, AnEmptyFileIsAFreshStoreNotACorruptOne) {
    // A crash right after the file was created leaves it empty; that is no damage.
    TempFolder folder;
    WriteFile(PlayerStoreFile(folder.path()), "");
    ConsoleCapture capture;
    auto store = OpenPlayerStore(folder.path());
    // A pointer dynamic_cast gives null for any other type, so this tells a working file store
    // from the silent use of a MemoryStore.
    ASSERT_NE(dynamic_cast<SqliteStore*>(store.get()), nullptr);
    EXPECT_TRUE(capture.Lines().empty());
    EXPECT_TRUE(FilesStartingWith(folder.path(), "player-data.db.corrupt").empty());
}

// Each case spoils the place of the save in its own way, then the same checks follow: one file
// moved aside with its bytes intact, one error line with the reason, and a new store that works
// and can be reopened.
TEST(Store, AnUnusableFileIsMovedAsideAndAFreshStoreStarts) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> spoil;
        const char* reason;
    };
    const Case cases[] = {
        {"text file", [](const fs::path& file) { WriteFile(file, "CoinCount=500\n"); },
         "the file is not a database"},
        {"random bytes", [](const fs::path& file) { WriteFile(file, std::string(8192, '\x5a')); },
         "the file is not a database"},
        {"damaged pages",
         [](const fs::path& file) {
             {
                 // The block closes the store before the file is read, so the 50 entries are in
                 // the main file and not in a log beside it.
                 auto store = OpenSqlite(file);
                 for (int i = 0; i < 50; ++i) store->SetInt("key" + std::to_string(i), i);
             }
             // Keep the header (a valid database) and overwrite the page that holds the entries.
             std::string bytes = ReadFile(file);
             // Pages are taken as 4096 bytes long: bytes 0 to 4095 are the first page with the
             // file header, and the second page starts at 4096. Two pages make 8192 bytes, the
             // least that lets the fill below stay inside the file.
             ASSERT_GE(bytes.size(), 8192u);
             std::fill(bytes.begin() + 4096, bytes.begin() + 4096 + 64, '\xff');
             WriteFile(file, bytes);
         },
         "the file is damaged"},
        {"a row key damaged in place, which the quick check misses",
         [](const fs::path& file) {
             {
                 auto store = OpenSqlite(file);
                 for (const char* key : {"AvatarName", "CoinCount", "CurrentVersion", "GamePlayedCount"})
                     store->SetInt(key, 500);
             }
             std::string bytes = ReadFile(file);
             // Finds the stored key itself in the raw bytes. Changing its first letter gives
             // "ZoinCount", which still sits between "AvatarName" and "CurrentVersion", so the
             // page is well formed but its order is wrong.
             const size_t at = bytes.find("CoinCount");
             ASSERT_NE(at, std::string::npos);
             bytes[at] = 'Z';  // out of key order: a lookup of "CoinCount" would find nothing
             WriteFile(file, bytes);
         },
         "the file is damaged (integrity check: row not in PRIMARY KEY order for entries"},
        {"folder", [](const fs::path& file) { fs::create_directories(file / "inside"); },
         "a folder is in its place"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const fs::path file = PlayerStoreFile(folder.path());
        // Runs before the capture starts, since some cases open a store of their own. An ASSERT
        // inside the lambda leaves only the lambda, not this test.
        c.spoil(file);
        // A folder has no bytes to compare, so that case is recognised here and later checked by
        // the subfolder "inside".
        const bool wasFolder = fs::is_directory(file);
        const std::string before = wasFolder ? "" : ReadFile(file);

        QuietConsole quiet;
        ConsoleCapture capture;
        auto store = OpenPlayerStore(folder.path());

        const std::vector<fs::path> aside = FilesStartingWith(folder.path(), "player-data.db.corrupt");
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_TRUE(IsAsideName(aside[0].filename().string())) << aside[0];
        // The old file is kept intact under its new name.
        if (wasFolder) {
            EXPECT_TRUE(fs::is_directory(aside[0] / "inside"));
        } else {
            EXPECT_EQ(ReadFile(aside[0]), before);
        }
        ASSERT_EQ(capture.Lines().size(), 1u);
        EXPECT_EQ(capture.Lines()[0].level, LogLevel::Error);
        const std::string& text = capture.Lines()[0].text;
        // Only the start of the line is compared, up to the reason. That lets the integrity case
        // give just the beginning of SQLite's wording, without its end or the closing bracket.
        EXPECT_EQ(text.rfind("Store file \"" + file.string() + "\" was unusable (" + c.reason, 0), 0u)
            << text;
        EXPECT_TRUE(text.ends_with("); moved it to \"" + aside[0].string() + "\" and started an empty store"))
            << text;

        ASSERT_NE(dynamic_cast<SqliteStore*>(store.get()), nullptr);
        EXPECT_TRUE(store->Entries().empty());
        store->SetInt("CoinCount", 5);
        // Closes the new store so that the reopening reads the value from disk. The line count is
        // checked once more afterwards: opening the replacement must not complain again.
        store.reset();
        EXPECT_EQ(OpenPlayerStore(folder.path())->GetInt("CoinCount"), 5);
        EXPECT_EQ(capture.Lines().size(), 1u);
    }
}

// A database that is not a save of this game never gets the game's table: it is moved aside as
// it is, and the game starts a save of its own in its place.
TEST(Store, AFileThatIsNotOursIsMovedAsideUntouched) {
    struct Case {
        const char* name;
        std::string sql;
        std::string reason;
    };
    // Having the right table is not enough: a second table beside it or another application id
    // makes the file foreign. 305419896 is 0x12345678, the form in which the message prints it.
    // Creating and dropping a table leaves a valid database without tables, which is moved aside
    // too.
    const std::vector<Case> cases = {
        {"another program's database",
         "CREATE TABLE notes (id INTEGER PRIMARY KEY, text TEXT); INSERT INTO notes VALUES (1, 'keep');",
         "another program's database"},
        {"the server's unmarked database",
         "PRAGMA journal_mode=WAL; CREATE TABLE players (id TEXT PRIMARY KEY, device TEXT);"
         "CREATE TABLE statistics (player TEXT, name TEXT, value INTEGER);"
         "CREATE TABLE counters (name TEXT PRIMARY KEY, value INTEGER NOT NULL);",
         "another program's database"},
        {"our table beside another program's",
         std::string(ourTable) + "CREATE TABLE more (x); INSERT INTO entries VALUES ('CoinCount', 500);",
         "another program's database"},
        {"our table under another program's mark",
         "PRAGMA application_id=305419896;" + std::string(ourTable) +
             "INSERT INTO entries VALUES ('CoinCount', 500);",
         "another program's database (application id 0x12345678)"},
        {"an empty database", "CREATE TABLE gone (x); DROP TABLE gone;", "an empty database"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const fs::path file = PlayerStoreFile(folder.path());
        MakeDatabase(file, c.sql);
        const std::string before = ReadFile(file);
        // Guards the comparison below: ReadFile also answers with an empty string when it cannot
        // open the file, and two empty strings would match without proving anything.
        ASSERT_FALSE(before.empty());

        QuietConsole quiet;
        ConsoleCapture capture;
        auto store = OpenPlayerStore(folder.path());

        // Foreign files get "not-ours-" in their name where damaged ones get "corrupt-", so this
        // search finds only files moved for this reason.
        const std::vector<fs::path> aside = FilesStartingWith(folder.path(), "player-data.db.not-ours-");
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(ReadFile(aside[0]), before);
        EXPECT_EQ(capture.Texts(),
                  (std::vector<std::string>{"Store file \"" + file.string() + "\" is not this game's save (" +
                                            c.reason + "); moved it to \"" + aside[0].string() +
                                            "\" and started an empty store"}));
        ASSERT_NE(dynamic_cast<SqliteStore*>(store.get()), nullptr);
        EXPECT_TRUE(store->Entries().empty());
        store->SetInt("CoinCount", 5);
        store.reset();
        // The mark is read with plain SQLite after the store is closed, so it is known to be in
        // the file and not just in the store's memory.
        EXPECT_EQ(PragmaOf(file, "application_id"), SqliteStore::ApplicationId);
        // Compared a second time, now that the new store has written and closed, to show that its
        // writes went to the new file and not to the one moved aside.
        EXPECT_EQ(ReadFile(aside[0]), before);
    }
}

// Our files carry the game's mark; a save made before the mark opens as it always did and is marked.
TEST(Store, SavesAreMarkedAndOldUnmarkedSavesKeepOpening) {
    struct Case {
        const char* name;
        std::string sql;  // empty: no file yet
        std::optional<int> coins;
    };
    // The two old saves differ in their journal mode, which a database in WAL mode records in its
    // header, so both kinds have to open and be marked. The marked save must keep its mark and its
    // value.
    const std::vector<Case> cases = {
        {"a new save", "", std::nullopt},
        {"an old save",
         "PRAGMA journal_mode=WAL;" + std::string(ourTable) +
             "INSERT INTO entries VALUES ('CoinCount', 500);",
         500},
        {"an old save in the rollback journal",
         std::string(ourTable) + "INSERT INTO entries VALUES ('CoinCount', 7);", 7},
        {"a marked save",
         "PRAGMA application_id=" + std::to_string(SqliteStore::ApplicationId) +
             "; PRAGMA user_version=" + std::to_string(SqliteStore::FormatVersion) + ";" + ourTable +
             "INSERT INTO entries VALUES ('CoinCount', 9);",
         9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const fs::path file = PlayerStoreFile(folder.path());
        // For the new save nothing is built, so OpenPlayerStore has to create the file itself.
        if (!c.sql.empty()) MakeDatabase(file, c.sql);
        ConsoleCapture capture;
        {
            auto store = OpenPlayerStore(folder.path());
            ASSERT_NE(dynamic_cast<SqliteStore*>(store.get()), nullptr);
            EXPECT_EQ(store->GetInt("CoinCount"), c.coins);
            store->SetInt("SessionCount", 1);
        }
        EXPECT_TRUE(capture.Lines().empty()) << capture.Lines()[0].text;
        EXPECT_EQ(PragmaOf(file, "application_id"), SqliteStore::ApplicationId);
        EXPECT_EQ(PragmaOf(file, "user_version"), SqliteStore::FormatVersion);
        EXPECT_EQ(OpenPlayerStore(folder.path())->GetInt("SessionCount"), 1);
        // The dot at the end of the prefix matters: it leaves out the save itself and side files
        // such as "player-data.db-wal", but would find a file moved aside as ".corrupt-" or
        // ".not-ours-". The lock file stays after the store is closed.
        EXPECT_TRUE(FilesStartingWith(folder.path(), "player-data.db.").size() == 1u);  // the lock alone
    }
}

// A save of a later version of the game may hold what this one cannot keep: it is read, not written.
TEST(Store, ASaveOfANewerVersionIsPlayedOnACopy) {
    TempFolder folder;
    const fs::path file = PlayerStoreFile(folder.path());
    // The application id is this game's own, so the file counts as ours; only the format number,
    // one above what this version writes, keeps it from being opened for writing.
    MakeDatabase(file, "PRAGMA application_id=" + std::to_string(SqliteStore::ApplicationId) +
                           "; PRAGMA user_version=" + std::to_string(SqliteStore::FormatVersion + 1) + ";" +
                           ourTable + "INSERT INTO entries VALUES ('CoinCount', 500);");
    const std::string before = ReadFile(file);
    QuietConsole quiet;
    ConsoleCapture capture;
    auto store = OpenPlayerStore(folder.path());
    ASSERT_NE(dynamic_cast<MemoryStore*>(store.get()), nullptr);
    EXPECT_EQ(store->GetInt("CoinCount"), 500);
    // Changes the copy and closes it, so the comparison of bytes at the end would show any write
    // that reached the file.
    store->SetInt("CoinCount", 600);
    store.reset();
    EXPECT_EQ(
        capture.Texts(),
        (std::vector<std::string>{
            "Store file \"" + file.string() + "\" could not be opened (written by a newer version of the " +
            "game, format " + std::to_string(SqliteStore::FormatVersion + 1) +
            "); playing on a copy of its values in memory for this run; the file is left as it is"}));
    EXPECT_EQ(ReadFile(file), before);
}

TEST(Store, ASecondMoveInTheSameSecondGetsItsOwnName) {
    TempFolder folder;
    QuietConsole quiet;
    // Each round moves the spoiled file aside and leaves a new store under the usual name; the
    // next round overwrites that store with other text. Numbering the texts tells the three kept
    // files apart.
    for (int i = 0; i < 3; ++i) {
        WriteFile(PlayerStoreFile(folder.path()), "not a database " + std::to_string(i));
        OpenPlayerStore(folder.path());
    }
    // Each spoiled file is kept; none overwrote another (the names may fall in one second or not).
    std::vector<std::string> kept;
    for (const fs::path& path : FilesStartingWith(folder.path(), "player-data.db.corrupt"))
        kept.push_back(ReadFile(path));
    // The files are listed in no fixed order, so the contents are sorted before the comparison;
    // the digit at the end decides.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"not a database 0", "not a database 1", "not a database 2"}));
}

// A sound save that this run may not write is never moved aside or changed: the game plays on a
// copy of its values in memory (or on empty data when even reading fails) and says so.
TEST(Store, ASoundFileThatCannotBeWrittenIsLeftAsItIs) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& folder, const fs::path& file)> restrict;
        const char* reason;
        bool valuesKept;  // the run sees the saved values
    };
    // In the first two cases the file itself is restricted, in the third only its folder. With no
    // reason given, the third checks just the start and the end of the message. Only a file that
    // cannot be read at all loses its values for the run.
    const Case cases[] = {
        {"read-only file",
         [](const fs::path&, const fs::path& file) { fs::permissions(file, fs::perms::owner_read); },
         "no permission to write it", true},
        {"file without any permission",
         [](const fs::path&, const fs::path& file) { fs::permissions(file, fs::perms::none); },
         "no permission to read and write it", false},
        {"read-only folder",
         [](const fs::path& folder, const fs::path&) {
             fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
         },
         nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        // Permission bits do not hold back root, so the body goes through RunUnprivileged;
        // otherwise a test run as root could write to the restricted file.
        TestSupport::RunUnprivileged(folder.path(), [&] {
            const fs::path file = PlayerStoreFile(folder.path());
            OpenPlayerStore(folder.path())->SetInt("CoinCount", 5);
            const std::string before = ReadFile(file);
            // Comes after the content was read: with all permissions gone, ReadFile would return
            // an empty string and the comparison at the end would mean nothing.
            c.restrict(folder.path(), file);
            QuietConsole quiet;
            ConsoleCapture capture;
            auto store = OpenPlayerStore(folder.path());
            ASSERT_NE(dynamic_cast<MemoryStore*>(store.get()), nullptr);
            EXPECT_EQ(store->GetInt("CoinCount"), c.valuesKept ? std::optional<int>(5) : std::nullopt);
            store->SetInt("CoinCount", 9);  // the run goes on, in memory
            // Closed before the lines are counted, so a message printed while closing would be
            // noticed as well.
            store.reset();
            ASSERT_EQ(capture.Lines().size(), 1u);
            const std::string& text = capture.Lines()[0].text;
            const std::string start = "Store file \"" + file.string() + "\" could not be opened (";
            EXPECT_EQ(text.rfind(start, 0), 0u) << text;
            if (c.reason) {
                EXPECT_EQ(text.rfind(start + c.reason + ")", 0), 0u) << text;
            }
            EXPECT_TRUE(text.ends_with("for this run; the file is left as it is")) << text;
            // Permissions are given back so that ReadFile can open the file again and the folder
            // can be cleaned up; without this the file with no permissions would read as empty.
            fs::permissions(folder.path(), fs::perms::owner_all);
            fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
            EXPECT_EQ(ReadFile(file), before);
            EXPECT_TRUE(FilesStartingWith(folder.path(), "player-data.db.corrupt").empty());
        });
    }
}

TEST(Store, AnUnusableFileThatCannotBeMovedFallsBackToMemory) {
    TempFolder folder;
    TestSupport::RunUnprivileged(folder.path(), [&] {
        const fs::path file = PlayerStoreFile(folder.path());
        WriteFile(file, "not a database");
        WriteFile(file.string() + ".lock", "");  // left by an earlier run: it can be taken
        // Renaming a file needs write permission on its folder, not on the file. Without it the
        // damaged file can still be read and judged, but not moved. A new lock file could not be
        // created either, which is why one is put there first.
        fs::permissions(folder.path(), fs::perms::owner_read | fs::perms::owner_exec);
        QuietConsole quiet;
        ConsoleCapture capture;
        auto store = OpenPlayerStore(folder.path());
        // Restored right after the opening, before any check: an ASSERT that fails leaves the
        // lambda at once and would skip it.
        fs::permissions(folder.path(), fs::perms::owner_all);
        EXPECT_NE(dynamic_cast<MemoryStore*>(store.get()), nullptr);
        ASSERT_EQ(capture.Lines().size(), 1u);
        // The system's part of the text is built from the same error code, so the test does not
        // depend on how the platform words "permission denied".
        EXPECT_EQ(capture.Lines()[0].text,
                  "Store file \"" + file.string() +
                      "\" is unusable (the file is not a database) and could not be moved aside (" +
                      std::make_error_code(std::errc::permission_denied).message() +
                      "); keeping the data in memory for this run only");
        EXPECT_EQ(ReadFile(file), "not a database");
    });
}

// A link or special file where the save belongs is neither followed, nor written through, nor
// waited on (a FIFO opened to read would block start-up).
TEST(Store, ALinkOrSpecialFileInItsPlaceIsRefusedUntouched) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& folder, const fs::path& file)> place;
        const char* reason;
    };
    const Case cases[] = {
        {"link to /dev/null",
         [](const fs::path&, const fs::path& file) { fs::create_symlink("/dev/null", file); },
         "a symbolic link is in its place"},
        {"link to another save",
         [](const fs::path& folder, const fs::path& file) {
             // The temporary store is closed at the end of this line, so the other save is
             // complete on disk before the link to it is made.
             OpenSqlite(folder / "elsewhere.db")->SetInt("CoinCount", 5);
             fs::create_symlink(folder / "elsewhere.db", file);
         },
         "a symbolic link is in its place"},
        {"FIFO", [](const fs::path&, const fs::path& file) { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); },
         "a FIFO is in its place"},
        {"linked side file",
         [](const fs::path& folder, const fs::path& file) {
             // Closing this store removes its log, which frees the name "-wal" for the link below.
             // Following that link would write log pages over "victim".
             OpenSqlite(file)->SetInt("CoinCount", 5);
             WriteFile(folder / "victim", "keep me");
             fs::create_symlink(folder / "victim", fs::path(file.string() + "-wal"));
         },
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const fs::path file = PlayerStoreFile(folder.path());
        c.place(folder.path(), file);
        const fs::path elsewhere = folder.path() / "elsewhere.db";
        // Only this other save is read up front, and it exists in one case only; empty text stands
        // for its absence. Reading `file` itself would block in the FIFO case.
        const std::string elsewhereBefore = fs::exists(elsewhere) ? ReadFile(elsewhere) : "";
        QuietConsole quiet;
        ConsoleCapture capture;
        auto store = OpenPlayerStore(folder.path());
        ASSERT_NE(dynamic_cast<MemoryStore*>(store.get()), nullptr);
        store->SetInt("CoinCount", 7);
        store.reset();
        ASSERT_EQ(capture.Lines().size(), 1u);
        const std::string& text = capture.Lines()[0].text;
        const std::string start = "Store file \"" + file.string() + "\" could not be opened (";
        // A case without a reason checks only how the message begins; the others also fix the
        // reason in the brackets.
        EXPECT_EQ(text.rfind(c.reason ? start + c.reason + ")" : start, 0), 0u) << text;
        // SQLite names its side files after the path of the database, so if the link were followed
        // by name, these are the files it would leave behind in /dev.
        EXPECT_FALSE(fs::exists("/dev/null-journal"));
        EXPECT_FALSE(fs::exists("/dev/null-wal"));
        if (!elsewhereBefore.empty()) {
            EXPECT_EQ(ReadFile(elsewhere), elsewhereBefore);
        }
        if (fs::exists(folder.path() / "victim")) {
            EXPECT_EQ(ReadFile(folder.path() / "victim"), "keep me");
        }
        EXPECT_TRUE(FilesStartingWith(folder.path(), "player-data.db.corrupt").empty());
        // symlink_status looks at the link itself and not at its target. Where a link or FIFO took
        // the save's place, no regular file may have replaced it; the case without a reason is
        // left out because a real save stands there.
        EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(file)) && c.reason);
    }
}

// Another program holding the save (here SQLite's exclusive locking) is no fault of the file: it is
// neither moved aside nor waited for, and the run plays on a copy of what it holds.
TEST(Store, ALockedFileIsKeptAndTheRunUsesACopy) {
    TempFolder folder;
    const fs::path file = PlayerStoreFile(folder.path());
    OpenPlayerStore(folder.path())->SetInt("CoinCount", 5);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // The locking mode is what keeps readers out: in WAL mode BEGIN EXCLUSIVE by itself stops
    // other writers, but still lets them read.
    ASSERT_EQ(
        sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr),
        SQLITE_OK);

    QuietConsole quiet;
    ConsoleCapture capture;
    auto store = OpenPlayerStore(folder.path());
    // The other connection is closed before the first check, so a failing ASSERT cannot leave it
    // open. The store's values were already copied by then, which the next lines confirm.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    ASSERT_NE(dynamic_cast<MemoryStore*>(store.get()), nullptr);
    EXPECT_EQ(store->GetInt("CoinCount"), 5);
    EXPECT_EQ(capture.Texts(),
              (std::vector<std::string>{
                  "Store file \"" + file.string() +
                  "\" could not be opened (the file is busy: another program holds it); playing "
                  "on a copy of its values in memory for this run; the file is left as it is"}));
    EXPECT_TRUE(FilesStartingWith(folder.path(), "player-data.db.corrupt").empty());
    // With the other program gone the same file opens again and still holds 5, so nothing was lost
    // or replaced in between.
    EXPECT_EQ(OpenPlayerStore(folder.path())->GetInt("CoinCount"), 5);
}

// A program that takes the save's write lock while the game runs makes no write wait: each is
// kept in memory, the first failure is told once, and a later try saves them all.
TEST(Store, ABusySaveIsKeptToldOnceAndSavedLater) {
    TempFolder folder;
    const fs::path file = PlayerStoreFile(folder.path());
    auto store = OpenPlayerStore(folder.path());
    store->SetInt("CoinCount", 5);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once without writing anything. The store is already
    // open at this point, so it is its saves that fail, not its opening.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    QuietConsole quiet;
    ConsoleCapture capture;
    // Each of these three saves fails; with the text and the retry after them that makes five
    // failed attempts, the number in the later message. Only the last count, 8, has to be kept.
    for (int coins = 6; coins <= 8; ++coins) store->SetInt("CoinCount", coins);
    store->SetString("AvatarName", "Car_Coupe");
    store->RetrySave();
    EXPECT_EQ(store->GetInt("CoinCount"), 8);
    EXPECT_TRUE(store->HasUnsavedChanges());
    EXPECT_EQ(
        capture.Texts(),
        (std::vector<std::string>{"Store \"" + file.string() +
                                  "\": could not save \"CoinCount\" (the file is busy: another program holds "
                                  "it); kept in memory and saved with the next save that succeeds"}));

    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // The retry writes what is waiting without a new value being set. Both keys go with it, as the
    // reopened store shows.
    store->RetrySave();
    EXPECT_FALSE(store->HasUnsavedChanges());
    EXPECT_EQ(capture.Texts().back(), "Store \"" + file.string() + "\": saved again after 5 failed saves");
    store.reset();
    auto reopened = OpenPlayerStore(folder.path());
    EXPECT_EQ(reopened->GetInt("CoinCount"), 8);
    EXPECT_EQ(reopened->GetString("AvatarName"), "Car_Coupe");
}

// Two games on one data folder: the second plays on a copy and writes nothing, so no count that
// the first one adds to is overwritten.
TEST(Store, ASecondGameOnTheSameFileDoesNotWrite) {
    TempFolder folder;
    const fs::path file = PlayerStoreFile(folder.path());
    auto first = OpenPlayerStore(folder.path());
    ASSERT_NE(dynamic_cast<SqliteStore*>(first.get()), nullptr);
    first->SetInt("CoinCount", 10);

    QuietConsole quiet;
    ConsoleCapture capture;
    auto second = OpenPlayerStore(folder.path());
    ASSERT_NE(dynamic_cast<MemoryStore*>(second.get()), nullptr);
    EXPECT_EQ(capture.Texts(),
              (std::vector<std::string>{"Store file \"" + file.string() +
                                        "\" is in use by another game; playing on a copy of its values in "
                                        "memory for this run; the file is left as it is"}));
    // The first game counts from 10 to 15 in the file while the second goes from 10 to 510 in its
    // own copy. Any write by the second would replace the 15.
    for (int i = 0; i < 5; ++i) {
        first->SetInt("CoinCount", *first->GetInt("CoinCount") + 1);
        second->SetInt("CoinCount", *second->GetInt("CoinCount") + 100);
    }
    // The second game is closed while the first still holds the save, so closing a copy is covered
    // too; only then does the first let go.
    second.reset();
    first.reset();
    EXPECT_EQ(OpenPlayerStore(folder.path())->GetInt("CoinCount"), 15);
    // Once the first game has gone, the next one writes again.
    EXPECT_NE(dynamic_cast<SqliteStore*>(OpenPlayerStore(folder.path()).get()), nullptr);
}

// The lock file is what keeps a second game from writing: one that cannot be taken may hide a game
// that holds the save, so the run plays on a copy as it would beside another game.
TEST(Store, ALockThatCannotBeTakenCountsAsHeldByAnotherGame) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& folder, const fs::path& lock)> place;
        // A std::string, because one reason is built at run time: a pointer into that temporary
        // message would be left dangling.
        std::string reason;
    };
    const Case cases[] = {
        {"folder", [](const fs::path&, const fs::path& lock) { fs::create_directories(lock / "inside"); },
         "a folder is in its place"},
        {"FIFO", [](const fs::path&, const fs::path& lock) { ASSERT_EQ(mkfifo(lock.c_str(), 0600), 0); },
         "a FIFO is in its place"},
        {"link",
         [](const fs::path& folder, const fs::path& lock) {
             // The link leads to an ordinary file that could be locked without trouble; it is
             // refused for being a link, not because of its target.
             WriteFile(folder / "other.lock", "");
             fs::create_symlink(folder / "other.lock", lock);
         },
         "a symbolic link is in its place"},
        {"file without permission",
         [](const fs::path&, const fs::path& lock) {
             WriteFile(lock, "");
             fs::permissions(lock, fs::perms::none);
         },
         std::make_error_code(std::errc::permission_denied).message()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const fs::path file = PlayerStoreFile(folder.path());
        const fs::path lock = file.string() + ".lock";
        // A normal run first leaves a closed save with the value 5. Its lock file is then removed
        // to make room for the obstacle.
        OpenPlayerStore(folder.path())->SetInt("CoinCount", 5);
        fs::remove(lock);
        c.place(folder.path(), lock);
        // The case without permissions needs this, since root could open the lock file all the
        // same. The obstacles are placed before, outside the lambda.
        TestSupport::RunUnprivileged(folder.path(), [&] {
            const std::string before = ReadFile(file);
            QuietConsole quiet;
            ConsoleCapture capture;
            auto store = OpenPlayerStore(folder.path());
            ASSERT_NE(dynamic_cast<MemoryStore*>(store.get()), nullptr);
            EXPECT_EQ(store->GetInt("CoinCount"), 5);  // a copy of the save, not empty data
            store->SetInt("CoinCount", 105);
            store.reset();
            EXPECT_EQ(capture.Texts(),
                      (std::vector<std::string>{
                          "Store file \"" + file.string() + "\" could not be opened (its lock file \"" +
                          lock.string() + "\" cannot be taken: " + c.reason +
                          "; another game may hold the save); playing on a copy of its values in memory for "
                          "this run; the file is left as it is"}));
            EXPECT_EQ(ReadFile(file), before);
            // No log beside the save shows that reading the copy did not leave the database open
            // for writing.
            EXPECT_FALSE(fs::exists(file.string() + "-wal"));
        });
        EXPECT_TRUE(FilesStartingWith(folder.path(), "player-data.db.corrupt").empty());
    }
}

TEST(Store, StateAndSettingsFollowTheFreedesktopLayoutAndAnOldLayoutMovesOnce) {
    TempFolder folder;
    const fs::path home = folder.path() / "home";
    struct Saved {
        const char* name;
        std::optional<std::string> value;
    };
    std::vector<Saved> saved;
    // getenv returns a pointer that a later setenv may make invalid, so the text is copied. The
    // optional keeps a variable that was unset apart from one that was set, so it can be unset
    // again.
    for (const char* name : {"HOME", "XDG_STATE_HOME", "XDG_CONFIG_HOME"}) {
        const char* value = std::getenv(name);
        saved.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
    }
    setenv("HOME", home.c_str(), 1);
    unsetenv("XDG_STATE_HOME");
    setenv("XDG_CONFIG_HOME", "relative", 1);  // not absolute: ignored
    // With the state variable unset and the config variable relative, both answers fall back to
    // the usual places below HOME. The checks up to the restore loop are EXPECTs, so a failure
    // cannot leave the test's environment behind for later tests.
    EXPECT_EQ(DefaultStateFolder(), home / ".local/state/racer");
    EXPECT_EQ(DefaultConfigFolder(), home / ".config/racer");
    setenv("XDG_STATE_HOME", (folder.path() / "state").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (folder.path() / "config").c_str(), 1);
    EXPECT_EQ(DefaultStateFolder(), folder.path() / "state" / "racer");
    EXPECT_EQ(DefaultConfigFolder(), folder.path() / "config" / "racer");
    for (const Saved& s : saved) {
        if (s.value) {
            setenv(s.name, s.value->c_str(), 1);
        } else {
            unsetenv(s.name);
        }
    }

    // The old layout: the log and the window's place in the data folder. They move once; a file
    // already in the new place is never overwritten.
    const fs::path data = folder.path() / "data", state = folder.path() / "state-new";
    fs::create_directories(data);
    WriteFile(data / "racer.log", "old log");
    WriteFile(data / "window.txt", "old window");
    fs::create_directories(state);
    WriteFile(state / "window.txt", "new window");
    ConsoleCapture capture;
    // The three names cover the three outcomes: "racer.log" is only in the data folder and moves,
    // "racer.log.1" is nowhere and is passed over, and "window.txt" is in both, so each copy stays
    // where it is.
    MoveOnce(data, state, {"racer.log", "racer.log.1", "window.txt"});
    EXPECT_EQ(ReadFile(state / "racer.log"), "old log");
    EXPECT_FALSE(fs::exists(data / "racer.log"));
    EXPECT_EQ(ReadFile(state / "window.txt"), "new window");
    EXPECT_TRUE(fs::exists(data / "window.txt")) << "left where it was";
    EXPECT_FALSE(fs::exists(state / "racer.log.1"));
    // The second call finds no source any more; the file moved the first time must stay as it is.
    MoveOnce(data, state, {"racer.log"});
    EXPECT_EQ(ReadFile(state / "racer.log"), "old log");
    // Source and target are the same folder here, and the file must still be there afterwards.
    MoveOnce(data, data, {"window.txt"});
    EXPECT_TRUE(fs::exists(data / "window.txt"));
}

TEST(Store, AFolderThatCannotBeCreatedFallsBackToMemory) {
    TempFolder folder;
    // A plain file cannot contain a folder, so creating "blocker/racer" fails whatever the
    // permissions; this test needs no change of user.
    WriteFile(folder.path() / "blocker", "a file where the data folder should go");
    QuietConsole quiet;
    ConsoleCapture capture;
    const fs::path dataFolder = folder.path() / "blocker" / "racer";
    auto store = OpenPlayerStore(dataFolder);
    ASSERT_NE(dynamic_cast<MemoryStore*>(store.get()), nullptr);
    store->SetInt("CoinCount", 3);  // the run goes on
    EXPECT_EQ(store->GetInt("CoinCount"), 3);
    ASSERT_EQ(capture.Lines().size(), 1u);
    const std::string& text = capture.Lines()[0].text;
    // The start and the end of the message are checked separately, leaving out the system's own
    // wording of the error between the brackets.
    EXPECT_EQ(text.rfind("Data folder \"" + dataFolder.string() + "\" could not be created (", 0), 0u)
        << text;
    EXPECT_TRUE(text.ends_with("); keeping the data in memory for this run only")) << text;
}

TEST(Store, ResolvesFromTheEnvironmentAndIsCreated) {
    TempFolder folder;
    const fs::path home = folder.path() / "home";
    const fs::path xdg = folder.path() / "xdg";
    struct Saved {
        const char* name;
        std::optional<std::string> value;
    };
    std::vector<Saved> saved;
    // Both variables belong to the whole process, so their values are noted here and put back
    // after the loop for the tests that follow.
    for (const char* name : {"HOME", "XDG_DATA_HOME"}) {
        const char* value = std::getenv(name);
        saved.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
    }
    setenv("HOME", home.c_str(), 1);

    struct Case {
        std::optional<std::string> xdgValue;
        fs::path explicitFolder;
        fs::path expected;
    };
    // A folder given explicitly wins over the environment and is used as it stands, while the
    // places found through the environment get "racer" added. A relative path in the variable
    // counts as if none were given.
    const Case cases[] = {
        {xdg.string(), {}, xdg / "racer"},
        {std::nullopt, {}, home / ".local/share/racer"},
        {"", {}, home / ".local/share/racer"},
        {"relative/path", {}, home / ".local/share/racer"},  // not absolute: ignored
        {xdg.string(), folder.path() / "chosen", folder.path() / "chosen"},
    };
    for (const Case& c : cases) {
        if (c.xdgValue) {
            setenv("XDG_DATA_HOME", c.xdgValue->c_str(), 1);
        } else {
            unsetenv("XDG_DATA_HOME");
        }
        // The call both answers and creates: the next line finds the folder on disk although
        // nothing else in this test makes it. Several rows share one folder, so finding it already
        // there must work as well.
        EXPECT_EQ(DataFolder(c.explicitFolder), c.expected) << c.xdgValue.value_or("(unset)");
        EXPECT_TRUE(fs::is_directory(c.expected));
    }
    for (const Saved& s : saved) {
        if (s.value) {
            setenv(s.name, s.value->c_str(), 1);
        } else {
            unsetenv(s.name);
        }
    }
}
