#include "redis/RedisLeaderboardStore.h"

#include <hiredis/hiredis.h>

#include <cmath>

namespace Stores {

using namespace Framework;

namespace {

constexpr std::int64_t SequenceSpan = std::int64_t{1} << RedisLeaderboardStore::SequenceBits;
constexpr std::int64_t ValueSpan = std::int64_t{1} << RedisLeaderboardStore::ValueBits;
static_assert(RedisLeaderboardStore::ValueBits + RedisLeaderboardStore::SequenceBits == 53,
              "the score is a double's exact integer range");

std::int64_t SteadyMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::string ScoreText(double score) {
    return std::to_string(static_cast<std::int64_t>(score));
}

std::string ReplyText(const redisReply& reply) {
    return std::string(reply.str, reply.len);
}

[[noreturn]] void Unexpected(const redisReply& reply) {
    throw RedisUnavailable("Redis answered " +
                           (reply.type == REDIS_REPLY_ERROR ? ReplyText(reply) : "an unexpected reply"));
}

}  // namespace

RedisLeaderboardStore::RedisLeaderboardStore(RedisAddress address,
                                             std::shared_ptr<PostgresBackendStore> truth, Clock clock,
                                             std::size_t connections, std::string prefix)
    // Long enough that a busy machine is not taken for an outage (which costs a rebuild).
    : pool_(std::move(address), connections, std::chrono::milliseconds{2000}),
      truth_(std::move(truth)),
      clock_(std::move(clock)),
      prefix_(std::move(prefix)) {}

std::optional<double> RedisLeaderboardStore::PackScore(int value, std::int64_t sequence) {
    if (value < 0 || value >= ValueSpan || sequence < 0 || sequence >= SequenceSpan) return std::nullopt;
    return static_cast<double>(static_cast<std::int64_t>(value) * SequenceSpan +
                               (SequenceSpan - 1 - sequence));
}

int RedisLeaderboardStore::UnpackValue(double score) {
    return static_cast<int>(static_cast<std::int64_t>(score) / SequenceSpan);
}

std::string RedisLeaderboardStore::Member(std::string_view playerId) {
    std::string member;
    member.reserve(playerId.size() + 1);
    for (char c : playerId) member += static_cast<char>(255 - static_cast<unsigned char>(c));
    member += static_cast<char>(0xFF);
    return member;
}

std::string RedisLeaderboardStore::PlayerOf(std::string_view member) {
    std::string playerId;
    if (!member.empty()) member.remove_suffix(1);
    for (char c : member) playerId += static_cast<char>(255 - static_cast<unsigned char>(c));
    return playerId;
}

std::int64_t RedisLeaderboardStore::WeeklyExpiry(int period) {
    using namespace std::chrono;
    const int weekYear = period / 100;
    const int week = period % 100;
    // Week 1 holds January 4th; its Monday starts the ISO year.
    const sys_days fourth = sys_days{year{weekYear} / January / 4};
    const auto weekdayNumber = static_cast<int>(weekday{fourth}.iso_encoding());
    const sys_days firstMonday = fourth - days{weekdayNumber - 1};
    const sys_days end = firstMonday + days{7 * week};
    return duration_cast<seconds>((end + days{1}).time_since_epoch()).count();
}

// The hash tag keeps a board's keys on one node of a Redis Cluster, and spreads boards by key.
std::string RedisLeaderboardStore::SetKey(const BoardKey& board) const {
    return prefix_ + "{" + board.titleId + "/" + board.statistic + "/" + std::to_string(board.period) +
           "}:set";
}

std::string RedisLeaderboardStore::OverflowKey(const BoardKey& board) const {
    return prefix_ + "{" + board.titleId + "/" + board.statistic + "/" + std::to_string(board.period) +
           "}:outside";
}

bool RedisLeaderboardStore::InBackoff() const {
    return SteadyMilliseconds() < retryAfter_.load();
}

void RedisLeaderboardStore::NoteFailure() {
    retryAfter_.store(SteadyMilliseconds() + 1000);
}

std::vector<std::vector<std::string>> RedisLeaderboardStore::WriteCommands(const BoardKey& board,
                                                                           std::string_view playerId,
                                                                           int value,
                                                                           std::int64_t sequence) const {
    std::vector<std::vector<std::string>> commands;
    const std::optional<double> score = PackScore(value, sequence);
    if (score)
        commands.push_back({"ZADD", SetKey(board), "GT", ScoreText(*score), Member(playerId)});
    else
        commands.push_back({"SET", OverflowKey(board), "1"});
    if (board.period != 0) {
        // Relative to the service's clock, which tests move; a set of a week long past goes at once.
        const std::int64_t now =
            std::chrono::duration_cast<std::chrono::seconds>(
                (clock_ ? clock_() : std::chrono::system_clock::now()).time_since_epoch())
                .count();
        const std::int64_t left = std::max<std::int64_t>(1, WeeklyExpiry(board.period) - now);
        commands.push_back({"EXPIRE", score ? SetKey(board) : OverflowKey(board), std::to_string(left)});
    }
    return commands;
}

void RedisLeaderboardStore::Submit(const BoardKey& board, std::string_view playerId, int value,
                                   std::int64_t sequence) {
    if (!InBackoff()) {
        try {
            auto connection = pool_.Acquire();
            for (const RedisReply& reply :
                 connection->Pipeline(WriteCommands(board, playerId, value, sequence)))
                if (reply->type == REDIS_REPLY_ERROR) Unexpected(*reply);
            return;
        } catch (const RedisUnavailable&) {
            NoteFailure();
        }
    }
    // The raise is in PostgreSQL but not in the copy: no process may trust the copy any more.
    truth_->InvalidateBoards();
}

std::optional<RedisReply> RedisLeaderboardStore::ReadTrusted(const BoardKey& board,
                                                             std::vector<std::string> command) {
    if (InBackoff()) return std::nullopt;
    try {
        auto connection = pool_.Acquire();
        std::vector<RedisReply> replies = connection->Pipeline(
            {{"GET", prefix_ + "generation"}, {"EXISTS", OverflowKey(board)}, std::move(command)});
        const redisReply& generation = *replies[0];
        if (generation.type != REDIS_REPLY_STRING) return std::nullopt;  // flushed, or never built
        if (replies[1]->type != REDIS_REPLY_INTEGER || replies[1]->integer != 0) return std::nullopt;
        if (replies[2]->type == REDIS_REPLY_ERROR) Unexpected(*replies[2]);
        if (ReplyText(generation) != std::to_string(truth_->BoardsGeneration())) return std::nullopt;
        return std::move(replies[2]);
    } catch (const RedisUnavailable&) {
        NoteFailure();
        return std::nullopt;
    }
}

std::vector<BoardRow> RedisLeaderboardStore::Range(const BoardKey& board, int offset, int limit) {
    if (offset >= 0 && limit > 0) {
        std::optional<RedisReply> reply =
            ReadTrusted(board, {"ZREVRANGE", SetKey(board), std::to_string(offset),
                                std::to_string(offset + limit - 1), "WITHSCORES"});
        if (reply && (*reply)->type == REDIS_REPLY_ARRAY && (*reply)->elements % 2 == 0) return Rows(**reply);
    }
    return truth_->Range(board, offset, limit);
}

// Members and scores of ZREVRANGE ... WITHSCORES as rows.
std::vector<BoardRow> RedisLeaderboardStore::Rows(const redisReply& array) {
    std::vector<BoardRow> rows;
    for (std::size_t i = 0; i + 1 < array.elements; i += 2)
        rows.push_back({PlayerOf(ReplyText(*array.element[i])),
                        UnpackValue(std::strtod(ReplyText(*array.element[i + 1]).c_str(), nullptr))});
    return rows;
}

std::optional<BoardWindow> RedisLeaderboardStore::Around(const BoardKey& board, std::string_view playerId,
                                                         int count) {
    if (!InBackoff() && count > 0) {
        try {
            auto connection = pool_.Acquire();
            const std::vector<RedisReply> first =
                connection->Pipeline({{"GET", prefix_ + "generation"},
                                      {"EXISTS", OverflowKey(board)},
                                      {"ZREVRANK", SetKey(board), Member(playerId)},
                                      {"ZCARD", SetKey(board)}});
            const bool trusted =
                first[0]->type == REDIS_REPLY_STRING && first[1]->type == REDIS_REPLY_INTEGER &&
                first[1]->integer == 0 &&
                (first[2]->type == REDIS_REPLY_INTEGER || first[2]->type == REDIS_REPLY_NIL) &&
                first[3]->type == REDIS_REPLY_INTEGER &&
                ReplyText(*first[0]) == std::to_string(truth_->BoardsGeneration());
            if (trusted) {
                if (first[2]->type == REDIS_REPLY_NIL) return std::nullopt;
                const std::int64_t start = WindowStart(first[2]->integer, first[3]->integer, count);
                // The generation again with the rows: a flush between the two trips is seen.
                const std::vector<RedisReply> second =
                    connection->Pipeline({{"GET", prefix_ + "generation"},
                                          {"ZREVRANGE", SetKey(board), std::to_string(start),
                                           std::to_string(start + count - 1), "WITHSCORES"}});
                if (second[0]->type == REDIS_REPLY_STRING && ReplyText(*second[0]) == ReplyText(*first[0]) &&
                    second[1]->type == REDIS_REPLY_ARRAY && second[1]->elements % 2 == 0)
                    return BoardWindow{start, Rows(*second[1])};
            }
        } catch (const RedisUnavailable&) {
            NoteFailure();
        }
    }
    return truth_->Around(board, playerId, count);
}

std::optional<std::int64_t> RedisLeaderboardStore::RankOf(const BoardKey& board, std::string_view playerId) {
    std::optional<RedisReply> reply = ReadTrusted(board, {"ZREVRANK", SetKey(board), Member(playerId)});
    if (reply) {
        if ((*reply)->type == REDIS_REPLY_NIL) return std::nullopt;
        if ((*reply)->type == REDIS_REPLY_INTEGER) return (*reply)->integer;
    }
    return truth_->RankOf(board, playerId);
}

std::int64_t RedisLeaderboardStore::Size(const BoardKey& board) {
    std::optional<RedisReply> reply = ReadTrusted(board, {"ZCARD", SetKey(board)});
    if (reply && (*reply)->type == REDIS_REPLY_INTEGER) return (*reply)->integer;
    return truth_->Size(board);
}

bool RedisLeaderboardStore::Trusted() {
    try {
        auto connection = pool_.Acquire();
        const RedisReply generation = connection->Command({"GET", prefix_ + "generation"});
        return generation->type == REDIS_REPLY_STRING &&
               ReplyText(*generation) == std::to_string(truth_->BoardsGeneration());
    } catch (const RedisUnavailable&) {
        return false;
    }
}

RedisLeaderboardStore::RebuildReport RedisLeaderboardStore::Rebuild() {
    RebuildReport report;
    auto connection = pool_.Acquire();
    // Untrusted while the copy is made, so that every process reads PostgreSQL meanwhile; writes
    // that arrive meanwhile raise the fresh sets as they would the old ones.
    connection->Command({"DEL", prefix_ + "generation"});
    report.generation = truth_->BoardsGeneration();
    std::string cursor = "0";
    do {
        const RedisReply page =
            connection->Command({"SCAN", cursor, "MATCH", prefix_ + "{*", "COUNT", "1000"});
        if (page->type != REDIS_REPLY_ARRAY || page->elements != 2) Unexpected(*page);
        cursor = ReplyText(*page->element[0]);
        const redisReply& keys = *page->element[1];
        if (keys.elements == 0) continue;
        std::vector<std::string> del{"UNLINK"};
        for (std::size_t i = 0; i < keys.elements; ++i) del.push_back(ReplyText(*keys.element[i]));
        connection->Command(std::move(del));
    } while (cursor != "0");

    truth_->ForEachStatistic(10000, [&](const std::vector<PostgresBackendStore::StatisticRow>& rows) {
        std::vector<std::vector<std::string>> commands;
        for (const auto& row : rows)
            for (auto& command : WriteCommands(row.board, row.playerId, row.value, row.sequence))
                commands.push_back(std::move(command));
        for (const RedisReply& reply : connection->Pipeline(commands))
            if (reply->type == REDIS_REPLY_ERROR) Unexpected(*reply);
        report.rows += static_cast<std::int64_t>(rows.size());
    });
    connection->Command({"SET", prefix_ + "generation", std::to_string(report.generation)});
    report.trusted = truth_->BoardsGeneration() == report.generation;
    retryAfter_.store(0);
    return report;
}

}  // namespace Stores
