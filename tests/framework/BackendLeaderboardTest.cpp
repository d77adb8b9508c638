// The leaderboard half of the back-end controller with the leaderboard screen and the name
// popup, against the embedded back end: the rows, the tabs and the name flows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "debug/DebugModule.h"
#include "log/Console.h"
#include "online/BackendController.h"
#include "online/LeaderboardScreen.h"
#include "playerdata/PlayerDataStore.h"
#include "session/CoreGame.h"
#include "support/BackendTestSupport.h"
#include "support/GameTestSupport.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/InputField.h"
#include "ui/Text.h"
#include "windows/MainMenu.h"

using namespace BackendTest;
using namespace std::chrono;

namespace {

// Given to the row template, so a row that still has it was not marked as the player's own.
const Engine::Vector4 kRowColour{0.2f, 0.4f, 0.8f, 1.0f};

// Runs the real controller, screen and popup on a client that records requests and pushes. Tests
// fill the boards with Seed and Me where they need scores, then call Build, act on the screen or
// the controller, and call Settle before they look at the outcome.
class BackendLeaderboardTest : public RecordedClientFixture {
public:
    // These are null until Build has run. They only point at objects of the scene and own nothing.
    CoreGame* run = nullptr;
    BackendController* controller = nullptr;
    LeaderboardScreen* screen = nullptr;
    EnterNamePopup* popup = nullptr;
    MainMenu* menu = nullptr;
    Engine::SceneObject* content = nullptr;
    // Shared by the recorded client and Me, so scores pushed before Build belong to the player the
    // controller shows as "You".
    static constexpr const char* kDevice = "device-me";

    BackendLeaderboardTest() : RecordedClientFixture(kDevice) {}

    Engine::SceneObject& Panel(Engine::SceneObject& parent, const char* name) {
        return scene.CreateObject(name, &parent);
    }

    // The windows without animated elements, so they open and close at once.
    void Build() {
        scene.CreateObject("Debug").AddComponent<DebugModule>().ListenToConsole();
        // Holds the score of the last run, which goes out as the weekly score once a name is
        // accepted.
        run = &scene.CreateObject("Run").AddComponent<CoreGame>();

        Engine::SceneObject& canvas = scene.CreateObject("Canvas");
        Engine::SceneObject& screenObject = scene.CreateObject("LeaderboardScreen", &canvas);
        screen = &screenObject.AddComponent<LeaderboardScreen>();
        screen->enterNamePanel = Panel(screenObject, "EnterNamePanel");
        screen->nameInput = Panel(*screen->enterNamePanel, "NameInput").AddComponent<Engine::InputField>();
        screen->nameRefusalText = Panel(*screen->enterNamePanel, "NameRefusal").AddComponent<Engine::Text>();
        screen->addUsernamePanel = Panel(screenObject, "AddUsernamePanel");
        screen->leaderboardTabs = Panel(screenObject, "Tabs");
        // The order is fixed as weekly, all-time, around the player; Sprites reports in this
        // order, and the tab checks compare against it.
        for (const char* tab : {"WeeklyTab", "AllTimeTab", "AroundTab"}) {
            Engine::SceneObject& button = Panel(*screen->leaderboardTabs, tab);
            // The tab's colour shows as a sprite on this image, and Sprites reads it from the
            // button's own object.
            button.AddComponent<Engine::Image>();
            screen->buttons.emplace_back(button.AddComponent<Engine::Button>());
        }
        screen->graySprite = "gray";
        screen->greenSprite = "green";
        screen->leaderboardView = Panel(screenObject, "View");
        content = &Panel(*screen->leaderboardView, "Content");
        screen->leaderboardContent = *content;
        screen->emptyBoardText = Panel(*screen->leaderboardView, "EmptyBoard");
        // Hidden at first, so the board claims nothing about scores before an answer has come.
        screen->emptyBoardText->SetActive(false);
        Engine::SceneObject& row = scene.CreateTemplate("Row");
        row.AddComponent<Engine::Image>().color = kRowColour;
        // Rows reads the labels by child index: 0 is the position, 1 the name, 2 the score.
        // Changing this order would mix up the columns.
        for (const char* label : {"Position", "Name", "Score"})
            scene.CreateObject(label, &row).AddComponent<Engine::Text>();
        screen->leaderboardElement = row;

        Engine::SceneObject& popupObject = scene.CreateObject("EnterNamePopup", &canvas);
        popup = &popupObject.AddComponent<EnterNamePopup>();
        popup->nameInput = Panel(popupObject, "NameInput").AddComponent<Engine::InputField>();
        popup->nameRefusalText = Panel(popupObject, "NameRefusal").AddComponent<Engine::Text>();
        menu = &scene.CreateObject("MainMenu", &canvas).AddComponent<MainMenu>();
        // The three pointers have different types, so the list names their common base. All
        // windows start closed and are opened by the tests.
        for (AnimatedWindow* window : std::initializer_list<AnimatedWindow*>{screen, popup, menu})
            window->object().SetActive(false);
        // Screen and popup refer to each other, so they are linked only once both exist.
        screen->enterNamePopup = *popup;
        screen->mainMenu = *menu;
        popup->leaderboardScreen = *screen;

        // Created last and fully set up before Settle runs a frame, so the controller starts with
        // its run, screen, client and title in place.
        controller = &scene.CreateObject("BackendController").AddComponent<BackendController>();
        controller->run = *run;
        controller->leaderboardScreen = *screen;
        controller->client = client;
        controller->titleId = kTitle;
        Settle();
    }
    // Four frames leave room for a chain of answers: a name is accepted, the scores are pushed and
    // the table is fetched, all within one call.
    void Settle() { scene.RunFrames(4, 0.02f); }

