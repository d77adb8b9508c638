// Scripted headless sessions that try to drive the game into states a player cannot leave:
// pauses pressed while a crash plays out, double taps on windows that are closing, an ad that is
// skipped, a press on a button that should not turn into a swipe; and the words a player reads
// on the way.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/Scene.h"
#include "log/Console.h"
#include "scene/Game.h"
#include "script/ScriptRunner.h"
#include "store/MemoryStore.h"
#include "tuning/ScreensTuning.h"
#include "windows/SupportScreen.h"

namespace {

// The printed lines of one script file from tests/game/scripts, played on a fresh game.
struct ScriptSession {
    // `stored`: player data (whole numbers) on the device before the game starts.
    explicit ScriptSession(const std::string& file,
                           const std::vector<std::pair<std::string, int>>& stored = {})
        : game(store, {.debugTools = Tools::TuningPanelTools()}) {
        // Holds back the console's stderr output while the script plays; a test sees the session
        // through the runner's two streams instead.
        Engine::Console::SetStderrEnabled(false);
        // Goes in before Start, so the game finds these values on its device from its first read,
        // as it would with a returning player.
        for (const auto& [key, value] : stored) store.SetInt(key, value);
        // Seeded before Start, so that whatever the start draws from the scene's generator also
        // repeats from one test run to the next.
        game.scene().random().Seed(1);
        started = game.Start();
        // A constructor cannot use the ASSERT macros, which return a value-less result from the
        // function. It records the outcome instead, and each test asserts `started` before it
        // looks at anything else.
        if (!started) return;
        std::ostringstream out;
        std::ostringstream err;
        Tools::ScriptRunner runner(game.scene(), out, err);
        // The path is built from this source file's own location, so the scripts are found in the
        // "scripts" folder beside it whatever the working directory is. The source tree must still
        // be in place when the test runs.
        code = runner.RunFile((std::filesystem::path(__FILE__).parent_path() / "scripts" / file).string());
        Engine::Console::SetStderrEnabled(true);
        // The streams end with the constructor, so their texts are copied into members for the
        // checks and the failure messages.
        printed = out.str();
        errors = err.str();
        std::istringstream lines(printed);
        // The local stream hides the member of the same name, hence `this->lines` for the vector.
        for (std::string line; std::getline(lines, line);) this->lines.push_back(line);
    }

    // The values of the printed lines "WHAT: value", in order.
    std::vector<std::string> Values(const std::string& what) const {
        std::vector<std::string> values;
        // The colon and space belong to the prefix, so a key that is merely the beginning of a
        // longer one does not match. With "window", the line "window: FailScreen" gives
        // "FailScreen".
        const std::string prefix = what + ": ";
        // `rfind` with position 0 tests only the start of the line; the same words further in do
        // not count. If no line matches, the result is empty, which is why the tests check the
        // size before they index.
        for (const std::string& line : lines)
            if (line.rfind(prefix, 0) == 0) values.push_back(line.substr(prefix.size()));
        return values;
    }

    // Declared before `game`, which is constructed with it: members are built in this order and
    // destroyed in reverse, so the store outlives the game.
    Engine::MemoryStore store;
    Racing::Game game;
    bool started = false;
    // Stays -1 unless the script was run, so a session that did not get that far cannot pass for a
    // successful one.
    int code = -1;
    std::string printed;
    std::string errors;
    std::vector<std::string> lines;
};

// The windows printed in order, with runs of the same value folded into one.
std::vector<std::string> Folded(const std::vector<std::string>& values) {
    // Only neighbours are folded: A A B B A becomes A B A, so a window that comes back later still
    // shows up as an entry of its own.
    std::vector<std::string> folded;
    for (const std::string& value : values)
        if (folded.empty() || folded.back() != value) folded.push_back(value);
    return folded;
}

}  // namespace

