// racer-server's settings from a JSON file, the environment and the command line, each
// overriding the one before, and the secrets read from files.
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "ServerOptions.h"

namespace {

// Checks how racer-server turns its settings into one configuration, and what it reports when a
// setting is wrong. A test describes the three places a setting can come from in a Sources value.
// Parse writes the file text to disk, names that file in RACER_SERVER_CONFIG and calls
// Server::ParseCommandLine with a lookup function in place of the real environment, so the
// variables set on the machine play no part. The other tests cover a password joined to a database
// address, secrets read from files, and the help text.
struct Sources {
    std::string file;  // the configuration file's text; empty: none
    std::map<std::string, std::string> environment;
    // Without the program's name, which Parse puts in front.
    std::vector<std::string> arguments;
};

class ServerConfigTest : public ::testing::Test {
protected:
    // The test's name is part of the path, so tests running at the same time do not share a
    // folder. GoogleTest has already set current_test_info when it builds the fixture, which makes
    // it usable in this initializer.
    std::filesystem::path folder_ =
        std::filesystem::temp_directory_path() /
        ("racer-server-config-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override { std::filesystem::create_directories(folder_); }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::string Write(const std::string& name, const std::string& text) {
        const auto path = folder_ / name;
        std::ofstream(path) << text;
        return path.string();
    }

    // Takes its own copy, because it adds RACER_SERVER_CONFIG to the environment. The caller's
    // Sources stays as written, and the refusal test relies on that when it asks whether the
    // environment was empty.
    Server::CommandLine Parse(Sources sources) {
        if (!sources.file.empty())
            sources.environment["RACER_SERVER_CONFIG"] = Write("config.json", sources.file);
        std::vector<const char*> argv = {"racer-server"};
        // These pointers lead into sources.arguments, which must neither change nor go away before
        // ParseCommandLine returns.
        for (const std::string& argument : sources.arguments) argv.push_back(argument.c_str());
        // Answers like getenv: a null pointer for a variable that is not set, which differs from
        // one set to an empty text.
        const auto environment = [&](const char* name) -> const char* {
            const auto found = sources.environment.find(name);
            return found == sources.environment.end() ? nullptr : found->second.c_str();
        };
        return Server::ParseCommandLine(static_cast<int>(argv.size()), argv.data(), environment);
    }
};

TEST_F(ServerConfigTest, TheCommandLineOverridesTheEnvironmentWhichOverridesTheFile) {
    const std::string file = R"({"db": "sqlite:/tmp/file.db", "threads": 3, "title": ["A", "B"],
                                 "quiet": true, "session-rate": 2.5})";
    {
        // The file alone: lists, numbers and true or false are given in their JSON types.
        const auto line = Parse({file, {}, {}});
        ASSERT_EQ(line.error, "");
        EXPECT_EQ(line.config.database, "sqlite:/tmp/file.db");
        EXPECT_EQ(line.config.threads, 3);
        EXPECT_EQ(line.config.titles, (std::vector<std::string>{"A", "B"}));
        EXPECT_TRUE(line.config.quiet);
        EXPECT_DOUBLE_EQ(line.config.sessionRate, 2.5);
    }
    {
        // Variables hold text, so the list is split at the comma and 0 turns quiet off again. A
        // list replaces the file's list and is not added to it, and db, which no variable sets,
        // keeps the file's value.
        const auto line = Parse(
            {file,
             {{"RACER_SERVER_THREADS", "5"}, {"RACER_SERVER_TITLE", "C,D"}, {"RACER_SERVER_QUIET", "0"}},
             {}});
        ASSERT_EQ(line.error, "");
        EXPECT_EQ(line.config.threads, 5);
        EXPECT_EQ(line.config.titles, (std::vector<std::string>{"C", "D"}));
        EXPECT_FALSE(line.config.quiet);
        EXPECT_EQ(line.config.database, "sqlite:/tmp/file.db");
    }
    {
        // All three sources set threads, with 3, 5 and 7, and the command line's 7 must win.
        // Likewise its single title replaces both earlier lists.
        const auto line = Parse({file,
                                 {{"RACER_SERVER_THREADS", "5"}, {"RACER_SERVER_TITLE", "C,D"}},
                                 {"--threads", "7", "--title", "E", "--db", "sqlite:/tmp/line.db"}});
        ASSERT_EQ(line.error, "");
        EXPECT_EQ(line.config.threads, 7);
        EXPECT_EQ(line.config.titles, (std::vector<std::string>{"E"}));
        EXPECT_EQ(line.config.database, "sqlite:/tmp/line.db");
    }
    // Without any source of --db, systemd's StateDirectory= gives the place of the SQLite file.
    const auto line = Parse({"", {{"STATE_DIRECTORY", "/var/lib/racer-server"}}, {}});
    ASSERT_EQ(line.error, "");
    EXPECT_EQ(line.config.database, "sqlite:/var/lib/racer-server/backend.db");
}

