/*
 * Answers the online requests from a local SQLite database, with no server involved. Each request
 * passes its work as a body to Run, which checks the database and the session ticket, calls the
 * body, and turns what it throws into a failed outcome. A log-in finds or creates the account of a
 * device and puts a session in memory; the other requests take title and player from that session.
 * Scores are kept as one row per player and statistic, marked with a period so that weekly values
 * lapse without being deleted. Leaderboards are sorted from those rows on each request, with ties
 * settled by a running sequence number.
 */
#include "online/EmbeddedBackend.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <stdexcept>

#include "log/Console.h"
#include "online/IsoWeek.h"

namespace Vantorel::Common {

namespace {

// A refusal of a request, carried out of the request's body.
struct Refusal {
    // Refusal does not derive from std::exception, so Run needs a handler of its own for it; that
    // handler copies both fields into the BackendError.
    BackendErrorCode code;
    std::string message;
};

// Run must catch this before std::exception, its base, or a database failure would be reported as
// Unknown in place of ServiceUnavailable.
struct DatabaseFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Being noreturn lets callers use it as the last statement of a function that returns a value, as
// IntMember does.
[[noreturn]] void Refuse(BackendErrorCode code, std::string message) {
    throw Refusal{code, std::move(message)};
}

// FNV-1a over the text, for identifiers that are stable for the same input.
std::uint64_t Fnv1a(std::string_view text, std::uint64_t hash = 1469598103934665603ULL) {
    // Passing an earlier result as `hash` continues that hash: hashing "b" onto the hash of "a"
    // equals hashing "ab". Reading bytes as unsigned char gives the same result whether or not
    // char is signed, and the product wraps modulo 2^64.
    for (const unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ULL;
    }
    return hash;
}

std::string Hex16(std::uint64_t value) {
    // 16 digits and the closing zero byte. Padding keeps the length fixed, so 255 gives
    // 00000000000000FF.
    char buffer[17];
    std::snprintf(buffer, sizeof buffer, "%016llX", static_cast<unsigned long long>(value));
    return buffer;
}

// Letter case does not count when names are compared.
std::string CaseKey(std::string_view name) {
    // Only A to Z are changed, whatever the locale. That is enough here, because
    // IsValidDisplayName has already limited names to ASCII: "Bob7" and "BOB7" both give "bob7".
    std::string key(name);
    for (char& c : key)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return key;
}

// Both bounds are allowed. The same limit serves the plain leaderboard and the one around a
// player.
void CheckCount(int count) {
    if (count < 1 || count > 100)
        Refuse(BackendErrorCode::InvalidParams,
               "maxResultsCount must lie between 1 and 100, not " + std::to_string(count));
}

void CheckStatisticName(std::string_view name) {
    if (name.empty()) Refuse(BackendErrorCode::InvalidParams, "the statistic name is empty");
}

// An integer member of a cloud-function argument, when present; a value that is not a 32-bit
// integer is refused.
std::optional<int> IntMember(const nlohmann::json& object, const char* member) {
    // An absent member gives nothing, but a member that is present as null, as a text or as 12.5
    // is refused; the caller relies on this difference to accept one score without the other.
    const auto it = object.find(member);
    if (it == object.end()) return std::nullopt;
    if (it->is_number_integer()) {
        const auto value = it->get<std::int64_t>();
        if (value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max())
            return static_cast<int>(value);
    } else if (it->is_number_unsigned()) {
        const auto value = it->get<std::uint64_t>();
        if (value <= static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
            return static_cast<int>(value);
    }
    Refuse(BackendErrorCode::CloudFunctionArgumentsInvalid,
           std::string("\"") + member + "\" must be a 32-bit integer, not " + it->dump());
}

}  // namespace

// A prepared statement, finalised when it goes out of scope. Failures throw DatabaseFailure.
class EmbeddedBackend::Statement {
public:
    // If preparing fails the constructor throws and the destructor does not run; SQLite has then
    // left handle_ null, so nothing remains to be finalised.
    Statement(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &handle_, nullptr) != SQLITE_OK) Fail("prepare");
    }
    ~Statement() { sqlite3_finalize(handle_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Parameters count from 1 and must be bound before the first Step. SQLITE_TRANSIENT makes
    // SQLite copy the text, so the view need only last for the call, and the explicit length means
    // it needs no closing zero.
    Statement& Bind(int index, std::string_view text) {
        Check(
            sqlite3_bind_text(handle_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT));
        return *this;
    }
    Statement& Bind(int index, std::int64_t value) {
        Check(sqlite3_bind_int64(handle_, index, value));
        return *this;
    }
    Statement& BindNull(int index) {
        Check(sqlite3_bind_null(handle_, index));
        return *this;
    }
    // True while a row is available.
    bool Step() {
        // Codes other than a row or the end throw, including SQLITE_BUSY when another connection
        // holds its lock beyond the busy timeout.
        const int code = sqlite3_step(handle_);
        if (code == SQLITE_ROW) return true;
        if (code == SQLITE_DONE) return false;
        Fail("step");
    }
    // Binding alone changes nothing; a write takes effect when it is stepped to its end.
    void Run() {
        while (Step()) {
        }
    }
    // Columns count from 0, unlike parameters. The text is copied because SQLite may drop its
    // buffer at the next step. SQL NULL gives an empty text, so callers that must tell the two
    // apart ask IsNull first.
    std::string Text(int column) const {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(handle_, column));
        return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(handle_, column)))
                    : std::string();
    }
    bool IsNull(int column) const { return sqlite3_column_type(handle_, column) == SQLITE_NULL; }
    std::int64_t Int(int column) const { return sqlite3_column_int64(handle_, column); }