    // Other players on the all-time (and weekly) board: name (empty for none) and score.
    void Seed(const std::vector<std::pair<std::string, int>>& players) {
        // Entry n always logs in as "seed-n", so a test can find its id again. A second call in
        // one test would start at 0 and reuse the same accounts.
        int n = 0;
        for (const auto& [name, score] : players) {
            Player p = LogIn("seed-" + std::to_string(n++));
            if (!name.empty()) Rename(p, name);
            Push(p, {{"highScore", score}, {"weeklyHighScore", score}});
        }
    }
    Player Me() { return LogIn(kDevice); }

    struct Row {
        std::string position, name, score;
        // Lets whole tables be compared at once; the PrintTo below is found by GoogleTest and
        // makes a mismatch readable.
        bool operator==(const Row&) const = default;
        friend void PrintTo(const Row& row, std::ostream* out) {
            *out << '[' << row.position << " | " << row.name << " | " << row.score << ']';
        }
    };
    std::vector<Row> Rows() const {
        std::vector<Row> rows;
        for (Engine::SceneObject* row : content->Children()) {
            // A replaced row can remain a child until its destruction is carried out, and it is no
            // longer part of the table.
            if (row->IsDestroyPending()) continue;
            const auto label = [row](int i) { return row->GetChild(i)->GetComponent<Engine::Text>()->text; };
            rows.push_back({label(0), label(1), label(2)});
        }
        return rows;
    }
    // Checks all four parts, since a panel left open over the table would be wrong as well.
    bool ShowsLeaderboards() const {
        return !screen->enterNamePanel->activeSelf() && screen->leaderboardTabs->activeSelf() &&
               screen->leaderboardView->activeSelf() && !screen->addUsernamePanel->activeSelf();
    }
    // The reverse state: the name panel alone, with neither tabs nor table behind it.
    bool ShowsNamePanel() const {
        return screen->enterNamePanel->activeSelf() && !screen->leaderboardTabs->activeSelf() &&
               !screen->leaderboardView->activeSelf() && !screen->addUsernamePanel->activeSelf();
    }
    std::vector<std::string> Sprites() const {
        std::vector<std::string> sprites;
        for (const auto& button : screen->buttons)
            sprites.push_back(button->GetComponent<Engine::Image>()->sprite);
        return sprites;
    }
};

}  // namespace

