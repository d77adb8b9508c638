// Values on the command line and in scripts that could hang, wrap or exhaust the program are
// refused with a message and exit status 2.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/RunProgram.h"

using TestSupport::RunRacer;

namespace {

// The temporary stream closes at the end of its statement, so the text is on disk before the path
// is returned. Binary mode keeps the bytes as given.
std::string WriteScript(const TestSupport::TempFolder& folder, const std::string& text) {
    const std::string file = (folder.path() / "script.txt").string();
    std::ofstream(file, std::ios::binary) << text;
    return file;
}

}  // namespace

TEST(CommandLine, RefusesValuesThatWrapOrNeverEnd) {
    struct Case {
        std::vector<std::string> arguments;
        std::string message;  // a part of what stderr says
    };
    // 18446744073709551616 is 2^64, one more than 64 unsigned bits hold, so it would wrap to 0.
    // "nan" compares false with any bound, so a plain range check can let it through. /dev/zero
    // never reaches an end of file.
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
    };
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& word : c.arguments) line += word + " ";
        // Names the failing case by its arguments, as all cases share the same assertions.
        SCOPED_TRACE(line);
        const auto result = RunRacer(c.arguments);
        EXPECT_EQ(result.status, 2) << result.err;
        // Only a part is compared, so the wording may change as long as it still holds this text.
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_EQ(result.out, "");
    }
}

TEST(CommandLine, AScriptFifoIsRefusedWithoutWaiting) {
    TestSupport::TempFolder folder;
    const std::string fifo = (folder.path() / "script").string();
    // Opening a FIFO for reading normally blocks until a writer comes, and none does here, so a
    // program that simply opened it would hang this test. Mode 0600 lets the owner read it, which
    // keeps permissions from being the reason for the refusal.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const auto result = RunRacer({"--headless", "--quiet", "--script", fifo});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "racer: " + fifo + ": the script is not a regular file\n");
}

TEST(CommandLine, ScriptLinesBeyondTheirBoundsFailNamingTheLine) {
    struct Case {
        std::string line;
        std::string message;
    };
    // 99999999999 does not fit in 32 bits, and 1e30 is finite but far over the limit. The message
    // must quote the word as written, not a converted number.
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
        const std::string script = WriteScript(folder, "wait 0.1\n" + c.line + "\n");
        const auto result = RunRacer({"--headless", "--quiet", "--script", script});
        // A bad line inside a script ends with 1, unlike a bad command-line value or an unusable
        // script file, which end with 2.
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, script + ":2: " + c.message + "\n");
    }
}

TEST(CommandLine, AScriptWithAByteOrderMarkRuns) {
    TestSupport::TempFolder folder;
    // The three bytes are the UTF-8 byte order mark; left in, they would become part of the first
    // word. A hex escape runs on through any hex digits, so the text after \xBF must not begin
    // with one: "wait" is fine, "frames" would not be.
    const std::string script = WriteScript(folder, "\xEF\xBB\xBFwait 0.1\nprint window\n");
    const auto result = RunRacer({"--headless", "--quiet", "--script", script});
    EXPECT_EQ(result.status, 0) << result.err;
    // The printed line shows that the script went on past its first line.
    EXPECT_EQ(result.out, "window: MainMenu\n");
}
