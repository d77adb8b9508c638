/*
 * Feeds key, text, wheel and pointer events into an Input and checks what one frame reports and
 * what EndFrame clears.
 */
#include <gtest/gtest.h>

#include "input/Input.h"

using namespace Engine;

TEST(Input, TypedTextKeepsEditKeysInOrder) {
    Input input;
    input.TypeText("ab");
    input.KeyDown("backspace");
    input.TypeText("c\t\x7f");   // control characters are not text
    input.KeyDown("backspace");  // a key repeat edits again
    input.KeyDown("enter");
    input.KeyDown("left");
    // Backspace and enter join the text as \b and \n at the point they were pressed, so a reader
    // can replay the edits; the left arrow adds nothing.
    EXPECT_EQ(input.TextInput(), "ab\bc\b\n");
    EXPECT_TRUE(input.GetKeyDown("backspace"));

    input.EndFrame();
    EXPECT_EQ(input.TextInput(), "");
    EXPECT_TRUE(input.GetKey("backspace"));  // still held
}

TEST(Input, WheelAndPointerPositions) {
    Input input;
    input.Scroll({0, 1});
    input.Scroll({0.5f, -3});
    // Wheel steps within a frame add up: 0 + 0.5 across and 1 - 3 = -2 along.
    EXPECT_EQ(input.ScrollDelta(), Vector2(0.5f, -2));

    input.PointerDown({10, 20});
    input.PointerMove({30, 40});
    input.PointerUp({50, 60});
    EXPECT_EQ(input.PointerDownPosition(), Vector2(10, 20));
    EXPECT_EQ(input.PointerUpPosition(), Vector2(50, 60));
    EXPECT_EQ(input.PointerPosition(), Vector2(50, 60));

    input.EndFrame();
    EXPECT_EQ(input.ScrollDelta(), Vector2(0, 0));
    EXPECT_FALSE(input.GetPointerDown());
    EXPECT_EQ(input.PointerDownPosition(), Vector2(10, 20));  // kept until the next press
}
