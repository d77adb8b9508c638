// The back-end server under load on loopback: 10,000 players log in and push a score, then
// pushes and leaderboard reads (top ten of both boards and around the player) from eight client
// threads, each phase bounded by a count and a time. Reports operations per second and the
// median and 99th-percentile latency of the answered requests, for the store's full sync (every
// commit on disk before it is answered; the default) and for --sync normal.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "support/ServerProcess.h"
#include "support/TempFolder.h"

namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

constexpr int kPlayers = 10000;
// This one number sets both the client threads in Run and the server's own --threads option, so
// changing it moves both sides of the load.
constexpr int kThreads = 8;
constexpr int kPushes = 5000;
constexpr int kReads = 20000;
constexpr std::chrono::seconds kSeedLimit{240};
constexpr std::chrono::seconds kPhaseLimit{30};

// The tally of one thread while a phase runs, and the merged total that Run returns; `seconds` is
// filled in only for the total.
struct Phase {
    int done = 0;
    int failed = 0;
    double seconds = 0;
    std::vector<double> latencies;  // milliseconds

    // Sorts the samples in place, which is why it is not const, and takes the sample at the
    // truncated rank without interpolating: 0.99 of 5,000 samples gives 4949.01, so index 4949.
    double Percentile(double p) {
        if (latencies.empty()) return 0;
        std::sort(latencies.begin(), latencies.end());
        return latencies[static_cast<std::size_t>(p * static_cast<double>(latencies.size() - 1))];
    }
};

// Runs `operation(client, index)` for indices 0..count-1 spread over the threads, until all are
// done or the time is up; true answers count as done.
template <class Operation>
Phase Run(const std::string& url, int count, std::chrono::seconds limit, Operation operation) {
    // Threads claim work by incrementing this shared counter, so no index runs twice and a fast
    // thread simply takes more of them.
    std::atomic<int> next{0};
    // Each thread writes only its own element, so the tallies need no lock; they are read after
    // the joins.
    std::vector<Phase> parts(kThreads);
    const auto start = Clock::now();
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            httplib::Client client(url);
            client.set_keep_alive(true);
            client.set_tcp_nodelay(true);
            // The time is checked only between operations: one that has begun runs to its end, and
            // an index claimed after the limit is dropped, counted neither as done nor as failed.
            for (int i; (i = next++) < count && Clock::now() - start < limit;) {
                const auto begin = Clock::now();
                const bool ok = operation(client, i);
                parts[t].latencies.push_back(
                    std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
                ++(ok ? parts[t].done : parts[t].failed);
            }
        });
    }
    for (auto& thread : threads) thread.join();
    Phase all;
    all.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    for (Phase& part : parts) {
        all.done += part.done;
        all.failed += part.failed;
        all.latencies.insert(all.latencies.end(), part.latencies.begin(), part.latencies.end());
    }
    return all;
}

// False when no response arrived or the status is not 200. An empty ticket leaves the
// Authorization header out, as the login needs.
bool Post(httplib::Client& client, const char* operation, const json& body, const std::string& ticket,
          json* answer = nullptr) {
    httplib::Headers headers;
    if (!ticket.empty()) headers.emplace("Authorization", "Bearer " + ticket);
    auto result =
        client.Post((std::string("/v1/") + operation).c_str(), headers, body.dump(), "application/json");
    if (!result || result->status != 200) return false;
    // With exceptions switched off, a malformed body yields a discarded JSON value instead of
    // throwing inside a client thread.
    if (answer) *answer = json::parse(result->body, nullptr, false);
    return true;
}

json Push(int score) {
    return {{"functionName", "UpdatePlayerStats"},
            {"functionParameter", {{"highScore", score}, {"weeklyHighScore", score}}},
            {"generateEvent", true}};
}

// The rate counts successful operations only, and the tiny lower bound keeps a zero duration from
// dividing by zero: 5,000 done in 2.5 s is 2,000 per second.
void Report(benchmark::State& state, const char* name, Phase& phase) {
    state.counters[std::string(name) + "_per_s"] = phase.done / std::max(phase.seconds, 1e-9);
    state.counters[std::string(name) + "_p50_ms"] = phase.Percentile(0.50);
    state.counters[std::string(name) + "_p99_ms"] = phase.Percentile(0.99);
    state.counters[std::string(name) + "_failed"] = phase.failed;
}

void BM_ServerTenThousandPlayers(benchmark::State& state) {
    for (auto _ : state) {
        // Declared before the server so that it is destroyed after it: the folder outlives the
        // process that has its database open there.
        TestSupport::TempFolder folder{"racer-server-bench"};
        // Port 0 lets the system pick a free port, so the clients must take the address from
        // server.url().
        TestSupport::ServerProcess server(
            RACER_SERVER_PATH, {"--db", "sqlite:" + (folder.path() / "bench.db").string(), "--listen",
                                "127.0.0.1:0", "--quiet", "--threads", std::to_string(kThreads),
                                "--session-rate", "1000000", "--address-rate", "10000000"});
        if (!server.Running()) {
            state.SkipWithError("racer-server did not start");
            return;
        }
        // Sized up front so that threads can write different elements without a lock. Later phases
        // only read it, after Run has joined its threads; a player whose login did not succeed
        // keeps an empty ticket.
        std::vector<std::string> tickets(kPlayers);
        // One operation here is two requests, login and first push, so its latency and rate cover
        // the pair.
        Phase seed = Run(server.url(), kPlayers, kSeedLimit, [&](httplib::Client& client, int i) {
            json login;
            if (!Post(client, "LoginWithDeviceId",
                      {{"titleId", "VRACER"},
                       {"deviceId", "bench-" + std::to_string(i)},
                       {"createAccount", true}},
                      "", &login))
                return false;
            tickets[static_cast<std::size_t>(i)] = login.value("sessionTicket", "");
            // 7919 shares no factor with 100,000, so all seed scores differ and arrive unsorted:
            // player 1 gets 7919, player 13 gets 2947.
            return Post(client, "ExecuteCloudFunction", Push((i * 7919) % 100000),
                        tickets[static_cast<std::size_t>(i)]);
        });
        // These scores start at 100,000, above the highest possible seed score of 99,999, so each
        // push beats what its player had.
        Phase pushes = Run(server.url(), kPushes, kPhaseLimit, [&](httplib::Client& client, int i) {
            return Post(client, "ExecuteCloudFunction", Push(100000 + i),
                        tickets[static_cast<std::size_t>(i % kPlayers)]);
        });
        Phase reads = Run(server.url(), kReads, kPhaseLimit, [&](httplib::Client& client, int i) {
            // Steps through the players in strides of 31, which shares no factor with 10,000, so a
            // full run of 20,000 reads uses each ticket twice.
            const std::string& ticket = tickets[static_cast<std::size_t>((i * 31) % kPlayers)];
            switch (i % 3) {
                case 0:
                    return Post(client, "GetLeaderboard", {{"statisticName", "AllTimeLeaderboard"}}, ticket);
                case 1:
                    return Post(client, "GetLeaderboard", {{"statisticName", "WeeklyLeaderboard"}}, ticket);
                default:
                    return Post(client, "GetLeaderboardAroundPlayer",
                                {{"statisticName", "AllTimeLeaderboard"}}, ticket);
            }
        });
        state.counters["players"] = kPlayers;
        Report(state, "seed_login_and_push", seed);
        Report(state, "push", pushes);
        Report(state, "read", reads);
    }
}
// Argument 1: full sync (the default), 0: --sync normal.
BENCHMARK(BM_ServerTenThousandPlayers)
    ->Arg(1)
    ->Arg(0)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace
