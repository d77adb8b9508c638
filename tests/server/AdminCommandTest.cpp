// racer-server admin against a running server, on each store: SQLite, and PostgreSQL with the
// boards' copy in Redis. What a command changes is what the running server answers next; a
// command that is refused changes nothing; every command leaves one audit line.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <hiredis/hiredis.h>
#include <httplib.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <pqxx/pqxx>
#include <string>
#include <thread>
#include <vector>

#include "AdminCommand.h"
#include "redis/RedisLeaderboardStore.h"
#include "sqlite/SqliteDatabase.h"
#include "sqlite/SqliteStatement.h"
#include "support/BackendEngines.h"
#include "support/ServerProcess.h"
#include "support/TempFolder.h"
#include "wire/BackendWire.h"

using namespace Backend;
using nlohmann::json;

namespace {

// The parameter of the suite. Helpers that concern Redis return a fixed answer on Sqlite, so most
// tests can run the same checks on both.
enum class Store { Sqlite, PostgresAndRedis };

// A file that cannot be opened gives an empty text, so an audit log not yet written reads as no
// lines.
std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Splits at line breaks without an empty last entry: for "a\nb\n" the start moves from 0 to 2 to
// 4, which is the size, and the loop ends with two lines. A last line without a break is kept, and
// so are empty lines in between.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    while (from < text.size()) {
        const std::size_t end = std::min(text.find('\n', from), text.size());
        lines.push_back(text.substr(from, end - from));
        from = end + 1;
    }
    return lines;
}

// The outcome of one run of the program. The status stays -1 when the process could not be started
// or did not exit by itself, which no expected exit status equals.
struct Ran {
    int status = -1;
    std::string out, err;
};

struct Player {
    std::string id, ticket;
};

// Each test gets its own database, audit file and running server. Commands run as separate
// processes on the same database, and their effect is then read through the server over HTTP or
// straight from the stores.
class AdminCommandTest : public ::testing::TestWithParam<Store> {
protected:
    void SetUp() override {
        if (GetParam() == Store::Sqlite) {
            database_ = "sqlite:" + (folder_.path() / "backend.db").string();
            auditFile_ = folder_.path() / "audit.log";  // the default: beside the database
        } else {
            TestSupport::BackendEngines& engines = TestSupport::BackendEngines::Shared();
            if (!engines.postgres.available()) GTEST_SKIP() << engines.postgres.reason();
            if (!redis_.available()) GTEST_SKIP() << redis_.reason();
            // A new database for each test on the shared engine, so players and audit lines of one
            // test are not seen by the next.
            postgresUrl_ = engines.postgres.NewDatabase();
            database_ = "postgres:" + postgresUrl_;
            auditFile_ = folder_.path() / "admin-audit.log";
            // Run before the server starts, so that the empty boards in Redis carry the generation
            // PostgreSQL holds. RedisTrusted compares the two, and later checks need them equal
            // from the beginning.
            const Ran rebuilt = Admin({}, {"--rebuild-boards"}, false);
            ASSERT_EQ(rebuilt.status, 0) << rebuilt.err;
        }
        // Rate limits out of the way: one test pushes as fast as it can.
        std::vector<std::string> arguments{"--db",        database_,        "--listen",
                                           "127.0.0.1:0", "--quiet",        "--session-rate",
                                           "100000",      "--address-rate", "1000000"};
        // The healing interval is 0 for this server, so that a copy in Redis found right was kept
        // right by the commands. The test of the healer starts a second server with an interval of
        // its own.
        if (GetParam() == Store::PostgresAndRedis)
            arguments.insert(arguments.end(), {"--boards", redis_.Url(), "--heal-every", "0"});
        // Port 0 in the listen address lets the system pick a free port; Call asks the process
        // object which one it became.
        server_ = std::make_unique<TestSupport::ServerProcess>(RACER_SERVER_PATH, arguments);
        ASSERT_TRUE(server_->Running()) << server_->Output();
    }

