#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include "support/TempFolder.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>

#include "log/Console.h"
#include "store/DataFolder.h"
#include "store/MemoryStore.h"
#include "store/PlayerStore.h"
#include "store/SqliteStore.h"

using namespace Engine;
namespace fs = std::filesystem;

namespace {

// A fresh folder per test, removed afterwards.
class TempFolder : public TestSupport::TempFolder {
public:
    TempFolder() : TestSupport::TempFolder("racer-store") {}
};

void WriteFile(const fs::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Everything in `folder` whose name starts with `prefix`.
std::vector<fs::path> FilesStartingWith(const fs::path& folder, const std::string& prefix) {
    std::vector<fs::path> out;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().rfind(prefix, 0) == 0) out.push_back(entry.path());
    return out;
}

// player-data.db.corrupt-YYYYMMDD-HHMMSS
bool IsAsideName(const std::string& name) {
    const std::string prefix = "player-data.db.corrupt-";
    const std::string stamp = name.substr(std::min(prefix.size(), name.size()));
    auto digits = [&](size_t from, size_t count) {
        return std::all_of(stamp.begin() + from, stamp.begin() + from + count,
                           [](char c) { return c >= '0' && c <= '9'; });
    };
    return name.rfind(prefix, 0) == 0 && stamp.size() == 15 && digits(0, 8) && stamp[8] == '-' &&
           digits(9, 6);
}

std::unique_ptr<KeyValueStore> OpenSqlite(const fs::path& file) {
    StoreOpenProblem problem;
    auto store = SqliteStore::Open(file, problem);
    EXPECT_TRUE(store) << problem.reason;
    return store;
}

// Runs `body` with a silent stderr, so expected error lines do not clutter the test output.
class QuietConsole {
public:
    QuietConsole() : was_(Console::StderrEnabled()) { Console::SetStderrEnabled(false); }
    ~QuietConsole() { Console::SetStderrEnabled(was_); }

private:
    bool was_;
};

}  // namespace

// The contract of every store, run against the memory store and the file store alike.
class StoreContract : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        if (GetParam() == "memory") {
            store = std::make_unique<MemoryStore>();
        } else {
            store = OpenSqlite(folder.path() / "contract.db");
            ASSERT_TRUE(store);
        }
    }
    TempFolder folder;
    std::unique_ptr<KeyValueStore> store;
};

TEST_P(StoreContract, AbsentKeysReadAsNothing) {
    EXPECT_FALSE(store->HasKey("CoinCount"));
    EXPECT_EQ(store->GetInt("CoinCount"), std::nullopt);
    EXPECT_EQ(store->GetString("CoinCount"), std::nullopt);
    store->DeleteKey("CoinCount");  // deleting an absent key is harmless
    EXPECT_TRUE(store->Entries().empty());
}

TEST_P(StoreContract, ValuesRoundTrip) {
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

TEST_P(StoreContract, AKeyHoldsOneKindAtATime) {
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

TEST_P(StoreContract, DeleteAndEntries) {
    store->SetInt("b", -6666);
    store->SetString("a", "x");
    store->SetInt("c", 3);
    using Entries = std::vector<std::pair<std::string, std::string>>;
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

INSTANTIATE_TEST_SUITE_P(Stores, StoreContract, ::testing::Values("memory", "sqlite"),
                         [](const auto& info) { return info.param; });

TEST(SqliteStore, ValuesSurviveReopening) {
    TempFolder folder;
    const fs::path file = folder.path() / "player-data.db";
    {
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

TEST(SqliteStore, WritesSurviveAProcessThatDiesWithoutClosing) {
    TempFolder folder;
    const fs::path file = folder.path() / "player-data.db";
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // The writer never closes the database: whatever a write returned from must be on disk.
        StoreOpenProblem problem;
        auto store = SqliteStore::Open(file, problem);
        if (!store) std::_Exit(2);
        store->SetInt("PlayerBestScore", 1234);
        store->SetString("PlayerName", "Ann");
        store.release();  // deliberately abandoned, as by a crash
        std::_Exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    auto store = OpenSqlite(file);
    EXPECT_EQ(store->GetInt("PlayerBestScore"), 1234);
    EXPECT_EQ(store->GetString("PlayerName"), "Ann");
}

TEST(PlayerStore, OpensInTheDataFolderAndCreatesIt) {
    TempFolder folder;
    const fs::path dataFolder = folder.path() / "nested" / "racer";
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

TEST(PlayerStore, AnEmptyFileIsAFreshStoreNotACorruptOne) {
    // A crash right after the file was created leaves it empty; that is no damage.
    TempFolder folder;
    WriteFile(PlayerStoreFile(folder.path()), "");
    ConsoleCapture capture;
    auto store = OpenPlayerStore(folder.path());
    ASSERT_NE(dynamic_cast<SqliteStore*>(store.get()), nullptr);
    EXPECT_TRUE(capture.Lines().empty());
    EXPECT_TRUE(FilesStartingWith(folder.path(), "player-data.db.corrupt").empty());
}

TEST(PlayerStore, AnUnusableFileIsMovedAsideAndAFreshStoreStarts) {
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
                 auto store = OpenSqlite(file);
                 for (int i = 0; i < 50; ++i) store->SetInt("key" + std::to_string(i), i);
             }
             // Keep the header (a valid database) and overwrite the page that holds the entries.
             std::string bytes = ReadFile(file);
             ASSERT_GE(bytes.size(), 8192u);
             std::fill(bytes.begin() + 4096, bytes.begin() + 4096 + 64, '\xff');
             WriteFile(file, bytes);
         },
         "the file is damaged"},
        {"folder", [](const fs::path& file) { fs::create_directories(file / "inside"); },
         "a folder is in its place"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const fs::path file = PlayerStoreFile(folder.path());
        c.spoil(file);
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
        EXPECT_EQ(capture.Lines()[0].text, "Store file \"" + file.string() + "\" was unusable (" + c.reason +
                                               "); moved it to \"" + aside[0].string() +
                                               "\" and started an empty store");

        ASSERT_NE(dynamic_cast<SqliteStore*>(store.get()), nullptr);
        EXPECT_TRUE(store->Entries().empty());
        store->SetInt("CoinCount", 5);
        store.reset();
        EXPECT_EQ(OpenPlayerStore(folder.path())->GetInt("CoinCount"), 5);
        EXPECT_EQ(capture.Lines().size(), 1u);
    }
}

TEST(PlayerStore, ASecondMoveInTheSameSecondGetsItsOwnName) {
    TempFolder folder;
    QuietConsole quiet;
    for (int i = 0; i < 3; ++i) {
        WriteFile(PlayerStoreFile(folder.path()), "not a database " + std::to_string(i));
        OpenPlayerStore(folder.path());
    }
    // Each spoiled file is kept; none overwrote another (the names may fall in one second or not).
    std::vector<std::string> kept;
    for (const fs::path& path : FilesStartingWith(folder.path(), "player-data.db.corrupt"))
        kept.push_back(ReadFile(path));
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"not a database 0", "not a database 1", "not a database 2"}));
}