// The frame at which the fail screen opens is left free, but nothing else is: a pause screen in
// between, or a return to the game screen, would add an entry to the folded list.
TEST(SessionDeadEndScript, PausePressedAtEveryFrameFromTheCrashToTheFailScreenOpensTheFailScreen) {
    ScriptSession session("PauseFromCrashToFailScreen.txt");
    ASSERT_TRUE(session.started);
    // Fatal on purpose: after a script that failed, the printed values may be too few to index.
    // The message carries the runner's errors and all it printed.
    ASSERT_EQ(session.code, 0) << session.errors << session.printed;
    const std::vector<std::string> windows = session.Values("window");
    // Two crashes, 150 presses each with the window printed after each, then once more.
    ASSERT_EQ(windows.size(), 302u) << session.printed;
    // Each crash gives 150 + 1 = 151 windows, so entries 0 to 150 belong to the pause button and
    // 151 to 301 to escape. The size check above keeps these iterators in range.
    const std::vector<std::string> button(windows.begin(), windows.begin() + 151);
    const std::vector<std::string> escape(windows.begin() + 151, windows.end());
    for (const auto* presses : {&button, &escape}) {
        EXPECT_EQ(Folded(*presses), (std::vector<std::string>{"CoreGameScreen", "FailScreen"}))
            << session.printed;
    }
}

TEST(SessionDeadEndScript, DoubleTapsOnPlayAndRestartCountOnePlayEach) {
    ScriptSession session("DoubleTapPlayAndRestart.txt");
    ASSERT_TRUE(session.started);
    ASSERT_EQ(session.code, 0) << session.errors << session.printed;
    // The extra parentheses around the expected list are needed: braces do not shield commas from
    // the preprocessor, which would split the list into several macro arguments.
    EXPECT_EQ(session.Values("window"),
              (std::vector<std::string>{"CoreGameScreen", "FailScreen", "CoreGameScreen"}));
    // Three readings: at the outset, after PLAY and after RESTART. Each is compared with the one
    // before it, so a second tap that counted would show as a step of 2.
    const std::vector<std::string> plays = session.Values("player-data GamePlayedCount");
    const std::vector<std::string> toInterstitial = session.Values("player-data GamePlayCountToInterstitial");
    ASSERT_EQ(plays.size(), 3u);
    ASSERT_EQ(toInterstitial.size(), 3u);
    EXPECT_EQ(std::stoi(plays[1]), std::stoi(plays[0]) + 1) << "PLAY";
    EXPECT_EQ(std::stoi(plays[2]), std::stoi(plays[1]) + 1) << "RESTART";
    EXPECT_EQ(std::stoi(toInterstitial[1]), std::stoi(toInterstitial[0]) - 1) << "PLAY";
    // From the seeded 2: once lowered it stays at 0 and shows no interstitial yet.
    EXPECT_EQ(std::stoi(toInterstitial[2]), std::stoi(toInterstitial[1]) - 1) << "RESTART";
    const std::vector<std::string> road = session.Values("road");
    ASSERT_EQ(road.size(), 2u);
    EXPECT_EQ(road[0], road[1]) << "the road is placed once per start";
}

TEST(SessionDeadEndScript, PauseAndContinueWithThePointerMakeNoSwipe) {
    ScriptSession session("PauseContinueWithThePointer.txt");
    ASSERT_TRUE(session.started);
    ASSERT_EQ(session.code, 0) << session.errors << session.printed;
    EXPECT_EQ(session.Values("window"), (std::vector<std::string>{"PauseScreen", "CoreGameScreen"}));
    const std::vector<std::string> steps = session.Values("step");
    ASSERT_EQ(steps.size(), 2u);
    // Rules out an empty success: -1 is the step of a run that is still waiting, and two readings
    // of -1 would satisfy the equality below as well.
    EXPECT_NE(steps[0], "-1");
    EXPECT_EQ(steps[1], steps[0]) << "the press on pause and the release on continue dropped a gear";
}

