/*
 * Turns the frame's swipe into lane and gear changes of the car. Steer handles the sideways swipe
 * first, then the vertical one; an accepted swipe moves a target index and sets a flag, and
 * ChangeLane and ChangeSpeed then close the gap frame by frame. The two halves meet in
 * currentLaneChangeSpeed_, which the speed half sets and the lane half uses from the next frame
 * on. SetOwner has to come first, since run_ and police_ are used unchecked, and Prepare before
 * the first gear shift, since the pitch targets build on the pitch it stores.
 */
#include "run/LaneControl.h"

#include <algorithm>

#include "animation/Animator.h"
#include "audio/AudioSource.h"
#include "core/Scene.h"
#include "core/Text.h"
#include "debug/DebugModule.h"
#include "hud/CoreGameScreen.h"
#include "log/Console.h"
#include "physics/Rigidbody.h"
#include "render/BodyMotion.h"
#include "render/Camera.h"
#include "road/LogText.h"
#include "run/Approach.h"
#include "run/PoliceChase.h"
#include "run/RacingCoreGame.h"
#include "tween/Tweens.h"
#include "ui/Image.h"
#include "ui/Text.h"

namespace Racing {

using Engine::Console;
using Engine::SceneObject;
using Engine::Vector3;
using Engine::Vector4;

namespace {
// ChangeGearColor accepts exactly these two values and repeats them as literals, so a changed
// shade has to be changed there too.
const Vector4 kGreen{0.0f, 1.0f, 0.0f, 1.0f};
const Vector4 kGray{0.5f, 0.5f, 0.5f, 1.0f};
}  // namespace

const Engine::Animator* LaneControl::RearLightsAnimator() const {
    return rearLightsAnimator_.Get();
}

// The pitch is read from the source itself, so this must run while no shift has altered it;
// otherwise every later step's pitch would be offset. Without an engine loop the starting pitch
// stays 1.
void LaneControl::Prepare() {
    if (Engine::AudioSource* loop = run_->parts.carEngineLoop.Get()) startingPitch_ = loop->pitch;
    currentSpeed_ = 0;
    currentSpeedIndex_ = -1;
}

void LaneControl::FindCarEffects() {
    SceneObject* root = run_->parts.visual.Get();
    // Only the first child of the visual root is searched, so the chosen car has to be in place
    // there before the call, and the call repeated after a swap.
    SceneObject* carVisual = root && root->ChildCount() > 0 ? root->GetChild(0) : nullptr;
    if (!carVisual) {
        Console::Error(
            "RacingCoreGame: the car has no visual under its visual root; no rear lights or top-speed "
            "effect");
        return;
    }
    SceneObject* lights = carVisual->FindChild("RearLights");
    rearLightsAnimator_ = lights ? lights->GetComponent<Engine::Animator>() : nullptr;
    highestSpeedParticles_ = carVisual->FindChild("TopSpeedParticles");
    Console::Debug("rear lights animator set");
}

void LaneControl::WriteInputLine(std::string_view text) {
    if (run_->parts.debugLog) run_->parts.debugLog->WriteToDebug(text, 0);
}

bool LaneControl::Steer(Swipe swipe) {
    bool laneChangeStarted = false;
    Engine::Rigidbody* body = run_->parts.avatarRigidbody.Get();
    // Forward is -x, so sideways swipes count only while the car drives. A lane change under way
    // also waits here when the car stands still, because ChangeLane runs inside this call.
    if (body && body->velocity.x < 0.0f) ProcessHorizontalSwipe(swipe, laneChangeStarted);
    ProcessVerticalSwipe(swipe);
    return laneChangeStarted;
}

void LaneControl::ProcessHorizontalSwipe(Swipe swipe, bool& laneChangeStarted) {
    const GameConfig& config = run_->Cfg();
    const int laneCount = static_cast<int>(run_->parts.lanes.size());
    Engine::Animator* animator = run_->parts.laneChangingAnimator.Get();
    if (swipe == Swipe::Left) {
        WriteInputLine("LEFT INPUT");
        // The index names the lane the car is heading for and changes before the car moves. With 3
        // lanes it runs from 0 to 2: a left swipe at 1 gives 2, and another at 2 only bumps.
        if (currentLane_ < laneCount - 1) {
            if (isChangingLane_) {
                // A swipe during a lane change just shifts the target. laneChangeStarted stays
                // false, so Steer reports one start for the whole movement.
                if (animator) animator->SetTrigger("MoveToLeftDouble");
            } else {
                if (animator) animator->SetTrigger("MoveToLeft");
                isChangingLane_ = true;
                laneChangeStarted = true;
                police_->SlowDown(config.policeSlowDownPercentageOnLaneChange);
            }
            currentLane_ += 1;
        } else {
            BumpAgainstEdge(-1.0f);  // the left edge lies towards -z
        }
        WriteInputLine("LEFT");
    }
    if (swipe == Swipe::Right) {
        WriteInputLine("RIGHT INPUT");
        if (currentLane_ > 0) {
            // A right swipe in the middle of a left change takes this branch too: the target
            // returns to the lane before, and the car turns back from where it is.
            if (isChangingLane_) {
                if (animator) animator->SetTrigger("MoveToRightDouble");
            } else {
                if (animator) animator->SetTrigger("MoveToRight");
                isChangingLane_ = true;
                laneChangeStarted = true;
            }
            currentLane_ -= 1;
        } else {
            BumpAgainstEdge(1.0f);
        }
        WriteInputLine("RIGHT");
    }
    // Runs on frames without a swipe as well, since the move to a lane takes several frames.
    ChangeLane();
}

// Only the visual's motion is touched; the lane index and the car's position stay as they are.
void LaneControl::BumpAgainstEdge(float side) {
    if (SceneObject* root = run_->parts.visual.Get())
        if (Engine::BodyMotion* motion = root->GetComponent<Engine::BodyMotion>()) motion->Bump(side);
}

void LaneControl::ChangeLane() {
    if (!isChangingLane_) return;
    if (SceneObject* marker = run_->parts.LaneMarker(currentLane_)) {
        MoveToLane(marker->transform().position());
    } else {
        isChangingLane_ = false;  // no such lane: the car stays where it is
    }
}

void LaneControl::MoveToLane(const Vector3& lanePosition) {
    SceneObject* car = run_->parts.avatar.Get();
    if (!car) return;
    const Vector3 position = car->transform().position();
    // Only z comes from the lane marker, so the sideways move leaves the forward position and the
    // height alone.
    const Vector3 target(position.x, position.y, lanePosition.z);
    // A step that is not finite becomes 0: the car waits a frame instead of getting an invalid
    // position.
    const float maxStep = FiniteOr(currentLaneChangeSpeed_ * run_->scene().time().deltaTime, 0.0f);
    const Vector3 moved = Engine::MoveTowards(position, target, maxStep);
    car->transform().SetPosition(moved);
    if (moved.z == lanePosition.z) {
        isChangingLane_ = false;
        if (Engine::Animator* animator = run_->parts.laneChangingAnimator.Get()) {
            // All four triggers are cleared on arrival, so that one the animator has not used yet
            // cannot start a turn after the car has settled.
            animator->ResetTrigger("MoveToLeft");
            animator->ResetTrigger("MoveToRight");
            animator->ResetTrigger("MoveToRightDouble");
            animator->ResetTrigger("MoveToLeftDouble");
        }
    }
}

void LaneControl::ProcessVerticalSwipe(Swipe swipe) {
    const GameConfig& config = run_->Cfg();
    const int steps = static_cast<int>(config.straightMovementSpeeds.size());
    Racing::CoreGameScreen* hud = run_->parts.hud;
    // The first upward swipe goes from -1 to 0. There is no earlier gear to grey out and no pitch
    // to shift then, so both are skipped.
    if (swipe == Swipe::Up && currentSpeedIndex_ < steps - 1) {
        if (Engine::Animator* animator = run_->parts.acceleratingAnimator.Get()) {
            animator->ResetTrigger("Decelerate");
            animator->SetTrigger("Accelerate");
        }
        const bool shifting = currentSpeedIndex_ >= 0;
        if (shifting) ChangeGearColor(currentSpeedIndex_, kGray);
        currentSpeedIndex_ += 1;
        // The index has to be raised before this call, because the pitch target is computed from
        // the new step.
        if (shifting) TweenEnginePitch(-run_->pitchChangeAmount);
        ChangeGearColor(currentSpeedIndex_, kGreen);
        if (currentSpeedIndex_ == steps - 1) {
            if (SceneObject* particles = highestSpeedParticles_.Get()) particles->SetActive(true);
            if (hud) hud->ActivateHighSpeedParticles();
        }
        isSpeedChanging_ = true;
        WriteInputLine("UP");
    }
    // Swiping down stops at step 0; only Prepare and ResetSpeed set the index back to -1.
    if (swipe == Swipe::Down && currentSpeedIndex_ > 0) {
        if (Engine::Animator* animator = run_->parts.acceleratingAnimator.Get()) {
            animator->ResetTrigger("Accelerate");
            animator->SetTrigger("Decelerate");
        }
        if (Engine::Animator* lights = rearLightsAnimator_.Get()) lights->SetTrigger("LightsOn");
        ChangeGearColor(currentSpeedIndex_, kGray);
        currentSpeedIndex_ -= 1;
        ChangeGearColor(currentSpeedIndex_, kGreen);
        TweenEnginePitch(run_->pitchChangeAmount);
        // Reaching the second-highest step on the way down means the top step was just left. With
        // 4 steps, that is the change from 3 to 2.
        if (currentSpeedIndex_ == steps - 2) {
            if (SceneObject* particles = highestSpeedParticles_.Get()) particles->SetActive(false);
            if (hud) hud->DeactivateHighSpeedParticles();
        }
        police_->SlowDown(config.policeSlowDownPercentageOnAvatarSlowDown);
        isSpeedChanging_ = true;
        WriteInputLine("DOWN");
    }
    ChangeSpeed();
}

// The pitch first moves against the shift, then overshoots the other way and settles on the
// new step's pitch: `pitchChangeAmount` per step above the starting pitch. A shift that comes
// while the last one's tweens still run replaces them, so fast shifting still reaches every
// step's pitch instead of two tweens fighting over it.
void LaneControl::TweenEnginePitch(float firstChange) {
    Engine::AudioSource* loop = run_->parts.carEngineLoop.Get();
    if (!loop) return;
    Engine::KillTweensOf(*loop);
    // With a starting pitch of 1.0 and a change of 0.1, shifting up from step 0 to 1 goes from 1.0
    // down to 0.9, then up to 1.1; shifting back goes up to 1.2, then down to 1.0.
    const float target =
        startingPitch_ + run_->pitchChangeAmount * static_cast<float>(std::max(currentSpeedIndex_, 0));
    const float time = run_->pitchChangeTimer;
    // The completion holds only this component and the target, so it needs no heap; the tweens
    // of the engine source stop with the run (StopEngineTweens).
    Engine::TweenPitch(*loop, loop->pitch + firstChange, time).OnComplete([this, target] {
        // The source is looked up again because this runs a whole tween later, when the reference
        // may no longer lead to it.
        if (Engine::AudioSource* source = run_->parts.carEngineLoop.Get())
            Engine::TweenPitch(*source, target, 2.0f * run_->pitchChangeTimer);
    });
}

void LaneControl::StopEngineTweens() {
    if (Engine::AudioSource* loop = run_->parts.carEngineLoop.Get()) Engine::KillTweensOf(*loop);
}

void LaneControl::ChangeSpeed() {
    if (!isSpeedChanging_) return;
    ChangeSpeedAndFov();
    const std::vector<float>& speeds = run_->Cfg().straightMovementSpeeds;
    if (currentSpeedIndex_ >= 0 && currentSpeedIndex_ < static_cast<int>(speeds.size()) &&
        currentSpeed_ == speeds[static_cast<std::size_t>(currentSpeedIndex_)]) {
        isSpeedChanging_ = false;
        Console::Debug(Joined("Current Speed: ", NumberText(currentSpeed_)));
    }
}

// Each value closes a share of its remaining gap, so it moves fast at first and then ever more
// slowly. With a rate of 2 and a frame of 0.05 s the share is 0.1: a speed of 10 heading for 20
// becomes 11, then 11.9.
void LaneControl::ChangeSpeedAndFov() {
    const GameConfig& config = run_->Cfg();
    const int i = currentSpeedIndex_;
    const float dt = run_->scene().time().deltaTime;
    const float acceleration = ApproachFraction(config.accelerationSpeed, dt);
    if (config.laneChangeSpeeds)
        currentLaneChangeSpeed_ =
            Engine::Lerp(currentLaneChangeSpeed_,
                         StepValue(*config.laneChangeSpeeds, i, currentLaneChangeSpeed_), acceleration);
    if (Engine::Rigidbody* body = run_->parts.avatarRigidbody.Get()) {
        // Without an entry for the step, as at -1 after a reset, the fallback is the present
        // forward speed, so the car neither gains nor loses any. The minus sign turns the velocity
        // along -x into a positive speed.
        const float speed = StepValue(config.straightMovementSpeeds, i, -body->velocity.x);
        body->velocity = Engine::Lerp(body->velocity, Vector3(-speed, 0.0f, 0.0f), acceleration);
    }
    if (Engine::Camera* camera = run_->parts.mainCamera.Get()) {
        const float fov = StepValue(config.fovs, i, camera->fieldOfView);
        camera->fieldOfView =
            Engine::Lerp(camera->fieldOfView, fov, ApproachFraction(config.fovChangeSpeed, dt));
    }
}

void LaneControl::ChangeGearColor(int index, const Vector4& color) {
    // Before the first upward swipe no gear is lit, so GreyOutGear does nothing at step -1.
    if (index < 0) return;
    if (color == kGreen) {
        SetGearColor(index, Vector4(0.0f, 1.0f, 0.0f, 1.0f));
    } else if (color == kGray) {
        SetGearColor(index, Vector4(0.5f, 0.5f, 0.5f, 1.0f));
    }
}

// Gears count down from the panel's first child: step i is the child at (count - 1 - i).
void LaneControl::SetGearColor(int index, const Vector4& color) {
    Racing::CoreGameScreen* hud = run_->parts.hud;
    SceneObject* panel = hud ? hud->gearPanel.Get() : nullptr;
    if (!panel) return;
    // With 4 gears, step 0 is child 3 and step 3 is child 0. When there are more steps than gears
    // the position turns negative, and the step is left without a colour.
    const int position = panel->ChildCount() - 1 - index;
    if (position < 0 || position >= panel->ChildCount()) return;
    SceneObject* gear = panel->GetChild(position);
    if (Engine::Image* image = gear->GetComponent<Engine::Image>()) image->color = color;
    if (gear->ChildCount() > 0) {
        if (Engine::Text* label = gear->GetChild(0)->GetComponent<Engine::Text>()) label->color = color;
    }
}

void LaneControl::GreyOutGear() {
    ChangeGearColor(currentSpeedIndex_, kGray);
}

void LaneControl::SetFieldOfViewToFirstStep() {
    Engine::Camera* camera = run_->parts.mainCamera.Get();
    const std::vector<float>& fovs = run_->Cfg().fovs;
    // Sets the view at once, without the gradual approach used while driving.
    if (camera && !fovs.empty()) camera->fieldOfView = fovs.front();
}

void LaneControl::HideTopSpeedParticles() {
    if (SceneObject* particles = highestSpeedParticles_.Get()) particles->SetActive(false);
}

void LaneControl::ResetSpeed() {
    SetFieldOfViewToFirstStep();
    // The gear must be greyed before the index is cleared; at -1 the lit gear could no longer be
    // found and would stay green.
    GreyOutGear();
    currentSpeed_ = 0;
    currentSpeedIndex_ = -1;
    if (Engine::AudioSource* loop = run_->parts.carEngineLoop.Get()) loop->pitch = startingPitch_;
}

// Resets only the target and the flag; the car's transform is not moved here. Clearing the flag
// keeps ChangeLane from continuing an interrupted move.
void LaneControl::ResetLane() {
    currentLane_ = 0;
    isChangingLane_ = false;
}

}  // namespace Racing
