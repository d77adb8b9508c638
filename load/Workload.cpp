/*
 * Drives the timed requests and turns their timings into a report. RunWorkload gives each client
 * thread its own players, random generator and connection, while the threads share a request
 * budget, a deadline and the phase start marks. A request is drawn by kind, gets its JSON from
 * Body and is recorded in a Samples slot that belongs to one client and one phase, so recording
 * takes no lock. Once the threads are joined, Summarize merges the slots and Summary works out the
 * rates and percentiles, for the whole run and then for each phase.
 */
#include "Workload.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <random>
#include <thread>

#include <nlohmann/json.hpp>

namespace Load {

namespace {

using Clock = std::chrono::steady_clock;
// Operations and the table in Summarize are indexed by this order, so the three change together;
// Kinds stays last because it is the count.
enum Kind { Push, TopTen, Around, Kinds };

const char* const Operations[Kinds] = {"ExecuteCloudFunction", "GetLeaderboard",
                                       "GetLeaderboardAroundPlayer"};

struct Samples {
    std::vector<float> milliseconds[Kinds];
    std::int64_t failed[Kinds] = {};
};

}  // namespace

std::string Body(Kind kind, LoadPlayer& player, std::mt19937_64& random) {
    switch (kind) {
        case Push:
            // The new score is kept whether or not the push succeeds, so the next one starts from
            // it. It stops at 4194303: from 4194300 a step of 50 gives 4194303.
            player.value = std::min(player.value + 1 + static_cast<int>(random() % 100), (1 << 22) - 1);
            return nlohmann::json{{"functionName", "UpdatePlayerStats"},
                                  {"functionParameter", {{"highScore", player.value}}},
                                  {"generateEvent", true}}
                .dump();
        case TopTen:
            return R"({"statisticName":"AllTimeLeaderboard","startPosition":0,"maxResultsCount":10})";
        default:
            return R"({"statisticName":"AllTimeLeaderboard","maxResultsCount":10})";
    }
}

// Sorts the caller's vector in place. Failed requests count neither in the rate nor in the
// percentiles. With 200 samples p50 is index 100 and p99 index 198; with up to 100 samples p99 is
// the slowest one.
Latencies Summary(std::vector<float>& all, std::int64_t failed, double seconds) {
    Latencies summary;
    summary.count = static_cast<std::int64_t>(all.size());
    summary.failed = failed;
    summary.perSecond = seconds > 0 ? static_cast<double>(all.size()) / seconds : 0;
    if (!all.empty()) {
        std::sort(all.begin(), all.end());
        summary.p50 = all[all.size() / 2];
        summary.p99 = all[std::min(all.size() - 1, all.size() * 99 / 100)];
    }
    return summary;
}

// The three summaries of `samples` over `seconds`.
void Summarize(std::vector<Samples*> samples, double seconds, WorkloadReport& report) {
    report.seconds = seconds;
    Latencies* summaries[Kinds] = {&report.pushes, &report.topTen, &report.around};
    for (int kind = 0; kind < Kinds; ++kind) {
        std::vector<float> all;
        std::int64_t failed = 0;
        for (Samples* part : samples) {
            all.insert(all.end(), part->milliseconds[kind].begin(), part->milliseconds[kind].end());
            failed += part->failed[kind];
        }
        *summaries[kind] = Summary(all, failed, seconds);
    }

}  // namespace

WorkloadReport RunWorkload(const WorkloadPlan& plan, std::vector<LoadPlayer> players) {
    // Shared by the clients, each of which takes one before a request. It may end below zero, as
    // each client can decrement it once more before it stops.
    std::atomic<std::int64_t> budget{plan.maxRequests};
    const auto phases = static_cast<std::size_t>(std::max(1, plan.phases));
    // Per client and phase; the first time a client sees a phase marks its start.
    std::vector<std::vector<Samples>> samples(static_cast<std::size_t>(plan.clients),
                                              std::vector<Samples>(phases));
    const auto start = Clock::now();
    std::vector<std::atomic<std::int64_t>> phaseStarts(phases);
    // -1 means that no request has started in the phase; phase 0 starts with the run itself.
    for (auto& phaseStart : phaseStarts) phaseStart = -1;
    phaseStarts[0] = 0;
    const auto deadline = start + plan.duration;
    std::vector<std::thread> threads;
    for (int t = 0; t < plan.clients; ++t) {
        threads.emplace_back([&, t] {
            // Each client plays its own slice of the players, so no two push for one at once.
            std::vector<LoadPlayer> mine;
            // With 32 clients, client 1 takes players 1, 33, 65 and so on. Clients beyond the
            // number of players get none and end at once.
            for (std::size_t i = static_cast<std::size_t>(t); i < players.size();
                 i += static_cast<std::size_t>(plan.clients))
                mine.push_back(players[i]);
            if (mine.empty()) return;
            std::mt19937_64 random(plan.seed * 1000003 + static_cast<std::uint64_t>(t));
            const int port = plan.serverPorts[static_cast<std::size_t>(t) % plan.serverPorts.size()];
            httplib::Client client("127.0.0.1", port);
            client.set_keep_alive(true);
            client.set_tcp_nodelay(true);
            client.set_read_timeout(10, 0);
            while (Clock::now() < deadline && budget-- > 0) {
                // Read once, before the request, so a slow answer still counts in the phase where
                // it began.
                const auto phase = plan.phase
                                       ? std::min(phases - 1, static_cast<std::size_t>(plan.phase->load()))
                                       : std::size_t{0};
                std::int64_t unmarked = -1;
                // Only the first client to swap out the -1 sets the start. A failed exchange
                // overwrites `unmarked`, which is why it is set afresh for each request.
                phaseStarts[phase].compare_exchange_strong(
                    unmarked,
                    std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count());
                Samples& own = samples[static_cast<std::size_t>(t)][phase];
                LoadPlayer& player = mine[random() % mine.size()];
                const double draw = static_cast<double>(random() % 10000) / 10000.0;
                // With a pushShare of 0.5, draws below 0.5 push, those below 0.75 read the top ten
                // and the rest read around the player. A draw stays below 1, so a share of 1 gives
                // pushes only.
                const Kind kind = draw < plan.pushShare                              ? Push
                                  : draw < plan.pushShare + (1 - plan.pushShare) / 2 ? TopTen
                                                                                     : Around;
                const std::string body = Body(kind, player, random);
                const httplib::Headers headers{{"Authorization", "Bearer " + player.ticket}};
                const auto begin = Clock::now();
                const auto answer = client.Post((std::string("/v1/") + Operations[kind]).c_str(), headers,
                                                body, "application/json");
                const auto took = std::chrono::duration<float, std::milli>(Clock::now() - begin).count();
                // An answer that never came tests false, so it counts as failed just like a status
                // other than 200.
                if (answer && answer->status == 200)
                    own.milliseconds[kind].push_back(took);
                else
                    ++own.failed[kind];
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    WorkloadReport report;
    // Taken after the joins, so it includes requests that were still open at the deadline.
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::vector<Samples*> every;
    for (auto& client : samples)
        for (Samples& part : client) every.push_back(&part);
    Summarize(every, seconds, report);
    if (plan.phase) {
        for (std::size_t phase = 0; phase < phases; ++phase) {
            const double from = static_cast<double>(phaseStarts[phase].load()) / 1e6;
            double to = seconds;
            // A phase ends where the next one that saw a request begins. Starts at 0, 5 and 7.5 s
            // in a 20 s run give 5, 2.5 and 12.5 s; a phase that saw none gets 0 s and a rate of
            // 0.
            for (std::size_t later = phase + 1; later < phases; ++later)
                if (phaseStarts[later].load() >= 0) {
                    to = static_cast<double>(phaseStarts[later].load()) / 1e6;
                    break;
                }
            std::vector<Samples*> parts;
            for (auto& client : samples) parts.push_back(&client[phase]);
            report.phases.emplace_back();
            Summarize(parts, from >= 0 ? to - from : 0, report.phases.back());
        }
    }
    return report;
}

}  // namespace Load
