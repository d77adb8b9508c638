// The SQLite store of the back end: schema versions and migrations, tickets kept only as hashes,
// sessions that outlive the process.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "log/Console.h"
#include "service/BackendService.h"
#include "service/SqliteBackend.h"
#include "storage/SqliteBackendStore.h"
#include "support/TempFolder.h"

using namespace Backend;

namespace {

void Exec(const std::filesystem::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.string().c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK)
        << (message ? message : "");
    sqlite3_free(message);
    sqlite3_close(db);
}

// Every text of every row of a table, joined.
std::string Dump(const std::filesystem::path& file, const char* table) {
    sqlite3* db = nullptr;
    sqlite3_open(file.string().c_str(), &db);
    std::string all;
    sqlite3_exec(
        db, (std::string("SELECT * FROM ") + table).c_str(),
        [](void* out, int columns, char** values, char**) {
            for (int i = 0; i < columns; ++i) *static_cast<std::string*>(out) += values[i] ? values[i] : "";
            return 0;
        },
        &all, nullptr);
    sqlite3_close(db);
    return all;
}

}  // namespace

TEST(BackendStore, AFileFromBeforeSchemaVersionsIsMigratedWithItsData) {
    TestSupport::TempFolder folder;
    const auto file = folder.path() / "backend.db";
    // The layout the embedded back end wrote before its schema carried a version.
    Exec(file,
         "CREATE TABLE players (title_id TEXT NOT NULL, player_id TEXT NOT NULL, device_id TEXT NOT NULL,"
         " display_name TEXT, display_name_key TEXT, events INTEGER NOT NULL DEFAULT 0,"
         " PRIMARY KEY (title_id, player_id), UNIQUE (title_id, device_id), UNIQUE (title_id, "
         "display_name_key));"
         "CREATE TABLE statistics (title_id TEXT NOT NULL, player_id TEXT NOT NULL, name TEXT NOT NULL,"
         " value INTEGER NOT NULL, period INTEGER NOT NULL, sequence INTEGER NOT NULL,"
         " PRIMARY KEY (title_id, player_id, name));"
         "CREATE TABLE counters (name TEXT PRIMARY KEY, value INTEGER NOT NULL);"
         "INSERT INTO players VALUES ('VRACER', 'OLDPLAYER', 'old-device', 'Oldie', 'oldie', 3);"
         "INSERT INTO statistics VALUES ('VRACER', 'OLDPLAYER', 'AllTimeLeaderboard', 4200, 0, 1);"
         "INSERT INTO counters VALUES ('sequence', 1);");
    std::string error;
    auto store = SqliteBackendStore::Open(file, error);
    ASSERT_TRUE(store) << error;
    EXPECT_EQ(store->FileSchemaVersion(), SqliteBackendStore::SchemaVersion);

    std::shared_ptr<SqliteBackendStore> shared(std::move(store));
    BackendService reopened(shared, shared, {});
    auto login = reopened.LoginWithDeviceId("VRACER", {"old-device", false});
    ASSERT_TRUE(login.ok()) << login.error.GenerateErrorReport();
    EXPECT_EQ(login.result->playerId, "OLDPLAYER");
    auto profile = reopened.GetPlayerProfile(login.result->sessionTicket, {"", true});
    EXPECT_EQ(profile.result->playerProfile.displayName, "Oldie");
    auto top = reopened.GetLeaderboard(login.result->sessionTicket, {"AllTimeLeaderboard", 0, 10});
    ASSERT_EQ(top.result->leaderboard.size(), 1u);
    EXPECT_EQ(top.result->leaderboard[0].statValue, 4200);
    EXPECT_EQ(reopened.RecordedEventCount("VRACER", "OLDPLAYER"), 3);
}

TEST(BackendStore, AFileOfANewerSchemaIsRefusedAndLeftAlone) {
    TestSupport::TempFolder folder;
    const auto file = folder.path() / "backend.db";
    Exec(file, "CREATE TABLE future (x); PRAGMA user_version = 99;");
    std::string error;
    EXPECT_FALSE(SqliteBackendStore::Open(file, error));
    EXPECT_NE(error.find("schema version 99"), std::string::npos) << error;

    Engine::Console::SetStderrEnabled(false);
    Engine::ConsoleCapture log;
    auto service = OpenSqliteBackend(file);
    Engine::Console::SetStderrEnabled(true);
    EXPECT_FALSE(service->IsAvailable());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(service->LoginWithDeviceId("VRACER", {"d", true}).error.code,
              BackendErrorCode::ServiceUnavailable);
    Exec(file, "INSERT INTO future VALUES (1)");  // still the file it was
}

