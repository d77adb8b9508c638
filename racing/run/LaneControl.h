#pragma once
#include <string_view>

#include "core/Math.h"
#include "core/Ref.h"
#include "core/SceneObject.h"
#include "run/Swipe.h"

namespace Engine {
class Animator;
}

namespace Racing {

class PoliceChase;
class RacingCoreGame;

// The car's lanes and speed steps (gears) and what follows them: the sideways position, the
// forward velocity, the lane-change speed, the field of view, the engine pitch, the animator
// triggers, the gear colours and the top-speed effects. The police reacts to the car's moves.
class LaneControl {
public:
    // The run points a new component at itself and at its police (again after a copy).
    void SetOwner(RacingCoreGame& run, PoliceChase& police) {
        run_ = &run;
        police_ = &police;
    }

    // What the HUD, the sounds and the tools read.
    int Lane() const { return currentLane_; }
    bool IsChangingLane() const { return isChangingLane_; }
    // The speed step, -1 before the first upward swipe.
    int Step() const { return currentSpeedIndex_; }
    float LaneChangeSpeed() const { return currentLaneChangeSpeed_; }
    // The engine loop's pitch at the first step; each step adds the run's pitch change.
    float StartingPitch() const { return startingPitch_; }
    const Engine::Animator* RearLightsAnimator() const;
    const Engine::SceneObject* TopSpeedParticles() const { return highestSpeedParticles_.Get(); }

    // Preparation: the engine's pitch at rest.
    void Prepare();
    // The rear lights and the top-speed effect of the car visual in place (the chosen car).
    void FindCarEffects();
    // One frame of a running run: the frame's swipe, then the approach to the lane and the step.
    // True when the swipe started a lane change (the police follows it later).
    bool Steer(Swipe swipe);
    // The car is reset: first field of view, no step, engine at rest, no top-speed effect.
    void ResetSpeed();
    // The restart puts the car back into the start lane.
    void ResetLane();
    void SetFieldOfViewToFirstStep();
    void HideTopSpeedParticles();
    void GreyOutGear();
    // The engine pitch tweens call back into the run; they stop with it.
    void StopEngineTweens();

private:
    void ProcessHorizontalSwipe(Swipe swipe, bool& laneChangeStarted);
    void ChangeLane();
    // A swipe towards an edge the car already drives at: the body knocks that way and back.
    void BumpAgainstEdge(float side);
    void MoveToLane(const Engine::Vector3& lanePosition);
    void ProcessVerticalSwipe(Swipe swipe);
    void ChangeSpeed();
    void ChangeSpeedAndFov();
    void TweenEnginePitch(float firstChange);
    void ChangeGearColor(int index, const Engine::Vector4& color);
    void SetGearColor(int index, const Engine::Vector4& color);
    void WriteInputLine(std::string_view text);

    RacingCoreGame* run_ = nullptr;
    PoliceChase* police_ = nullptr;
    int currentLane_ = 0;
    bool isChangingLane_ = false;
    int currentSpeedIndex_ = -1;
    // Compared with the step's speed to end the approach; nothing moves it off zero, so the
    // approach goes on every frame (the step's speed is then already held).
    float currentSpeed_ = 0;
    bool isSpeedChanging_ = false;
    float currentLaneChangeSpeed_ = 0;
    float startingPitch_ = 1;
    Engine::Ref<Engine::Animator> rearLightsAnimator_;
    Engine::Ref<Engine::SceneObject> highestSpeedParticles_;
};

}  // namespace Racing
