// The PostgreSQL store's check-then-writes under callers racing each other on their own
// connections, as several server processes would: one account per device, one holder per name
// ignoring case, and raises that keep the highest value.
#include <gtest/gtest.h>

#include <atomic>
#include <pqxx/pqxx>
#include <set>
#include <thread>
#include <vector>

#include "postgres/PostgresBackendStore.h"
#include "support/BackendEngines.h"

namespace {

// Each test gets a new database and a store opened on it, or is skipped when no PostgreSQL engine
// is available. The first three tests release a group of threads together onto the one store, let
// each thread record its result in its own slot, and check the totals after all have joined. The
// last test races nothing: it seeds many players through the store, then opens a second connection
// to the same database and inspects the query plans of the store's own statements.
class PostgresStoreTest : public ::testing::Test {
protected:
    static constexpr int kCallers = 8;
    void SetUp() override {
        auto& engines = TestSupport::BackendEngines::Shared();
        // The skip returns from SetUp and keeps the test body from running, so no test meets a
        // null store.
        if (!engines.postgres.available()) GTEST_SKIP() << engines.postgres.reason();
        std::string error;
        url = engines.postgres.NewDatabase();
        store = Stores::PostgresBackendStore::Open(url, kCallers, Stores::PostgresBackendStore::Sync::Full,
                                                   error);
        ASSERT_TRUE(store) << error;
    }
    // Runs `body(caller)` on every caller at once.
    template <class Body>
    void Race(Body body) {
        // Start gate: each thread adds one and spins until the count reaches kCallers, so the
        // eighth arrival releases all eight and their calls overlap instead of running in creation
        // order.
        std::atomic<int> ready{0};
        std::vector<std::thread> callers;
        for (int i = 0; i < kCallers; ++i)
            callers.emplace_back([&, i] {
                ++ready;
                while (ready < kCallers) std::this_thread::yield();
                // An exception leaving body would end the whole process, since nothing in the
                // thread catches it.
                body(i);
            });
        // After the joins the tests can read the results without a lock, and body, captured by
        // reference, outlives its users.
        for (std::thread& caller : callers) caller.join();
    }
    std::string url;
    std::unique_ptr<Stores::PostgresBackendStore> store;
};

TEST_F(PostgresStoreTest, OneDeviceGetsOneAccount) {
    // Sized before the race so that each caller writes only its own element and the vector never
    // reallocates.
    std::vector<std::optional<Backend::StoredAccount>> accounts(kCallers);
    Race([&](int i) {
        accounts[i] = store->FindOrCreateAccount("VRACER", "device", "player-" + std::to_string(i));
    });
    std::set<std::string> ids;
    int created = 0;
    for (const auto& account : accounts) {
        ASSERT_TRUE(account);
        ids.insert(account->playerId);
        // Counts the callers told that they created the account; the other seven must get the same
        // id with created false.
        created += account->created;
    }
    EXPECT_EQ(ids.size(), 1u);
    EXPECT_EQ(created, 1);
}

TEST_F(PostgresStoreTest, ANameIgnoringCaseHasOneHolder) {
    for (int i = 0; i < kCallers; ++i)
        store->FindOrCreateAccount("VRACER", "device-" + std::to_string(i), "player-" + std::to_string(i));
    std::vector<Backend::NameChange> changes(kCallers);
    Race([&](int i) {
        // Even callers ask for "racer" and odd ones for "RACER", all with the same last argument
        // "racer", so spellings that differ only in case must collide.
        const std::string name = i % 2 ? "RACER" : "racer";
        changes[i] = store->SetDisplayName("VRACER", "player-" + std::to_string(i), name, "racer");
    });
    EXPECT_EQ(std::count(changes.begin(), changes.end(), Backend::NameChange::Set), 1);
    EXPECT_EQ(std::count(changes.begin(), changes.end(), Backend::NameChange::Taken), kCallers - 1);
}

TEST_F(PostgresStoreTest, RacingRaisesKeepTheHighest) {
    store->FindOrCreateAccount("VRACER", "device", "player");
    std::vector<std::vector<Backend::RaisedStatistic>> raised(kCallers);
    Race([&](int i) {
        // Callers push 100 to 800 on the first board, so 800 must remain whatever the order, while
        // all push the same 5 on the second.
        raised[i] = store->RaiseStatistics(
            "VRACER", "player", {{"AllTimeLeaderboard", 0, 100 * (i + 1)}, {"WeeklyLeaderboard", 202611, 5}},
            true);
    });
    EXPECT_EQ(store->Range({"VRACER", "AllTimeLeaderboard", 0}, 0, 10).at(0).value, 100 * kCallers);
    // Every call counts as an event, including those that arrive after a higher value.
    EXPECT_EQ(store->EventCount("VRACER", "player"), kCallers);
    int weeklyWrites = 0;
    for (const auto& results : raised) {
        ASSERT_EQ(results.size(), 2u);
        weeklyWrites += results[1].raised;
        EXPECT_EQ(results[1].value, 5);
    }
    EXPECT_EQ(weeklyWrites, 1);  // the same value raises once
}

// A push reads the player's own row through the primary key, not by scanning the board's index,
// with the planner's statistics stale (right after a bulk load) and fresh, on the generic plan
// that a prepared statement settles on.
TEST_F(PostgresStoreTest, ARaiseReadsThePlayersRowThroughTheKey) {
    std::vector<Stores::PostgresBackendStore::SeedPlayer> players;
    for (int i = 0; i < 20000; ++i)
        players.push_back({"player-" + std::to_string(i), "device-" + std::to_string(i), "", i % 5000});
    store->Seed("VRACER", "AllTimeLeaderboard", players);
    pqxx::connection connection(url);
    pqxx::nontransaction session(connection);
    // The setting and the prepared statements belong to this session, so everything below must use
    // the same connection.
    session.exec0("SET plan_cache_mode = force_generic_plan");
    for (const char* name : {"raise_one", "raise_two", "statistic"}) {
        const std::string text(Stores::PostgresBackendStore::StatementText(name));
        ASSERT_FALSE(text.empty()) << name;
        session.exec0(std::string("PREPARE ") + name + " AS " + text);
    }
    const std::vector<std::pair<std::string, std::string>> executions = {
        {"raise_one", "EXECUTE raise_one('VRACER', 'player-7', 'AllTimeLeaderboard', 9000, 0, true)"},
        {"raise_two",
         "EXECUTE raise_two('VRACER', 'player-7', 'AllTimeLeaderboard', 9000, 0, 'WeeklyLeaderboard', 5, "
         "202611, "
         "true)"},
        {"statistic", "EXECUTE statistic('VRACER', 'player-7', 'AllTimeLeaderboard')"},
    };
    // The stale pass must come first, because ANALYZE cannot be undone here.
    for (const bool analyzed : {false, true}) {
        if (analyzed) store->Analyze();
        for (const auto& [name, execution] : executions) {
            SCOPED_TRACE(name + (analyzed ? " after ANALYZE" : " before ANALYZE"));
            std::string plan;
            // EXPLAIN plans the EXECUTE without running it, so the raises change no rows and both
            // passes see the same data.
            for (const pqxx::row& line : session.exec("EXPLAIN " + execution))
                plan += line[0].c_str() + std::string("\n");
            EXPECT_EQ(plan.find("statistics_by_board"), std::string::npos) << plan;
            EXPECT_NE(plan.find("statistics_pkey"), std::string::npos) << plan;
        }
    }
}

}  // namespace