// Twelve players are on the board, so the last two, Jon and Kim, must be cut off.
TEST_F(BackendLeaderboardTest, TopTenRowsAreNumberedAndMarkThePlayer) {
    Seed({{"Ann", 900},
          {"Ben", 800},
          {"Cid", 700},
          {"Dee", 500},
          {"", 400},
          {"Fay", 300},
          {"Gus", 200},
          {"Hal", 100},
          {"Ivy", 50},
          {"Jon", 20},
          {"Kim", 10}});
    Player me = Me();
    ASSERT_TRUE(Rename(me, "Mel").ok());
    // 600 lies between Cid's 700 and Dee's 500, which puts the player fourth.
    Push(me, {{"highScore", 600}, {"weeklyHighScore", 600}});
    Build();
    controller->GetAlltimeLeaderboard();
    Settle();
    const std::vector<Row> rows = Rows();
    ASSERT_EQ(rows.size(), 10u);
    // The screen counts from one, while the back end's positions start at zero.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(rows[static_cast<std::size_t>(i)].position, std::to_string(i + 1) + ".");
    EXPECT_EQ(rows[0], (Row{"1.", "Ann", "900"}));
    EXPECT_EQ(rows[3], (Row{"4.", "Mel (You)", "600"}));
    EXPECT_EQ(rows[5], (Row{"6.", "", "400"}));  // a player without a name
    EXPECT_EQ(rows[9], (Row{"10.", "Ivy", "50"}));
    // The player's row stands out in its own colour; the others keep the row's.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(content->GetChild(i)->GetComponent<Engine::Image>()->color,
                  i == 3 ? screen->playerRowColour : kRowColour)
            << i;

    controller->GetAlltimeLeaderboard();  // a new answer replaces the rows
    Settle();
    // Counts every child, also those waiting to be destroyed, so ten means the old rows are really
    // gone and not just skipped.
    EXPECT_EQ(content->ChildCount(), 10);
}

TEST_F(BackendLeaderboardTest, AroundThePlayerRowsAreNumberedFromOneAndAnUnnamedPlayerIsJustYou) {
    std::vector<std::pair<std::string, int>> others;
    // P0 has 10000 and each next player 10 less, down to 9410 for P59.
    for (int i = 0; i < 60; ++i)
        others.emplace_back(std::string("P").append(std::to_string(i)), 10000 - 10 * i);
    Seed(others);
    Player me = Me();
    // 9445 falls between P55 with 9450 and P56 with 9440. Fifty-six players are ahead, so the
    // zero-based position is 56 and the window of ten starts at 56 - 5 = 51.
    Push(me, {{"highScore", 10000 - 10 * 56 + 5}});  // 57th
    Build();
    controller->GetLeaderboardAroundPlayer();
    Settle();
    const std::vector<Row> rows = Rows();
    ASSERT_EQ(rows.size(), 10u);
    // This view numbers its own rows, so the first says 1 although that player is 52nd on the
    // board.
    EXPECT_EQ(rows.front().position, "1.");
    EXPECT_EQ(rows.back().position, "10.");
    int mine = 0;
    // The marker is appended to the name, and with an empty name only the marker with its leading
    // blank remains.
    for (const Row& row : rows) mine += row.name == " (You)";
    EXPECT_EQ(mine, 1);
    // The log line shows the first entry of the window with its zero-based position: P51 with
    // 10000 - 510 = 9490. Logging in again as "seed-51" gives the id that belongs in the text.
    EXPECT_TRUE(console.Contains("Displaying the Leaderboard around player {position: 51, playerId: " +
                                 LogIn("seed-51").id + ", displayName: \"P51\", statValue: 9490}"));
}

