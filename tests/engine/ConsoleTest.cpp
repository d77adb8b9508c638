// The console's levels, where a line goes, and its subscribers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "log/Console.h"

using Engine::Console;
using Engine::ConsoleCapture;
using Engine::ConsoleSubscription;
using Engine::LogLevel;
using Engine::LogTarget;

namespace {

class ConsoleTest : public ::testing::Test {
protected:
    ConsoleTest() { Console::SetStderrEnabled(false); }
    ~ConsoleTest() override { Console::SetStderrEnabled(true); }
};

struct Heard {
    LogLevel level;
    std::string text;
    LogTarget target;
    bool operator==(const Heard&) const = default;
};

}  // namespace

TEST_F(ConsoleTest, EachLevelIsKeptAndTaggedInOneWidth) {
    ConsoleCapture log;
    Console::Debug("d");
    Console::Info("i");
    Console::Warning("w");
    Console::Error("e");
    ASSERT_EQ(log.Lines().size(), 4u);
    const LogLevel levels[] = {LogLevel::Debug, LogLevel::Info, LogLevel::Warning, LogLevel::Error};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(log.Lines()[i].level, levels[i]);
        EXPECT_EQ(std::string(Engine::LevelTag(levels[i])).size(), 7u);
    }
    EXPECT_STREQ(Engine::LevelTag(LogLevel::Warning), "[warn] ");
}

// A panel line is no console line (no capture, no sink); subscribers hear every line with its
// target, so the debug panel can take the panel lines.
TEST_F(ConsoleTest, PanelLinesReachSubscribersButNotTheConsole) {
    std::vector<std::string> sunk;
    Console::SetSink([&](LogLevel, std::string_view text) { sunk.emplace_back(text); });
    std::vector<Heard> heard;
    ConsoleCapture log;
    {
        const ConsoleSubscription listening([&](LogLevel level, std::string_view text, LogTarget target) {
            heard.push_back({level, std::string(text), target});
        });
        Console::Write(LogLevel::Info, "panel only", LogTarget::Panel);
        Console::Write(LogLevel::Error, "both", LogTarget::ConsoleAndPanel);
        Console::Debug("console only");
    }
    Console::Info("after the subscription");
    Console::SetSink({});

    const std::vector<std::string> console = {"both", "console only", "after the subscription"};
    EXPECT_EQ(log.Texts(), console);
    EXPECT_EQ(sunk, console);
    const std::vector<Heard> expected = {{LogLevel::Info, "panel only", LogTarget::Panel},
                                         {LogLevel::Error, "both", LogTarget::ConsoleAndPanel},
                                         {LogLevel::Debug, "console only", LogTarget::Console}};
    EXPECT_EQ(heard, expected);
}

// A subscription copied with its owner (a component instantiated from a template) hears nothing;
// a moved one goes on hearing, and the one it left hears nothing.
TEST_F(ConsoleTest, CopiesHearNothingAndMovesCarryTheSubscription) {
    int heard = 0;
    ConsoleSubscription original([&](LogLevel, std::string_view, LogTarget) { ++heard; });
    const ConsoleSubscription copy(original);
    EXPECT_FALSE(copy.Listening());
    ConsoleSubscription moved(std::move(original));
    EXPECT_FALSE(original.Listening());  // NOLINT(bugprone-use-after-move): moved-from state is defined
    Console::Info("one");
    EXPECT_EQ(heard, 1);
    moved.Cancel();
    Console::Info("two");
    EXPECT_EQ(heard, 1);
}

// A listener may end its own subscription while a line is delivered.
TEST_F(ConsoleTest, AListenerMayCancelWhileHearing) {
    int first = 0;
    int second = 0;
    ConsoleSubscription a;
    a = ConsoleSubscription([&](LogLevel, std::string_view, LogTarget) {
        ++first;
        a.Cancel();
    });
    const ConsoleSubscription b([&](LogLevel, std::string_view, LogTarget) { ++second; });
    Console::Info("x");
    Console::Info("y");
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
}
