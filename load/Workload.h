#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "Seeding.h"

namespace Load {

// The timed part: client threads, each on one server (in turn) with a kept-alive connection,
// play the active players: a push that raises the player's all-time score, a top-ten read or an
// around-you read, drawn by the mix, until the time or the count of requests is used up.
struct WorkloadPlan {
    std::vector<int> serverPorts;  // loopback
    int clients = 32;
    std::chrono::seconds duration{20};
    std::int64_t maxRequests = 2000000;
    double pushShare = 0.5;  // the rest are reads, half top ten and half around the player
    std::uint64_t seed = 1;
    // When set, each request counts in the phase this holds as it starts (0, 1, ...; fewer than
    // `phases`), so one run can be told apart before, during and after an event.
    const std::atomic<int>* phase = nullptr;
    int phases = 1;
};

struct Latencies {
    std::int64_t count = 0;
    std::int64_t failed = 0;
    double perSecond = 0;
    double p50 = 0, p99 = 0;  // milliseconds
};

struct WorkloadReport {
    double seconds = 0;
    Latencies pushes, topTen, around;
    std::vector<WorkloadReport> phases;  // the same for each phase, when the plan has phases
};

WorkloadReport RunWorkload(const WorkloadPlan& plan, std::vector<LoadPlayer> players);

}  // namespace Load