// An empty answer empties the table and the board says it has no scores yet; rows hide that.
TEST_F(BackendLeaderboardTest, EmptyResultsEmptyTheTableAndSaySo) {
    // Two hours before Monday 01:00, so the step further down crosses into a new ISO week.
    now = At(year{2026} / 3 / 15, 23);  // a Sunday
    Seed({{"Ann", 900}});
    Build();
    EXPECT_FALSE(screen->emptyBoardText->activeSelf()) << "nothing said before an answer";
    controller->GetWeeklyLeaderboard();
    Settle();
    ASSERT_EQ(Rows().size(), 1u);
    EXPECT_FALSE(screen->emptyBoardText->activeSelf());
    now += hours{2};  // a new week
    controller->GetWeeklyLeaderboard();
    Settle();
    EXPECT_TRUE(Rows().empty());
    // No child is left at all, so the rows were destroyed and not merely hidden.
    EXPECT_EQ(content->ChildCount(), 0);
    EXPECT_TRUE(screen->emptyBoardText->activeSelf());

    // The all-time score outlives the week. Its row also refills the table, so the next empty
    // answer has something to clear.
    controller->GetAlltimeLeaderboard();
    Settle();
    ASSERT_EQ(Rows().size(), 1u);
    EXPECT_FALSE(screen->emptyBoardText->activeSelf());
    // Drops the earlier lines, because the check below expects exactly one.
    console.Clear();
    controller->GetLeaderboardAroundPlayer();  // this player has no score: nobody around
    Settle();
    EXPECT_TRUE(Rows().empty());
    EXPECT_TRUE(screen->emptyBoardText->activeSelf());
    EXPECT_EQ(console.Texts(), (std::vector<std::string>{"The leaderboard around the player is empty"}));

    // Sets the client's answer directly, so the screen's handling of an empty result is tested
    // apart from the back end's rules.
    client->aroundResult = LeaderboardResult{};  // the same from any back end
    controller->GetAlltimeLeaderboard();
    Settle();
    controller->GetLeaderboardAroundPlayer();
    Settle();
    EXPECT_TRUE(Rows().empty());
    EXPECT_TRUE(screen->emptyBoardText->activeSelf());
}

TEST_F(BackendLeaderboardTest, AnErrorLeavesTheTableAsItWas) {
    Seed({{"Ann", 900}});
    Build();
    controller->GetAlltimeLeaderboard();
    Settle();
    client->requests.clear();
    // The controller sends this id with the request. It is not the player of the session, so the
    // back end refuses.
    controller->MyPlayerID = "NOSUCH";
    controller->GetLeaderboardAroundPlayer();
    Settle();
    // Ann's row from the earlier answer is still there: an error clears nothing.
    EXPECT_EQ(Rows().size(), 1u);
    EXPECT_TRUE(
        console.Contains("Leaderboard Error: GetLeaderboardAroundPlayer: NotAllowed - a session reaches only "
                         "its own player's data"));
}

// There is no Settle between the clicks, so the colours have to change at the click and not when
// the answer arrives.
TEST_F(BackendLeaderboardTest, TabsTurnGreenAndRequestTheirBoard) {
    Build();
    screen->OpenDialog();  // no name yet: the panel
    client->requests.clear();
    screen->OnWeeklyButton();
    EXPECT_EQ(Sprites(), (std::vector<std::string>{"green", "gray", "gray"}));
    screen->OnYourPositionButton();
    EXPECT_EQ(Sprites(), (std::vector<std::string>{"gray", "gray", "green"}));
    console.Clear();
    screen->OnAllTimeButton();
    EXPECT_EQ(Sprites(), (std::vector<std::string>{"gray", "green", "gray"}));
    EXPECT_EQ(console.Texts().front(), "All Time Leaderboard is now being showed!");
    // Weekly and all-time use the same request with a different statistic, so the name appears
    // twice, in the order of the clicks.
    EXPECT_EQ(client->requests,
              (std::vector<std::string>{"GetLeaderboard", "GetLeaderboardAroundPlayer", "GetLeaderboard"}));
}

