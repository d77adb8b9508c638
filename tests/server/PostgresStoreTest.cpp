// The PostgreSQL store's check-then-writes under callers racing each other on their own
// connections, as several server processes would: one account per device, one holder per name
// ignoring case, and raises that keep the highest value.
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

#include "postgres/PostgresBackendStore.h"
#include "support/BackendEngines.h"

namespace {

class PostgresStoreTest : public ::testing::Test {
protected:
    static constexpr int kCallers = 8;
    void SetUp() override {
        auto& engines = TestSupport::BackendEngines::Shared();
        if (!engines.postgres.available()) GTEST_SKIP() << engines.postgres.reason();
        std::string error;
        store = Stores::PostgresBackendStore::Open(engines.postgres.NewDatabase(), kCallers,
                                                   Stores::PostgresBackendStore::Sync::Full, error);
        ASSERT_TRUE(store) << error;
    }
    // Runs `body(caller)` on every caller at once.
    template <class Body>
    void Race(Body body) {
        std::atomic<int> ready{0};
        std::vector<std::thread> callers;
        for (int i = 0; i < kCallers; ++i)
            callers.emplace_back([&, i] {
                ++ready;
                while (ready < kCallers) std::this_thread::yield();
                body(i);
            });
        for (std::thread& caller : callers) caller.join();
    }
    std::unique_ptr<Stores::PostgresBackendStore> store;
};

TEST_F(PostgresStoreTest, OneDeviceGetsOneAccount) {
    std::vector<std::optional<Framework::StoredAccount>> accounts(kCallers);
    Race([&](int i) {
        accounts[i] = store->FindOrCreateAccount("VRACER", "device", "player-" + std::to_string(i));
    });
    std::set<std::string> ids;
    int created = 0;
    for (const auto& account : accounts) {
        ASSERT_TRUE(account);
        ids.insert(account->playerId);
        created += account->created;
    }
    EXPECT_EQ(ids.size(), 1u);
    EXPECT_EQ(created, 1);
}

TEST_F(PostgresStoreTest, ANameIgnoringCaseHasOneHolder) {
    for (int i = 0; i < kCallers; ++i)
        store->FindOrCreateAccount("VRACER", "device-" + std::to_string(i), "player-" + std::to_string(i));
    std::vector<Framework::NameChange> changes(kCallers);
    Race([&](int i) {
        const std::string name = i % 2 ? "RACER" : "racer";
        changes[i] = store->SetDisplayName("VRACER", "player-" + std::to_string(i), name, "racer");
    });
    EXPECT_EQ(std::count(changes.begin(), changes.end(), Framework::NameChange::Set), 1);
    EXPECT_EQ(std::count(changes.begin(), changes.end(), Framework::NameChange::Taken), kCallers - 1);
}

TEST_F(PostgresStoreTest, RacingRaisesKeepTheHighest) {
    store->FindOrCreateAccount("VRACER", "device", "player");
    std::vector<std::vector<Framework::RaisedStatistic>> raised(kCallers);
    Race([&](int i) {
        raised[i] = store->RaiseStatistics(
            "VRACER", "player", {{"AllTimeLeaderboard", 0, 100 * (i + 1)}, {"WeeklyLeaderboard", 202611, 5}},
            true);
    });
    EXPECT_EQ(store->Range({"VRACER", "AllTimeLeaderboard", 0}, 0, 10).at(0).value, 100 * kCallers);
    EXPECT_EQ(store->EventCount("VRACER", "player"), kCallers);
    int weeklyWrites = 0;
    for (const auto& results : raised) {
        ASSERT_EQ(results.size(), 2u);
        weeklyWrites += results[1].raised;
        EXPECT_EQ(results[1].value, 5);
    }
    EXPECT_EQ(weeklyWrites, 1);  // the same value raises once
}

}  // namespace
