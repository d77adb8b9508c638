#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

#include "online/BackendTypes.h"

struct sqlite3;

namespace Vantorel::Common {

// The default online back end, run inside the game's process on its own SQLite database file
// (separate from the player-data store). It keeps, per title: accounts created by device
// identifier, display names (3 to 25 printable characters, unique without regard to letter
// case), integer statistics, and the cloud function "UpdatePlayerStats", which raises the
// all-time and weekly statistics to the values passed when they are higher. A weekly statistic
// starts afresh every ISO week (UTC), by the injected clock.
//
// Requests after the log-in name their session by the ticket the log-in returned. Every
// operation answers with a result or an error and never throws; when the database cannot be
// opened or fails, requests answer ServiceUnavailable.
class EmbeddedBackend {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    struct Options {
        Clock clock;  // the current time; the system clock when empty
        std::set<std::string, std::less<>> weeklyStatistics{"WeeklyLeaderboard"};
        std::string allTimeStatistic = "AllTimeLeaderboard";  // raised by "highScore"
        std::string weeklyStatistic = "WeeklyLeaderboard";    // raised by "weeklyHighScore"
    };

    explicit EmbeddedBackend(const std::filesystem::path& databaseFile);
    EmbeddedBackend(const std::filesystem::path& databaseFile, Options options);
    ~EmbeddedBackend();
    EmbeddedBackend(const EmbeddedBackend&) = delete;
    EmbeddedBackend& operator=(const EmbeddedBackend&) = delete;

    bool IsAvailable() const { return db_ != nullptr; }
    void SetClock(Clock clock) { options_.clock = std::move(clock); }

    BackendOutcome<LoginResult> LoginWithDeviceId(std::string_view titleId,
                                                  const LoginWithDeviceIdRequest& request);
    BackendOutcome<AccountInfoResult> GetAccountInfo(std::string_view ticket,
                                                     const GetAccountInfoRequest& request);
    BackendOutcome<PlayerStatisticsResult> GetPlayerStatistics(std::string_view ticket,
                                                               const GetPlayerStatisticsRequest& request);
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

    // Administration, for tools and tests: a player's statistic in its current period, and the
    // number of cloud-function events recorded for a player.
    std::optional<int> StoredStatistic(std::string_view titleId, std::string_view playerId,
                                       std::string_view statisticName) const;
    int RecordedEventCount(std::string_view titleId, std::string_view playerId) const;

    // Whether a display name is acceptable in form: 3 to 25 printable ASCII characters.
    static bool IsValidDisplayName(std::string_view name);

private:
    struct Session {
        std::string titleId;
        std::string playerId;
    };
    class Statement;

    std::optional<Session> FindSession(std::string_view ticket) const;
    // The period a statistic's value belongs to: the ISO week key for weekly ones, 0 otherwise.
    int PeriodOf(std::string_view statisticName) const;
    std::optional<int> ReadStatistic(const Session& session, std::string_view name) const;
    void WriteStatistic(const Session& session, std::string_view name, int value);
    std::int64_t NextSequence();
    LeaderboardResult ReadLeaderboard(std::string_view titleId, std::string_view statistic, int offset,
                                      int limit) const;
    void Execute(const char* sql) const;

    template <class Result, class Body>
    BackendOutcome<Result> Run(const char* apiName, std::string_view ticket, Body body);

    sqlite3* db_ = nullptr;
    Options options_;
    std::unordered_map<std::string, Session> sessions_;
    std::uint64_t ticketCounter_ = 0;
};

}  // namespace Vantorel::Common
