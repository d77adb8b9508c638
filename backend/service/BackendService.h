#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "storage/BackendStore.h"
#include "wire/BackendTypes.h"

namespace Backend {

// The online back end's rules, the same whether it runs inside the game or as the server: per
// title, accounts created by device identifier, sessions, display names (3 to 25 printable
// ASCII characters, unique without regard to letter case), non-negative 32-bit statistics, the
// cloud function "UpdatePlayerStats" (raises the all-time and weekly statistics to the values
// passed when they are higher), and leaderboards. A weekly statistic starts afresh every ISO
// week (UTC) by the injected clock. What it keeps lives behind the store interfaces.
//
// A log-in answers a ticket of 128 random bits from the system's secure source; only its hash
// is stored, with an expiry. Every other request names its session by that ticket and reaches
// only its own player's data. Every operation answers with a result or an error and never
// throws; when the store is missing or fails, requests answer ServiceUnavailable. Safe to call
// from several threads at once when the stores are.
class BackendService {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    struct Options {
        Clock clock;  // the current time; the system clock when empty
        std::set<std::string, std::less<>> weeklyStatistics{"WeeklyLeaderboard"};
        std::string allTimeStatistic = "AllTimeLeaderboard";  // raised by "highScore"
        std::string weeklyStatistic = "WeeklyLeaderboard";    // raised by "weeklyHighScore"
        std::chrono::seconds sessionLifetime = std::chrono::hours{24 * 30};
        std::set<std::string, std::less<>> titles;  // the titles served; empty: any
    };

    // Without stores every request answers ServiceUnavailable.
    BackendService(std::shared_ptr<AccountStore> accounts, std::shared_ptr<LeaderboardStore> boards,
                   Options options);

    bool IsAvailable() const { return accounts_ && boards_; }
    void SetClock(Clock clock) { options_.clock = std::move(clock); }

    BackendOutcome<LoginResult> LoginWithDeviceId(std::string_view titleId,
                                                  const LoginWithDeviceIdRequest& request);
    BackendOutcome<AccountInfoResult> GetAccountInfo(std::string_view ticket,
                                                     const GetAccountInfoRequest& request);
    BackendOutcome<PlayerStatisticsResult> GetPlayerStatistics(std::string_view ticket,
                                                               const GetPlayerStatisticsRequest& request);
    // Not offered: a direct write could lower a score. Always answers NotAllowed.
    BackendOutcome<UpdatePlayerStatisticsResult> UpdatePlayerStatistics(
        std::string_view ticket, const UpdatePlayerStatisticsRequest& request);
    BackendOutcome<ExecuteCloudFunctionResult> ExecuteCloudFunction(
        std::string_view ticket, const ExecuteCloudFunctionRequest& request);
    BackendOutcome<LeaderboardResult> GetLeaderboard(std::string_view ticket,
                                                     const GetLeaderboardRequest& request);
    BackendOutcome<LeaderboardResult> GetLeaderboardAroundPlayer(
        std::string_view ticket, const GetLeaderboardAroundPlayerRequest& request);
    BackendOutcome<PlayerProfileResult> GetPlayerProfile(std::string_view ticket,
                                                         const GetPlayerProfileRequest& request);
    BackendOutcome<UpdateDisplayNameResult> UpdateDisplayName(std::string_view ticket,
                                                              const UpdateDisplayNameRequest& request);

    // The public leaderboard page's read: a board's first `count` rows (1 to 100) with names, of
    // the statistic's current period, without a session.
    BackendOutcome<LeaderboardResult> PublicLeaderboard(std::string_view titleId,
                                                        std::string_view statisticName, int count);
    // The current moment by the service's clock.
    std::chrono::system_clock::time_point CurrentTime() const { return Now(); }

    // The player a ticket's session belongs to, when the ticket is valid now.
    std::optional<std::string> SessionPlayer(std::string_view ticket);

    // Administration, for tools and tests: a player's statistic in its current period, and the
    // number of cloud-function events recorded for a player.
    std::optional<int> StoredStatistic(std::string_view titleId, std::string_view playerId,
                                       std::string_view statisticName);
    int RecordedEventCount(std::string_view titleId, std::string_view playerId);

    // Whether a display name is acceptable in form: 3 to 25 printable ASCII characters.
    static bool IsValidDisplayName(std::string_view name);
    // A new ticket (32 hexadecimal digits of 128 random bits) and the hash kept in its place.
    static std::string NewTicket();
    static std::string TicketHash(std::string_view ticket);

private:
    struct Session {
        std::string titleId;
        std::string playerId;
    };

    std::chrono::system_clock::time_point Now() const;
    std::optional<Session> FindSession(std::string_view ticket);
    // The period a statistic's value belongs to: the ISO week key for weekly ones, 0 otherwise.
    int PeriodOf(std::string_view statisticName) const;
    LeaderboardResult ReadBoard(const BoardKey& board, int offset, int limit);
    // The rows from place `offset` with the players' display names.
    LeaderboardResult NamedBoard(const BoardKey& board, int offset, const std::vector<BoardRow>& rows);
    // The session's own player, or a refusal when the request names another one.
    static const std::string& OwnPlayer(const Session& session, const std::string& requested);

    template <class Result, class Body>
    BackendOutcome<Result> Run(const char* apiName, std::string_view ticket, Body body);

    std::shared_ptr<AccountStore> accounts_;
    std::shared_ptr<LeaderboardStore> boards_;
    Options options_;
    std::atomic<std::int64_t> lastSessionSweep_{0};  // when expired sessions were last removed
};

}  // namespace Backend
