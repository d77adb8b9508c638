// Values on the command line and in scripts that could hang, wrap or exhaust the program are
// refused with a message and exit status 2.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/RunProgram.h"

using TestSupport::RunProgram;
using TestSupport::RunRacer;

namespace {

// The temporary stream is destroyed at the end of its statement, so the text is flushed and the
// file closed before the path is handed out. Binary mode writes the bytes of `text` as they are.
// The name is fixed, so a second call with the same folder replaces the first script.
std::string WriteScript(const TestSupport::TempFolder& folder, const std::string& text) {
    const std::string file = (folder.path() / "script.txt").string();
    std::ofstream(file, std::ios::binary) << text;
    return file;
}

}  // namespace

// Runs the game once per row and expects exit status 2, nothing on stdout, and an stderr that
// contains the row's `message`, which is mostly the name of the refused option.
TEST(CommandLine, RefusesValuesThatWrapOrNeverEnd) {
    struct Case {
        std::vector<std::string> arguments;
        std::string message;  // a part of what stderr says
    };
    // 18446744073709551616 is 2^64, one more than an unsigned 64-bit seed can hold, and -1 would
    // wrap to 2^64 - 1. 2000000000 still fits a signed 32-bit int, so only a bound on the count
    // can refuse it. /dev/zero has no end, so reading it whole would never finish. In the rows
    // with a small frame count or a screenshot, the value is ordinary and the options beside it
    // are what make it refused.
    const std::vector<Case> cases = {
        {{"--headless", "--autopilot", "--seed", "-1"}, "--seed"},
        {{"--headless", "--autopilot", "--seed", "18446744073709551616"}, "--seed"},
        {{"--headless", "--autopilot", "--seed", "12abc"}, "--seed"},
        {{"--headless", "--seconds", "nan"}, "--seconds"},
        {{"--headless", "--seconds", "inf"}, "--seconds"},
        {{"--headless", "--seconds", "1e30"}, "--seconds"},
        {{"--headless", "--autopilot", "--seconds", "1e9"}, "--seconds"},
        {{"--headless", "--seconds", "-1"}, "--seconds"},
        {{"--headless", "--script", "/dev/zero"}, "not a regular file"},
        {{"--frames", "2000000000"}, "--frames"},
        {{"--headless", "--autopilot", "--runs", "1", "--skill", "nan"}, "--skill"},
        {{"--headless", "--autopilot", "--runs", "1", "--skill", "-nan"}, "--skill"},
        {{"--headless", "--autopilot", "--runs", "1", "--run-time-limit", "nan"}, "--run-time-limit"},
        {{"--headless", "--autopilot", "--runs", "1", "--run-time-limit", "inf"}, "--run-time-limit"},
        {{"--headless", "--data-dir", ""}, "--data-dir"},
        {{"--data-dir", "", "--dump-player-data"}, "--data-dir"},
        {{"--headless", "--frames", "3"}, "--frames"},
        {{"--headless", "--screenshot", "shot.png", "--frames", "3"}, "--screenshot"},
        {{"--headless", "--autopilot", "--frames", "0"}, "--frames"},
        {{"--list-ui", "--frames", "3"}, "--frames"},
        {{"--dump-player-data", "--screenshot", "shot.png"}, "--screenshot"},
        {{"--autopilot", "--runs", "1", "--frames", "3"}, "--frames"},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& word : c.arguments) line += word + " ";
        // Names the failing row in the output; an empty argument shows up there as two spaces in a
        // row.
        SCOPED_TRACE(line);
        const auto result = RunRacer(c.arguments);
        EXPECT_EQ(result.status, 2) << result.err;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_EQ(result.out, "");
    }
}