private:
    void Check(int code) {
        if (code != SQLITE_OK) Fail("bind");
    }
    // sqlite3_errmsg describes the latest call on the connection, so this has to run directly
    // after the call that failed.
    [[noreturn]] void Fail(const char* what) {
        throw DatabaseFailure(std::string(what) + ": " + sqlite3_errmsg(db_));
    }

    sqlite3* db_;
    // Null until prepared; finalising a null handle does nothing.
    sqlite3_stmt* handle_ = nullptr;
};

EmbeddedBackend::EmbeddedBackend(const std::filesystem::path& databaseFile)
    : EmbeddedBackend(databaseFile, {}) {}

EmbeddedBackend::EmbeddedBackend(const std::filesystem::path& databaseFile, Options options)
    : options_(std::move(options)) {
    // A directory that cannot be created is not reported here: opening the file then fails and is
    // logged below.
    std::error_code ignored;
    if (databaseFile.has_parent_path())
        std::filesystem::create_directories(databaseFile.parent_path(), ignored);
    if (sqlite3_open_v2(databaseFile.string().c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK) {
        // SQLite usually returns a handle even when opening fails, and the message must be read
        // from it before it is closed. A null handle means there was no memory for one.
        Engine::Console::Error("Back end: cannot open its database " + databaseFile.string() + ": " +
                               (db_ ? sqlite3_errmsg(db_) : "out of memory") +
                               "; it answers every request with an error");
        sqlite3_close(db_);
        // A null db_ marks the back end as unavailable for the rest of its life; Run and the two
        // direct readers at the end test it first.
        db_ = nullptr;
        return;
    }
    // Waits up to 2000 milliseconds for another connection's lock before a statement fails as
    // busy.
    sqlite3_busy_timeout(db_, 2000);
    try {
        // With a write-ahead log, readers on other connections do not block the writer, nor it
        // them.
        Execute("PRAGMA journal_mode=WAL");
        // FULL syncs the log at each commit, so a committed score outlasts a loss of power.
        Execute("PRAGMA synchronous=FULL");
        // The unique pairs allow one account per device and one holder per name within a title.
        // display_name_key holds the CaseKey of the name; SQLite treats NULLs as distinct, so many
        // players may have no name. An existing table is left as it is, so a column added here
        // does not reach older database files.
        Execute(
            "CREATE TABLE IF NOT EXISTS players ("
            " title_id TEXT NOT NULL, player_id TEXT NOT NULL, device_id TEXT NOT NULL,"
            " display_name TEXT, display_name_key TEXT, events INTEGER NOT NULL DEFAULT 0,"
            " PRIMARY KEY (title_id, player_id), UNIQUE (title_id, device_id), UNIQUE (title_id, "
            "display_name_key))");
        // The key leaves out the period, so a player has one row per statistic and a new week's
        // value replaces the old one.
        Execute(
            "CREATE TABLE IF NOT EXISTS statistics ("
            " title_id TEXT NOT NULL, player_id TEXT NOT NULL, name TEXT NOT NULL, value INTEGER NOT NULL,"
            " period INTEGER NOT NULL, sequence INTEGER NOT NULL, PRIMARY KEY (title_id, player_id, name))");
        Execute("CREATE TABLE IF NOT EXISTS counters (name TEXT PRIMARY KEY, value INTEGER NOT NULL)");
    } catch (const DatabaseFailure& failure) {
        Engine::Console::Error("Back end: its database " + databaseFile.string() + " is unusable (" +
                               failure.what() + "); it answers every request with an error");
        // The failed setup statement threw out of Execute, so no statement is open and the
        // connection can close.
        sqlite3_close(db_);
        db_ = nullptr;
    }
}

EmbeddedBackend::~EmbeddedBackend() {
    // Closing null does nothing. Statements are locals of the methods, so none is open by now.
    sqlite3_close(db_);
}

void EmbeddedBackend::Execute(const char* sql) const {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        // Copied first, because SQLite owns the message and it is freed before the throw.
        const std::string text = message ? message : "unknown failure";
        sqlite3_free(message);
        throw DatabaseFailure(text);
    }
}