TEST(BackendStore, TicketsAreRandomAndKeptOnlyAsHashesThatOutliveTheProcess) {
    TestSupport::TempFolder folder;
    const auto file = folder.path() / "backend.db";
    std::string ticket;
    std::string playerId;
    {
        auto service = OpenSqliteBackend(file);
        auto first = service->LoginWithDeviceId("VRACER", {"device", true});
        auto second = service->LoginWithDeviceId("VRACER", {"device", true});
        ASSERT_TRUE(first.ok() && second.ok());
        ticket = first.result->sessionTicket;
        playerId = first.result->playerId;
        EXPECT_EQ(ticket.size(), 32u);
        EXPECT_EQ(ticket.find_first_not_of("0123456789abcdef"), std::string::npos);
        EXPECT_NE(ticket, second.result->sessionTicket);
    }
    EXPECT_EQ(Dump(file, "sessions").find(ticket), std::string::npos);
    EXPECT_NE(Dump(file, "sessions").find(BackendService::TicketHash(ticket)), std::string::npos);

    auto restarted = OpenSqliteBackend(file);
    EXPECT_EQ(restarted->SessionPlayer(ticket), playerId);
    // A forged ticket of the right form, or the stored hash itself, opens nothing.
    EXPECT_EQ(restarted->SessionPlayer(std::string(32, 'a')), std::nullopt);
    EXPECT_EQ(restarted->SessionPlayer(BackendService::TicketHash(ticket)), std::nullopt);
    EXPECT_EQ(restarted->GetAccountInfo(std::string(32, 'a'), {}).error.code,
              BackendErrorCode::NotAuthenticated);
}

// Places, sizes and the rows around a player, found through the kept bucket counts and read
// outwards from the player's row, agree with the board read in order from the top, through
// raises that move players across buckets, ties, and a change of period; on a file (read
// connections beside the writer) and in memory.
TEST(BackendStore, PlacesAndWindowsAgreeWithTheBoardInOrder) {
    TestSupport::TempFolder folder;
    for (const bool onFile : {true, false}) {
        SCOPED_TRACE(onFile ? "file" : "memory");
        std::string error;
        auto store = SqliteBackendStore::Open(onFile ? folder.path() / "boards.db" : ":memory:", error,
                                              SqliteBackendStore::Sync::Normal);
        ASSERT_TRUE(store) << error;
        const BoardKey board{"VRACER", "AllTimeLeaderboard", 0};
        const int players = 700;
        const auto id = [](int i) {
            std::string name = std::to_string(1000 + i);
            name.insert(name.begin(), 'p');
            return name;
        };
        const auto check = [&](const char* phase) {
            SCOPED_TRACE(phase);
            const std::vector<BoardRow> all = store->Range(board, 0, players + 10);
            const auto total = static_cast<std::int64_t>(all.size());
            ASSERT_EQ(store->Size(board), total);
            for (std::int64_t place = 0; place < total; place += 7) {
                const std::string& player = all[static_cast<std::size_t>(place)].playerId;
                EXPECT_EQ(store->RankOf(board, player), place) << player;
                const std::optional<BoardWindow> window = store->Around(board, player, 10);
                ASSERT_TRUE(window);
                const std::int64_t start = LeaderboardStore::WindowStart(place, total, 10);
                EXPECT_EQ(window->start, start);
                ASSERT_EQ(window->rows.size(), static_cast<std::size_t>(std::min<std::int64_t>(10, total)));
                for (std::size_t k = 0; k < window->rows.size(); ++k) {
                    EXPECT_EQ(window->rows[k].playerId, all[static_cast<std::size_t>(start) + k].playerId);
                    EXPECT_EQ(window->rows[k].value, all[static_cast<std::size_t>(start) + k].value);
                }
            }
            EXPECT_FALSE(store->RankOf(board, "nobody"));
            EXPECT_FALSE(store->Around(board, "nobody", 10));
        };
        // Values over several buckets of 4,096 with many ties (every value is held by about
        // seven players, told apart by the order of their changes).
        for (int i = 0; i < players; ++i)
            store->RaiseStatistics("VRACER", id(i), {{"AllTimeLeaderboard", 0, (i * 397) % 100 * 131}},
                                   false);
        check("seeded");
        for (int i = 0; i < players; i += 3)
            store->RaiseStatistics("VRACER", id(i), {{"AllTimeLeaderboard", 0, 13000 + (i % 50) * 7}}, false);
        check("raised across buckets");
        // A weekly board whose players move to the next week: they leave the old week's board.
        const BoardKey week{"VRACER", "WeeklyLeaderboard", 202611};
        for (int i = 0; i < 40; ++i)
            store->RaiseStatistics("VRACER", id(i), {{"WeeklyLeaderboard", 202611, i * 10}}, false);
        for (int i = 0; i < 15; ++i)
            store->RaiseStatistics("VRACER", id(i), {{"WeeklyLeaderboard", 202612, 5}}, false);
        EXPECT_EQ(store->Size(week), 25);
        EXPECT_EQ(store->RankOf(week, id(39)), 0);
        EXPECT_EQ(store->RankOf(week, id(15)), 24);
        EXPECT_FALSE(store->RankOf(week, id(3)));
        check("after the weekly moves");
        if (!onFile) continue;
        // Opened again (its log folded into the file at closing): the readers still see what the
        // writer commits from then on.
        store.reset();
        store =
            SqliteBackendStore::Open(folder.path() / "boards.db", error, SqliteBackendStore::Sync::Normal);
        ASSERT_TRUE(store) << error;
        store->RaiseStatistics("VRACER", "newcomer", {{"AllTimeLeaderboard", 0, 999999}}, false);
        EXPECT_EQ(store->RankOf(board, "newcomer"), 0);
        store->SaveSession("hash", {"VRACER", "newcomer", 1});
        EXPECT_TRUE(store->FindSession("hash"));
        check("opened again");
    }
}
