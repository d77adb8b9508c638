/*
 * Feeds pairs of width and height texts to the debug module and checks the resolution request that
 * the scene's services then hold. Both input fields are wired before the scene begins, and one
 * scene serves the whole table, so each round overwrites both texts and takes its own request.
 */
#include <gtest/gtest.h>

#include "core/Scene.h"
#include "debug/DebugModule.h"
#include "log/Console.h"
#include "services/Services.h"
#include "ui/InputField.h"

using namespace Framework;

// Sizes that parse but no screen can have fall back to 800 x 1280, as unparsable ones do.
TEST(DebugResolution, UnusableSizesFallBackToTheDefaults) {
    Engine::Scene scene;
    Engine::SceneObject& panel = scene.CreateObject("Debug");
    DebugModule& debug = panel.AddComponent<DebugModule>();
    debug.screenWidthInput = scene.CreateObject("W", &panel).AddComponent<Engine::InputField>();
    debug.screenHeightInput = scene.CreateObject("H", &panel).AddComponent<Engine::InputField>();
    scene.Begin();
    struct Case {
        const char* width;
        const char* height;
        int expectedWidth, expectedHeight;
    };
    // Each side falls back by itself: in the row 16384 by 16385 the width is kept and the height
    // alone becomes 1280, which puts the limit between those two numbers.
    const Case cases[] = {
        {"0", "0", 800, 1280},
        {"-720", "-1280", 800, 1280},
        {"100000", "99999999", 800, 1280},
        {"16384", "16385", 16384, 1280},
        {"1", "1", 1, 1},
        {"720", "1280", 720, 1280},
        {" 720", "+1280", 720, 1280},  // blanks and a sign as the tuning panel takes them
        {"+-720", "1280 ", 800, 1280},
    };
    Engine::Console::SetStderrEnabled(false);
    for (const Case& c : cases) {
        debug.screenWidthInput->SetText(c.width);
        debug.screenHeightInput->SetText(c.height);
        debug.SetScreenResolution();
        const auto request = scene.services().TakeResolutionRequest();
        // Ends the test when no request was made, so the optional is not dereferenced while empty.
        ASSERT_TRUE(request.has_value()) << c.width;
        EXPECT_EQ(*request, (Engine::ResolutionRequest{c.expectedWidth, c.expectedHeight, false}))
            << c.width << "x" << c.height;
    }
    Engine::Console::SetStderrEnabled(true);
}