TEST_F(BackendLeaderboardTest, WithoutANameTheScreenAsksForOneWithoutAskingTheBackEnd) {
    Build();
    client->requests.clear();
    screen->OpenDialog();
    EXPECT_TRUE(ShowsNamePanel());
    // Gives a request that should not exist time to show up before the list is checked.
    Settle();
    EXPECT_TRUE(client->requests.empty());

    console.Clear();
    screen->SubmitNameOnClick();  // empty
    Settle();
    // The complaint is the only line, and no request follows: an empty name is stopped before the
    // client is reached.
    EXPECT_EQ(console.Texts(), (std::vector<std::string>{"Name can't be empty."}));
    EXPECT_TRUE(client->requests.empty());
    EXPECT_TRUE(ShowsNamePanel());
}

TEST_F(BackendLeaderboardTest, ANameFromThePanelPushesTheBestScoreOnceTheBackEndHasAcceptedIt) {
    Build();
    // The stored best score becomes the all-time value and the score of the last run the weekly
    // one, so 700 and 150 show which source feeds which statistic.
    PlayerDataStore::Of(scene).SetInt("PlayerBestScore", 700);
    run->SetScore(150);  // the last run's score
    screen->OpenDialog();
    screen->nameInput->SetText("Ace");
    client->requests.clear();
    screen->SubmitNameOnClick();
    // Checked before any frame runs: the submission alone must neither push a score nor leave the
    // name panel.
    EXPECT_TRUE(client->pushes.empty());  // nothing goes out before the name is accepted
    EXPECT_TRUE(ShowsNamePanel());
    Settle();
    EXPECT_TRUE(console.Contains("The player's display name is now: Ace"));
    EXPECT_TRUE(ShowsLeaderboards());
    EXPECT_TRUE(PlayerDataStore::Of(scene).GetBool("PlayerEneteredAName"));
    EXPECT_EQ(controller->playerWeeklyHighScore, 150);
    // One push with both scores, before the table is asked for.
    EXPECT_EQ(client->pushes,
              std::vector<nlohmann::json>{(nlohmann::json{{"highScore", 700}, {"weeklyHighScore", 150}})});
    EXPECT_EQ(Sprites(), (std::vector<std::string>{"gray", "green", "gray"}));  // the all-time tab
    EXPECT_EQ(Rows(), (std::vector<Row>{{"1.", "Ace (You)", "700"}}));
    // Read from the back end itself, so the weekly score was stored and not just sent.
    EXPECT_EQ(backend->StoredStatistic(kTitle, controller->MyPlayerID, "WeeklyLeaderboard"), 150);

    // Later openings ask the back end, which knows the name.
    screen->CloseButtonOnClick();
    EXPECT_TRUE(menu->object().activeSelf());
    EXPECT_FALSE(screen->object().activeSelf());
    console.Clear();
    // The name flag is set by now, so the screen fetches the profile instead of showing the name
    // panel at once.
    screen->OpenDialog();
    Settle();
    EXPECT_TRUE(console.Contains("Display Name: Ace"));
    EXPECT_TRUE(ShowsLeaderboards());
}