TEST(PlayerStore, AFileWithoutPermissionIsMovedAside) {
    if (geteuid() == 0) GTEST_SKIP() << "file permissions do not bind the superuser";
    TempFolder folder;
    const fs::path file = PlayerStoreFile(folder.path());
    OpenPlayerStore(folder.path())->SetInt("CoinCount", 5);
    fs::permissions(file, fs::perms::none);
    QuietConsole quiet;
    ConsoleCapture capture;
    auto store = OpenPlayerStore(folder.path());
    ASSERT_NE(dynamic_cast<SqliteStore*>(store.get()), nullptr);
    const std::vector<fs::path> aside = FilesStartingWith(folder.path(), "player-data.db.corrupt");
    ASSERT_EQ(aside.size(), 1u);
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_EQ(capture.Lines()[0].text,
              "Store file \"" + file.string() +
                  "\" was unusable (no permission to read and write it); moved it to \"" + aside[0].string() +
                  "\" and started an empty store");
}

TEST(PlayerStore, AnUnusableFileThatCannotBeMovedFallsBackToMemory) {
    if (geteuid() == 0) GTEST_SKIP() << "folder permissions do not bind the superuser";
    TempFolder folder;
    const fs::path file = PlayerStoreFile(folder.path());
    WriteFile(file, "not a database");
    fs::permissions(folder.path(), fs::perms::owner_read | fs::perms::owner_exec);
    QuietConsole quiet;
    ConsoleCapture capture;
    auto store = OpenPlayerStore(folder.path());
    fs::permissions(folder.path(), fs::perms::owner_all);
    EXPECT_NE(dynamic_cast<MemoryStore*>(store.get()), nullptr);
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_EQ(capture.Lines()[0].text,
              "Store file \"" + file.string() +
                  "\" is unusable (the file is not a database) and could not be moved aside (" +
                  std::make_error_code(std::errc::permission_denied).message() +
                  "); keeping the data in memory for this run only");
    EXPECT_EQ(ReadFile(file), "not a database");
}

TEST(PlayerStore, ALockedFileIsKeptAndTheRunUsesMemory) {
    // Another program holding the database is no fault of the file: it must not be moved aside.
    TempFolder folder;
    const fs::path file = PlayerStoreFile(folder.path());
    OpenPlayerStore(folder.path())->SetInt("CoinCount", 5);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(
        sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr),
        SQLITE_OK);

    QuietConsole quiet;
    ConsoleCapture capture;
    auto store = OpenPlayerStore(folder.path());
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    EXPECT_NE(dynamic_cast<MemoryStore*>(store.get()), nullptr);
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_EQ(capture.Lines()[0].text, "Store file \"" + file.string() +
                                           "\" could not be opened (database is locked); keeping the data in "
                                           "memory for this run only");
    EXPECT_TRUE(FilesStartingWith(folder.path(), "player-data.db.corrupt").empty());
    EXPECT_EQ(OpenPlayerStore(folder.path())->GetInt("CoinCount"), 5);
}

TEST(PlayerStore, AFolderThatCannotBeCreatedFallsBackToMemory) {
    TempFolder folder;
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
    EXPECT_EQ(text.rfind("Data folder \"" + dataFolder.string() + "\" could not be created (", 0), 0u)
        << text;
    EXPECT_TRUE(text.ends_with("); keeping the data in memory for this run only")) << text;
}

TEST(DataFolder, ResolvesFromTheEnvironmentAndIsCreated) {
    TempFolder folder;
    const fs::path home = folder.path() / "home";
    const fs::path xdg = folder.path() / "xdg";
    struct Saved {
        const char* name;
        std::optional<std::string> value;
    };
    std::vector<Saved> saved;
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