// The common frame of the requests. It needs the database, then the session if the body takes one,
// and lets no std::exception, Refusal or DatabaseFailure out: each becomes a failed outcome that
// carries apiName.
template <class Result, class Body>
BackendOutcome<Result> EmbeddedBackend::Run(const char* apiName, std::string_view ticket, Body body) {
    const auto failure = [apiName](BackendErrorCode code, std::string message) {
        return BackendOutcome<Result>::Failure(BackendError{apiName, code, std::move(message)});
    };
    if (!db_)
        return failure(BackendErrorCode::ServiceUnavailable, "the back end's database is not available");
    try {
        // Chosen at compile time from the body's parameters: a body that takes a Session gets one
        // or is not called at all, while the log-in body takes none and so needs no ticket.
        if constexpr (std::is_invocable_v<Body, const Session&>) {
            const std::optional<Session> session = FindSession(ticket);
            if (!session) return failure(BackendErrorCode::NotAuthenticated, "log in before this request");
            return BackendOutcome<Result>::Success(body(*session));
        } else {
            return BackendOutcome<Result>::Success(body());
        }
    } catch (const Refusal& refusal) {
        return failure(refusal.code, refusal.message);
    } catch (const DatabaseFailure& database) {
        return failure(BackendErrorCode::ServiceUnavailable,
                       std::string("database failure: ") + database.what());
    } catch (const std::exception& other) {
        // Whatever else the body throws, such as an error from the JSON library, ends as Unknown
        // with its own text.
        return failure(BackendErrorCode::Unknown, other.what());
    }
}

// Sessions live in memory only, so a ticket is worth nothing to another instance, even on the same
// database file.
std::optional<EmbeddedBackend::Session> EmbeddedBackend::FindSession(std::string_view ticket) const {
    const auto it = sessions_.find(std::string(ticket));
    if (it == sessions_.end()) return std::nullopt;
    return it->second;
}

