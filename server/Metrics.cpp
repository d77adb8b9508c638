#include "Metrics.h"

#include <fmt/format.h>

namespace Server {

void ServerMetrics::Record(std::string_view operation, int status, double seconds) {
    std::lock_guard lock(mutex_);
    auto found = operations_.find(operation);
    if (found == operations_.end()) found = operations_.emplace(std::string(operation), Operation{}).first;
    ++found->second.answers[status];
    Latency& latency = found->second.latency;
    for (std::size_t i = 0; i < Buckets.size(); ++i)
        if (seconds <= Buckets[i]) {
            ++latency.counts[i];
            break;
        }
    ++latency.count;
    latency.sum += seconds;
    if (status == 429) ++rateLimited_;
    // A store that cannot answer: the service says so with 503, and only then.
    if (status == 503) ++storeErrors_;
}

std::string ServerMetrics::Text(std::size_t openConnections,
                                const std::optional<BoardsMetrics>& boards) const {
    std::string text;
    const auto family = [&](const char* name, const char* type, const char* help) {
        text += fmt::format("# HELP {} {}\n# TYPE {} {}\n", name, help, name, type);
    };
    {
        std::lock_guard lock(mutex_);
        family("racer_server_requests_total", "counter", "Answers sent, by operation and status.");
        for (const auto& [operation, kept] : operations_)
            for (const auto& [status, count] : kept.answers)
                text += fmt::format("racer_server_requests_total{{operation=\"{}\",status=\"{}\"}} {}\n",
                                    operation, status, count);
        family("racer_server_request_duration_seconds", "histogram",
               "Time from a request's first byte to its answer sent, by operation.");
        for (const auto& [operation, kept] : operations_) {
            const Latency& latency = kept.latency;
            std::uint64_t cumulative = 0;
            for (std::size_t i = 0; i < Buckets.size(); ++i) {
                cumulative += latency.counts[i];
                text += fmt::format(
                    "racer_server_request_duration_seconds_bucket{{operation=\"{}\",le=\"{}\"}} {}\n",
                    operation, Buckets[i], cumulative);
            }
            text += fmt::format(
                "racer_server_request_duration_seconds_bucket{{operation=\"{}\",le=\"+Inf\"}} {}\n",
                operation, latency.count);
            text += fmt::format("racer_server_request_duration_seconds_sum{{operation=\"{}\"}} {}\n",
                                operation, latency.sum);
            text += fmt::format("racer_server_request_duration_seconds_count{{operation=\"{}\"}} {}\n",
                                operation, latency.count);
        }
        family("racer_server_rate_limited_total", "counter",
               "Requests refused by the per-address or per-session rate limit (429).");
        text += fmt::format("racer_server_rate_limited_total {}\n", rateLimited_);
        family("racer_server_store_errors_total", "counter",
               "Requests answered 503 because the store could not answer.");
        text += fmt::format("racer_server_store_errors_total {}\n", storeErrors_);
    }
    family("racer_server_open_connections", "gauge", "Client connections open now.");
    text += fmt::format("racer_server_open_connections {}\n", openConnections);
    if (boards) {
        family("racer_server_redis_trusted", "gauge", "1 while the boards are read from the copy in Redis.");
        text += fmt::format("racer_server_redis_trusted {}\n", boards->trusted ? 1 : 0);
        family("racer_server_redis_reachable", "gauge",
               "1 while Redis and PostgreSQL answer the copy's check.");
        text += fmt::format("racer_server_redis_reachable {}\n", boards->reachable ? 1 : 0);
        family("racer_server_redis_rebuilding", "gauge", "1 while this server rebuilds the copy in Redis.");
        text += fmt::format("racer_server_redis_rebuilding {}\n", boards->rebuilding ? 1 : 0);
        family("racer_server_redis_generation", "gauge",
               "PostgreSQL's boards generation, which a trusted copy in Redis carries.");
        text += fmt::format("racer_server_redis_generation {}\n", boards->generation);
        family("racer_server_boards_rebuilds_total", "counter",
               "Rebuilds of the copy in Redis by this server.");
        text += fmt::format("racer_server_boards_rebuilds_total {}\n", boards->rebuilds);
        family("racer_server_boards_rebuild_failures_total", "counter",
               "Rebuilds by this server that failed.");
        text += fmt::format("racer_server_boards_rebuild_failures_total {}\n", boards->rebuildFailures);
        family("racer_server_boards_last_rebuild_timestamp_seconds", "gauge",
               "When this server's last rebuild ended (0: none since it started).");
        text +=
            fmt::format("racer_server_boards_last_rebuild_timestamp_seconds {}\n", boards->lastRebuildEnd);
        family("racer_server_boards_last_rebuild_rows", "gauge", "Board rows copied by the last rebuild.");
        text += fmt::format("racer_server_boards_last_rebuild_rows {}\n", boards->lastRebuildRows);
        family("racer_server_boards_last_rebuild_seconds", "gauge", "How long the last rebuild took.");
        text += fmt::format("racer_server_boards_last_rebuild_seconds {}\n", boards->lastRebuildSeconds);
    }
    return text;
}

}  // namespace Server
