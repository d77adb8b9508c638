#include "redis/RedisLeaderboardStore.h"

#include <hiredis/hiredis.h>

#include <cmath>
#include <map>

namespace Stores {

using namespace Backend;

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

std::vector<std::string> RedisLeaderboardStore::ExpireCommand(const BoardKey& board, std::string key) const {
    // Relative to the service's clock, which tests move; a set of a week long past goes at once.
    const std::int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                                 (clock_ ? clock_() : std::chrono::system_clock::now()).time_since_epoch())
                                 .count();
    const std::int64_t left = std::max<std::int64_t>(1, WeeklyExpiry(board.period) - now);
    return {"EXPIRE", std::move(key), std::to_string(left)};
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
    if (board.period != 0)
        commands.push_back(ExpireCommand(board, score ? SetKey(board) : OverflowKey(board)));
    return commands;
}

// The same writes for many rows, a board's members together: one ZADD GT per board and up to
// `ChunkPairs` members (Redis spends most of a one-member ZADD on the command itself), short
// enough that a chunk never holds Redis up for long.
std::vector<std::vector<std::string>> RedisLeaderboardStore::CopyCommands(
    const std::vector<PostgresBackendStore::StatisticRow>& rows) const {
    constexpr std::size_t ChunkPairs = 1000;
    struct Board {
        const BoardKey* key = nullptr;
        std::vector<std::vector<std::string>> adds;
        bool outside = false;
    };
    std::map<std::string, Board> boards;
    for (const auto& row : rows) {
        Board& board = boards[SetKey(row.board)];
        board.key = &row.board;
        const std::optional<double> score = PackScore(row.value, row.sequence);
        if (!score) {
            board.outside = true;
            continue;
        }
        if (board.adds.empty() || board.adds.back().size() >= 3 + 2 * ChunkPairs)
            board.adds.push_back({"ZADD", SetKey(row.board), "GT"});
        board.adds.back().push_back(ScoreText(*score));
        board.adds.back().push_back(Member(row.playerId));
    }
    std::vector<std::vector<std::string>> commands;
    for (auto& [setKey, board] : boards) {
        for (auto& add : board.adds) commands.push_back(std::move(add));
        if (board.outside) commands.push_back({"SET", OverflowKey(*board.key), "1"});
        if (board.key->period == 0) continue;
        if (!board.adds.empty()) commands.push_back(ExpireCommand(*board.key, setKey));
        if (board.outside) commands.push_back(ExpireCommand(*board.key, OverflowKey(*board.key)));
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

bool RedisLeaderboardStore::Correct(const BoardKey& board, std::string_view playerId,
                                    const std::optional<BoardPlace>& place) {
    std::vector<std::vector<std::string>> commands;
    const std::optional<double> score = place ? PackScore(place->value, place->sequence) : std::nullopt;
    if (score) {
        commands.push_back({"ZADD", SetKey(board), ScoreText(*score), Member(playerId)});
        if (board.period != 0) commands.push_back(ExpireCommand(board, SetKey(board)));
    } else {
        commands.push_back({"ZREM", SetKey(board), Member(playerId)});
        if (place) {  // a value the score cannot hold: the board is read from PostgreSQL
            commands.push_back({"SET", OverflowKey(board), "1"});
            if (board.period != 0) commands.push_back(ExpireCommand(board, OverflowKey(board)));
        }
    }
    commands.push_back({"EXISTS", RebuildLockKey()});
    try {
        auto connection = pool_.Acquire();
        const std::vector<RedisReply> replies = connection->Pipeline(commands);
        bool held = false;
        for (const RedisReply& reply : replies)
            if (reply->type == REDIS_REPLY_ERROR) Unexpected(*reply);
        held = replies.back()->type != REDIS_REPLY_INTEGER || replies.back()->integer != 0;
        if (!held) return true;
    } catch (const RedisUnavailable&) {
        NoteFailure();
    }
    truth_->InvalidateBoards();
    return false;
}

bool RedisLeaderboardStore::Confirm(const BoardKey& board, std::string_view playerId,
                                    const std::optional<BoardPlace>& place) {
    try {
        auto connection = pool_.Acquire();
        const std::vector<RedisReply> replies = connection->Pipeline(
            {{"ZSCORE", SetKey(board), Member(playerId)}, {"EXISTS", OverflowKey(board)}});
        const redisReply& found = *replies[0];
        if (found.type == REDIS_REPLY_ERROR) Unexpected(found);
        const bool outside = replies[1]->type == REDIS_REPLY_INTEGER && replies[1]->integer != 0;
        const std::optional<double> score = place ? PackScore(place->value, place->sequence) : std::nullopt;
        bool shown = false;
        if (outside)
            shown = true;  // the board is read from PostgreSQL
        else if (!score)
            shown = found.type == REDIS_REPLY_NIL;
        else
            shown =
                found.type == REDIS_REPLY_STRING && std::strtod(ReplyText(found).c_str(), nullptr) == *score;
        if (shown) return true;
    } catch (const RedisUnavailable&) {
        NoteFailure();
    }
    truth_->InvalidateBoards();
    return false;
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
        if (ReplyText(generation) != std::to_string(truth_->RecentBoardsGeneration())) return std::nullopt;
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

namespace {

// The window around a player in one round trip, read at one moment: the generation, whether the
// board has players outside the copy, then (when the player is on it) the window's first place as
// LeaderboardStore::WindowStart puts it and the window's members and scores.
// KEYS: the generation, the board's outside marker, the board's set; ARGV: the member, the count.
constexpr const char* AroundScript = R"(local generation = redis.call('GET', KEYS[1])
local outside = redis.call('EXISTS', KEYS[2])
local rank = redis.call('ZREVRANK', KEYS[3], ARGV[1])
if not generation or outside ~= 0 or not rank then return {generation, outside, -1} end
local count = tonumber(ARGV[2])
local last = redis.call('ZCARD', KEYS[3]) - count
if last < 0 then last = 0 end
local start = rank - math.floor(count / 2)
if start > last then start = last end
if start < 0 then start = 0 end
return {generation, outside, start, redis.call('ZREVRANGE', KEYS[3], start, start + count - 1, 'WITHSCORES')})";

}  // namespace

std::optional<BoardWindow> RedisLeaderboardStore::Around(const BoardKey& board, std::string_view playerId,
                                                         int count) {
    if (!InBackoff() && count > 0) {
        try {
            auto connection = pool_.Acquire();
            // EVAL rather than EVALSHA: Redis keeps the compiled script by its text, and a restarted
            // Redis that lost it needs no second try.
            const RedisReply reply =
                connection->Command({"EVAL", AroundScript, "3", prefix_ + "generation", OverflowKey(board),
                                     SetKey(board), Member(playerId), std::to_string(count)});
            if (reply->type == REDIS_REPLY_ERROR) Unexpected(*reply);
            const bool trusted =
                reply->type == REDIS_REPLY_ARRAY && reply->elements >= 3 &&
                reply->element[0]->type == REDIS_REPLY_STRING &&
                reply->element[1]->type == REDIS_REPLY_INTEGER && reply->element[1]->integer == 0 &&
                reply->element[2]->type == REDIS_REPLY_INTEGER &&
                ReplyText(*reply->element[0]) == std::to_string(truth_->RecentBoardsGeneration());
            if (trusted) {
                const std::int64_t start = reply->element[2]->integer;
                if (start < 0) return std::nullopt;  // the player is not on this board
                if (reply->elements == 4 && reply->element[3]->type == REDIS_REPLY_ARRAY &&
                    reply->element[3]->elements % 2 == 0)
                    return BoardWindow{start, Rows(*reply->element[3])};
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

RedisLeaderboardStore::CopyCheck RedisLeaderboardStore::Check() {
    try {
        auto connection = pool_.Acquire();
        const RedisReply generation = connection->Command({"GET", prefix_ + "generation"});
        if (generation->type == REDIS_REPLY_ERROR) Unexpected(*generation);
        const bool current = generation->type == REDIS_REPLY_STRING &&
                             ReplyText(*generation) == std::to_string(truth_->BoardsGeneration());
        return {current ? CopyState::Current : CopyState::NotCurrent, {}};
    } catch (const std::exception& failure) {  // RedisUnavailable, or PostgreSQL's StorageFailure
        return {CopyState::Unreachable, failure.what()};
    }
}

namespace {

// Lua bodies run by RedisLock::GuardedCommand, only while the rebuild's lock is still its own.
constexpr const char* UnlinkKeys = "for i = 2, #KEYS do redis.call('UNLINK', KEYS[i]) end";
constexpr const char* SetGeneration = "redis.call('SET', KEYS[2], ARGV[2])";

void RunGuarded(RedisConnection& connection, std::vector<std::string> command) {
    const RedisReply reply = connection.Command(std::move(command));
    if (reply->type == REDIS_REPLY_ERROR) Unexpected(*reply);
    if (reply->type != REDIS_REPLY_INTEGER || reply->integer != 1)
        throw RebuildAbandoned(
            "the rebuild lock is no longer this process's (it expired, or Redis was flushed)");
}

}  // namespace

// Why a push made while a rebuild runs is in the copy the rebuild trusts. A push commits its
// raise in PostgreSQL and then sends ZADD GT (raise only) to Redis; a push whose ZADD fails moves
// PostgreSQL's generation on. The rebuild, holding the lock:
//   1. removes Redis's generation key, so every process reads PostgreSQL from then on;
//   2. reads PostgreSQL's generation G;
//   3. removes every board set (SCAN, UNLINK);
//   4. reads every statistic row from PostgreSQL in pages, each page a statement of its own, and
//      writes each page with ZADD GT (sent after the page was read, its replies taken while
//      the next page is read);
//   5. sets Redis's generation to G (so reads trust the copy again when PostgreSQL still says G).
// Take a push P whose ZADD lands in Redis. If it lands before step 3 removes its set, it was
// committed before that, so step 4, which starts later, reads P's raise (or a later one) and
// writes it. If it lands after step 3, it lands in the fresh set, and whichever of P's ZADD and
// step 4's write of that row comes second, GT keeps the higher score, which is the newest raise:
// a value only rises, and a rise gets a later sequence but a higher value, so a higher score.
// A push whose ZADD fails at any time before step 5 moves PostgreSQL's generation past G, so the
// copy is not trusted (by any process) and the rebuild reports it so that it is run again. Left:
// a push committed before its row was read in step 4 whose process dies before its ZADD (or before
// it could move the generation) is not in the copy; PostgreSQL has it (see docs/online-load.md).
// Two rebuilds never mix: steps 1, 3 and 5 run only while the lock holds this rebuild's token,
// and the lock outlives any pause of its holder only while the holder renews it.
RedisLeaderboardStore::RebuildReport RedisLeaderboardStore::Rebuild(const RedisLock& lock,
                                                                    const RebuildPlan& plan) {
    RebuildReport report;
    auto connection = pool_.Acquire();
    RunGuarded(*connection, lock.GuardedCommand(UnlinkKeys, {prefix_ + "generation"}, {}));
    report.generation = truth_->BoardsGeneration();
    std::string cursor = "0";
    do {
        const RedisReply page =
            connection->Command({"SCAN", cursor, "MATCH", prefix_ + "{*", "COUNT", "1000"});
        if (page->type != REDIS_REPLY_ARRAY || page->elements != 2) Unexpected(*page);
        cursor = ReplyText(*page->element[0]);
        const redisReply& keys = *page->element[1];
        if (keys.elements == 0) continue;
        std::vector<std::string> sets;
        for (std::size_t i = 0; i < keys.elements; ++i) sets.push_back(ReplyText(*keys.element[i]));
        RunGuarded(*connection, lock.GuardedCommand(UnlinkKeys, sets, {}));
    } while (cursor != "0");

    // Each batch's writes are sent before the next batch is read and their replies taken after,
    // so Redis adds one batch while PostgreSQL reads the next.
    std::size_t unanswered = 0;
    const auto takeReplies = [&] {
        for (const RedisReply& reply : connection->Receive(unanswered))
            if (reply->type == REDIS_REPLY_ERROR) Unexpected(*reply);
        unanswered = 0;
    };
    try {
        truth_->ForEachStatistic(std::max<std::size_t>(1, plan.batch),
                                 [&](const std::vector<PostgresBackendStore::StatisticRow>& rows) {
                                     takeReplies();
                                     if (plan.afterBatch && report.rows > 0) plan.afterBatch();
                                     const auto commands = CopyCommands(rows);
                                     connection->Send(commands);
                                     unanswered = commands.size();
                                     report.rows += static_cast<std::int64_t>(rows.size());
                                 });
        takeReplies();
    } catch (...) {
        // The connection goes back to the pool: no reply of this rebuild may be left on it.
        if (unanswered > 0) {
            try {
                connection->Receive(unanswered);
            } catch (const RedisUnavailable&) {
                // Receive closed it; it is opened afresh at its next use.
            }
        }
        throw;
    }
    if (plan.afterBatch && report.rows > 0) plan.afterBatch();
    RunGuarded(*connection, lock.GuardedCommand(SetGeneration, {prefix_ + "generation"},
                                                {std::to_string(report.generation)}));
    report.trusted = truth_->BoardsGeneration() == report.generation;
    retryAfter_.store(0);
    return report;
}

RedisLeaderboardStore::RebuildReport RedisLeaderboardStore::Rebuild() {
    RedisLock lock(pool_.address(), RebuildLockKey(), std::chrono::seconds{30});
    if (!lock.TryAcquire()) throw RebuildAbandoned("another process is rebuilding the boards");
    return Rebuild(lock, RebuildPlan{});
}

}  // namespace Stores
