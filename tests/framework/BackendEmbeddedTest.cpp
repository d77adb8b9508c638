/*
 * Exercises the embedded back end through its client interface: device log-in, display names,
 * score pushes, leaderboards, a broken database and the setting that names the database file. A
 * request takes a success and a failure callback, and Await turns whichever is called into one
 * outcome holding a result or an error. The fixture shares the back end, its database file, the
 * scene that delivers answers and the clock `now`, so a case sets the clock before the pushes it
 * should date. Reopening the back end replaces the shared one, and later log-ins go to the new
 * one. The ISO week and settings cases need no back end and run without the fixture.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <string>
#include <vector>

#include "assets/AssetDocument.h"
#include "log/Console.h"
#include "online/BackendSettings.h"
#include "service/IsoWeek.h"
#include "support/BackendTestSupport.h"

using namespace BackendTest;
using namespace std::chrono;

namespace {

// Keeps the board's order, so index i here and in Positions is the same entry. A player who never
// chose a name shows up as an empty string.
std::vector<std::string> Names(const LeaderboardResult& result) {
    std::vector<std::string> names;
    for (const LeaderboardEntry& entry : result.leaderboard) names.push_back(entry.displayName);
    return names;
}
// Positions count from zero over the whole board, not from the start of the page: a page asked for
// from 10 yields 10 and 11.
std::vector<int> Positions(const LeaderboardResult& result) {
    std::vector<int> positions;
    for (const LeaderboardEntry& entry : result.leaderboard) positions.push_back(entry.position);
    return positions;
}

}  // namespace

// The embedded back end; the leaderboard cases rank twelve players first.
class BackendEmbeddedTest : public BackendFixture {
public:
    // After RankTwelvePlayers the index of a player is also its position on both boards. The
    // method appends, so a second call in one test would break that match.
    std::vector<Player> players;
    // Twelve players scoring 1200, 1100, ... 100; the last two without a display name.
    void RankTwelvePlayers() {
        for (int i = 0; i < 12; ++i) {
            players.push_back(LogIn("device-" + std::to_string(i)));
            if (i < 10) Rename(players.back(), "Player" + std::to_string(i));
            // Player 1 gets 1100 and 55, player 11 gets 100 and 5. The scores are all positive and
            // distinct, so no tie rule decides the order, and both boards rank the players alike.
            Push(players.back(), {{"highScore", 1200 - 100 * i}, {"weeklyHighScore", 60 - 5 * i}});
        }
    }
};

// An account belongs to a title and a device together, and it has to come from the database file
// rather than from the memory of one back end.
TEST_F(BackendEmbeddedTest, ADeviceGetsOneAccountThatLastsAcrossRestarts) {
    auto client = NewClient();
    auto first = Await<LoginResult>([&](auto ok, auto fail) {
        client->LoginWithDeviceId({"device-A", true}, ok, fail);
    });
    // Stops the test on failure, because the next lines dereference the result, which a refused
    // log-in does not provide.
    ASSERT_TRUE(first.ok());
    EXPECT_TRUE(first.result->newlyCreated);
    EXPECT_FALSE(first.result->playerId.empty());

    // The flag is false this time: a known device needs no permission to create an account.
    auto again = Await<LoginResult>([&](auto ok, auto fail) {
        client->LoginWithDeviceId({"device-A", false}, ok, fail);
    });
    ASSERT_TRUE(again.ok());
    EXPECT_FALSE(again.result->newlyCreated);
    EXPECT_EQ(again.result->playerId, first.result->playerId);

    EXPECT_NE(LogIn("device-B").id, first.result->playerId);
    EXPECT_NE(LogIn("device-A", "OTHERTITLE").id, first.result->playerId);  // titles keep their own accounts

    // Only the file links the two back ends, so an equal id below shows that the account was
    // stored.
    backend = OpenBackend();  // the same database file, opened afresh
    EXPECT_EQ(LogIn("device-A").id, first.result->playerId);

    Player player = LogIn("device-A");
    // The empty request asks about the player of the session, hence the comparison with the id
    // from the log-in.
    auto info =
        Await<AccountInfoResult>([&](auto ok, auto fail) { player.client->GetAccountInfo({}, ok, fail); });
    ASSERT_TRUE(info.ok());
    EXPECT_EQ(info.result->playerId, first.result->playerId);
    // An account without a name reports an absent value, not an empty string.
    EXPECT_FALSE(info.result->displayName.has_value());
}

// A refused request must name its error code and its API call, and a refused log-in must leave the
// client without a session.
TEST_F(BackendEmbeddedTest, RefusalsArriveAsErrors) {
    struct Case {
        const char* what;
        std::string title;
        LoginWithDeviceIdRequest request;
        BackendErrorCode code;
    };
    // Each case has one thing wrong and the rest acceptable. The last one has a usable device and
    // may create an account, so only the empty title can cause its refusal.
    const std::vector<Case> cases = {
        {"unknown device without account creation",
         kTitle,
         {"new-device", false},
         BackendErrorCode::AccountNotFound},
        {"empty device identifier", kTitle, {"", true}, BackendErrorCode::InvalidParams},
        {"no title in the settings", "", {"device", true}, BackendErrorCode::TitleNotSet},
    };
    for (const Case& c : cases) {
        // A new client for each case, so IsLoggedIn reflects this attempt alone.
        auto client = NewClient(c.title);
        auto login =
            Await<LoginResult>([&](auto ok, auto fail) { client->LoginWithDeviceId(c.request, ok, fail); });
        ASSERT_FALSE(login.ok()) << c.what;
        EXPECT_EQ(login.error.code, c.code) << c.what;
        EXPECT_EQ(login.error.apiName, "LoginWithDeviceId");
        EXPECT_FALSE(client->IsLoggedIn());
    }
    auto client = NewClient();
    auto stats =
        Await<PlayerStatisticsResult>([&](auto ok, auto fail) { client->GetPlayerStatistics({}, ok, fail); });
    ASSERT_FALSE(stats.ok());
    // The report joins the API name, the code's name and the message; comparing the whole text
    // pins that format.
    EXPECT_EQ(stats.error.GenerateErrorReport(),
              "GetPlayerStatistics: NotAuthenticated - log in before this request");
}

TEST_F(BackendEmbeddedTest, ASessionStartsWhenTheLogInAnswerArrives) {
    auto client = NewClient();
    // Both callbacks are left empty, since only the effect of this log-in on the session matters
    // here.
    client->LoginWithDeviceId({"device-A", true}, {}, {});
    bool failed = false;
    // Sent in the same frame as the log-in: like any remote request, it goes without a session.
    client->GetAccountInfo({}, {}, [&](const BackendError& error) {
        failed = error.code == BackendErrorCode::NotAuthenticated;
    });
    // One tick delivers both answers. The account request still fails although the log-in ahead of
    // it succeeds, so being sent after a log-in is not enough to have a session.
    scene.Tick(0.02f);
    EXPECT_TRUE(failed);
    EXPECT_TRUE(client->IsLoggedIn());
}

// A back end that cannot open its database must still answer, so that callers waiting for a
// callback are not left hanging.
TEST_F(BackendEmbeddedTest, AnUnusableDatabaseAnswersEveryRequestWithAnError) {
    // Keeps the expected error line out of the test output; the capture below still receives it.
    Engine::Console::SetStderrEnabled(false);
    Engine::ConsoleCapture log;
    // OpenBackend works from the shared path, so the real one is kept here and put back once the
    // failed opening is over.
    const std::filesystem::path file = databaseFile;
    databaseFile = databaseFile.parent_path();  // a folder cannot serve as the database
    backend = OpenBackend();
    databaseFile = file;  // removed after the test
    Engine::Console::SetStderrEnabled(true);
    EXPECT_FALSE(backend->IsAvailable());
    // The failure is logged once, when the back end opens.
    EXPECT_EQ(log.Lines().size(), 1u);
    auto client = NewClient();
    auto login = Await<LoginResult>([&](auto ok, auto fail) {
        client->LoginWithDeviceId({"device-A", true}, ok, fail);
    });
    ASSERT_FALSE(login.ok());
    EXPECT_EQ(login.error.code, BackendErrorCode::ServiceUnavailable);
}

// A damaged database would answer every request with an error for ever: it is moved aside and
// the back end starts afresh, so the player can log in again.
TEST_F(BackendEmbeddedTest, ADamagedDatabaseIsMovedAsideAndStartsAfresh) {
    // Gives the file real content first, so that what follows is damage to a used database and not
    // the creation of a new one.
    LogIn("device-A");
    // Lets go of the back end before its file is overwritten underneath it.
    backend.reset();
    {
        // The stream lives in its own block, so it is flushed and closed before the back end opens
        // the file again.
        std::ofstream out(databaseFile, std::ios::binary | std::ios::trunc);
        out << std::string(8192, '\x5a');  // no database any more
    }
    Engine::Console::SetStderrEnabled(false);
    Engine::ConsoleCapture log;
    backend = OpenBackend();
    Engine::Console::SetStderrEnabled(true);
    EXPECT_TRUE(backend->IsAvailable());
    ASSERT_EQ(log.Lines().size(), 1u);
    // rfind with start 0 matches only at the beginning of the text, so this is a prefix check. The
    // cause given after the bracket is left open.
    EXPECT_EQ(
        log.Lines()[0].text.rfind("Back end: its database " + databaseFile.string() + " was damaged (", 0),
        0u)
        << log.Lines()[0].text;
    // Collects the neighbours whose name is the database's name followed by ".corrupt-". Whatever
    // comes after that is not checked.
    std::vector<std::filesystem::path> aside;
    for (const auto& entry : std::filesystem::directory_iterator(databaseFile.parent_path()))
        if (entry.path().filename().string().rfind(databaseFile.filename().string() + ".corrupt-", 0) == 0)
            aside.push_back(entry.path());
    ASSERT_EQ(aside.size(), 1u);
    // The same 8192 bytes written above: the damaged file was kept whole and was not replaced by
    // an empty one.
    EXPECT_EQ(std::filesystem::file_size(aside[0]), 8192u);
    // Only a non-empty id is required, as the old account went aside with the old file.
    const Player again = LogIn("device-A");
    EXPECT_FALSE(again.id.empty());
    // A file left behind would be counted as well by a later run that uses the same database path.
    for (const auto& file : aside) std::filesystem::remove(file);
}

TEST_F(BackendEmbeddedTest, PushedValuesReadBackForTheirPlayerOnlyAndAreNeverWrittenDirectly) {
    Player a = LogIn("device-A");
    Player b = LogIn("device-B");
    // Before any push the answer is a success with an empty list, not an error.
    auto empty = Await<PlayerStatisticsResult>(
        [&](auto ok, auto fail) { a.client->GetPlayerStatistics({}, ok, fail); });
    ASSERT_TRUE(empty.ok());
    EXPECT_TRUE(empty.result->statistics.empty());

    // The push uses the game's field names, and the back end files them as statistics: highScore
    // under AllTimeLeaderboard, weeklyHighScore under WeeklyLeaderboard. They read back in that
    // order.
    ASSERT_TRUE(Push(a, {{"highScore", 900}, {"weeklyHighScore", 120}}).ok());
    auto read = Await<PlayerStatisticsResult>(
        [&](auto ok, auto fail) { a.client->GetPlayerStatistics({}, ok, fail); });
    ASSERT_TRUE(read.ok());
    ASSERT_EQ(read.result->statistics.size(), 2u);
    EXPECT_EQ(read.result->statistics[0].statisticName, "AllTimeLeaderboard");
    EXPECT_EQ(read.result->statistics[0].value, 900);
    EXPECT_EQ(read.result->statistics[1].statisticName, "WeeklyLeaderboard");
    EXPECT_EQ(read.result->statistics[1].value, 120);
    // The other player has no value at all, which is told apart from a score of zero.
    EXPECT_EQ(Stored(b, "AllTimeLeaderboard"), std::nullopt);

    // A direct write could lower a score: it is not offered.
    auto write = Await<UpdatePlayerStatisticsResult>([&](auto ok, auto fail) {
        a.client->UpdatePlayerStatistics({{{"AllTimeLeaderboard", 50}}}, ok, fail);
    });
    ASSERT_FALSE(write.ok());
    EXPECT_EQ(write.error.code, BackendErrorCode::NotAllowed);
    EXPECT_EQ(Stored(a, "AllTimeLeaderboard"), 900);
}

// Each statistic keeps its own maximum. The second push brings 500 and 150 against 900 and 120, so
// the first stays and the second rises within one call.
TEST_F(BackendEmbeddedTest, UpdatePlayerStatsRaisesEachStatisticOnlyUpwards) {
    Player a = LogIn("device-A");
    auto first = Push(a, {{"highScore", 900}, {"weeklyHighScore", 120}});
    ASSERT_TRUE(first.ok()) << first.error.GenerateErrorReport();
    EXPECT_EQ(Stored(a, "AllTimeLeaderboard"), 900);
    EXPECT_EQ(Stored(a, "WeeklyLeaderboard"), 120);
    EXPECT_EQ(first.result->functionName, "UpdatePlayerStats");
    // `at` throws on JSON that is not an object, so the test stops here before that can happen.
    ASSERT_TRUE(first.result->functionResult.is_object());
    EXPECT_TRUE(first.result->functionResult.at("messageValue").is_string());

    auto second = Push(a, {{"highScore", 500}, {"weeklyHighScore", 150}});
    ASSERT_TRUE(second.ok());
    EXPECT_EQ(Stored(a, "AllTimeLeaderboard"), 900);
    EXPECT_EQ(Stored(a, "WeeklyLeaderboard"), 150);
    EXPECT_EQ(second.result->functionResult.at("messageValue"),
              "AllTimeLeaderboard stays 900; WeeklyLeaderboard is now 150");
    // Both calls are counted, including the second one, which left the all-time score as it was.
    EXPECT_EQ(backend->RecordedEventCount(kTitle, a.id), 2);
}

TEST_F(BackendEmbeddedTest, CloudFunctionRefusesOtherNamesAndArguments) {
    Player a = LogIn("device-A");
    // A low starting score: any value wrongly taken from the calls below would show as a change
    // from 10.
    Push(a, {{"highScore", 10}, {"weeklyHighScore", 10}});
    // In order: not an object, text, a fraction, a number above the 32-bit limit of 2147483647, a
    // negative number, a valid score beside a null one, and no known field. The sixth matters most
    // for the check after the loop, as its valid 900 must not be applied on its own.
    const std::vector<nlohmann::json> bad = {
        nlohmann::json::array({1, 2}),
        {{"highScore", "900"}},
        {{"highScore", 1.5}},
        {{"highScore", 5000000000LL}},
        {{"highScore", -1}},
        {{"highScore", 900}, {"weeklyHighScore", nullptr}},
        {{"score", 900}},
    };
    for (const nlohmann::json& argument : bad) {
        auto outcome = Push(a, argument);
        ASSERT_FALSE(outcome.ok()) << argument.dump();
        EXPECT_EQ(outcome.error.code, BackendErrorCode::CloudFunctionArgumentsInvalid) << argument.dump();
    }
    EXPECT_EQ(Stored(a, "AllTimeLeaderboard"), 10);  // nothing of a refused call was applied

    // The argument is one the known function would take, so the name alone causes the refusal.
    auto unknown = Await<ExecuteCloudFunctionResult>([&](auto ok, auto fail) {
        a.client->ExecuteCloudFunction({"GrantCoins", {{"highScore", 1}}, false}, ok, fail);
    });
    ASSERT_FALSE(unknown.ok());
    EXPECT_EQ(unknown.error.code, BackendErrorCode::CloudFunctionNotFound);
}

TEST(BackendEmbedded, WeeksStartOnMondayAndBelongToTheYearOfTheirThursday) {
    struct Case {
        year_month_day day;
        int year, week;
    };
    // The week's Thursday decides the year. 3 January 2021 is a Sunday whose Thursday was 31
    // December 2020, giving week 53 of 2020; 30 December 2024 is a Monday whose Thursday is 2
    // January 2025, giving week 1 of 2025.
    const std::vector<Case> cases = {
        {year{2021} / 1 / 3, 2020, 53},  {year{2021} / 1 / 4, 2021, 1},    {year{2024} / 12 / 29, 2024, 52},
        {year{2024} / 12 / 30, 2025, 1}, {year{2026} / 12 / 31, 2026, 53}, {year{2027} / 1 / 1, 2026, 53},
        {year{2027} / 1 / 4, 2027, 1},   {year{2026} / 3 / 11, 2026, 11},
    };
    for (const Case& c : cases) {
        // Taken one minute before midnight, so a time late in the day must not round over into the
        // next day or week.
        const IsoWeek week = IsoWeekOf(sys_days{c.day} + hours{23} + minutes{59});
        EXPECT_EQ(week.year, c.year) << static_cast<int>(c.day.year()) << "-"
                                     << static_cast<unsigned>(c.day.month()) << "-"
                                     << static_cast<unsigned>(c.day.day());
        EXPECT_EQ(week.week, c.week) << static_cast<int>(c.day.year()) << "-"
                                     << static_cast<unsigned>(c.day.month()) << "-"
                                     << static_cast<unsigned>(c.day.day());
    }
}

TEST_F(BackendEmbeddedTest, TheWeeklyStatisticStartsAfreshEachIsoWeek) {
    now = At(year{2024} / 12 / 29, 23, 59, 59);  // Sunday of week 52 of 2024, UTC
    Player a = LogIn("device-A");
    Player b = LogIn("device-B");
    Push(a, {{"highScore", 500}, {"weeklyHighScore", 500}});
    Push(b, {{"highScore", 300}, {"weeklyHighScore", 300}});
    // Both players are on the board before the week turns, so its emptiness afterwards is due to
    // the clock alone.
    ASSERT_EQ(Top(a, "WeeklyLeaderboard").result->leaderboard.size(), 2u);

    now += seconds{1};  // Monday: week 1 of 2025
    // Last week's value reads as absent, not as zero, with no push in between.
    EXPECT_EQ(Stored(a, "WeeklyLeaderboard"), std::nullopt);
    EXPECT_EQ(Stored(a, "AllTimeLeaderboard"), 500);
    auto stats = Await<PlayerStatisticsResult>(
        [&](auto ok, auto fail) { a.client->GetPlayerStatistics({}, ok, fail); });
    // The expired weekly statistic drops out of the list, which held two entries until the week
    // turned.
    ASSERT_EQ(stats.result->statistics.size(), 1u);
    EXPECT_EQ(stats.result->statistics[0].statisticName, "AllTimeLeaderboard");
    EXPECT_TRUE(Top(a, "WeeklyLeaderboard").result->leaderboard.empty());

    Push(a, {{"highScore", 100}, {"weeklyHighScore", 100}});  // lower than last week, first of this week
    EXPECT_EQ(Stored(a, "WeeklyLeaderboard"), 100);
    EXPECT_EQ(Stored(a, "AllTimeLeaderboard"), 500);
    // The other player pushed nothing this week, so its 300 from last week must not outrank the
    // new 100.
    const auto weekly = Top(a, "WeeklyLeaderboard");
    ASSERT_EQ(weekly.result->leaderboard.size(), 1u);
    EXPECT_EQ(weekly.result->leaderboard[0].playerId, a.id);
    EXPECT_EQ(weekly.result->leaderboard[0].statValue, 100);
}

TEST_F(BackendEmbeddedTest, ANameHasThreeToTwentyFivePrintableCharacters) {
    Player a = LogIn("device-A");
    struct Case {
        std::string name;
        bool accepted;
    };
    // The limits are tested on both sides: 2 and 3, 25 and 26 characters. The tab and 0x7F are
    // control characters, and the two bytes after "Zo" are a letter in UTF-8 outside ASCII. Three
    // blanks pass because a blank is printable and this end does not trim.
    const std::vector<Case> cases = {
        {"ab", false},
        {"abc", true},
        {std::string(25, 'x'), true},
        {std::string(26, 'x'), false},
        {"a\tb", false},
        {"Zo\xC3\xAB", false},
        {"Jo Doe!", true},
        {"", false},
        {"ab\x7F", false},
        {"   ", true},
    };
    for (const Case& c : cases) {
        auto outcome = Rename(a, c.name);
        EXPECT_EQ(outcome.ok(), c.accepted) << '"' << c.name << '"';
        if (outcome.ok()) {
            // The name is stored exactly as sent, blanks and punctuation included.
            EXPECT_EQ(outcome.result->displayName, c.name);
        } else {
            EXPECT_EQ(outcome.error.code, BackendErrorCode::InvalidDisplayName) << '"' << c.name << '"';
        }
    }
}

TEST_F(BackendEmbeddedTest, NamesAreUniqueWithoutRegardToCase) {
    Player a = LogIn("device-A");
    Player b = LogIn("device-B");
    ASSERT_TRUE(Rename(a, "Racer").ok());
    auto taken = Rename(b, "rACER");
    ASSERT_FALSE(taken.ok());
    EXPECT_EQ(taken.error.code, BackendErrorCode::NameNotAvailable);
    EXPECT_TRUE(Rename(a, "RACER").ok());  // the holder may change the case of its own name
    // Gives up "Racer" in every letter case, which the next line depends on.
    ASSERT_TRUE(Rename(a, "Driver").ok());
    EXPECT_TRUE(Rename(b, "racer").ok());  // freed by the rename

    // An empty player id means the player of the session; the flag says whether the display name
    // is wanted.
    auto profile = Await<PlayerProfileResult>([&](auto ok, auto fail) {
        a.client->GetPlayerProfile({"", true}, ok, fail);
    });
    ASSERT_TRUE(profile.ok());
    EXPECT_EQ(profile.result->playerProfile.playerId, a.id);
    EXPECT_EQ(profile.result->playerProfile.displayName, "Driver");
    profile = Await<PlayerProfileResult>([&](auto ok, auto fail) {
        a.client->GetPlayerProfile({"", false}, ok, fail);
    });
    EXPECT_FALSE(profile.result->playerProfile.displayName.has_value());  // asked for nothing
    Player c = LogIn("device-C");
    profile = Await<PlayerProfileResult>([&](auto ok, auto fail) {
        c.client->GetPlayerProfile({"", true}, ok, fail);
    });
    EXPECT_FALSE(profile.result->playerProfile.displayName.has_value());  // never named
    profile = Await<PlayerProfileResult>([&](auto ok, auto fail) {
        c.client->GetPlayerProfile({a.id, true}, ok, fail);
    });
    EXPECT_EQ(profile.error.code, BackendErrorCode::NotAllowed);  // another player's profile
}

// Top without a start position begins at 0, and a page holds ten entries at most.
TEST_F(BackendEmbeddedTest, TopTenFromAStartPosition) {
    RankTwelvePlayers();
    auto top = Top(players[0], "AllTimeLeaderboard");
    ASSERT_TRUE(top.ok());
    ASSERT_EQ(top.result->leaderboard.size(), 10u);
    EXPECT_EQ(Positions(*top.result), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(top.result->leaderboard[0].statValue, 1200);
    EXPECT_EQ(top.result->leaderboard[0].displayName, "Player0");
    EXPECT_EQ(top.result->leaderboard[9].playerId, players[9].id);

    // Only two of the twelve are left from position 10 on, so the page is shorter than ten.
    auto rest = Top(players[0], "AllTimeLeaderboard", 10);
    EXPECT_EQ(Names(*rest.result), (std::vector<std::string>{"", ""}));
    EXPECT_EQ(Positions(*rest.result), (std::vector<int>{10, 11}));

    auto weekly = Top(players[0], "WeeklyLeaderboard");
    ASSERT_EQ(weekly.result->leaderboard.size(), 10u);
    EXPECT_EQ(weekly.result->leaderboard[1].statValue, 55);
    // An unknown statistic gives an empty board, not an error.
    EXPECT_TRUE(Top(players[0], "NoSuchStatistic").result->leaderboard.empty());

    // Equal scores rank by who reached the score first.
    Push(players[11], {{"highScore", 1200}});
    // Player 11 has jumped from 100 to 1200 and ties with player 0, who had that score earlier, so
    // it lands directly behind at position 1.
    top = Top(players[0], "AllTimeLeaderboard");
    EXPECT_EQ(top.result->leaderboard[0].playerId, players[0].id);
    EXPECT_EQ(top.result->leaderboard[1].playerId, players[11].id);
}

TEST_F(BackendEmbeddedTest, TenEntriesAroundThePlayer) {
    RankTwelvePlayers();
    struct Case {
        int player;
        int firstPosition;
    };
    // The window starts five places above the player but stays inside the twelve entries, so its
    // start lies between 0 and 2. Player 6 gives 6 - 5 = 1, player 0 is held at 0, and player 11
    // would give 6 but is held at 12 - 10 = 2.
    for (const Case c : {Case{6, 1}, Case{0, 0}, Case{11, 2}, Case{5, 0}}) {
        auto around = Around(players[c.player], players[c.player].id);
        ASSERT_TRUE(around.ok());
        ASSERT_EQ(around.result->leaderboard.size(), 10u) << c.player;
        EXPECT_EQ(around.result->leaderboard.front().position, c.firstPosition) << c.player;
        // The player's place in the window is its position less the window's start: 6 - 1 = 5 for
        // the first case.
        EXPECT_EQ(around.result->leaderboard[c.player - c.firstPosition].playerId, players[c.player].id);
    }
    auto own = Around(players[3], "");  // empty: the player of the session
    EXPECT_EQ(own.result->leaderboard.front().position, 0);

    // A player without a score gets an empty board for itself, while asking about somebody else is
    // refused even when that other player is ranked.
    Player unranked = LogIn("device-unranked");
    EXPECT_TRUE(Around(unranked, unranked.id).result->leaderboard.empty());
    EXPECT_EQ(Around(unranked, players[0].id).error.code, BackendErrorCode::NotAllowed);
    // A count of zero is refused as a bad parameter, not answered with an empty board.
    auto badCount = Await<LeaderboardResult>([&](auto ok, auto fail) {
        unranked.client->GetLeaderboard({"AllTimeLeaderboard", 0, 0}, ok, fail);
    });
    EXPECT_EQ(badCount.error.code, BackendErrorCode::InvalidParams);
}

// The back end's database stays in the data folder: only a plain file name is taken.
TEST(BackendEmbedded, TheDatabaseFileMustBeAPlainNameInTheDataFolder) {
    struct Case {
        std::string file;
        std::string expected;
    };
    // Anything that could lead out of the folder falls back to the default: a parent path, an
    // absolute path, a subfolder, and "..", which contains no separator and yet is no file name.
    const std::vector<Case> cases = {
        {"scores.db", "scores.db"}, {"../x.db", "backend.db"}, {"/tmp/x.db", "backend.db"},
        {"sub/x.db", "backend.db"}, {"..", "backend.db"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Engine::Console::SetStderrEnabled(false);
        // Made anew in each round, so it holds only the lines this case caused.
        Engine::ConsoleCapture log;
        // The settings go through JSON text and the parser, whose second argument is the source
        // name the warning begins with.
        const auto document = Engine::AssetDocument::Parse(
            nlohmann::json{{"titleId", "VRACER"}, {"databaseFile", c.file}}.dump(),
            "Data/BackendSettings.json");
        const auto settings = Framework::BackendSettings::Read(document.Root());
        Engine::Console::SetStderrEnabled(true);
        EXPECT_EQ(settings.databaseFile, c.expected);
        // The two differ only where the name is refused. That must cause exactly one warning, with
        // the source, the field and the rejected value; an accepted name stays silent.
        if (c.expected != c.file) {
            EXPECT_EQ(log.Texts(),
                      (std::vector<std::string>{
                          "Data/BackendSettings.json: field \"databaseFile\": must be a plain file "
                          "name inside the data folder, found \"" +
                          c.file + "\"; the default is used"}));
        } else {
            EXPECT_TRUE(log.Lines().empty());
        }
    }
}
