/*
 * Checks the animator's state machine. SetTrigger only records a name; a scene tick then takes at
 * most one matching transition and clears the trigger it used. Triggers that match nothing wait,
 * and switching the object off and on returns the machine to its entry state but keeps them. The
 * fixture builds a fresh scene and machine for each test.
 */
#include <gtest/gtest.h>

#include "animation/Animator.h"
#include "core/Scene.h"

using namespace Engine;

namespace {

// A car's acceleration animator: Idle -> Accelerating -> Decelerating, and a "Crash" from any state.
struct ModelsAnimatorTest : ::testing::Test {
    // Members are initialised in the order declared, so the scene must come before the car and the
    // animator made from it.
    Scene scene;
    SceneObject& car = scene.CreateObject("car");
    Animator& animator = car.AddComponent<Animator>();
    void SetUp() override {
        animator.AddTransition("Idle", "Accelerate", "Accelerating");
        animator.AddTransition("Accelerating", "Decelerate", "Decelerating");
        animator.AddTransition("Decelerating", "Accelerate", "Accelerating");
        animator.AddTransition(std::string(Animator::kAnyState), "Crash", "Crashed");
        scene.Begin();
    }
};

}  // namespace

TEST_F(ModelsAnimatorTest, TriggerMovesTheStateOnTheNextUpdateAndIsConsumed) {
    EXPECT_EQ(animator.GetCurrentStateName(), "Idle");
    animator.SetTrigger("Accelerate");
    EXPECT_TRUE(animator.IsTriggerSet("Accelerate"));  // read back before the animator runs
    EXPECT_EQ(animator.GetCurrentStateName(), "Idle");
    scene.Tick(0.02f);
    EXPECT_EQ(animator.GetCurrentStateName(), "Accelerating");
    EXPECT_FALSE(animator.IsTriggerSet("Accelerate"));
    // The count records how often the trigger was set, so it outlasts the trigger's use.
    EXPECT_EQ(animator.TriggerSetCount("Accelerate"), 1);
    scene.RunFrames(5, 0.02f);
    EXPECT_EQ(animator.GetCurrentStateName(), "Accelerating");  // consumed: no repeat
}

TEST_F(ModelsAnimatorTest, UnusedTriggerStaysSetUntilResetOrTaken) {
    animator.SetTrigger("Decelerate");  // Idle has no way out on it
    scene.RunFrames(3, 0.02f);
    EXPECT_TRUE(animator.IsTriggerSet("Decelerate"));
    EXPECT_EQ(animator.GetCurrentStateName(), "Idle");

    // Later states take a trigger left set, one transition per frame.
    animator.SetTrigger("Accelerate");
    // Both triggers are set now. Idle can only follow Accelerate, so this tick takes that one, and
    // Decelerate waits for the tick after.
    scene.Tick(0.02f);
    EXPECT_EQ(animator.GetCurrentStateName(), "Accelerating");
    EXPECT_TRUE(animator.IsTriggerSet("Decelerate"));
    scene.Tick(0.02f);
    EXPECT_EQ(animator.GetCurrentStateName(), "Decelerating");
    EXPECT_FALSE(animator.IsTriggerSet("Decelerate"));

    // A reset trigger is never taken.
    animator.SetTrigger("Accelerate");
    // Decelerating has a way out on Accelerate, so without the reset the next tick would change
    // the state.
    animator.ResetTrigger("Accelerate");
    // Resetting an unknown name does nothing and does not count as setting it.
    animator.ResetTrigger("NeverSet");
    scene.Tick(0.02f);
    EXPECT_EQ(animator.GetCurrentStateName(), "Decelerating");
    EXPECT_FALSE(animator.IsTriggerSet("NeverSet"));
    EXPECT_EQ(animator.TriggerSetCount("NeverSet"), 0);
}

TEST_F(ModelsAnimatorTest, AnyStateTransitionsLeaveEveryState) {
    for (const char* trigger : {"", "Accelerate", "Decelerate"}) {
        SCOPED_TRACE(trigger);
        // The previous pass ended in Crashed, so the machine has to be returned to Idle before the
        // next one.
        car.SetActive(false);
        car.SetActive(true);  // back to the entry state
        EXPECT_EQ(animator.GetCurrentStateName(), "Idle");
        if (*trigger) {
            animator.SetTrigger(trigger);
            scene.Tick(0.02f);
        }
        animator.SetTrigger("Crash");
        scene.Tick(0.02f);
        EXPECT_EQ(animator.GetCurrentStateName(), "Crashed");
    }
}

TEST_F(ModelsAnimatorTest, SpeedScalesTheTimeInAState) {
    animator.speed = 2.0f;
    scene.RunFrames(5, 0.1f);
    // Five frames of 0.1 s at double speed: 5 * 0.1 * 2 = 1.
    EXPECT_NEAR(animator.GetCurrentStateTime(), 1.0f, 1e-5f);
    animator.SetTrigger("Accelerate");
    scene.Tick(0.1f);
    // The frame that changes the state adds none of its own time to the new one.
    EXPECT_EQ(animator.GetCurrentStateTime(), 0.0f);  // a new state starts from 0
    animator.speed = 0.0f;
    scene.RunFrames(5, 0.1f);
    EXPECT_EQ(animator.GetCurrentStateTime(), 0.0f);
}

TEST_F(ModelsAnimatorTest, InactiveAnimatorHoldsItsTriggers) {
    car.SetActive(false);
    animator.SetTrigger("Accelerate");
    scene.RunFrames(3, 0.02f);
    EXPECT_TRUE(animator.IsTriggerSet("Accelerate"));
    // Reactivating restarts the machine but leaves the trigger set, so the next tick can take it
    // from Idle.
    car.SetActive(true);
    scene.Tick(0.02f);
    EXPECT_EQ(animator.GetCurrentStateName(), "Accelerating");
}

TEST_F(ModelsAnimatorTest, InstanceCopiesTheMachineButNotTheTriggers) {
    animator.speed = 0.5f;
    animator.SetTrigger("Crash");
    SceneObject& copy = scene.Instantiate(car);
    Animator& copied = *copy.GetComponent<Animator>();
    EXPECT_EQ(copied.speed, 0.5f);
    EXPECT_FALSE(copied.IsTriggerSet("Crash"));
    copied.SetTrigger("Accelerate");
    // One tick moves both machines, each by its own trigger, which shows that they share no state.
    scene.Tick(0.02f);
    EXPECT_EQ(copied.GetCurrentStateName(), "Accelerating");
    EXPECT_EQ(animator.GetCurrentStateName(), "Crashed");
}