// 0 for a statistic that does not lapse, else the key of the current ISO week. Reads compare it
// with the stored period, so at the turn of the week old rows stop matching though they are still
// stored. options_.clock, when set, replaces the system clock.
int EmbeddedBackend::PeriodOf(std::string_view statisticName) const {
    if (!options_.weeklyStatistics.count(statisticName)) return 0;
    const auto now = options_.clock ? options_.clock() : std::chrono::system_clock::now();
    return IsoWeekOf(now).Key();
}

// The first call inserts 1 and later ones add 1. WriteStatistic calls it inside the caller's
// transaction, so a rollback takes the number back along with the score.
std::int64_t EmbeddedBackend::NextSequence() {
    Statement(db_,
              "INSERT INTO counters (name, value) VALUES ('sequence', 1)"
              " ON CONFLICT (name) DO UPDATE SET value = value + 1")
        .Run();
    Statement read(db_, "SELECT value FROM counters WHERE name = 'sequence'");
    return read.Step() ? read.Int(0) : 0;
}

// Nothing is returned both for a player without a row and for one whose weekly row is from an
// earlier week.
std::optional<int> EmbeddedBackend::ReadStatistic(const Session& session, std::string_view name) const {
    Statement read(
        db_,
        "SELECT value FROM statistics WHERE title_id = ?1 AND player_id = ?2 AND name = ?3 AND period = ?4");
    read.Bind(1, session.titleId).Bind(2, session.playerId).Bind(3, name).Bind(4, PeriodOf(name));
    if (!read.Step()) return std::nullopt;
    return static_cast<int>(read.Int(0));
}

// Overwrites whatever is stored, even a higher value; keeping the best score is up to the caller.
// Callers open a transaction first, so that the counter and the row change together.
void EmbeddedBackend::WriteStatistic(const Session& session, std::string_view name, int value) {
    // Each write takes a new number, even for an unchanged value, which puts the player behind
    // others who already hold the same score.
    const std::int64_t sequence = NextSequence();
    Statement write(
        db_,
        "INSERT INTO statistics (title_id, player_id, name, value, period, sequence)"
        " VALUES (?1, ?2, ?3, ?4, ?5, ?6) ON CONFLICT (title_id, player_id, name)"
        " DO UPDATE SET value = excluded.value, period = excluded.period, sequence = excluded.sequence");
    write.Bind(1, session.titleId)
        .Bind(2, session.playerId)
        .Bind(3, name)
        .Bind(4, value)
        .Bind(5, PeriodOf(name));
    write.Bind(6, sequence).Run();
}

BackendOutcome<LoginResult> EmbeddedBackend::LoginWithDeviceId(std::string_view titleId,
                                                               const LoginWithDeviceIdRequest& request) {
    return Run<LoginResult>("LoginWithDeviceId", {}, [&]() {
        if (titleId.empty()) Refuse(BackendErrorCode::TitleNotSet, "the client's settings name no title");
        // Checked before any query, since an empty identifier would otherwise be shared as one
        // account by clients that have none.
        if (request.deviceId.empty())
            Refuse(BackendErrorCode::InvalidParams, "the device identifier is empty");
        LoginResult result;
        Statement find(db_, "SELECT player_id FROM players WHERE title_id = ?1 AND device_id = ?2");
        find.Bind(1, titleId).Bind(2, request.deviceId);
        if (find.Step()) {
            result.playerId = find.Text(0);
        } else {
            // A log-in that may not create accounts ends here for an unknown device, with nothing
            // written.
            if (!request.createAccount)
                Refuse(BackendErrorCode::AccountNotFound, "no account is linked to this device");
            // Stable for the device; a clash with another account moves on to the next candidate.
            for (std::uint64_t attempt = 0;; ++attempt) {
                // Title, device and attempt are hashed one after another. Attempt 0 is normally
                // free, so a device gets the same identifier again in a new database; attempt 1 is
                // tried only when another device of the title already has the first.
                const std::string candidate =
                    Hex16(Fnv1a(std::to_string(attempt), Fnv1a(request.deviceId, Fnv1a(titleId))));
                Statement taken(db_, "SELECT 1 FROM players WHERE title_id = ?1 AND player_id = ?2");
                taken.Bind(1, titleId).Bind(2, candidate);
                if (!taken.Step()) {
                    result.playerId = candidate;
                    break;
                }
            }
            Statement create(db_, "INSERT INTO players (title_id, player_id, device_id) VALUES (?1, ?2, ?3)");
            create.Bind(1, titleId).Bind(2, result.playerId).Bind(3, request.deviceId).Run();
            result.newlyCreated = true;
        }
        ++ticketCounter_;
        result.sessionTicket = Hex16(Fnv1a(std::to_string(ticketCounter_), Fnv1a(result.playerId))) + "-" +
                               std::to_string(ticketCounter_);
        // A further log-in adds a session and leaves the player's earlier tickets in place.
        sessions_[result.sessionTicket] = Session{std::string(titleId), result.playerId};
        return result;
    });
}

