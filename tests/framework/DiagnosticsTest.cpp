/*
 * Runs three small debugging components in a bare scene, ticking frames by hand with fixed times.
 * The frame rate display updates on every tick, while the other two act once and must ignore later
 * frames.
 */
#include <gtest/gtest.h>

#include "animation/Animator.h"
#include "core/Scene.h"
#include "debug/Diagnostics.h"
#include "log/Console.h"
#include "ui/Text.h"

using namespace Engine;
using namespace Framework;

TEST(Diagnostics, ShowsTheSmoothedRateRoundedUp) {
    Scene scene;
    SceneObject& o = scene.CreateObject("FPS");
    Text& label = o.AddComponent<Text>();
    ShowFPS& fps = o.AddComponent<ShowFPS>();
    fps.fpsText = label;
    scene.Begin();

    scene.Tick(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(fps.deltaTime, 1.0f / 600.0f);  // from 0, a tenth of the first frame
    EXPECT_EQ(label.text, "600");
    scene.Tick(1.0f / 60.0f);
    // Each frame moves the value a tenth of the way to the frame's time: 0.1/60 plus a tenth of
    // the remaining 0.9/60 gives 0.19/60.
    EXPECT_FLOAT_EQ(fps.deltaTime, 0.19f / 60.0f);
    scene.RunFrames(200, 1.0f / 60.0f);
    EXPECT_NEAR(fps.deltaTime, 1.0f / 60.0f, 1e-6f);  // the real rate, approached over the frames

    // Setting the smoothed value to the frame time itself leaves the tick nothing to change, so
    // only the rounding is tested.
    fps.deltaTime = 1.0f / 59.5f;  // a steady 59.5 frames per second shows the next whole number
    scene.Tick(1.0f / 59.5f);
    EXPECT_EQ(label.text, "60");
}

TEST(Diagnostics, WritesTheWorldPositionOnce) {
    Scene scene;
    SceneObject& parent = scene.CreateObject("Parent");
    parent.transform().SetLocalPosition({1, 2, 3});
    SceneObject& child = scene.CreateObject("Child", &parent);
    child.transform().SetLocalPosition({0.5f, 0, 0});
    child.AddComponent<ShowPosition>();
    Console::SetStderrEnabled(false);
    ConsoleCapture log;
    scene.Begin();
    scene.RunFrames(3, 0.02f);
    Console::SetStderrEnabled(true);
    ASSERT_EQ(log.Lines().size(), 1u);
    // The parent's (1, 2, 3) plus the child's local (0.5, 0, 0); a local position would read
    // differently.
    EXPECT_EQ(log.Lines()[0].text, "(1.5, 2, 3)");
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
}

TEST(Diagnostics, AppliesItsFactorOnce) {
    Scene scene;
    SceneObject& o = scene.CreateObject("Car");
    Animator& animator = o.AddComponent<Animator>();
    animator.speed = 1.5f;
    AnimationSpeedSetter& setter = o.AddComponent<AnimationSpeedSetter>();
    setter.animationSpeedMultiplier = 2.0f;
    scene.Begin();
    scene.Tick(0.02f);
    // 1.5 times 2. A factor applied on every frame would keep raising this in the frames below.
    EXPECT_FLOAT_EQ(animator.speed, 3.0f);
    setter.animationSpeedMultiplier = 10.0f;  // later changes have no effect
    scene.RunFrames(3, 0.02f);
    EXPECT_FLOAT_EQ(animator.speed, 3.0f);
}
