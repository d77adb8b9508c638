/*
 * Runs a BackendController against an embedded back end and checks its log-in, the scores it reads
 * back, the scores it pushes and what it does when an answer is an error or malformed. A test
 * prepares the client or the stored account, adds the controller, and lets Settle() run enough
 * frames for the requests to be answered. Results are then compared in four places: the
 * controller's fields, the pushes recorded by the client, the statistics stored by the back end,
 * and the lines on the console or debug panel.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "debug/DebugModule.h"
#include "game/GameConfig.h"
#include "log/Console.h"
#include "online/BackendController.h"
#include "session/CoreGame.h"
#include "support/BackendTestSupport.h"
#include "support/GameTestSupport.h"

using namespace BackendTest;

namespace {

// The controller in a small scene: the debug module, whose panel hears the controller's lines
// on the console, a run controller for the last run's score, and a recording client in front of
// the embedded back end.
class BackendControllerTest : public RecordedClientFixture {
public:
    // These stay null until the first AddController(), so Panel() must not be called before it.
    DebugModule* debug = nullptr;
    CoreGame* run = nullptr;
    BackendController* controller = nullptr;
    // The controller and the tests' own log-ins use this same device, so both reach the same
    // account.
    static constexpr const char* kDevice = "device-1";

    BackendControllerTest() : RecordedClientFixture(kDevice) {}

    // Creates the controller; its log-in starts before its first frame.
    BackendController& AddController(const std::string& name = "BackendController") {
        // The debug module and the run are made once and shared by a second controller. The module
        // listens before the first controller exists and so misses none of its lines.
        if (!debug) {
            debug = &scene.CreateObject("Debug").AddComponent<DebugModule>();
            debug->ListenToConsole();
            run = &scene.CreateObject("Run").AddComponent<CoreGame>();
        }
        BackendController& added = scene.CreateObject(name).AddComponent<BackendController>();
        added.run = *run;
        added.client = client;
        added.titleId = kTitle;
        // Keeps pointing to the first controller when a test adds another.
        if (!controller) controller = &added;
        return added;
    }
    // Four frames are enough for the log-in and for the statistics request that follows its
    // answer.
    void Settle() { scene.RunFrames(4, 0.02f); }

    std::vector<std::string> Panel() const {
        std::vector<std::string> lines;
        for (std::size_t i = 0; i < debug->PanelLog().LineCount(); ++i)
            lines.emplace_back(debug->PanelLog().Line(i));
        return lines;
    }
    // Logs in separately with the same device to learn the id the controller should have received.
    std::string MyId() { return LogIn(kDevice).id; }
};

}  // namespace

TEST_F(BackendControllerTest, FirstStartCreatesTheAccountAndKeepsBothScoresAtZero) {
    AddController();
    Settle();
    EXPECT_EQ(controller->MyPlayerID, MyId());
    EXPECT_EQ(controller->playerHighScore, 0);
    EXPECT_EQ(controller->playerWeeklyHighScore, 0);
    // The heading appears without any statistic below it, because a new account has none stored.
    EXPECT_EQ(Panel(), (std::vector<std::string>{"Congratulations, you made your first successful API call!",
                                                 "Received the following Statistics: "}));
    EXPECT_EQ(client->settings().titleId, kTitle);  // an empty title setting takes the game's
    EXPECT_EQ(BackendController::ReturnMobileID(), kDevice);
}

TEST_F(BackendControllerTest, TheStatisticsReadBackSetBothScores) {
    // The scores are stored before the controller exists, so the values it ends up with must have
    // been read from the back end.
    Player earlier = LogIn(kDevice);
    Push(earlier, {{"highScore", 900}, {"weeklyHighScore", 120}});
    AddController();
    Settle();
    EXPECT_EQ(controller->playerHighScore, 900);
    EXPECT_EQ(controller->playerWeeklyHighScore, 120);
    // This line goes to the console only; the exact panel list below does not contain it.
    EXPECT_TRUE(console.Contains("WEEKLY:120"));
    const std::vector<std::string> expected = {
        "Congratulations, you made your first successful API call!",
        "Received the following Statistics: ", "Statistic (AllTimeLeaderboard): 900",
        "Statistic (WeeklyLeaderboard): 120"};
    EXPECT_EQ(Panel(), expected);
}

TEST_F(BackendControllerTest, ALogInFailureIsOnlyLoggedAndLaterPushesAreStillSent) {
    // Must be set before the controller is added, since its log-in starts before its first frame.
    client->loginError =
        BackendError{"LoginWithDeviceId", BackendErrorCode::ServiceUnavailable, "no network"};
    AddController();
    Settle();
    const std::vector<std::string> expected = {
        "Something went wrong with your first API call.  :(",
        "Here's some debug information:", "LoginWithDeviceId: ServiceUnavailable - no network"};
    EXPECT_EQ(Panel(), expected);
    // Setting the score also sends it. The push is refused because nobody is logged in, but the
    // local score keeps the new value.
    controller->SetPlayerHighScore(300);
    Settle();
    ASSERT_EQ(client->pushes.size(), 1u);
    EXPECT_TRUE(console.Contains("ExecuteCloudFunction: NotAuthenticated - log in before this request"));
    EXPECT_EQ(controller->playerHighScore, 300);
}

TEST_F(BackendControllerTest, PushesCarryTheFieldsOfTheirMomentAndRaiseTheStoredStatistics) {
    AddController();
    Settle();
    // Both calls come before any frame runs. Each push must carry the scores as they were at its
    // call, so the first still has a weekly score of 0 although the field is 1000 by the time the
    // frames run.
    controller->playerHighScore = 1000;
    controller->StartCloudUpdatePlayerStats();
    controller->playerWeeklyHighScore = 1000;
    controller->StartCloudUpdatePlayerStats();  // not serialised: both go out
    Settle();
    ASSERT_EQ(client->pushes.size(), 2u);
    EXPECT_EQ(client->pushes[0], (nlohmann::json{{"highScore", 1000}, {"weeklyHighScore", 0}}));
    EXPECT_EQ(client->pushes[1], (nlohmann::json{{"highScore", 1000}, {"weeklyHighScore", 1000}}));
    const std::string id = controller->MyPlayerID;
    EXPECT_EQ(backend->StoredStatistic(kTitle, id, "AllTimeLeaderboard"), 1000);
    EXPECT_EQ(backend->StoredStatistic(kTitle, id, "WeeklyLeaderboard"), 1000);
    EXPECT_EQ(backend->RecordedEventCount(kTitle, id), 2);  // the event flag is set
    EXPECT_TRUE(console.Contains("AllTimeLeaderboard stays 1000; WeeklyLeaderboard is now 1000"));

    // The setter pushes 40 as it is. Keeping the maximum is the back end's work, so the local
    // field and the stored statistic differ afterwards: 40 against 1000.
    controller->SetPlayerWeeklyHighScore(40);  // lower: the back end keeps its value
    Settle();
    EXPECT_EQ(client->pushes.back(), (nlohmann::json{{"highScore", 1000}, {"weeklyHighScore", 40}}));
    EXPECT_EQ(backend->StoredStatistic(kTitle, id, "WeeklyLeaderboard"), 1000);
    EXPECT_EQ(controller->GetPlayerWeeklyHighScore(), 40);
}

TEST_F(BackendControllerTest, ACloudAnswerOfAnotherShapeIsReportedAndChangesNothing) {
    AddController();
    Settle();
    // A null, an array, a bare text, an object without the key, and one whose value is a number:
    // none of them holds a text under messageValue.
    for (const nlohmann::json& shape : {nlohmann::json(), nlohmann::json::array({1}), nlohmann::json("text"),
                                        nlohmann::json::object(), nlohmann::json{{"messageValue", 5}}}) {
        client->cloudResult = shape;
        // Cleared in each round, so a report from the shape before cannot satisfy the check.
        console.Clear();
        // Scores other than 0 make it visible if a bad answer resets or overwrites them.
        controller->playerHighScore = 70;
        controller->playerWeeklyHighScore = 30;
        controller->StartCloudUpdatePlayerStats();
        Settle();
        EXPECT_TRUE(
            console.Contains("UpdatePlayerStats answered without a text \"messageValue\": " + shape.dump()))
            << shape.dump();
        EXPECT_EQ(controller->playerHighScore, 70);
        EXPECT_EQ(controller->playerWeeklyHighScore, 30);
    }
    // A well-formed answer writes exactly two lines: the whole result as JSON, then the text taken
    // out of it.
    client->cloudResult = nlohmann::json{{"messageValue", "done"}};
    console.Clear();
    controller->StartCloudUpdatePlayerStats();
    Settle();
    EXPECT_EQ(
        console.Texts(),
        (std::vector<std::string>{
            R"({"functionName":"UpdatePlayerStats","functionResult":{"messageValue":"done"}})", "done"}));
}

TEST_F(BackendControllerTest, SetStatsIsRefusedSoNoScoreCanBeLowered) {
    AddController();
    Settle();
    controller->playerHighScore = 900;
    // Stores 900 through the permitted push first, so there is a higher value that the direct
    // write of 5 could lower.
    controller->StartCloudUpdatePlayerStats();
    Settle();
    controller->playerHighScore = 5;
    controller->playerWeeklyHighScore = 3;
    console.Clear();
    controller->SetStats();
    Settle();
    EXPECT_EQ(console.Texts(),
              (std::vector<std::string>{
                  "update stats",
                  "Stats Update Error: UpdatePlayerStatistics: NotAllowed - statistics are not "
                  "written directly; scores rise through UpdatePlayerStats"}));
    EXPECT_EQ(backend->StoredStatistic(kTitle, controller->MyPlayerID, "AllTimeLeaderboard"), 900);
}

TEST_F(BackendControllerTest, OneInstanceLivesAndAPresetTitleIsKept) {
    // AddController() gives the controller a different title. The client's own setting is filled
    // first and must win.
    client->settings().titleId = "PRESET";
    BackendController& first = AddController();
    // One frame lets the first controller take the static instance before the second one arrives.
    scene.Tick(0.02f);
    BackendController& second = AddController("SecondBackendController");
    // Taken while the second controller still exists; after it destroys itself the plain reference
    // may no longer be used, whereas this one tests as empty.
    Engine::Ref<Engine::SceneObject> secondObject = second.object();
    Settle();
    EXPECT_EQ(BackendController::backendController.Get(), &first);
    EXPECT_FALSE(secondObject);  // destroyed itself
    EXPECT_EQ(client->settings().titleId, "PRESET");
    // The id is looked up under the preset title, which shows that the log-in really used it.
    EXPECT_EQ(first.MyPlayerID, LogIn(kDevice, "PRESET").id);
}

TEST_F(BackendControllerTest, AnswersAfterTheControllerIsGoneAreDropped) {
    AddController();
    scene.Destroy(controller->object());  // gone at the end of the frame that sends the log-in
    Settle();                             // the answer must not reach the destroyed controller
    EXPECT_FALSE(BackendController::backendController);
    // Neither the success nor the failure lines of the log-in were written, so no answer was
    // handled.
    EXPECT_TRUE(Panel().empty());
    // A separate client logs in with the same device. Its success serves as proof that the
    // controller's request had reached the back end, so the empty panel is not due to a log-in
    // that was never sent.
    auto again = Await<LoginResult>([&](auto ok, auto fail) {
        NewClient()->LoginWithDeviceId({kDevice, false}, ok, fail);
    });
    EXPECT_TRUE(again.ok()) << "the log-in was sent";
}
