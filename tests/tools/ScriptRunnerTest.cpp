// Scripted headless sessions and the button list, on the real scene.
#include <gtest/gtest.h>

#include <sstream>

#include "script/ScriptRunner.h"
#include "support/RacingTestScene.h"

namespace RacingTest {

namespace {

struct Outcome {
    int code;
    std::string out;
    std::string err;
};

}  // namespace

class ScriptRunnerTest : public RacingScene {
protected:
    // The runner is new on each call but the scene belongs to the fixture, so a second script in
    // the same test goes on from where the first left the game. The file name only labels error
    // messages; the text comes from the string.
    Outcome Run(const std::string& text) {
        std::istringstream script(text);
        std::ostringstream out;
        std::ostringstream err;
        Tools::ScriptRunner runner(*scene, out, err);
        const int code = runner.Run(script, "session.txt");
        return {code, out.str(), err.str()};
    }
};

TEST_F(ScriptRunnerTest, ASessionStartsARunSwipesAndPrintsWhatThePlayerSees) {
    const Outcome outcome =
        Run("# a short run\n"
            "wait 2\n"
            "click PlayButton\n"
            "wait 2\n"
            "print window\n"
            "swipe up\n"
            "expect-log started the game\n"
            "wait 1\n"
            "print step\n"
            "key left\n"
            "print lane\n"
            "print difficulty\n"
            "print player-data GamePlayedCount\n"
            "print player-data NoSuchKey\n"
            "quit\n"
            "print score\n");
    EXPECT_EQ(outcome.code, 0) << outcome.err;
    EXPECT_NE(outcome.out.find("window: CoreGameScreen"), std::string::npos) << outcome.out;
    EXPECT_NE(outcome.out.find("step: 0\n"), std::string::npos);
    EXPECT_NE(outcome.out.find("lane: 1\n"), std::string::npos);
    EXPECT_NE(outcome.out.find("difficulty: 0\n"), std::string::npos);
    EXPECT_NE(outcome.out.find("player-data GamePlayedCount: 1\n"), std::string::npos);
    EXPECT_NE(outcome.out.find("player-data NoSuchKey: (absent)\n"), std::string::npos);
    // The script's last line asks for the score after the quit, so its absence here, together with
    // code 0, shows that quit ends the session early and as a success.
    EXPECT_EQ(outcome.out.find("score:"), std::string::npos);  // after quit nothing runs
}

TEST_F(ScriptRunnerTest, TheFirstFailureEndsTheSessionNamingItsLine) {
    struct Case {
        const char* script;
        const char* error;
    };
    const Case cases[] = {
        {"frames 2\nexpect-log no such line\nprint score\n",
         "session.txt:2: expected the console line \"no such line\""},
        {"wait 1\nclick NoSuchButton\n", "session.txt:2: no active button named \"NoSuchButton\""},
        {"fly away\n", "session.txt:1: unknown command \"fly\""},
        {"frames many\n", "session.txt:1: frames needs a whole number"},
        {"swipe sideways\n", "session.txt:1: swipe needs up, down, left or right"},
        {"print altitude\n", "session.txt:1: print knows"},
    };
    for (const Case& c : cases) {
        const Outcome outcome = Run(c.script);
        EXPECT_EQ(outcome.code, 1) << c.script;
        // Searching backwards from position 0 can match only at the very start, so this is a
        // "starts with" test: the message may go on after the expected part, as a list of known
        // words would.
        EXPECT_EQ(outcome.err.rfind(c.error, 0), 0u) << outcome.err;
        EXPECT_EQ(outcome.out.find("score:"), std::string::npos);
    }
}

TEST_F(ScriptRunnerTest, AnExpectationLooksOnlyAtLinesSinceThePreviousOne) {
    const Outcome outcome =
        Run("wait 2\nclick PlayButton\nwait 2\nswipe up\n"
            "expect-log started the game\n"
            "expect-log started the game\n");
    EXPECT_EQ(outcome.code, 1);
    EXPECT_EQ(outcome.err.rfind("session.txt:6:", 0), 0u) << outcome.err;
}

TEST_F(ScriptRunnerTest, TheButtonListNamesEachButtonWithItsWindow) {
    std::ostringstream out;
    Tools::ListUi(*scene, out);
    // The newline in the pattern makes the button's name end its line, so a longer name that
    // merely begins the same way does not count.
    EXPECT_NE(out.str().find("CoreGameScreen/PauseButton\n"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("/PlayButton\n"), std::string::npos);
}

// A stream that gives its text and then fails, as a disk does when a sector cannot be read.
class FailingAfter : public std::streambuf {
public:
    explicit FailingAfter(std::string text) : text_(std::move(text)) {
        // The read area points into the member string, not the parameter, which has been moved
        // from by now. The pointers stay good as long as this object lives and the string is left
        // unchanged.
        setg(text_.data(), text_.data(), text_.data() + text_.size());
    }

protected:
    // Called once the text is used up. The stream's reading functions catch the exception and set
    // badbit, whereas returning end of file here would look like an ordinary end of the script.
    int_type underflow() override { throw std::ios_base::failure("read error"); }

private:
    std::string text_;
};

// A read error is no end of the script: the run stops with status 2 and says so.
TEST_F(ScriptRunnerTest, AReadErrorIsNoEndOfTheScript) {
    FailingAfter buffer("wait 0.1\nprint window\n");
    std::istream script(&buffer);
    std::ostringstream out;
    std::ostringstream err;
    Tools::ScriptRunner runner(*scene, out, err);
    EXPECT_EQ(runner.Run(script, "session.txt"), Tools::ScriptRunner::kUnreadable);
    EXPECT_EQ(runner.Problem(), "session.txt: the script could not be read after line 2");
}

}  // namespace RacingTest
