#include <gtest/gtest.h>

#include "input/Input.h"
#include "log/Console.h"
#include "run/SwipeManager.h"

using Engine::ConsoleCapture;
using Engine::Input;
using Engine::Vector2;
using Racing::Swipe;
using Racing::SwipeManager;

namespace {

// One frame of the run's input order: pointer, then keys.
void Feed(SwipeManager& swipes, Input& input) {
    swipes.TakeMouseInput(input);
    swipes.TakeKeyboardInput(input);
    input.EndFrame();
}

void Gesture(SwipeManager& swipes, Vector2 from, Vector2 to) {
    Input input;
    input.PointerDown(from);
    Feed(swipes, input);
    input.PointerUp(to);
    Feed(swipes, input);
}

}  // namespace

TEST(RacingSwipe, GesturesAreClassifiedByTheirDominantAxis) {
    struct Case {
        Vector2 delta;
        Swipe expected;
        const char* line;
    };
    const Case cases[] = {
        {{30, -30}, Swipe::Right, "right swipe"},  // an exact diagonal is horizontal
        {{-30, 31}, Swipe::Up, "up swipe"},       {{-30, 30}, Swipe::Left, "left swipe"},
        {{0, -1}, Swipe::Down, "down swipe"},  // one pixel is a swipe
        {{1, 0}, Swipe::Right, "right swipe"},
    };
    for (const Case& c : cases) {
        SwipeManager swipes;
        ConsoleCapture log;
        Gesture(swipes, {100, 100}, Vector2(100, 100) + c.delta);
        EXPECT_EQ(swipes.Pending(), c.expected) << c.delta.x << "," << c.delta.y;
        EXPECT_EQ(log.Texts(), std::vector<std::string>{c.line});
        EXPECT_EQ(swipes.currentSwipe, c.delta);
    }
}

TEST(RacingSwipe, AGestureWithoutMovementLeavesThePendingDirection) {
    SwipeManager swipes;
    Input left;
    left.KeyDown("left");
    Feed(swipes, left);
    ConsoleCapture log;
    Gesture(swipes, {50, 50}, {50, 50});
    EXPECT_EQ(swipes.Pending(), Swipe::Left);
    EXPECT_TRUE(log.Lines().empty());
}

TEST(RacingSwipe, KeysOverrideInFixedOrderAndAfterTheGesture) {
    {
        SwipeManager swipes;
        Input input;
        input.KeyDown("up");
        input.KeyDown("left");
        Feed(swipes, input);
        EXPECT_EQ(swipes.Pending(), Swipe::Up);  // up is checked after left
    }
    {
        SwipeManager swipes;
        Input input;
        input.PointerDown({200, 0});
        Feed(swipes, input);
        input.PointerUp({0, 0});  // a leftward gesture completes in the same frame as "down"
        input.KeyDown("down");
        Feed(swipes, input);
        EXPECT_EQ(swipes.Pending(), Swipe::Down);
    }
}

TEST(RacingSwipe, OnlyAPressAndReleaseOnTheRoadMakeASwipe) {
    // A press long ago still pairs with its release; a press or a release that a UI element took
    // (a pause button, continue on the pause screen) pairs with nothing.
    struct Case {
        bool pressTaken;
        bool releaseTaken;
        Swipe expected;
    };
    const Case cases[] = {
        {false, false, Swipe::Left},
        {true, false, Swipe::None},
        {false, true, Swipe::None},
        {true, true, Swipe::None},
    };
    for (const Case& c : cases) {
        SwipeManager swipes;
        Input input;
        input.PointerDown({500, 10});
        swipes.TakeMouseInput(input, c.pressTaken, false);
        input.EndFrame();
        for (int i = 0; i < 100; ++i) Feed(swipes, input);
        input.PointerUp({400, 10});
        swipes.TakeMouseInput(input, false, c.releaseTaken);
        input.EndFrame();
        EXPECT_EQ(swipes.Pending(), c.expected) << c.pressTaken << c.releaseTaken;
        // The next release finds no press to pair with either.
        input.PointerUp({300, 10});
        Feed(swipes, input);
        EXPECT_EQ(swipes.Pending(), c.expected);
    }
}
