#pragma once
// racer-server's metrics in the Prometheus text format (GET /metrics): answers counted by
// operation and status, their time in a histogram per operation, refusals by the rate limits,
// the store's failures, the connections open, and the boards' copy in Redis with its healer.
// Operations are the service's own names (a fixed set), never a path a client made up, so the
// series stay few.
#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace Server {

// The boards' copy in Redis as the metrics show it.
struct BoardsMetrics {
    bool trusted = false;
    bool reachable = false;
    bool rebuilding = false;
    std::int64_t generation = 0;  // PostgreSQL's boards generation, which a trusted copy matches
    std::int64_t rebuilds = 0, rebuildFailures = 0;
    std::int64_t lastRebuildEnd = 0;  // seconds since 1970; 0: none since the start
    std::int64_t lastRebuildRows = 0;
    double lastRebuildSeconds = 0;
};

class ServerMetrics {
public:
    // The upper bounds of the latency buckets, in seconds.
    static constexpr std::array<double, 12> Buckets = {0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025,
                                                       0.05,   0.1,   0.25,   0.5,   1,    2.5};

    // One answer sent. Thread-safe.
    void Record(std::string_view operation, int status, double seconds);

    // The whole text: the counters so far, then the gauges given.
    std::string Text(std::size_t openConnections, const std::optional<BoardsMetrics>& boards) const;

private:
    struct Latency {
        std::array<std::uint64_t, Buckets.size()> counts{};  // per bucket, not cumulative
        std::uint64_t count = 0;
        double sum = 0;
    };
    mutable std::mutex mutex_;
    // By operation (found without making a string of its name): the answers by status, the latency.
    struct Operation {
        std::map<int, std::uint64_t> answers;
        Latency latency;
    };
    std::map<std::string, Operation, std::less<>> operations_;
    std::uint64_t rateLimited_ = 0;
    std::uint64_t storeErrors_ = 0;
};

}  // namespace Server
