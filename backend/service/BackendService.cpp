/*
 * Answers the game's requests by wrapping each body in Run, which checks that the stores exist,
 * turns the ticket into a session where the body wants one, and converts thrown refusals and store
 * failures into error outcomes. A client logs in first, since the ticket issued there is what the
 * later requests present; the account store keeps its hash and FindSession looks it up. Scores go
 * to the account store first and then, when raised, to the boards unless these show raised values
 * by themselves. Board reads run the other way: rows come from the boards and names are joined
 * from the account store. Weekly periods and session expiry both follow the clock in the options.
 */
#include "service/BackendService.h"

#include <sodium.h>

#include <algorithm>
#include <limits>

#include "log/Console.h"
#include "service/IsoWeek.h"

namespace Backend {

namespace {

// A refusal of a request, carried out of the request's body.
struct Refusal {
    BackendErrorCode code;
    std::string message;
};

// Must be called inside a body that Run executes: Refusal is not a std::exception, and Run has the
// catch clause that turns it into an outcome. Being noreturn, it may stand at the end of a branch
// or of a function that otherwise returns a value, as in ScoreMember.
[[noreturn]] void Refuse(BackendErrorCode code, std::string message) {
    throw Refusal{code, std::move(message)};
}

std::string Hex(const unsigned char* bytes, std::size_t size) {
    // sodium_bin2hex writes two digits per byte plus a terminating zero and needs room for both.
    // For 16 bytes that is 33 characters, and pop_back then drops the zero so that the text has
    // 32.
    std::string text(size * 2 + 1, '\0');
    sodium_bin2hex(text.data(), text.size(), bytes, size);
    text.pop_back();
    return text;
}

// Random bits from the system's secure source.
std::string RandomHex(std::size_t bytes) {
    // The buffer bounds the argument: no more than 32 bytes may be asked for. The callers here ask
    // for 8 (player identifiers) and 16 (tickets).
    unsigned char buffer[32];
    randombytes_buf(buffer, bytes);
    return Hex(buffer, bytes);
}

// Capital digits fail, which matches the lower-case output of Hex. An empty text passes, so the
// caller has to check the length itself.
bool IsHexText(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// Letter case does not count when names are compared.
std::string CaseKey(std::string_view name) {
    // Folds the 26 ASCII letters by hand, so the result does not depend on the process's locale:
    // "Max" and "MAX" both become "max". Other characters are kept as they are.
    std::string key(name);
    for (char& c : key)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return key;
}

void CheckCount(int count) {
    if (count < 1 || count > 100)
        Refuse(BackendErrorCode::InvalidParams,
               "maxResultsCount must lie between 1 and 100, not " + std::to_string(count));
}

void CheckStatisticName(std::string_view name) {
    if (name.empty()) Refuse(BackendErrorCode::InvalidParams, "the statistic name is empty");
    if (name.size() > 64) Refuse(BackendErrorCode::InvalidParams, "the statistic name is longer than 64");
}

// A score member of a cloud-function argument, when present; a value that is not a
// non-negative 32-bit integer is refused.
std::optional<int> ScoreMember(const nlohmann::json& object, const char* member) {
    // An absent member yields nullopt, but one that is present with a null value, a text or a
    // fraction such as 5.0 is refused below.
    const auto it = object.find(member);
    if (it == object.end()) return std::nullopt;
    // The JSON library keeps signed and unsigned integers apart, and is_number_integer holds for
    // both, hence the second test. Each kind is read in 64 bits and compared before it is
    // narrowed; otherwise 4294967296 would turn into 0 and be taken as a score. 2147483647 passes,
    // while 2147483648 and -1 fall through to the refusal.
    if (it->is_number_integer() && !it->is_number_unsigned()) {
        const auto value = it->get<std::int64_t>();
        if (value >= 0 && value <= std::numeric_limits<int>::max()) return static_cast<int>(value);
    } else if (it->is_number_unsigned()) {
        const auto value = it->get<std::uint64_t>();
        if (value <= static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
            return static_cast<int>(value);
    }
    Refuse(BackendErrorCode::CloudFunctionArgumentsInvalid,
           std::string("\"") + member + "\" must be an integer from 0 to 2147483647, not " +
               (it->is_number() ? "that number" : std::string("a ") + it->type_name()));
}

// Whole seconds since the epoch are the unit of both the session expiry and the sweep time, so the
// two can be compared and stored as plain integers.
std::int64_t Seconds(std::chrono::system_clock::time_point moment) {
    return std::chrono::duration_cast<std::chrono::seconds>(moment.time_since_epoch()).count();
}

}  // namespace

BackendService::BackendService(std::shared_ptr<AccountStore> accounts,
                               std::shared_ptr<LeaderboardStore> boards, Options options)
    : accounts_(std::move(accounts)), boards_(std::move(boards)), options_(std::move(options)) {
    // sodium_init answers 0 the first time and 1 when the library is already initialised, so a
    // second service in the same process is no failure. Dropping the stores makes IsAvailable
    // false, which Run turns into ServiceUnavailable for each request.
    if (sodium_init() < 0) {  // no secure random source: nothing can be served safely
        accounts_.reset();
        boards_.reset();
    }
}

std::string BackendService::NewTicket() {
    return RandomHex(16);
}

std::string BackendService::TicketHash(std::string_view ticket) {
    // An unkeyed hash gives the same result for the same ticket, which is what lets it serve as
    // the lookup key. It is taken over the ticket's text, not over the 16 bytes the text stands
    // for; changing either the form or the hash would orphan the sessions already stored.
    unsigned char hash[crypto_generichash_BYTES];
    crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char*>(ticket.data()),
                       ticket.size(), nullptr, 0);
    return Hex(hash, sizeof hash);
}

std::chrono::system_clock::time_point BackendService::Now() const {
    return options_.clock ? options_.clock() : std::chrono::system_clock::now();
}

template <class Result, class Body>
BackendOutcome<Result> BackendService::Run(const char* apiName, std::string_view ticket, Body body) {
    const auto failure = [apiName](BackendErrorCode code, std::string message) {
        return BackendOutcome<Result>::Failure(BackendError{apiName, code, std::move(message)});
    };
    // Has to come first: FindSession and the bodies use the store pointers without checking them
    // again.
    if (!IsAvailable()) return failure(BackendErrorCode::ServiceUnavailable, "the store is unavailable");
    try {
        // The body's signature decides whether a log-in is needed: one that takes a Session runs
        // only with a valid ticket, one without parameters runs for anybody and the ticket is
        // ignored. The choice must be made at compile time, because the call in the other branch
        // would not compile for that body.
        if constexpr (std::is_invocable_v<Body, const Session&>) {
            const std::optional<Session> session = FindSession(ticket);
            if (!session) return failure(BackendErrorCode::NotAuthenticated, "log in before this request");
            return BackendOutcome<Result>::Success(body(*session));
        } else {
            return BackendOutcome<Result>::Success(body());
        }
    } catch (const Refusal& refusal) {
        // A refusal's wording reaches the caller unchanged, so text passed to Refuse has to be fit
        // for the client to read.
        return failure(refusal.code, refusal.message);
    } catch (const StorageFailure& storage) {
        // The driver's own words stay in the server's log: they may name tables, files or hosts.
        Engine::Console::Error(std::string("Back end: ") + apiName + ": the store failed: " + storage.what());
        return failure(BackendErrorCode::ServiceUnavailable, "the store is unavailable");
    } catch (const std::exception& other) {
        return failure(BackendErrorCode::Unknown, other.what());
    }
}

std::optional<BackendService::Session> BackendService::FindSession(std::string_view ticket) {
    // Malformed tickets end here without costing a hash or a store lookup. 32 is the length
    // NewTicket produces; the two must change together.
    if (ticket.size() != 32 || !IsHexText(ticket)) return std::nullopt;
    const std::optional<StoredSession> stored = accounts_->FindSession(TicketHash(ticket));
    // A session is over at its expiry second itself, not one later. This test is what ends a
    // session; the sweep at log-in merely clears out old rows, so a row that still exists may
    // already be refused.
    if (!stored || stored->expiresAt <= Seconds(Now())) return std::nullopt;
    return Session{stored->titleId, stored->playerId};
}

std::optional<std::string> BackendService::SessionPlayer(std::string_view ticket) {
    // Works outside Run, so it repeats the availability check and catches store failures itself.
    // The caller cannot tell a failed store from an invalid ticket: both give nullopt.
    if (!IsAvailable()) return std::nullopt;
    try {
        if (auto session = FindSession(ticket)) return session->playerId;
    } catch (const StorageFailure&) {
    }
    return std::nullopt;
}

int BackendService::PeriodOf(std::string_view statisticName) const {
    // Membership in weeklyStatistics makes a statistic weekly; being named as weeklyStatistic is
    // not enough, and a name given there alone would get period 0 and never start afresh.
    if (!options_.weeklyStatistics.count(statisticName)) return 0;
    // The clock is read at each call, so two calls on either side of a week's turn give different
    // keys.
    return IsoWeekOf(Now()).Key();
}

const std::string& BackendService::OwnPlayer(const Session& session, const std::string& requested) {
    // An empty identifier means the session's own player. The reference returned points into the
    // session, which Run keeps alive until the body is done; it must not be kept longer.
    if (!requested.empty() && requested != session.playerId)
        Refuse(BackendErrorCode::NotAllowed, "a session reaches only its own player's data");
    return session.playerId;
}

BackendOutcome<LoginResult> BackendService::LoginWithDeviceId(std::string_view titleId,
                                                              const LoginWithDeviceIdRequest& request) {
    return Run<LoginResult>("LoginWithDeviceId", {}, [&]() {
        if (titleId.empty()) Refuse(BackendErrorCode::TitleNotSet, "the client's settings name no title");
        if (!options_.titles.empty() && !options_.titles.count(titleId))
            Refuse(BackendErrorCode::UnknownTitle, "this back end does not serve the title");
        if (request.deviceId.empty())
            Refuse(BackendErrorCode::InvalidParams, "the device identifier is empty");
        if (request.deviceId.size() > 128)
            Refuse(BackendErrorCode::InvalidParams, "the device identifier is longer than 128");
        // A fresh identifier of 16 hexadecimal digits is offered whenever creation is allowed,
        // even if the device turns out to have an account; what counts afterwards is
        // account->playerId. With nullopt nothing may be created, and an unknown device leads to
        // the refusal below.
        const std::optional<StoredAccount> account = accounts_->FindOrCreateAccount(
            titleId, request.deviceId,
            request.createAccount ? std::optional<std::string>(RandomHex(8)) : std::nullopt);
        if (!account) Refuse(BackendErrorCode::AccountNotFound, "no account is linked to this device");

        // One reading of the clock serves both the sweep and the new session's expiry.
        const auto now = Now();
        // Expired sessions are removed now and then, not at every log-in.
        std::int64_t lastSweep = lastSessionSweep_.load();
        // When several log-ins find the hour over at once, the exchange succeeds for the one that
        // still sees the old time, and the others skip the sweep. With a last sweep at 10000, a
        // log-in at 13599 does nothing and one at 13600 sweeps. The time starts at 0, so the first
        // log-in after a start sweeps too.
        if (Seconds(now) - lastSweep >= 3600 &&
            lastSessionSweep_.compare_exchange_strong(lastSweep, Seconds(now)))
            accounts_->DeleteSessionsExpiredBy(Seconds(now));
        // The ticket itself leaves only in this result, while the store receives its hash. Saving
        // comes before the return, so a failing store means an error and no ticket that would not
        // work. The expiry is set here once; later requests do not extend it.
        LoginResult result{account->playerId, NewTicket(), account->created};
        accounts_->SaveSession(TicketHash(result.sessionTicket), {std::string(titleId), account->playerId,
                                                                  Seconds(now + options_.sessionLifetime)});
        return result;
    });
}

BackendOutcome<AccountInfoResult> BackendService::GetAccountInfo(std::string_view ticket,
                                                                 const GetAccountInfoRequest&) {
    return Run<AccountInfoResult>("GetAccountInfo", ticket, [&](const Session& session) {
        AccountInfoResult result;
        result.playerId = session.playerId;
        // A player not found leaves the name empty and the request still succeeds, unlike
        // GetPlayerProfile, which refuses.
        if (auto player = accounts_->FindPlayer(session.titleId, session.playerId))
            result.displayName = player->displayName;
        return result;
    });
}

BackendOutcome<PlayerStatisticsResult> BackendService::GetPlayerStatistics(
    std::string_view ticket, const GetPlayerStatisticsRequest&) {
    return Run<PlayerStatisticsResult>("GetPlayerStatistics", ticket, [&](const Session& session) {
        PlayerStatisticsResult result;
        for (StatisticRecord& statistic : accounts_->Statistics(session.titleId, session.playerId)) {
            // A weekly value of an earlier week is no longer the player's.
            if (statistic.period != PeriodOf(statistic.name)) continue;
            // The name may be moved out here because the period check above has finished with it.
            result.statistics.push_back({std::move(statistic.name), statistic.value});
        }
        return result;
    });
}

BackendOutcome<UpdatePlayerStatisticsResult> BackendService::UpdatePlayerStatistics(
    std::string_view ticket, const UpdatePlayerStatisticsRequest&) {
    return Run<UpdatePlayerStatisticsResult>("UpdatePlayerStatistics", ticket, [&](const Session&) {
        Refuse(BackendErrorCode::NotAllowed,
               "statistics are not written directly; scores rise through UpdatePlayerStats");
        // Not reached, since Refuse throws, but it gives the lambda the return type that Run needs
        // to build an outcome.
        return UpdatePlayerStatisticsResult{};
    });
}

BackendOutcome<ExecuteCloudFunctionResult> BackendService::ExecuteCloudFunction(
    std::string_view ticket, const ExecuteCloudFunctionRequest& request) {
    return Run<ExecuteCloudFunctionResult>("ExecuteCloudFunction", ticket, [&](const Session& session) {
        // The name echoed back is cut to 64 characters, so the size of the error does not follow
        // that of the request.
        if (request.functionName != "UpdatePlayerStats")
            Refuse(BackendErrorCode::CloudFunctionNotFound,
                   "no cloud function \"" + request.functionName.substr(0, 64) + "\"");
        const nlohmann::json& argument = request.functionParameter;
        if (!argument.is_object())
            Refuse(BackendErrorCode::CloudFunctionArgumentsInvalid, "the argument must be a JSON object");
        // Both members are checked before anything is written: a valid highScore beside a bad
        // weeklyHighScore changes nothing.
        const std::optional<int> highScore = ScoreMember(argument, "highScore");
        const std::optional<int> weeklyHighScore = ScoreMember(argument, "weeklyHighScore");
        if (!highScore && !weeklyHighScore)
            Refuse(BackendErrorCode::CloudFunctionArgumentsInvalid,
                   "the argument holds neither \"highScore\" nor \"weeklyHighScore\"");

        // The order here matters later: the loop over the results takes each one's period from the
        // raise at the same index. Both raises go to the store in one call.
        std::vector<StatisticRaise> raises;
        if (highScore)
            raises.push_back({options_.allTimeStatistic, PeriodOf(options_.allTimeStatistic), *highScore});
        if (weeklyHighScore)
            raises.push_back(
                {options_.weeklyStatistic, PeriodOf(options_.weeklyStatistic), *weeklyHighScore});
        std::vector<RaisedStatistic> raised;
        try {
            raised =
                accounts_->RaiseStatistics(session.titleId, session.playerId, raises, request.generateEvent);
        } catch (const PlayerBanned&) {
            // The ban is translated here so that the player gets a clear NotAllowed instead of
            // whatever Run's broader handlers would answer.
            Refuse(BackendErrorCode::NotAllowed,
                   "this player is banned from the leaderboards; scores are no longer taken");
        }

        std::string message;
        // Relies on RaiseStatistics answering in the order of the raises, with no more entries
        // than were passed.
        for (std::size_t i = 0; i < raised.size(); ++i) {
            const RaisedStatistic& statistic = raised[i];
            // A value that did not rise needs no push, and boards that show raised statistics by
            // themselves need none either. The value and sequence sent are those the account store
            // answered, not those requested, and the push follows the account store's write.
            if (statistic.raised && !boards_->ShowsRaisedStatistics())
                boards_->Submit({session.titleId, statistic.name, raises[i].period}, session.playerId,
                                statistic.value, statistic.sequence);
            if (!message.empty()) message += "; ";
            // For a raised first score and an unchanged second one this reads "AllTimeLeaderboard
            // is now 500; WeeklyLeaderboard stays 700".
            message += statistic.name + (statistic.raised ? " is now " : " stays ") +
                       std::to_string(statistic.value);
        }
        return ExecuteCloudFunctionResult{request.functionName, nlohmann::json{{"messageValue", message}}};
    });
}

LeaderboardResult BackendService::ReadBoard(const BoardKey& board, int offset, int limit) {
    return NamedBoard(board, offset, boards_->Range(board, offset, limit));
}

LeaderboardResult BackendService::NamedBoard(const BoardKey& board, int offset,
                                             const std::vector<BoardRow>& rows) {
    // Collecting the identifiers first lets one store call fetch the names of the whole page
    // instead of one call per row.
    std::vector<std::string> playerIds;
    playerIds.reserve(rows.size());
    for (const BoardRow& row : rows) playerIds.push_back(row.playerId);
    const auto names = accounts_->DisplayNames(board.titleId, playerIds);
    LeaderboardResult result;
    // Places count from 0 and follow the order of the rows, so an offset of 10 with three rows
    // gives 10, 11 and 12. The boards must therefore hand over rows that are sorted and without
    // gaps.
    int position = offset;
    for (const BoardRow& row : rows) {
        const auto name = names.find(row.playerId);
        // A player without a known name keeps its row with an empty name; dropping it would shift
        // the places of those below.
        result.leaderboard.push_back(
            {position++, row.playerId, name == names.end() ? std::string() : name->second, row.value});
    }
    return result;
}

BackendOutcome<LeaderboardResult> BackendService::GetLeaderboard(std::string_view ticket,
                                                                 const GetLeaderboardRequest& request) {
    return Run<LeaderboardResult>("GetLeaderboard", ticket, [&](const Session& session) {
        CheckStatisticName(request.statisticName);
        CheckCount(request.maxResultsCount);
        if (request.startPosition < 0)
            Refuse(BackendErrorCode::InvalidParams, "startPosition must not be negative");
        if (request.startPosition > 1000000)
            Refuse(BackendErrorCode::InvalidParams, "startPosition must not be above 1000000");
        // The period comes from the clock and not from the request, so a weekly board read here is
        // the current week's.
        return ReadBoard({session.titleId, request.statisticName, PeriodOf(request.statisticName)},
                         request.startPosition, request.maxResultsCount);
    });
}

BackendOutcome<LeaderboardResult> BackendService::PublicLeaderboard(std::string_view titleId,
                                                                    std::string_view statisticName,
                                                                    int count) {
    // The body takes no Session, which is how Run knows to let this read through without a ticket.
    return Run<LeaderboardResult>("PublicLeaderboard", {}, [&] {
        CheckStatisticName(statisticName);
        CheckCount(count);
        return ReadBoard({std::string(titleId), std::string(statisticName), PeriodOf(statisticName)}, 0,
                         count);
    });
}

BackendOutcome<LeaderboardResult> BackendService::GetLeaderboardAroundPlayer(
    std::string_view ticket, const GetLeaderboardAroundPlayerRequest& request) {
    return Run<LeaderboardResult>("GetLeaderboardAroundPlayer", ticket, [&](const Session& session) {
        CheckStatisticName(request.statisticName);
        CheckCount(request.maxResultsCount);
        const std::string& playerId = OwnPlayer(session, request.playerId);
        const BoardKey board{session.titleId, request.statisticName, PeriodOf(request.statisticName)};
        // The window carries the place of its first row, so the answer shows places on the whole
        // board, not places within the window. A player without a score gets a successful, empty
        // answer rather than an error.
        const std::optional<BoardWindow> window = boards_->Around(board, playerId, request.maxResultsCount);
        if (!window) return LeaderboardResult{};  // the player is not on this leaderboard
        return NamedBoard(board, static_cast<int>(window->start), window->rows);
    });
}

BackendOutcome<PlayerProfileResult> BackendService::GetPlayerProfile(std::string_view ticket,
                                                                     const GetPlayerProfileRequest& request) {
    return Run<PlayerProfileResult>("GetPlayerProfile", ticket, [&](const Session& session) {
        const std::string& playerId = OwnPlayer(session, request.playerId);
        const std::optional<StoredPlayer> player = accounts_->FindPlayer(session.titleId, playerId);
        if (!player) Refuse(BackendErrorCode::AccountNotFound, "no player " + playerId);
        PlayerProfileResult result;
        result.playerProfile.playerId = playerId;
        // The name is filled in on request; otherwise it keeps its default, and the caller cannot
        // conclude from it that the player has none.
        if (request.showDisplayName) result.playerProfile.displayName = player->displayName;
        return result;
    });
}

bool BackendService::IsValidDisplayName(std::string_view name) {
    // The length counts bytes, which equal characters for any name that passes the test below.
    // Bytes of accented or other non-ASCII letters fail that test whether char is signed (they are
    // negative) or unsigned (they lie above 0x7E). Blanks count as printable, so a name of three
    // blanks passes.
    if (name.size() < 3 || name.size() > 25) return false;
    return std::all_of(name.begin(), name.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
}

BackendOutcome<UpdateDisplayNameResult> BackendService::UpdateDisplayName(
    std::string_view ticket, const UpdateDisplayNameRequest& request) {
    return Run<UpdateDisplayNameResult>("UpdateDisplayName", ticket, [&](const Session& session) {
        const std::string& name = request.displayName;
        if (!IsValidDisplayName(name))
            Refuse(
                BackendErrorCode::InvalidDisplayName,
                "a display name has 3 to 25 printable characters (letters, digits, blanks and signs of plain "
                "ASCII); \"" +
                    name.substr(0, 40) + "\" does not");
        // The store gets the name as typed, for display, and its folded form, for comparison: once
        // "Max" is held, another player's "MAX" is answered with Taken. The store's answer settles
        // whether the name is free; there is no separate check beforehand that another request
        // could overtake. The refusing cases need no break because Refuse throws.
        switch (accounts_->SetDisplayName(session.titleId, session.playerId, name, CaseKey(name))) {
            case NameChange::Set:
                break;
            case NameChange::Taken:
                Refuse(BackendErrorCode::NameNotAvailable, "the display name \"" + name + "\" is taken");
            case NameChange::NoPlayer:
                Refuse(BackendErrorCode::AccountNotFound, "no player " + session.playerId);
        }
        return UpdateDisplayNameResult{name};
    });
}

std::optional<int> BackendService::StoredStatistic(std::string_view titleId, std::string_view playerId,
                                                   std::string_view statisticName) {
    // Applies the same period rule as GetPlayerStatistics: a weekly value from an earlier week
    // counts as absent. A missing store, a failing one and a player without the statistic all give
    // nullopt.
    if (!IsAvailable()) return std::nullopt;
    try {
        for (const StatisticRecord& statistic : accounts_->Statistics(titleId, playerId))
            if (statistic.name == statisticName && statistic.period == PeriodOf(statisticName))
                return statistic.value;
    } catch (const StorageFailure&) {
    }
    return std::nullopt;
}

int BackendService::RecordedEventCount(std::string_view titleId, std::string_view playerId) {
    if (!IsAvailable()) return 0;
    try {
        return accounts_->EventCount(titleId, playerId);
    } catch (const StorageFailure&) {
        // A failing store answers the same 0 as a player without events, so 0 is no proof that
        // none were recorded.
        return 0;
    }
}

}  // namespace Backend
