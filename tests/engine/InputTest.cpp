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

// Keys by their place drive the key they are bound to; a key given a new job swaps with the
// one it replaces, so every driving key keeps its keys; stored text reads back or is refused.
TEST(Input, BoundKeysDriveAndSwapPlacesWhenChosenAgain) {
    Engine::Input input;
    input.PhysicalKeyDown(Engine::KeyPlace::W);
    EXPECT_TRUE(input.GetKeyDown("up"));
    EXPECT_EQ(input.PhysicalKeyPressed(), Engine::KeyPlace::W);
    EXPECT_EQ(input.DeviceInUse(), Engine::Input::Device::Keyboard);
    input.PhysicalKeyUp(Engine::KeyPlace::W);
    EXPECT_TRUE(input.GetKeyUp("up"));
    input.EndFrame();
    EXPECT_EQ(input.PhysicalKeyPressed(), 0);

    Engine::KeyBindings& keys = input.keyBindings();
    ASSERT_TRUE(keys.Bind("up", 0, Engine::KeyPlace::A));  // A was left's: left takes W
    EXPECT_EQ(keys.ActionOf(Engine::KeyPlace::A), "up");
    EXPECT_EQ(keys.KeyOf("left", 0), Engine::KeyPlace::W);
    ASSERT_TRUE(keys.Bind("up", 1, Engine::KeyPlace::A));  // within one driving key: the two swap
    EXPECT_EQ(keys.KeyOf("up", 0), Engine::KeyPlace::Up);
    EXPECT_EQ(keys.KeyOf("up", 1), Engine::KeyPlace::A);
    for (const int refused :
         {Engine::KeyPlace::Escape, Engine::KeyPlace::Backspace, Engine::KeyPlace::F12, 0})
        EXPECT_FALSE(keys.Bind("down", 0, refused)) << refused;
    EXPECT_FALSE(keys.Bind("jump", 0, Engine::KeyPlace::Space));
    EXPECT_FALSE(keys.Bind("down", 2, Engine::KeyPlace::Space));

    Engine::KeyBindings stored;
    EXPECT_EQ(stored.KeysText("right"), "7 79");
    EXPECT_TRUE(stored.SetKeysText("right", "44 0"));  // space, and an empty second slot
    EXPECT_EQ(stored.KeyOf("right", 0), Engine::KeyPlace::Space);
    EXPECT_EQ(stored.ActionOf(0), "");
    for (const char* bad : {"", "7", "7 79 80", "7 x", "-7 79", "41 79", "44 44", "4 79", " 7 79 !"})
        EXPECT_FALSE(stored.SetKeysText("right", bad)) << '"' << bad << '"';
    EXPECT_EQ(stored.KeysText("right"), "44 0") << "a refused text changes nothing";
}