TEST_F(ServerConfigTest, ABadSettingIsRefusedNamingItsSource) {
    const std::string db = "sqlite:/tmp/x.db";
    // Each expected text is a part of the message, not the whole. The cases with a bad variable
    // also pass a valid --db, so that the error cannot be the one about a missing database. A
    // misspelled name such as thread is an error and is not passed over, and a file cannot name
    // another file through config.
    const std::vector<std::pair<Sources, std::string>> cases = {
        {{R"({"db": "sqlite:/tmp/x.db", "thread": 3})", {}, {}}, "unknown setting \"thread\""},
        {{R"({"db": "sqlite:/tmp/x.db", "threads": 0})", {}, {}}, "--threads must be a whole number from 1"},
        {{R"({"db": "sqlite:/tmp/x.db", "threads": 2.5})", {}, {}}, "--threads must be a whole number"},
        {{R"({"db": "sqlite:/tmp/x.db", "quiet": "yes"})", {}, {}}, "\"quiet\" must be true or false"},
        {{R"({"db": ["sqlite:/tmp/x.db"]})", {}, {}}, "\"db\" must be a text or a number"},
        {{R"({"config": "other.json"})", {}, {}}, "unknown setting \"config\""},
        {{R"([1, 2])", {}, {}}, "must hold one JSON object"},
        {{R"({"db": )", {}, {}}, "is not JSON"},
        {{"", {{"RACER_SERVER_CONFIG", "/nonexistent/racer.json"}}, {"--db", db}}, "cannot be read"},
        {{"", {{"RACER_SERVER_SESSION_RATE", "nan"}}, {"--db", db}}, "(from RACER_SERVER_SESSION_RATE)"},
        {{"", {{"RACER_SERVER_QUIET", "maybe"}}, {"--db", db}}, "RACER_SERVER_QUIET must be 1"},
        {{"", {}, {}}, "--db sqlite:PATH|postgres:URL is required (or RACER_SERVER_DB)"},
        {{"", {{"RACER_SERVER_DB_PASSWORD_FILE", "/tmp/pw"}}, {"--db", db}},
         "--db-password-file needs --db postgres:"},
    };
    for (const auto& [sources, expected] : cases) {
        const auto line = Parse(sources);
        EXPECT_NE(line.error.find(expected), std::string::npos) << "got: " << line.error;
        // Where the file was the only source, the message must also name it; config.json is the
        // name that Parse gave it.
        if (!sources.file.empty() && sources.environment.empty()) {
            EXPECT_NE(line.error.find("config.json"), std::string::npos) << line.error;
        }
    }
}

// The password from --db-password-file reaches libpq unchanged, whatever it holds, in both
// forms of the database's address.
TEST(ServerConfig, TheDatabasePasswordFromAFileReachesLibpqIntact) {
    // These characters have a meaning in one form of address or the other: @, ?, &, = and % in a
    // URL, the space, the quote and the backslash in the key=value form. The last letter is not
    // ASCII. Put in as they are, they would change or cut the password.
    const std::string password = "p@ss w'rd\\&?=%é";
    // Three shapes of address: a URL without parameters, one that already has some, and the
    // key=value form.
    for (const std::string url :
         {"postgresql://racer@127.0.0.1/racer", "postgresql://racer@127.0.0.1/racer?sslmode=disable",
          "host=127.0.0.1 user=racer dbname=racer"}) {
        const std::string withPassword = Server::WithDatabasePassword(url, password);
        char* error = nullptr;
        // This is libpq's own parser and opens no connection. A null result means that the text
        // could not be read, and the reason is then in error.
        PQconninfoOption* options = PQconninfoParse(withPassword.c_str(), &error);
        ASSERT_NE(options, nullptr) << withPassword << ": " << (error ? error : "");
        std::map<std::string, std::string> values;
        // The array ends with an entry whose keyword is null; options that have no value have a
        // null val.
        for (PQconninfoOption* option = options; option->keyword; ++option)
            if (option->val) values[option->keyword] = option->val;
        // The map holds copies of the texts, so the array can be freed before they are checked.
        PQconninfoFree(options);
        EXPECT_EQ(values["password"], password) << withPassword;
        // Adding the password must leave the other parts of the address as they were.
        EXPECT_EQ(values["user"], "racer") << withPassword;
        EXPECT_EQ(values["dbname"], "racer") << withPassword;
    }
}

TEST_F(ServerConfigTest, ASecretFileGivesItsFirstLine) {
    // Both characters of a Windows line ending are dropped. A carriage return left at the end
    // would make the password wrong without being visible.
    EXPECT_EQ(Server::ReadSecretFile(Write("crlf", "s3cret\r\nignored\n")), "s3cret");
    // An empty file counts as no secret, like a missing one, and not as an empty password.
    EXPECT_EQ(Server::ReadSecretFile(Write("empty", "")), std::nullopt);
    EXPECT_EQ(Server::ReadSecretFile((folder_ / "missing").string()), std::nullopt);
}

TEST(ServerConfig, TheHelpNamesEveryOptionWithItsVariable) {
    const std::string help = Server::HelpText();
    // Goes through the table itself, so an option added there is checked without a change here.
    for (const Server::OptionSpec& option : Server::OptionTable()) {
        const std::string name = option.name, variable = Server::EnvironmentName(option);
        // The spaces on both sides matter: without them --db would also be found inside
        // --db-password-file. The line break after the variable below does the same for
        // RACER_SERVER_DB.
        EXPECT_NE(help.find(fmt::format("  {} ", name)), std::string::npos) << name;
        EXPECT_NE(help.find(fmt::format("${}\n", variable)), std::string::npos) << name;
    }
    // One name written out in full, because the loop above takes its names from the same function
    // as it checks: leading dashes dropped, the others made underscores, capitals, and the prefix
    // in front.
    EXPECT_EQ(Server::EnvironmentName(*Server::FindOption("--boards-password-file")),
              "RACER_SERVER_BOARDS_PASSWORD_FILE");
}

}  // namespace
