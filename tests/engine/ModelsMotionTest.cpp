// The render-model components a front end reads instead of names: body motion, lamps, spinners
// and the camera's menu-to-race blend.
#include <gtest/gtest.h>

#include <cmath>

#include "animation/Animator.h"
#include "core/Scene.h"
#include "render/BodyMotion.h"
#include "render/CameraBlend.h"
#include "render/Lamp.h"
#include "render/Spinner.h"

using namespace Engine;

namespace {

struct Car {
    Scene scene;
    SceneObject& body = scene.CreateObject("Body");
    Animator& lanes = scene.CreateObject("Lanes", &body).AddComponent<Animator>();
    Animator& moving = scene.CreateObject("Moving", &body).AddComponent<Animator>();
    BodyMotion& motion = body.AddComponent<BodyMotion>();
    Car() {
        lanes.AddTransition(std::string(Animator::kAnyState), "MoveToLeft", "MoveToLeft");
        moving.AddTransition(std::string(Animator::kAnyState), "Move", "Moving");
        motion.AddStatePose({lanes, "MoveToLeft", 8.0f, 0.0f, 0.4f, false});
        motion.AddStatePose({moving, "Moving", 0.0f, 0.0f, 0.0f, true});
        scene.Begin();
    }
};

}  // namespace

TEST(ModelsMotion, LeansThroughAStateSwellingAndSettlingBack) {
    Car car;
    car.scene.Tick(0.05f);
    EXPECT_TRUE(car.motion.pose().IsRest());
    car.lanes.SetTrigger("MoveToLeft");
    float peak = 0.0f;
    for (int i = 0; i < 10; ++i) {
        car.scene.Tick(0.05f);
        peak = std::max(peak, car.motion.pose().lean);
    }
    EXPECT_NEAR(peak, 8.0f, 0.3f);            // the full lean half way through
    EXPECT_EQ(car.motion.pose().lean, 0.0f);  // and upright once the swell is over
    EXPECT_EQ(car.motion.PoseMatrix(), Matrix4(1.0f));
}

TEST(ModelsMotion, BumpsKnockAcrossAndBackAndASpinHoldsUntilSettled) {
    Car car;
    car.motion.Bump(1.0f);
    car.scene.Tick(0.15f);
    EXPECT_GT(car.motion.pose().shift, 0.2f);
    EXPECT_LT(car.motion.pose().lean, 0.0f);  // leaning away from the knock
    car.scene.Tick(0.2f);
    EXPECT_EQ(car.motion.pose().shift, 0.0f);

    car.motion.Spin(160.0f, 0.8f);
    car.scene.Tick(0.4f);
    EXPECT_GT(car.motion.pose().yaw, 80.0f);
    car.scene.RunFrames(10, 0.1f);
    EXPECT_FLOAT_EQ(car.motion.pose().yaw, 160.0f);
    car.motion.Settle();
    car.scene.Tick(0.1f);
    EXPECT_TRUE(car.motion.pose().IsRest());

    car.motion.Spin(std::nanf(""), -1.0f);  // nonsense turns into no spin
    car.scene.Tick(0.1f);
    EXPECT_EQ(car.motion.pose().yaw, 0.0f);
}

TEST(ModelsMotion, HumsWhileMovingAndTheCopyFollowsItsOwnAnimators) {
    Car car;
    car.moving.SetTrigger("Move");
    float lowest = 1.0f, highest = -1.0f;
    for (int i = 0; i < 30; ++i) {
        car.scene.Tick(0.013f);
        lowest = std::min(lowest, car.motion.pose().lift);
        highest = std::max(highest, car.motion.pose().lift);
    }
    EXPECT_LT(lowest, 0.0f);
    EXPECT_GT(highest, 0.0f);

    // An instantiated copy's poses follow the copy's animators, not the original's.
    SceneObject& copy = car.scene.Instantiate(car.body);
    car.scene.Tick(0.02f);
    auto* copyMotion = copy.GetComponent<BodyMotion>();
    ASSERT_NE(copyMotion, nullptr);
    EXPECT_EQ(copyMotion->pose().lift, 0.0f);  // the copy's moving animator is in its entry state
}