TEST(CommandLine, TheLoadToolRefusesNumbersThatAreNoNumbers) {
    // NaN compares false with every number, so a check that only asks whether a value is below or
    // above its limits lets it through.
    const std::vector<std::vector<std::string>> cases = {
        {"--push-share", "nan"},
        {"--push-share", "-nan"},
        {"--push-share", "inf"},
    };
    for (const auto& options : cases) {
        SCOPED_TRACE(options[0] + " " + options[1]);
        // A fresh folder for each row, so that the check for load.db below cannot find a file left
        // by an earlier one.
        TestSupport::TempFolder folder;
        std::vector<std::string> arguments = {
            "--db",           "sqlite:" + (folder.path() / "load.db").string(),
            "--players",      "1",
            "--active",       "1",
            "--seconds",      "1",
            "--max-requests", "1"};
        // The options before these stay the same in each row, so the pair under test is the only
        // difference between runs.
        arguments.insert(arguments.end(), options.begin(), options.end());
        const auto result = RunProgram(RACER_LOAD_PATH, arguments);
        EXPECT_EQ(result.status, 2) << result.out << result.err;
        EXPECT_NE(result.err.find(options[0]), std::string::npos) << result.err;
        // The refusal has to come before the database is created, not just before the load starts.
        EXPECT_FALSE(std::filesystem::exists(folder.path() / "load.db"));
    }
}

// Opening a FIFO for reading normally blocks until a writer opens it, and none ever does here, so
// a program that simply opened the script would hang.
TEST(CommandLine, AScriptFifoIsRefusedWithoutWaiting) {
    TestSupport::TempFolder folder;
    const std::string fifo = (folder.path() / "script").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const auto result = RunRacer({"--headless", "--quiet", "--script", fifo});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "racer: " + fifo + ": the script is not a regular file\n");
}

// A bad line inside a script ends with status 1, where a bad command line gives 2. The whole of
// stderr is compared, so a change of wording or limits in these messages must be made here too.
TEST(CommandLine, ScriptLinesBeyondTheirBoundsFailNamingTheLine) {
    struct Case {
        std::string line;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"frames 99999999999",
         "frames needs a whole number of frames from 0 to 1000000, got \"99999999999\""},
        {"frames -5", "frames needs a whole number of frames from 0 to 1000000, got \"-5\""},
        {"wait 1e30", "wait needs a number of seconds from 0 to 16666, got \"1e30\""},
        {"wait nan", "wait needs a number of seconds from 0 to 16666, got \"nan\""},
        {"wait -1", "wait needs a number of seconds from 0 to 16666, got \"-1\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        TestSupport::TempFolder folder;
        // The valid first line puts the bad one second, so the expected ":2:" shows that lines are
        // counted from 1.
        const std::string script = WriteScript(folder, "wait 0.1\n" + c.line + "\n");
        const auto result = RunRacer({"--headless", "--quiet", "--script", script});
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, script + ":2: " + c.message + "\n");
    }
}

TEST(CommandLine, AScriptWithAByteOrderMarkRuns) {
    TestSupport::TempFolder folder;
    // The hex escape ends at the "w" because that is no hex digit; a first command starting with a
    // to f would be swallowed into \xBF.
    const std::string script = WriteScript(folder, "\xEF\xBB\xBFwait 0.1\nprint window\n");
    const auto result = RunRacer({"--headless", "--quiet", "--script", script});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "window: MainMenu\n");
}

// A script plays on the configuration named by --game-config: the easy one's first step stands
// still, so a second there scores nothing, where the default's first step drives on.
TEST(CommandLine, AScriptPlaysOnTheGivenGameConfig) {
    TestSupport::TempFolder folder("racer-script-config");
    const std::string script =
        WriteScript(folder, "wait 2\nclick PlayButton\nwait 2\nswipe up\nwait 1\nprint score\n");
    const auto normal = RunRacer({"--headless", "--quiet", "--script", script});
    const auto easy = RunRacer({"--headless", "--quiet", "--script", script, "--game-config", "GameConfig2"});
    // The scores are compared only once both runs have succeeded.
    ASSERT_EQ(normal.status, 0) << normal.err;
    ASSERT_EQ(easy.status, 0) << easy.err;
    // The default's exact score is left open, so it may change without breaking this test as long
    // as it is not zero.
    EXPECT_NE(normal.out, "score: 0\n");
    EXPECT_EQ(easy.out, "score: 0\n");
}