TEST(SessionDeadEndScript, AnAdStopsTheGameBehindItUntilItCloses) {
    ScriptSession session("AdCoversTheGame.txt");
    ASSERT_TRUE(session.started);
    ASSERT_EQ(session.code, 0) << session.errors << session.printed;
    EXPECT_EQ(session.Values("ad"),
              (std::vector<std::string>{"none, time scale 1, sound on", "covering, time scale 0, sound held",
                                        "none, time scale 1, sound on"}));
    // Behind the ad neither the key, the swipe nor escape reached the run: still waiting, no pause.
    EXPECT_EQ(session.Values("window"),
              (std::vector<std::string>{"CoreGameScreen", "CoreGameScreen", "CoreGameScreen"}));
    // The second reading is 0, so the run was not left stuck by the ad: it can still get out of
    // its waiting state.
    EXPECT_EQ(session.Values("step"), (std::vector<std::string>{"-1", "0"}));
}

TEST(SessionDeadEndScript, ASkippedContinueAdBringsTheFailScreenBackWithTheContinueOfferedAgain) {
    ScriptSession session("SkippedContinueAd.txt");
    ASSERT_TRUE(session.started);
    ASSERT_EQ(session.code, 0) << session.errors << session.printed;
    // The fail screen is read twice, then the game screen twice: the skipped ad leads back to the
    // offer, and the run goes on only after that.
    EXPECT_EQ(session.Values("window"),
              (std::vector<std::string>{"FailScreen", "FailScreen", "CoreGameScreen", "CoreGameScreen"}));
    EXPECT_EQ(session.Values("ad"), std::vector<std::string>{"none, time scale 1, sound on"});
    EXPECT_EQ(session.Values("step"), std::vector<std::string>{"0"}) << "the continued run drives on";
}

TEST(SessionDeadEndScript, ARefusedNameSaysWhyOnThePanelAndATrimmedNameIsAccepted) {
    ScriptSession session("NameRefusals.txt");
    ASSERT_TRUE(session.started);
    ASSERT_EQ(session.code, 0) << session.errors << session.printed;
    // The reason under the input: none at first, then one per refused name, none once accepted.
    EXPECT_EQ(
        session.Values("labels LeaderboardNameRefusal"),
        (std::vector<std::string>{"none", "[3 to 25 letters]", "[letters, digits and spaces only]", "none"}));
    EXPECT_EQ(session.Values("leaderboard"), std::vector<std::string>{"empty"})
        << "a refused name sends no score";
    EXPECT_EQ(session.Values("window"), std::vector<std::string>{"LeaderboardScreen"});
}

TEST(SessionDeadEndScript, APauseWhileThePoliceContactIsCheckedIsRefusedAndTheFailScreenFollows) {
    ScriptSession session("PauseDuringPoliceContact.txt");
    ASSERT_TRUE(session.started);
    ASSERT_EQ(session.code, 0) << session.errors << session.printed;
    EXPECT_EQ(session.Values("window"), (std::vector<std::string>{"FailScreen", "FailScreen"}))
        << session.printed;
    // A key that was not stored prints as "(absent)", so any other text shows that a best score
    // was written even though a pause was pressed during the crash.
    const std::vector<std::string> best = session.Values("player-data PlayerBestScore");
    ASSERT_EQ(best.size(), 1u);
    EXPECT_NE(best[0], "(absent)") << "the crashed run stored its best score";
}

TEST(SessionDeadEndScript, ANewBestStaysOnTheFailScreenThatComesBackAfterASkippedContinueAd) {
    ScriptSession session("NewBestAfterSkippedAd.txt");
    ASSERT_TRUE(session.started);
    ASSERT_EQ(session.code, 0) << session.errors << session.printed;
    EXPECT_EQ(session.Values("window"), std::vector<std::string>{"FailScreen"});
    const std::vector<std::string> labels = session.Values("labels FailScreen");
    ASSERT_EQ(labels.size(), 2u);
    // Checked on its own because the equality below would also hold if both readings lacked the
    // label. That equality covers the whole line, so every other label must come back unchanged
    // too.
    EXPECT_NE(labels[0].find("[NEW BEST!]"), std::string::npos) << labels[0];
    EXPECT_EQ(labels[1], labels[0]);
}