TEST(ModelsMotion, FlashesInTurnAndGoesOutInTheAnimatorsOffState) {
    Scene scene;
    SceneObject& bar = scene.CreateObject("Bar");
    Lamp& red = scene.CreateObject("Red", &bar).AddComponent<Lamp>();
    Lamp& blue = scene.CreateObject("Blue", &bar).AddComponent<Lamp>();
    for (Lamp* lamp : {&red, &blue}) lamp->flashesPerSecond = 2.0f;
    blue.phase = 0.5f;
    Animator& switcher = bar.AddComponent<Animator>();
    switcher.entryState = "Off";
    switcher.AddTransition(std::string(Animator::kAnyState), "LightsOn", "On");
    Lamp& steady = bar.AddComponent<Lamp>();
    steady.switchedBy = switcher;
    scene.Begin();

    for (float t : {0.1f, 0.35f, 0.6f, 0.85f}) {
        EXPECT_NE(red.BrightnessAt(t), blue.BrightnessAt(t)) << t;  // one bright while the other is dim
        EXPECT_EQ(std::max(red.BrightnessAt(t), blue.BrightnessAt(t)), 1.0f);
    }
    EXPECT_EQ(steady.BrightnessAt(1.0f), 0.0f);
    switcher.SetTrigger("LightsOn");
    scene.Tick(0.02f);
    EXPECT_EQ(steady.BrightnessAt(1.0f), 1.0f);
}

TEST(ModelsMotion, TurnsOutOfStepAlongTheRoadAndBobs) {
    Spinner spinner;
    spinner.bobHeight = 0.2f;
    EXPECT_NE(spinner.AngleAt(1.0f, 0.0f), spinner.AngleAt(1.0f, 3.0f));
    EXPECT_NEAR(spinner.AngleAt(0.0f, 0.0f), 0.0f, 1e-6f);
    EXPECT_NEAR(spinner.AngleAt(1.0f, 0.0f), 172.0f * 3.14159265f / 180.0f, 1e-4f);
    EXPECT_NEAR(spinner.BobAt(0.5f), 0.2f, 1e-5f);  // the top of the bob at a quarter cycle
    EXPECT_GE(spinner.AngleAt(1e6f, 1e6f), 0.0f);   // stays a small angle far along
    EXPECT_LT(spinner.AngleAt(1e6f, 1e6f), 6.3f);
}

TEST(ModelsMotion, ShowsTheMenuViewAwayFromARunAndBlendsBetween) {
    Scene scene;
    SceneObject& run = scene.CreateObject("Run");
    Animator& runComponent = run.AddComponent<Animator>();  // stands for the run controller
    run.SetActive(false);
    SceneObject& camera = scene.CreateObject("Camera");
    camera.transform().SetLocalPosition({9.0f, 4.0f, 0.0f});
    CameraBlend& blend = camera.AddComponent<CameraBlend>();
    blend.menuPosition = {15.0f, 8.0f, 0.0f};
    blend.blendSeconds = 1.0f;
    blend.raceViews = {runComponent};
    scene.Begin();
    scene.Tick(0.1f);
    EXPECT_EQ(blend.MenuWeight(), 1.0f);  // no blend at the start
    EXPECT_EQ(blend.DrawnLocalPosition(), Vector3(15.0f, 8.0f, 0.0f));

    run.SetActive(true);
    scene.RunFrames(2, 0.25f);
    EXPECT_NEAR(blend.MenuWeight(), 0.5f, 1e-4f);
    EXPECT_EQ(camera.transform().localPosition(), Vector3(9.0f, 4.0f, 0.0f));  // the game's camera stays put
    scene.RunFrames(6, 0.1f);
    EXPECT_EQ(blend.MenuWeight(), 0.0f);
    EXPECT_EQ(blend.DrawnLocalPosition(), Vector3(9.0f, 4.0f, 0.0f));

    run.SetActive(false);  // the run ended: back towards the menu view
    scene.Tick(0.25f);
    EXPECT_GT(blend.MenuWeight(), 0.0f);
    EXPECT_LT(blend.MenuWeight(), 0.5f);
}