BackendOutcome<AccountInfoResult> EmbeddedBackend::GetAccountInfo(std::string_view ticket,
                                                                  const GetAccountInfoRequest&) {
    return Run<AccountInfoResult>("GetAccountInfo", ticket, [&](const Session& session) {
        AccountInfoResult result;
        result.playerId = session.playerId;
        Statement read(db_, "SELECT display_name FROM players WHERE title_id = ?1 AND player_id = ?2");
        read.Bind(1, session.titleId).Bind(2, session.playerId);
        // A NULL column leaves displayName unset, which says that the player has not chosen a
        // name.
        if (read.Step() && !read.IsNull(0)) result.displayName = read.Text(0);
        return result;
    });
}

BackendOutcome<PlayerStatisticsResult> EmbeddedBackend::GetPlayerStatistics(
    std::string_view ticket, const GetPlayerStatisticsRequest&) {
    return Run<PlayerStatisticsResult>("GetPlayerStatistics", ticket, [&](const Session& session) {
        PlayerStatisticsResult result;
        // The period is not part of this query because it depends on each statistic's name; the
        // loop filters by it.
        Statement read(
            db_, "SELECT name, value FROM statistics WHERE title_id = ?1 AND player_id = ?2 ORDER BY name");
        read.Bind(1, session.titleId).Bind(2, session.playerId);
        while (read.Step()) {
            std::string name = read.Text(0);
            // A weekly value of an earlier week is no longer the player's.
            if (PeriodOf(name) != 0 && ReadStatistic(session, name) == std::nullopt) continue;
            // ReadStatistic steps a statement of its own, so `read` still stands on the same row
            // and column 1 is the value that belongs to `name`.
            result.statistics.push_back({std::move(name), static_cast<int>(read.Int(1))});
        }
        return result;
    });
}

