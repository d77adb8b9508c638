#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Component.h"
#include "core/Ref.h"
#include "online/BackendWireNames.h"
#include "windows/OnlineScores.h"

namespace Framework {

class BackendClient;
class LeaderboardScreen;
class SessionRun;

// Connects the game to the online back end. Before the first frame it logs the device in
// (creating the account on first contact), then learns the player's identifier and reads the
// two score statistics back. It keeps the all-time and weekly best scores the back end should
// know and sends them through the cloud function "UpdatePlayerStats". Its leaderboard half
// requests the three leaderboards, builds the leaderboard table, checks and updates the display
// name. Every back-end failure is only logged.
class BackendController : public Engine::ComponentOf<BackendController, OnlineScores> {
public:
    // The one live instance. One per thread: a game plays on one thread, and games side by side
    // on several threads (tests, tools) neither race on it nor take each other's.
    static thread_local Engine::Ref<BackendController> backendController;

    // Scene references.
    Engine::Ref<SessionRun> run;  // whose last score a newly named player posts
    Engine::Ref<LeaderboardScreen> leaderboardScreen;

    std::string MyPlayerID;
    int playerHighScore = 0;
    int playerWeeklyHighScore = 0;

    // Settings: the back end's client (shared by copies of this component) and the game's title
    // identifier on the back end, applied when the client's settings name no title yet.
    std::shared_ptr<BackendClient> client;
    std::string titleId;
    // Opens the client at the log-in when none is set (the scene's default back end; it may
    // depend on the data folder, known only once the program runs).
    std::function<std::shared_ptr<BackendClient>()> openClient;

    static constexpr const char* AllTimeStatistic = "AllTimeLeaderboard";
    static constexpr const char* WeeklyStatistic = "WeeklyLeaderboard";
    static constexpr const char* UpdateStatsFunction = "UpdatePlayerStats";

    void OnEnable() override;
    void Start() override;

    void StartCloudUpdatePlayerStats();
    // A new best score, of all time or of the week (the fail window's, through OnlineScores):
    // kept and sent at once.
    void SetPlayerHighScore(int score) override;
    void SetPlayerWeeklyHighScore(int score) override;
    int GetPlayerWeeklyHighScore() const override { return playerWeeklyHighScore; }
    void SetStats();
    // The device's unique identifier, the one the log-in sends.
    static std::string ReturnMobileID();

    // Leaderboards and display names.
    void GetAlltimeLeaderboard();
    void GetWeeklyLeaderboard();
    void GetLeaderboardAroundPlayer();
    void CheckDisplayName();
    // The back end's answer to a name for the screen that took it: an empty refusal when the
    // name was accepted (called before the screens move on), else why it was refused.
    using NameAnswer = std::function<void(const std::string& refusal)>;
    void UpdatePlayerDisplayName(std::string_view name, NameAnswer answered = {});
    void ClearLeaderboard();
    void DisplayLeaderboard(const std::vector<LeaderboardEntry>& entries);

private:
    void LogIn();
    void OnLoggedIn();
    void OnStatisticsReceived(const PlayerStatisticsResult& result);
    void OnCloudUpdateAnswered(const ExecuteCloudFunctionResult& result);
    void OnDisplayNameUpdated(const UpdateDisplayNameResult& result, const NameAnswer& answered);
    void ShowLeaderboard(const LeaderboardResult& result);
    // A line on the debug panel only.
    void WriteToPanel(std::string_view text);
    BackendClient* Client();
};

}  // namespace Framework