TEST(SessionDeadEndScript, TheFailScreenAndTheNamePanelSpeakToThePlayer) {
    // The stored best is set high so that the run's own score does not replace it and the number
    // on the fail screen is known beforehand.
    ScriptSession session("WordsThePlayerReads.txt", {{"PlayerBestScore", 1000000}});
    ASSERT_TRUE(session.started);
    ASSERT_EQ(session.code, 0) << session.errors << session.printed;
    const std::vector<std::string> fail = session.Values("labels FailScreen");
    ASSERT_EQ(fail.size(), 1u);
    // The title must be the first label. Either ending of the run is accepted, since the test is
    // about the wording and not about how the run was lost.
    const bool capitalTitle = fail[0].rfind("[CRASHED!]", 0) == 0 || fail[0].rfind("[CAUGHT!]", 0) == 0;
    EXPECT_TRUE(capitalTitle) << fail[0];
    EXPECT_NE(fail[0].find("] [BEST SCORE: 1000000]"), std::string::npos) << fail[0];
    const std::vector<std::string> panel = session.Values("labels EnterNamePanel");
    ASSERT_EQ(panel.size(), 1u);
    EXPECT_EQ(panel[0].find("POPUP"), std::string::npos) << panel[0];
}

TEST(SessionDeadEndScript, ASkippedInterstitialLeavesTheNextOneToBeShown) {
    ScriptSession session("InterstitialAfterSkip.txt");
    ASSERT_TRUE(session.started);
    ASSERT_EQ(session.code, 0) << session.errors << session.printed;
    // Two readings of a covering ad: the skipped one and the one after it. Had the skip counted as
    // shown, the second reading would be different.
    EXPECT_EQ(session.Values("ad"), (std::vector<std::string>{"covering, time scale 0, sound held",
                                                              "covering, time scale 0, sound held"}));
}

TEST(SessionDeadEndScript, ANameGivenThroughThePopupPutsTheBestScoreOnBothBoards) {
    ScriptSession session("NameThroughThePopup.txt");
    ASSERT_TRUE(session.started);
    ASSERT_EQ(session.code, 0) << session.errors << session.printed;
    const std::vector<std::string> best = session.Values("player-data PlayerBestScore");
    ASSERT_EQ(best.size(), 1u);
    // The expected rows are built from the best score the script printed, so the test does not
    // depend on what the run earns: a best of 700 must give "1. Ace (You) 700" twice.
    EXPECT_EQ(session.Values("leaderboard"),
              (std::vector<std::string>{"1. Ace (You) " + best[0], "1. Ace (You) " + best[0]}))
        << "all-time, then weekly";
}

// The whole label line is compared, so a backspace that reached the name would show at once as
// [Ac], and a listed placeholder as one more pair of brackets.
TEST(SessionDeadEndScript, TypeEndsTheEditWithEnterAndLabelsAreThoseAPlayerSees) {
    ScriptSession session("TypeEndsTheEdit.txt");
    ASSERT_TRUE(session.started);
    ASSERT_EQ(session.code, 0) << session.errors << session.printed;
    // "Ace" stays whole (the backspace after the edit typed nothing) and the hidden placeholder
    // is not listed.
    EXPECT_EQ(session.Values("labels EnterNamePanel"),
              std::vector<std::string>{"[PICK A NAME FOR THE LEADERBOARD] [Ace] [OK] [ENTER NAME]"});
}

TEST(SessionDeadEndScript, TheMenusQuitButtonAsksFirst) {
    ScriptSession session("QuitButtonAsks.txt");
    ASSERT_TRUE(session.started);
    ASSERT_EQ(session.code, 0) << session.errors << session.printed;
    // Open windows share one line, separated by a space: the popup lies over the menu without
    // replacing it, and the second reading has the menu alone again.
    EXPECT_EQ(session.Values("window"), (std::vector<std::string>{"MainMenu QuitPopup", "MainMenu"}));
}