    // racer-server admin WORDS with the store's options, or (`admin` false) racer-server alone.
    Ran Admin(std::vector<std::string> words, const std::vector<std::string>& more = {}, bool admin = true) {
        // The first entry becomes argv[0], the program's own path, as a started program expects.
        std::vector<std::string> arguments{RACER_SERVER_PATH};
        if (admin) arguments.push_back("admin");
        arguments.insert(arguments.end(), words.begin(), words.end());
        arguments.insert(arguments.end(), {"--db", database_});
        if (GetParam() == Store::PostgresAndRedis)
            arguments.insert(arguments.end(), {"--boards", redis_.Url()});
        // On SQLite the option is left out on purpose, so the default place of the audit file is
        // exercised as well. The rebuild run is no admin command and does not get it.
        if (admin && GetParam() == Store::PostgresAndRedis)
            arguments.insert(arguments.end(), {"--audit-log", auditFile_.string()});
        arguments.insert(arguments.end(), more.begin(), more.end());
        // The pointers lead into the strings of the vector above, so it must not be changed from
        // here until the process has been started. The null pointer ends the list.
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        // Output goes to files and not to pipes: the child cannot block on a full pipe while this
        // process waits for it. Each run truncates them, so nothing from the run before is read.
        const std::string out = (folder_.path() / "out.txt").string();
        const std::string err = (folder_.path() / "err.txt").string();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        // Without the test runner's own environment: no RACER_SERVER_ setting of the machine counts.
        char* environment[] = {nullptr};
        Ran ran;
        pid_t pid = -1;
        if (posix_spawn(&pid, RACER_SERVER_PATH, &actions, nullptr, argv.data(), environment) == 0) {
            // Waits for the command to end, so its output files are complete when they are read
            // and its changes are made before a test asks the server.
            int status = 0;
            waitpid(pid, &status, 0);
            ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        ran.out = ReadAll(out);
        ran.err = ReadAll(err);
        return ran;
    }

    // Gives the parsed body for a 200 answer. For another status it gives an object with "status"
    // and the raw "body", and status 0 when no answer came at all. Callers tell success by a field
    // of the real answer, such as "functionResult".
    json Call(const std::string& operation, const json& body, const std::string& ticket) {
        // A client for each call, so the pushing threads share no connection and need no lock.
        httplib::Client client("127.0.0.1", server_->port());
        client.set_read_timeout(10, 0);
        httplib::Headers headers;
        if (!ticket.empty()) headers.emplace("Authorization", "Bearer " + ticket);
        const auto answer =
            client.Post(("/v1/" + operation).c_str(), headers, body.dump(), "application/json");
        if (!answer) return {{"status", 0}};
        if (answer->status != 200) return {{"status", answer->status}, {"body", answer->body}};
        return json::parse(answer->body);
    }
    // Logs in with a device name and keeps the identifier, which commands and board rows use, and
    // the session ticket, which Call sends as the bearer token.
    Player LogIn(const std::string& device) {
        const auto login = Wire::Decode<LoginResult>(
            Call("LoginWithDeviceId", Wire::Encode(LoginEnvelope{"VRACER", {device, true}}), ""));
        return {login.playerId, login.sessionTicket};
    }
    // Sends both scores in one cloud function call, so one push can move the all-time and the
    // weekly board together.
    json Push(const Player& player, int allTime, int weekly) {
        return Call("ExecuteCloudFunction",
                    Wire::Encode(ExecuteCloudFunctionRequest{
                        "UpdatePlayerStats", {{"highScore", allTime}, {"weeklyHighScore", weekly}}, true}),
                    player.ticket);
    }
    void Name(const Player& player, const std::string& name) {
        ASSERT_EQ(Call("UpdateDisplayName", Wire::Encode(UpdateDisplayNameRequest{name}), player.ticket)
                      .value("displayName", ""),
                  name);
    }
    // A board as "id:value" rows, read through the running server.
    std::vector<std::string> Board(const Player& reader, const std::string& statistic) {
        // Reads up to ten entries from the top and keeps the server's order, so comparing whole
        // vectors checks the ranking along with the values.
        std::vector<std::string> rows;
        const json answer =
            Call("GetLeaderboard", Wire::Encode(GetLeaderboardRequest{statistic, 0, 10}), reader.ticket);
        for (const LeaderboardEntry& entry : Wire::Decode<LeaderboardResult>(answer).leaderboard)
            rows.push_back(entry.playerId + ":" + std::to_string(entry.statValue));
        return rows;
    }
    std::vector<std::string> AllTime(const Player& reader) { return Board(reader, "AllTimeLeaderboard"); }
    std::vector<std::string> Weekly(const Player& reader) { return Board(reader, "WeeklyLeaderboard"); }
    // The name on the player's own profile (never kept by the server between requests).
    std::string ProfileName(const Player& player) {
        const json answer =
            Call("GetPlayerProfile", Wire::Encode(GetPlayerProfileRequest{"", true}), player.ticket);
        return Wire::Decode<PlayerProfileResult>(answer).playerProfile.displayName.value_or("");
    }

    // Redis (for PostgreSQL and Redis): a player's value on the all-time set (-1: not in it, and
    // always on SQLite).
    // Whether the copy in Redis is trusted: its generation is PostgreSQL's (true on SQLite).
    bool RedisTrusted() {
        // On the pair of stores both generations are read directly, past the server. A counter row
        // missing in PostgreSQL counts as "0", whereas a key missing in Redis makes the answer
        // false.
        if (GetParam() != Store::PostgresAndRedis) return true;
        const std::vector<std::string> reply = Redis({"GET", "racer:generation"});
        pqxx::connection connection(postgresUrl_);
        pqxx::nontransaction work(connection);
        const pqxx::result truth = work.exec("SELECT value FROM counters WHERE name = 'boards_generation'");
        return !reply.empty() && reply.front() == (truth.empty() ? "0" : truth[0][0].as<std::string>());
    }
    // Asks the sorted set for the member made from the player's identifier. The set's score is a
    // packed number, so the value is unpacked before it is returned. No reply, which includes a
    // missing member, gives -1.
    long long RedisAllTime(const Player& player) {
        const std::vector<std::string> reply = Redis({"ZSCORE", "racer:{VRACER/AllTimeLeaderboard/0}:set",
                                                      Stores::RedisLeaderboardStore::Member(player.id)});
        if (reply.empty()) return -1;
        return Stores::RedisLeaderboardStore::UnpackValue(std::strtod(reply.front().c_str(), nullptr));
    }
    // Sends one command on a connection of its own and returns the text of a string reply. Other
    // replies give an empty vector: the status of SET, the number of DEL, a nil, or a failed
    // connection. Lengths are passed along, so a part may hold any bytes.
    std::vector<std::string> Redis(const std::vector<std::string>& command) {
        if (GetParam() != Store::PostgresAndRedis) return {};
        redisContext* context = redisConnect("127.0.0.1", redis_.port());
        std::vector<const char*> parts;
        std::vector<std::size_t> sizes;
        for (const std::string& part : command) {
            parts.push_back(part.data());
            sizes.push_back(part.size());
        }
        std::vector<std::string> texts;
        if (context && !context->err) {
            auto* reply = static_cast<redisReply*>(
                redisCommandArgv(context, static_cast<int>(parts.size()), parts.data(), sizes.data()));
            if (reply && reply->type == REDIS_REPLY_STRING) texts.emplace_back(reply->str, reply->len);
            freeReplyObject(reply);
        }
        redisFree(context);
        return texts;
    }

    // The audit lines of the store's own table.
    std::vector<std::string> StoreAudit() {
        // Reads the table past the server and the command, in the order of the row ids. SQLite is
        // opened in the mode for reading beside a process that has the file open.
        std::vector<std::string> lines;
        if (GetParam() == Store::Sqlite) {
            Engine::SqliteDatabase database(folder_.path() / "backend.db",
                                            Engine::SqliteDatabase::Access::ReadBeside);
            Engine::SqliteStatement read(database, "SELECT line FROM admin_audit ORDER BY id");
            while (read.Step()) lines.push_back(read.Text(0));
        } else {
            pqxx::connection connection(postgresUrl_);
            pqxx::nontransaction work(connection);
            for (const auto& row : work.exec("SELECT line FROM admin_audit ORDER BY id"))
                lines.push_back(row[0].as<std::string>());
        }
        return lines;
    }
    // Parses line by line and throws on a line that is no JSON, so each entry has to be a complete
    // object on one line.
    std::vector<json> FileAudit() {
        std::vector<json> lines;
        for (const std::string& line : Lines(ReadAll(auditFile_))) lines.push_back(json::parse(line));
        return lines;
    }

    // Members are destroyed from last to first: the server stops before its Redis and the folder
    // with its database go away.
    TestSupport::TempFolder folder_{"racer-admin"};
    TestSupport::RedisServer redis_;
    std::string database_, postgresUrl_;
    std::filesystem::path auditFile_;
    std::unique_ptr<TestSupport::ServerProcess> server_;
};

// Each command, then what the running server answers: the table runs in order, each row on
// what the rows before it left.
TEST_P(AdminCommandTest, EachCommandIsWhatTheRunningServerAnswersNext) {
    // The third player never gets a name, so the boards also hold an unnamed entry.
    const Player ann = LogIn("device-ann"), bob = LogIn("device-bob"), cid = LogIn("device-cid");
    Name(ann, "Ann");
    Name(bob, "Bob the Cheat");
    ASSERT_TRUE(Push(ann, 900, 90).contains("functionResult"));
    ASSERT_TRUE(Push(bob, 99999, 9999).contains("functionResult"));
    ASSERT_TRUE(Push(cid, 500, 50).contains("functionResult"));
    ASSERT_EQ(AllTime(ann), (std::vector<std::string>{bob.id + ":99999", ann.id + ":900", cid.id + ":500"}));

    // The check in "then" runs right after the command, against the same running server. It
    // captures the players by reference.
    struct Step {
        const char* what;
        std::vector<std::string> command;
        std::string printed;  // a part of the answer
        std::function<void()> then;
    };
    const std::vector<Step> steps = {
        {"list", {"players", "list"}, "\"Bob the Cheat\"  all-time 99999", [&] {}},
        {"find by a part of the name, any case",
         {"players", "find", "cHEA"},
         bob.id + "  \"Bob the Cheat\"",
         [&] {}},
        {"rename by id",
         {"rename", ann.id, "Ann Racer"},
         "renamed " + ann.id + " to \"Ann Racer\"",
         [&] {
             EXPECT_EQ(ProfileName(ann), "Ann Racer");
             if (GetParam() == Store::Sqlite) {  // PostgreSQL's servers keep board names up to 30 s
                 const auto board = Wire::Decode<LeaderboardResult>(
                     Call("GetLeaderboard", Wire::Encode(GetLeaderboardRequest{"AllTimeLeaderboard", 0, 10}),
                          cid.ticket));
                 // Index 1, because Bob still leads with 99999 at this step.
                 EXPECT_EQ(board.leaderboard.at(1).displayName, "Ann Racer");
             }
         }},
        {"ban by name",
         {"ban", "bob the cheat"},
         "banned " + bob.id,
         [&] {
             EXPECT_EQ(AllTime(ann), (std::vector<std::string>{ann.id + ":900", cid.id + ":500"}));
             // A ban takes the player off both boards, though the command names none.
             EXPECT_EQ(Weekly(ann), (std::vector<std::string>{ann.id + ":90", cid.id + ":50"}));
             EXPECT_EQ(RedisAllTime(bob), -1);
             const json refused = Push(bob, 100000, 10000);
             EXPECT_EQ(refused.value("status", 0), 403) << refused.dump();
             EXPECT_NE(refused.value("body", "").find("banned"), std::string::npos);
             // Read again after the refused push: the 403 must also mean that its higher score was
             // not written.
             EXPECT_EQ(AllTime(ann), (std::vector<std::string>{ann.id + ":900", cid.id + ":500"}));
         }},
        {"unban",
         {"unban", bob.id},
         "unbanned " + bob.id,
         [&] {
             // The old score of 99999 is back without a new push, so a ban hides scores and does
             // not delete them.
             EXPECT_EQ(AllTime(ann),
                       (std::vector<std::string>{bob.id + ":99999", ann.id + ":900", cid.id + ":500"}));
             if (GetParam() == Store::PostgresAndRedis) {
                 // Guarded, because on SQLite the helper gives -1 whatever the score is.
                 EXPECT_EQ(RedisAllTime(bob), 99999);
             }
         }},
        {"remove a score",
         {"remove-score", bob.id, "--board", "all-time"},
         "removed the score 99999",
         [&] {
             EXPECT_EQ(AllTime(ann), (std::vector<std::string>{ann.id + ":900", cid.id + ":500"}));
             // The weekly score of 9999 is still there: removing works on the named board alone.
             EXPECT_EQ(Weekly(ann),
                       (std::vector<std::string>{bob.id + ":9999", ann.id + ":90", cid.id + ":50"}));
             EXPECT_EQ(RedisAllTime(bob), -1);
         }},
        {"reset a weekly score",
         {"reset-score", bob.id, "--board", "weekly", "--to", "10"},
         "from 9999 to 10",
         [&] {
             // Going from 9999 to 10 also moves the player from first to last, below 50, so the
             // order is rebuilt and not just the number.
             EXPECT_EQ(Weekly(ann),
                       (std::vector<std::string>{ann.id + ":90", cid.id + ":50", bob.id + ":10"}));
         }},
        {"a name that holds quotes", {"rename", ann.id, "Ann \"A\" 1"}, "renamed", [&] {}},
        {"is shown so that where it ends is plain",
         {"players", "find", "ann"},
         ann.id + "  \"Ann \\\"A\\\" 1\"  all-time 900",
         [&] {}},
        {"a later push raises the reset score again",
         {"players", "find", bob.id},
         "weekly",
         [&] {
             // 600 goes in where the all-time score had been removed, and 70 beats the reset 10. A
             // score kept from before the removal or the reset would still outrank both.
             ASSERT_TRUE(Push(bob, 600, 70).contains("functionResult"));
             EXPECT_EQ(AllTime(ann),
                       (std::vector<std::string>{ann.id + ":900", bob.id + ":600", cid.id + ":500"}));
             EXPECT_EQ(Weekly(ann),
                       (std::vector<std::string>{ann.id + ":90", bob.id + ":70", cid.id + ":50"}));
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const Ran ran = Admin(step.command);
        // Stops the test at a failed command, since the rows after it build on its change.
        ASSERT_EQ(ran.status, 0) << ran.err;
        EXPECT_NE(ran.out.find(step.printed), std::string::npos) << ran.out;
        step.then();
    }
    // Redis was kept right at each step: still trusted, so never in need of a rebuild.
    EXPECT_TRUE(RedisTrusted());

    // One audit line per command, in the file and in the store, with who did what to whom; the
    // store's are shown by the audit command (which adds its own line after it has read them).
    const std::vector<json> audit = FileAudit();
    // The commands that merely read, such as list and find, are audited as well, so the count
    // equals the number of steps.
    ASSERT_EQ(audit.size(), steps.size());
    EXPECT_EQ(StoreAudit().size(), steps.size());
    const Ran shown = Admin({"audit", "--limit", "2"});
    EXPECT_EQ(shown.status, 0) << shown.err;
    // The store now holds one line more, that of the audit command itself. Of ten steps, indexes 8
    // and 9 are the last two the command could have read, shown oldest first; its own line is at
    // index 10.
    EXPECT_EQ(Lines(shown.out),
              (std::vector<std::string>{StoreAudit()[steps.size() - 2], StoreAudit()[steps.size() - 1]}));
    // The fourth step is the ban. It was given by name in another case, yet the line must hold the
    // identifier the name was resolved to.
    const json& ban = audit[3];
    EXPECT_EQ(ban["command"], "ban");
    EXPECT_EQ(ban["target"], bob.id);
    EXPECT_EQ(ban["outcome"], "done");
    EXPECT_FALSE(ban["operator"].get<std::string>().empty());
    // Compares the length with that of a sample, 20 characters, because the time itself differs
    // from run to run.
    EXPECT_EQ(ban["time"].get<std::string>().size(), std::string("2027-01-03T18:00:00Z").size());
    // The player's session ticket must not appear anywhere in the audit file.
    EXPECT_EQ(ReadAll(auditFile_).find(bob.ticket), std::string::npos);
}

// Requests that are wrong, or that cannot be done, change nothing and say why.
TEST_P(AdminCommandTest, RefusedCommandsChangeNothing) {
    const Player ann = LogIn("device-ann"), bob = LogIn("device-bob");
    Name(ann, "Ann");
    Name(bob, "Bob");
    ASSERT_TRUE(Push(ann, 900, 90).contains("functionResult"));
    ASSERT_TRUE(Push(bob, 800, 80).contains("functionResult"));
    // The boards as they were before the commands, for comparison at the end.
    const auto allTime = AllTime(ann), weekly = Weekly(ann);

    // The exit status separates two kinds of refusal: 1 for a well-formed command that the data
    // does not allow, 2 for words or options that are wrong in themselves.
    struct Case {
        std::vector<std::string> command;
        int status;
        std::string said;
    };
    // The taken name is tried as "BOB" against the stored "Bob", so names that differ just in case
    // count as the same.
    const std::vector<Case> cases = {
        {{"rename", "nobody-at-all", "Newname"}, 1, "no player has the identifier or the name"},
        {{"rename", ann.id, "ab"}, 2, "3 to 25 printable characters"},
        {{"rename", ann.id, "Tab\there"}, 2, "3 to 25 printable characters"},
        {{"rename", ann.id, "BOB"}, 1, "is taken"},
        {{"ban", "nobody-at-all"}, 1, "no player"},
        {{"unban", ann.id}, 1, "is not banned"},
        {{"remove-score", ann.id, "--board", "monthly"}, 2, "--board must be all-time or weekly"},
        {{"remove-score", ann.id}, 2, "--board all-time|weekly is needed"},
        {{"remove-score", ann.id, "--board", "weekly", "--week", "2026-W60"},
         2,
         "--week must be an ISO week"},
        {{"remove-score", ann.id, "--board", "weekly", "--week", "2027-W53"},  // 2027 has 52 weeks
         2,
         "--week must be an ISO week"},
        {{"remove-score", ann.id, "--board", "weekly", "--week", "2020-W01"},
         1,
         "has no score on the weekly 2020-W01"},
        {{"reset-score", ann.id, "--board", "all-time", "--to", "-5"}, 2, "--to must be a score"},
        {{"players", "list", "--limit", "0"}, 2, "--limit must be a whole number"},
        {{"players", "purge"}, 2, "usage"},
        {{"obliterate", ann.id}, 2, "unknown command"},
        {{"ban"}, 2, "usage: racer-server admin ban PLAYER"},
        {{"backup", (folder_.path() / "audit-and-more").string(), "extra"}, 2, "one FILE"},
    };
    for (const Case& each : cases) {
        std::string shown;
        for (const std::string& word : each.command) shown += word + " ";
        SCOPED_TRACE(shown);
        const Ran ran = Admin(each.command);
        EXPECT_EQ(ran.status, each.status) << ran.out << ran.err;
        // The reason has to be on the error stream and the normal output empty, so a script
        // reading the output never takes a refusal for a result.
        EXPECT_NE(ran.err.find(each.said), std::string::npos) << ran.err;
        EXPECT_TRUE(ran.out.empty()) << ran.out;
    }
    EXPECT_EQ(AllTime(ann), allTime);
    EXPECT_EQ(Weekly(ann), weekly);
    EXPECT_EQ(ProfileName(ann), "Ann");
    EXPECT_TRUE(RedisTrusted());
    // Each was audited, as refused or as bad input.
    const std::vector<json> audit = FileAudit();
    // Even an unknown command or one without its player leaves a line. The first case exits with 1
    // and reads "refused", the second exits with 2 and reads "bad input".
    ASSERT_EQ(audit.size(), cases.size());
    EXPECT_EQ(audit[0]["outcome"], "refused");
    EXPECT_EQ(audit[1]["outcome"], "bad input");

    // An option the command line does not know is refused before anything is opened.
    EXPECT_EQ(Admin({"players", "list", "--bogus"}).status, 2);
    // The count has not moved: this refusal comes before the audit file is opened, unlike the
    // cases in the table.
    EXPECT_EQ(FileAudit().size(), cases.size());
}

// Commands made while players push as fast as they can: none of the pushes fails for it, and a
// ban holds for every push made after it, also one that was under way at that very moment.
TEST_P(AdminCommandTest, ABanMadeWhilePushesPourInHolds) {
    const Player cheat = LogIn("device-cheat");
    std::vector<Player> others;
    for (int i = 0; i < 3; ++i) others.push_back(LogIn("device-other-" + std::to_string(i)));
    // Shared by the pushing threads and the test's own thread, hence atomic. The number of
    // finished pushes serves the failure message alone.
    std::atomic<bool> stop{false}, banned{false};
    std::atomic<int> othersFailed{0}, othersDone{0}, takenAfterBan{0}, cheatPushes{0};
    std::vector<std::thread> pushers;
    for (const Player& other : others)
        pushers.emplace_back([&, other] {
            // Scores rise with each push, so every one of them is a new best that has to be
            // written and competes with the ban for the boards.
            for (int score = 1; !stop; ++score) {
                if (!Push(other, score, score).contains("functionResult")) ++othersFailed;
                ++othersDone;
            }
        });
    pushers.emplace_back([&] {
        for (int score = 1; !stop; ++score) {
            // Read before the push is sent. A push that began before the ban had returned and was
            // accepted is not counted, even if its answer arrives later; one begun afterwards must
            // be refused.
            const bool after = banned;
            if (Push(cheat, 1000000 + score, score).contains("functionResult") && after) ++takenAfterBan;
            ++cheatPushes;
        }
    });
    while (cheatPushes < 20) std::this_thread::sleep_for(std::chrono::milliseconds{5});
    // At least 20 of the player's pushes have been answered by now, so the ban lands in the middle
    // of the traffic and on a player with scores.
    const Ran ran = Admin({"ban", cheat.id});
    // Set once the command has exited, which is the moment from which the ban is promised to hold.
    banned = true;
    // Keeps the pushes coming after the ban, so there are attempts it has to refuse.
    std::this_thread::sleep_for(std::chrono::milliseconds{300});
    stop = true;
    // Joined before the checks, so no push is under way while the boards are read and no thread
    // outlives the locals it refers to.
    for (std::thread& pusher : pushers) pusher.join();

    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(takenAfterBan, 0);
    EXPECT_EQ(othersFailed, 0) << "of " << othersDone;
    for (const std::string& row : AllTime(others.front()))
        EXPECT_EQ(row.find(cheat.id), std::string::npos) << row;
    for (const std::string& row : Weekly(others.front()))
        EXPECT_EQ(row.find(cheat.id), std::string::npos) << row;
    // The other players are all still listed, so the ban took nobody else off the board.
    EXPECT_EQ(AllTime(others.front()).size(), others.size());
    // The copy holds no score of the banned player, or is no longer trusted (then read from
    // PostgreSQL, which holds none).
    if (RedisTrusted()) {
        EXPECT_EQ(RedisAllTime(cheat), -1);
    }
}

// A change the copy in Redis cannot be trusted to hold (here: a rebuild seemed to be under way,
// which may have read the row before the change) leaves the copy untrusted; the boards are read
// from PostgreSQL meanwhile, and the servers' healer rebuilds the copy with the change in it.
TEST_P(AdminCommandTest, ACopyThatMayBeWrongIsRebuiltByTheServersThemselves) {
    if (GetParam() != Store::PostgresAndRedis) GTEST_SKIP() << "the boards' copy is PostgreSQL's";
    const Player ann = LogIn("device-ann"), bob = LogIn("device-bob");
    ASSERT_TRUE(Push(ann, 900, 90).contains("functionResult"));
    ASSERT_TRUE(Push(bob, 99999, 9999).contains("functionResult"));
    // Takes the rebuild lock under another server's name. It expires after 60000 ms, a minute, so
    // the command has to run within that time to find it held.
    Redis({"SET", "racer:rebuild-lock", "another-server", "PX", "60000"});

    const Ran ran = Admin({"remove-score", bob.id, "--board", "all-time"});
    ASSERT_EQ(ran.status, 0) << ran.err;
    // The command succeeds all the same: the removal is done in PostgreSQL, and the output tells
    // the operator about the state of the copy.
    EXPECT_NE(ran.out.find("no longer trusted"), std::string::npos) << ran.out;
    EXPECT_FALSE(RedisTrusted());
    // Bob is already gone from the answer although the generations differ, which shows that the
    // server did not read the outdated copy.
    EXPECT_EQ(AllTime(ann), (std::vector<std::string>{ann.id + ":900"}));

    // Frees the lock so that the healer started next can take it at once and need not wait for it
    // to expire.
    Redis({"DEL", "racer:rebuild-lock"});
    // A second server on the same database and Redis, with a healing interval of 0.2, since the
    // fixture's own server runs with 0.
    TestSupport::ServerProcess healer(
        RACER_SERVER_PATH, {"--db", database_, "--boards", redis_.Url(), "--listen", "127.0.0.1:0", "--quiet",
                            "--heal-every", "0.2"});
    ASSERT_TRUE(healer.Running()) << healer.Output();
    // Polls up to a minute instead of sleeping a fixed time. The loop also ends at the deadline,
    // so the state is checked once more after it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds{60};
    while (!RedisTrusted() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds{20});
    EXPECT_TRUE(RedisTrusted());
    EXPECT_EQ(RedisAllTime(bob), -1);
    EXPECT_EQ(RedisAllTime(ann), 900);
    // Asked of the fixture's server and not of the healer: a copy rebuilt by one server serves the
    // other.
    EXPECT_EQ(AllTime(ann), (std::vector<std::string>{ann.id + ":900"}));
}

INSTANTIATE_TEST_SUITE_P(Stores, AdminCommandTest, ::testing::Values(Store::Sqlite, Store::PostgresAndRedis),
                         [](const ::testing::TestParamInfo<Store>& info) {
                             // Names the two variants in the test output in place of their index.
                             // Such names must be unique and may hold letters, digits and
                             // underscores.
                             return info.param == Store::Sqlite ? "Sqlite" : "PostgresAndRedis";
                         });

// The SQLite backup: a sound copy of a database a server is writing, never over a file.
TEST(AdminCommand, BackupCopiesTheDatabaseOfARunningServer) {
    TestSupport::TempFolder folder("racer-admin-backup");
    const std::string db = (folder.path() / "backend.db").string();
    TestSupport::ServerProcess server(RACER_SERVER_PATH,
                                      {"--db", "sqlite:" + db, "--listen", "127.0.0.1:0", "--quiet"});
    ASSERT_TRUE(server.Running()) << server.Output();
    httplib::Client client("127.0.0.1", server.port());
    // Twenty different devices make twenty players, the number the copy is expected to hold.
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(
            client.Post("/v1/LoginWithDeviceId",
                        Wire::Encode(LoginEnvelope{"VRACER", {"device-" + std::to_string(i), true}}).dump(),
                        "application/json"));
    const std::string copy = (folder.path() / "copy.db").string();
    std::vector<std::string> lines;
    // Passed for both the normal and the error output, so the last collected line is the final
    // message whether a command succeeds or fails.
    const auto out = [&](const std::string& line) { lines.push_back(line); };
    // Answers null for each variable asked for, so settings of the machine running the tests have
    // no influence on the commands run in this process.
    const auto environment = [](const char*) -> const char* { return nullptr; };
    EXPECT_EQ(Server::RunAdmin({"backup", copy, "--db", "sqlite:" + db}, environment, out, out), 0);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("integrity check ok"), std::string::npos) << lines.back();
    {
        // Opened in a block of its own, so the copy is closed again before the next command is
        // pointed at it.
        Engine::SqliteDatabase database(copy, Engine::SqliteDatabase::Access::ReadOnly);
        Engine::SqliteStatement count(database, "SELECT COUNT(*) FROM players");
        ASSERT_TRUE(count.Step());
        EXPECT_EQ(count.Int(0), 20);
    }
    // Never over an existing file; not for PostgreSQL.
    EXPECT_EQ(Server::RunAdmin({"backup", copy, "--db", "sqlite:" + db}, environment, out, out), 1);
    EXPECT_NE(lines.back().find("exists"), std::string::npos) << lines.back();
    // The target still exists here too, so the message shows that a missing source is what gets
    // reported. A database that is not there must fail and not yield an empty copy.
    EXPECT_EQ(Server::RunAdmin({"backup", copy, "--db", "sqlite:" + (folder.path() / "missing.db").string()},
                               environment, out, out),
              1);
    EXPECT_NE(lines.back().find("does not exist"), std::string::npos) << lines.back();
}

// Names are shown as a terminal can show them safely.
TEST(AdminCommand, PrintableEscapesWhatATerminalWouldActOn) {
    EXPECT_EQ(Server::Printable("Ann Racer"), "Ann Racer");
    // The escape and bell bytes turn into visible text, while the rest of the colour sequence,
    // "[31m", is left as ordinary characters.
    EXPECT_EQ(Server::Printable("\x1b[31mred\x07"), "\\x1b[31mred\\x07");
    // A backslash is doubled, so a name that spells out an escape cannot be mistaken for a real
    // one. Bytes beyond ASCII are written one by one, so the single letter at the end becomes two
    // escapes.
    EXPECT_EQ(Server::Printable("a\\b\n\xc3\xa9"), "a\\\\b\\x0a\\xc3\\xa9");
}

}  // namespace
