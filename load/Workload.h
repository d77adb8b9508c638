#pragma once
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
};

WorkloadReport RunWorkload(const WorkloadPlan& plan, std::vector<LoadPlayer> players);

}  // namespace Load