TEST(SessionDeadEndScript, TheShopsShortfallFollowsTheBalanceAndCountsOneCoinAsOne) {
    // The two shortfalls point to the same price: 249 + 51 = 300 at first, and 299 + 1 = 300 once
    // the balance has grown by 50.
    ScriptSession session("ShopShortfallFollowsTheBalance.txt", {{"CoinCount", 249}});
    ASSERT_TRUE(session.started);
    ASSERT_EQ(session.code, 0) << session.errors << session.printed;
    EXPECT_EQ(session.Values("player-data CoinCount"), std::vector<std::string>{"299"});
    // What the shop says of the shortfall, each time it was printed.
    std::vector<std::string> said;
    for (const std::string& labels : session.Values("labels AvatarSelectScreen")) {
        // Searching without the final "s" finds both the singular and the plural; which of them it
        // was is kept in the text cut out below.
        const auto end = labels.find(" more coin");
        if (end == std::string::npos) {
            // Recorded rather than skipped, so that the list keeps one entry for each time the
            // labels were printed and the order can be compared.
            said.push_back("nothing");
            continue;
        }
        // Cuts out the label around the match: back to the nearest "[" and on to the next "]", so
        // "[BUY] [51 more coins]" gives "51 more coins". Without a "[", `rfind` returns npos and
        // adding 1 wraps to 0, the start of the line.
        const auto start = labels.rfind('[', end) + 1;
        said.push_back(labels.substr(start, labels.find(']', end) - start));
    }
    EXPECT_EQ(said, (std::vector<std::string>{"51 more coins", "1 more coin", "nothing"})) << session.printed;
}

TEST(SessionDeadEndScript, TheMenuAfterARunShowsAnEmptyRoadAndTheNextRunPlacesItsOwn) {
    ScriptSession session("MenuAfterARun.txt");
    ASSERT_TRUE(session.started);
    ASSERT_EQ(session.code, 0) << session.errors << session.printed;
    // Four readings that alternate: menu, first run, menu again, next run. Each is compared with
    // the one two places earlier, so neither leftovers on the menu nor a road carried over into
    // the next run would pass.
    const std::vector<std::string> road = session.Values("road");
    ASSERT_EQ(road.size(), 4u);
    EXPECT_EQ(road[2], road[0]) << "the menu after the run, as at the first start";
    EXPECT_EQ(road[3], road[1]) << "the next run, as the first";
    EXPECT_EQ(session.Values("step"), std::vector<std::string>{"0"});
}

TEST(SessionDeadEndScript, HelpShowsHowToPlayWithTheControlsOfTheInputInUse) {
    ScriptSession session("HelpShowsHowToPlay.txt");
    ASSERT_TRUE(session.started);
    ASSERT_EQ(session.code, 0) << session.errors << session.printed;
    const std::vector<std::string> help = session.Values("labels HowToPlay");
    ASSERT_EQ(help.size(), 2u) << session.printed;
    // The expected text comes from the screen's own constant, so rewording the swipe help needs no
    // change here. The brackets on both sides require it to be a label of its own, not part of a
    // longer one.
    EXPECT_NE(help[0].find(std::string("[") + Framework::SupportScreen::kSwipeControls + "]"),
              std::string::npos)
        << help[0];
    // The keys the player drives with, by default W A S D and the arrows.
    EXPECT_NE(help[1].find("[W/ARROW UP starts and shifts up, S/ARROW DOWN shifts down, A/ARROW LEFT and "
                           "D/ARROW RIGHT change lanes. ESC pauses.]"),
              std::string::npos)
        << help[1];
    // The rules, one a line under the controls.
    for (const char* rule : {"GEARS: ", "POLICE: ", "MAGNET: ", "x2: "})
        EXPECT_NE(session.printed.find(rule), std::string::npos) << rule;
    // The rules above are sought in the whole output because `Values` keeps only lines that begin
    // with the prefix, and a label of several lines has it on its first line alone.
    EXPECT_EQ(session.Values("window"), std::vector<std::string>{"SupportScreen"})
        << "the support buttons below";
}