TEST_F(BackendLeaderboardTest, ARefusedNameShowsWhyAndSendsNoScore) {
    // Takes the name, so that "ace" passes the game's own check and is refused only by the back
    // end.
    Seed({{"Ace", 10}});
    Build();
    PlayerDataStore::Of(scene).SetInt("PlayerBestScore", 700);
    screen->OpenDialog();
    struct Case {
        const char* name;
        const char* refusal;
        bool asksTheBackEnd;  // the game's own check lets it through
    };
    // "  Al  " has six characters but two once trimmed, and the long name has 26, one too many.
    // "Ace!" shows that the game is stricter than the back end, which does accept punctuation.
    const Case cases[] = {
        {"ace", "taken", true},  // in another letter case
        {"Al", "3 to 25 letters", false},
        {"   ", "3 to 25 letters", false},  // blanks only: empty once trimmed
        {"  Al  ", "3 to 25 letters", false},
        {"Twenty six letters is fars", "3 to 25 letters", false},
        {"Ace!", "letters, digits and spaces only", false},
    };
    for (const Case& c : cases) {
        screen->nameInput->SetText(c.name);
        console.Clear();
        client->requests.clear();
        screen->SubmitNameOnClick();
        Settle();
        // An error line that starts with the API name can only come from an answered request, so
        // it tells a refusal by the back end from one by the game's own check.
        bool errorLine = false;
        for (const Engine::LogLine& line : console.Lines())
            errorLine |=
                line.level == Engine::LogLevel::Error && line.text.rfind("UpdateDisplayName: ", 0) == 0;
        EXPECT_EQ(errorLine, c.asksTheBackEnd) << c.name;
        EXPECT_EQ(screen->nameRefusalText->text, c.refusal) << c.name;
        EXPECT_TRUE(screen->nameRefusalText->object().activeSelf()) << c.name;
        EXPECT_TRUE(ShowsNamePanel()) << c.name;
        EXPECT_TRUE(client->pushes.empty()) << c.name;
        EXPECT_FALSE(PlayerDataStore::Of(scene).GetBool("PlayerEneteredAName")) << c.name;
    }
    // Blanks around an acceptable name are trimmed before the check; the reason goes away.
    screen->nameInput->SetText("  Bo b  ");
    screen->SubmitNameOnClick();
    Settle();
    // Only the outer blanks are removed; the one inside the name stays.
    EXPECT_TRUE(console.Contains("The player's display name is now: Bo b"));
    EXPECT_FALSE(screen->nameRefusalText->object().activeSelf());
    EXPECT_TRUE(ShowsLeaderboards());
}

TEST_F(BackendLeaderboardTest, ANamedFlagWithoutANameOnTheBackEndShowsThePanel) {
    Build();
    // Sets the local flag while the back end knows no name, as the two are stored separately and
    // can disagree.
    PlayerDataStore::Of(scene).SetBool("PlayerEneteredAName", true);
    screen->OpenDialog();
    Settle();
    EXPECT_TRUE(ShowsNamePanel());
    // The flag made the screen ask for the profile, and the answer without a name sent it to the
    // name panel.
    EXPECT_EQ(client->requests.back(), "GetPlayerProfile");
}

// Only one of the two windows is open at a time: the screen closes when it opens the popup and
// returns when the popup is done.
TEST_F(BackendLeaderboardTest, TheNamePopupHandsBackToTheScreen) {
    Build();
    screen->OpenDialog();
    screen->EnterNameOnClick();
    EXPECT_FALSE(screen->object().activeSelf());
    EXPECT_TRUE(popup->object().activeSelf());

    popup->SubmitNameOnClick();  // empty: the popup stays
    // No Settle is needed, because an empty name is refused on the spot.
    EXPECT_TRUE(popup->object().activeSelf());
    EXPECT_TRUE(console.Contains("Name can't be empty."));

    popup->nameInput->SetText("Ace!");
    popup->SubmitNameOnClick();  // refused: the popup stays and says why
    Settle();
    EXPECT_TRUE(popup->object().activeSelf());
    EXPECT_EQ(popup->nameRefusalText->text, "letters, digits and spaces only");

    popup->nameInput->SetText("Ace");
    popup->SubmitNameOnClick();  // open until the back end has accepted the name
    // Still open before any frame has run: the popup waits for the answer, so that a refusal could
    // still be shown in it.
    EXPECT_TRUE(popup->object().activeSelf());
    Settle();
    EXPECT_FALSE(popup->object().activeSelf());
    EXPECT_TRUE(screen->object().activeSelf());
    EXPECT_TRUE(ShowsLeaderboards());
    // With no stored best score the push carries 0, which is still a score and earns a row.
    EXPECT_EQ(Rows(), (std::vector<Row>{{"1.", "Ace (You)", "0"}}));  // no score yet
    EXPECT_TRUE(PlayerDataStore::Of(scene).GetBool("PlayerEneteredAName"));

    // Closing the popup without submitting anything must lead back to the screen as well.
    screen->EnterNameOnClick();
    popup->CloseButtonOnClick();
    EXPECT_TRUE(screen->object().activeSelf());
}