BackendOutcome<UpdatePlayerStatisticsResult> EmbeddedBackend::UpdatePlayerStatistics(
    std::string_view ticket, const UpdatePlayerStatisticsRequest& request) {
    return Run<UpdatePlayerStatisticsResult>("UpdatePlayerStatistics", ticket, [&](const Session& session) {
        // All names are checked before the transaction opens, so a bad one refuses the request
        // with nothing written.
        for (const StatisticValue& statistic : request.statistics)
            CheckStatisticName(statistic.statisticName);
        // IMMEDIATE takes the write lock at once, so waiting for another writer happens here and
        // not halfway through. The values are then stored all or none; if a name occurs twice, the
        // later value stays.
        Execute("BEGIN IMMEDIATE");
        try {
            for (const StatisticValue& statistic : request.statistics)
                WriteStatistic(session, statistic.statisticName, statistic.value);
            Execute("COMMIT");
        } catch (...) {
            // Called directly and not through Execute, so that a failing rollback cannot replace
            // the exception that is passed on.
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
        return UpdatePlayerStatisticsResult{};
    });
}

BackendOutcome<ExecuteCloudFunctionResult> EmbeddedBackend::ExecuteCloudFunction(
    std::string_view ticket, const ExecuteCloudFunctionRequest& request) {
    return Run<ExecuteCloudFunctionResult>("ExecuteCloudFunction", ticket, [&](const Session& session) {
        // The one function on offer. The comparison is exact, letter case included.
        if (request.functionName != "UpdatePlayerStats")
            Refuse(BackendErrorCode::CloudFunctionNotFound,
                   "no cloud function \"" + request.functionName + "\"");
        const nlohmann::json& argument = request.functionParameter;
        if (!argument.is_object())
            Refuse(BackendErrorCode::CloudFunctionArgumentsInvalid, "the argument must be a JSON object");
        // Either score may be left out, but not both. Reading them before the transaction means a
        // wrong type leaves the database untouched.
        const std::optional<int> highScore = IntMember(argument, "highScore");
        const std::optional<int> weeklyHighScore = IntMember(argument, "weeklyHighScore");
        if (!highScore && !weeklyHighScore)
            Refuse(BackendErrorCode::CloudFunctionArgumentsInvalid,
                   "the argument holds neither \"highScore\" nor \"weeklyHighScore\"");

        std::string message;
        // Stores a value only when it beats the current one. With 50 stored, 70 gives "is now 70",
        // while 50 or 40 gives "stays 50" and keeps the old sequence number, hence the place among
        // ties. With nothing stored this period any value counts as higher, so a weekly score may
        // start below last week's; *stored is read only when it exists.
        const auto raise = [&](const std::string& statistic, int value) {
            const std::optional<int> stored = ReadStatistic(session, statistic);
            const bool higher = !stored || value > *stored;
            if (higher) WriteStatistic(session, statistic, value);
            if (!message.empty()) message += "; ";
            message += statistic +
                       (higher ? " is now " + std::to_string(value) : " stays " + std::to_string(*stored));
        };
        // The lock is taken before `raise` reads, so no other connection can change a score
        // between the comparison and the write.
        Execute("BEGIN IMMEDIATE");
        try {
            if (highScore) raise(options_.allTimeStatistic, *highScore);
            if (weeklyHighScore) raise(options_.weeklyStatistic, *weeklyHighScore);
            // Counted even when neither score was raised, but undone with them if the transaction
            // fails.
            if (request.generateEvent) {
                Statement count(
                    db_, "UPDATE players SET events = events + 1 WHERE title_id = ?1 AND player_id = ?2");
                count.Bind(1, session.titleId).Bind(2, session.playerId).Run();
            }
            Execute("COMMIT");
        } catch (...) {
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
        return ExecuteCloudFunctionResult{request.functionName, nlohmann::json{{"messageValue", message}}};
    });
}

LeaderboardResult EmbeddedBackend::ReadLeaderboard(std::string_view titleId, std::string_view statistic,
                                                   int offset, int limit) const {
    // Higher values come first, then the one written earlier, then the smaller player identifier,
    // which leaves no two rows of a board in an undefined order. GetLeaderboardAroundPlayer counts
    // by the same three rules, so a change here must be made there too.
    Statement read(db_,
                   "SELECT s.player_id, p.display_name, s.value FROM statistics s"
                   " JOIN players p ON p.title_id = s.title_id AND p.player_id = s.player_id"
                   " WHERE s.title_id = ?1 AND s.name = ?2 AND s.period = ?3"
                   " ORDER BY s.value DESC, s.sequence ASC, s.player_id ASC LIMIT ?4 OFFSET ?5");
    read.Bind(1, titleId).Bind(2, statistic).Bind(3, PeriodOf(statistic)).Bind(4, limit).Bind(5, offset);
    LeaderboardResult result;
    // Positions continue from the offset: with offset 20 the first row is position 20. An offset
    // beyond the end gives an empty list, not an error.
    for (int position = offset; read.Step(); ++position)
        result.leaderboard.push_back({position, read.Text(0), read.IsNull(1) ? std::string() : read.Text(1),
                                      static_cast<int>(read.Int(2))});
    return result;
}

BackendOutcome<LeaderboardResult> EmbeddedBackend::GetLeaderboard(std::string_view ticket,
                                                                  const GetLeaderboardRequest& request) {
    return Run<LeaderboardResult>("GetLeaderboard", ticket, [&](const Session& session) {
        CheckStatisticName(request.statisticName);
        CheckCount(request.maxResultsCount);
        // Only the lower end is checked; a start past the last place is answered with an empty
        // board.
        if (request.startPosition < 0)
            Refuse(BackendErrorCode::InvalidParams, "startPosition must not be negative");
        return ReadLeaderboard(session.titleId, request.statisticName, request.startPosition,
                               request.maxResultsCount);
    });
}

BackendOutcome<LeaderboardResult> EmbeddedBackend::GetLeaderboardAroundPlayer(
    std::string_view ticket, const GetLeaderboardAroundPlayerRequest& request) {
    return Run<LeaderboardResult>("GetLeaderboardAroundPlayer", ticket, [&](const Session& session) {
        CheckStatisticName(request.statisticName);
        CheckCount(request.maxResultsCount);
        // Refers to one of two strings that outlive the body, so nothing is copied.
        const std::string& playerId = request.playerId.empty() ? session.playerId : request.playerId;
        Statement known(db_, "SELECT 1 FROM players WHERE title_id = ?1 AND player_id = ?2");
        known.Bind(1, session.titleId).Bind(2, playerId);
        // An unknown player is an error, while a known one without a score this period gets an
        // empty board below.
        if (!known.Step()) Refuse(BackendErrorCode::AccountNotFound, "no player " + playerId);

        const int period = PeriodOf(request.statisticName);
        Statement own(db_,
                      "SELECT value, sequence FROM statistics"
                      " WHERE title_id = ?1 AND player_id = ?2 AND name = ?3 AND period = ?4");
        own.Bind(1, session.titleId).Bind(2, playerId).Bind(3, request.statisticName).Bind(4, period);
        if (!own.Step()) return LeaderboardResult{};  // the player is not on this leaderboard
        const std::int64_t value = own.Int(0);
        const std::int64_t sequence = own.Int(1);

        // Counts the rows that sort ahead of the player, which is the position counted from 0.
        // Among 90, 70, 70 and 50 the later 70 has one higher value and one earlier equal before
        // it, so its rank is 2.
        Statement before(
            db_,
            "SELECT COUNT(*) FROM statistics WHERE title_id = ?1 AND name = ?2 AND period = ?3 AND"
            " (value > ?4 OR (value = ?4 AND (sequence < ?5 OR (sequence = ?5 AND player_id < ?6))))");
        before.Bind(1, session.titleId).Bind(2, request.statisticName).Bind(3, period).Bind(4, value);
        before.Bind(5, sequence).Bind(6, playerId);
        const std::int64_t rank = before.Step() ? before.Int(0) : 0;
        // The size of the board limits how far down the window may start.
        Statement all(db_,
                      "SELECT COUNT(*) FROM statistics WHERE title_id = ?1 AND name = ?2 AND period = ?3");
        all.Bind(1, session.titleId).Bind(2, request.statisticName).Bind(3, period);
        const std::int64_t total = all.Step() ? all.Int(0) : 0;

        // The player in the middle of the window, as far as the ends of the board allow.
        const std::int64_t count = request.maxResultsCount;
        // With 20 entries and a count of 5, rank 7 starts at 5 and shows 5 to 9. Rank 19 would
        // start at 17 but is held at 15, so the window stays full; rank 1 starts at 0. On a board
        // shorter than the count the upper limit is 0 and the whole board is shown.
        const std::int64_t start =
            std::clamp<std::int64_t>(rank - count / 2, 0, std::max<std::int64_t>(0, total - count));
        return ReadLeaderboard(session.titleId, request.statisticName, static_cast<int>(start),
                               request.maxResultsCount);
    });
}

BackendOutcome<PlayerProfileResult> EmbeddedBackend::GetPlayerProfile(
    std::string_view ticket, const GetPlayerProfileRequest& request) {
    return Run<PlayerProfileResult>("GetPlayerProfile", ticket, [&](const Session& session) {
        const std::string& playerId = request.playerId.empty() ? session.playerId : request.playerId;
        Statement read(db_, "SELECT display_name FROM players WHERE title_id = ?1 AND player_id = ?2");
        read.Bind(1, session.titleId).Bind(2, playerId);
        // The row is fetched even when no name is asked for, because its absence is what reveals
        // an unknown player.
        if (!read.Step()) Refuse(BackendErrorCode::AccountNotFound, "no player " + playerId);
        PlayerProfileResult result;
        result.playerProfile.playerId = playerId;
        // The name stays unset both when it was not asked for and when the player has none.
        if (request.showDisplayName && !read.IsNull(0)) result.playerProfile.displayName = read.Text(0);
        return result;
    });
}

bool EmbeddedBackend::IsValidDisplayName(std::string_view name) {
    // Bytes equal characters here, as the next check admits only ASCII from blank to tilde. That
    // is wider than CheckDisplayName, which also refuses signs: "A-Team" is valid here but not
    // there.
    if (name.size() < 3 || name.size() > 25) return false;
    return std::all_of(name.begin(), name.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
}

BackendOutcome<UpdateDisplayNameResult> EmbeddedBackend::UpdateDisplayName(
    std::string_view ticket, const UpdateDisplayNameRequest& request) {
    return Run<UpdateDisplayNameResult>("UpdateDisplayName", ticket, [&](const Session& session) {
        const std::string& name = request.displayName;
        if (!IsValidDisplayName(name))
            Refuse(
                BackendErrorCode::InvalidDisplayName,
                "a display name has 3 to 25 printable characters (letters, digits, blanks and signs of plain "
                "ASCII); \"" +
                    name + "\" does not");
        const std::string key = CaseKey(name);
        Statement holder(db_, "SELECT player_id FROM players WHERE title_id = ?1 AND display_name_key = ?2");
        holder.Bind(1, session.titleId).Bind(2, key);
        // A match that belongs to the same player is let through, so "bob" can be changed to "Bob"
        // although both share one key.
        if (holder.Step() && holder.Text(0) != session.playerId)
            Refuse(BackendErrorCode::NameNotAvailable, "the display name \"" + name + "\" is taken");
        // Name and key are written together, because the search for a holder and the unique
        // constraint look only at the key.
        Statement write(db_,
                        "UPDATE players SET display_name = ?3, display_name_key = ?4"
                        " WHERE title_id = ?1 AND player_id = ?2");
        write.Bind(1, session.titleId).Bind(2, session.playerId).Bind(3, name).Bind(4, key).Run();
        return UpdateDisplayNameResult{name};
    });
}

// Reads without a ticket, for a title and player given directly. A missing database or a failed
// query gives the same answer as no value, so a caller cannot tell them apart.
std::optional<int> EmbeddedBackend::StoredStatistic(std::string_view titleId, std::string_view playerId,
                                                    std::string_view statisticName) const {
    if (!db_) return std::nullopt;
    try {
        return ReadStatistic(Session{std::string(titleId), std::string(playerId)}, statisticName);
    } catch (const DatabaseFailure&) {
        return std::nullopt;
    }
}

// The number of cloud-function calls that asked for an event and were committed. It is 0 as well
// for an unknown player or a database that cannot be read.
int EmbeddedBackend::RecordedEventCount(std::string_view titleId, std::string_view playerId) const {
    if (!db_) return 0;
    try {
        Statement read(db_, "SELECT events FROM players WHERE title_id = ?1 AND player_id = ?2");
        read.Bind(1, titleId).Bind(2, playerId);
        return read.Step() ? static_cast<int>(read.Int(0)) : 0;
    } catch (const DatabaseFailure&) {
        return 0;
    }
}

}  // namespace Vantorel::Common
