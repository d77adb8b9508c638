// Lanes, speed steps (gears) and what follows them: sideways position, forward velocity,
// lane-change speed, field of view, engine pitch, animator triggers and the gear colours.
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
#include "run/Approach.h"
#include "run/LogText.h"
#include "run/RacingCoreGame.h"
#include "tween/Tweens.h"
#include "ui/Image.h"
#include "ui/Text.h"

namespace Vantorel::RacingPrototype {

using Engine::Console;
using Engine::SceneObject;
using Engine::Vector3;
using Engine::Vector4;

namespace {
// Marks the current step; kGray marks a step that was left. ChangeGearColor compares its argument
// with these two values and ignores other colours.
const Vector4 kGreen{0.0f, 1.0f, 0.0f, 1.0f};
const Vector4 kGray{0.5f, 0.5f, 0.5f, 1.0f};
}  // namespace

void RacingCoreGame::WriteInputLine(std::string_view text) {
    if (debugLog) debugLog->WriteToDebug(text, inputCounter);
}

// The car drives towards -x, so sideways swipes count only while velocity.x is below zero. A lane
// move in progress is also advanced from the horizontal handler and therefore pauses while the car
// stands. The vertical handler runs regardless, which lets an up swipe start a standing car.
void RacingCoreGame::ProcessSwipeInput() {
    Engine::Rigidbody* body = avatarRigidbody.Get();
    if (body && body->velocity.x < 0.0f) ProcessHorizontalSwipeInput();
    ProcessVerticalSwipeInput();
    // Both handlers read the same swipe, so it is cleared only after both have run; left set, it
    // would count again on the next call.
    swipeManager.swipeDirection = Swipe::None;
}

// Lane numbers grow to the left. With three lanes, a left swipe in lane 1 leads to lane 2, and
// another one there only bumps the car against the edge.
void RacingCoreGame::ProcessHorizontalSwipeInput() {
    const GameConfig& config = Cfg();
    const int laneCount = static_cast<int>(lanes.size());
    Engine::Animator* animator = laneChangingAnimator.Get();
    if (swipeManager.swipeDirection == Swipe::Left) {
        WriteInputLine("LEFT INPUT");
        if (currentLane < laneCount - 1) {
            // A swipe during a move plays the double trigger and shifts the target, but schedules
            // no second police move. The call scheduled by the first swipe reads currentLane when
            // it fires, not when it was scheduled.
            if (isChangingLane) {
                if (animator) animator->SetTrigger("MoveToLeftDouble");
            } else {
                if (animator) animator->SetTrigger("MoveToLeft");
                isChangingLane = true;
                Invoke<&RacingCoreGame::MovePoliceToLane>(config.policeLaneChangeDelay);
                SlowDownPolice(config.policeSlowDownPercentageOnLaneChange);
            }
            currentLane += 1;
        } else {
            BumpAvatarAgainstEdge(-1.0f);  // the left edge lies towards -z
        }
        WriteInputLine("LEFT");
    }
    if (swipeManager.swipeDirection == Swipe::Right) {
        WriteInputLine("RIGHT INPUT");
        if (currentLane > 0) {
            if (isChangingLane) {
                if (animator) animator->SetTrigger("MoveToRightDouble");
            } else {
                if (animator) animator->SetTrigger("MoveToRight");
                isChangingLane = true;
                Invoke<&RacingCoreGame::MovePoliceToLane>(config.policeLaneChangeDelay);
            }
            currentLane -= 1;
        } else {
            BumpAvatarAgainstEdge(1.0f);
        }
        WriteInputLine("RIGHT");
    }
    // Runs with or without a swipe, because each call carries a started move only one step
    // further.
    ChangeLane();
}

// The side is a direction along z, -1 for the left edge and 1 for the right. The lane number does
// not change.
void RacingCoreGame::BumpAvatarAgainstEdge(float side) {
    if (SceneObject* root = visual.Get())
        if (Engine::BodyMotion* motion = root->GetComponent<Engine::BodyMotion>()) motion->Bump(side);
}

// The marker is looked up from currentLane on each call, so a second swipe redirects a move that
// is already under way.
void RacingCoreGame::ChangeLane() {
    if (!isChangingLane) return;
    if (SceneObject* marker = LaneMarker(currentLane)) {
        MoveAvatarToLane(marker->transform().position());
    } else {
        isChangingLane = false;  // no such lane: the car stays where it is
    }
}

// Keeps the car's own x and y, so that only z moves towards the lane and the forward drive is not
// disturbed. At a lane-change speed of 10 and a frame of 0.02 seconds, one call moves the car at
// most 0.2 units.
void RacingCoreGame::MoveAvatarToLane(const Vector3& lanePosition) {
    SceneObject* car = avatar.Get();
    if (!car) return;
    const Vector3 position = car->transform().position();
    const Vector3 target(position.x, position.y, lanePosition.z);
    const float maxStep = FiniteOr(currentLaneChangeSpeed * scene().time().deltaTime, 0.0f);
    const Vector3 moved = Engine::MoveTowards(position, target, maxStep);
    car->transform().SetPosition(moved);
    // The exact comparison relies on MoveTowards returning the target itself once the remaining
    // distance fits into maxStep. A blend that only comes closer could leave isChangingLane set.
    if (moved.z == lanePosition.z) {
        isChangingLane = false;
        if (Engine::Animator* animator = laneChangingAnimator.Get()) {
            // Triggers not yet used up by the animator are dropped here, so none of them starts an
            // animation after the car has arrived.
            animator->ResetTrigger("MoveToLeft");
            animator->ResetTrigger("MoveToRight");
            animator->ResetTrigger("MoveToRightDouble");
            animator->ResetTrigger("MoveToLeftDouble");
        }
    }
}

// An index below zero means that no step has been taken yet. Up swipes work until the last step
// and down swipes only above step 0, so a swipe cannot bring the car back to standing.
void RacingCoreGame::ProcessVerticalSwipeInput() {
    const GameConfig& config = Cfg();
    const int steps = static_cast<int>(config.straightMovementSpeeds.size());
    if (swipeManager.swipeDirection == Swipe::Up && currentSpeedIndex < steps - 1) {
        if (Engine::Animator* animator = acceleratingAnimator.Get()) {
            // The opposite trigger is withdrawn first; otherwise a quick up after a down could
            // leave both pending.
            animator->ResetTrigger("Decelerate");
            animator->SetTrigger("Accelerate");
        }
        // The first up swipe from a negative index has no old gear to grey out and no pitch to
        // shift; it only lights gear 0.
        const bool shifting = currentSpeedIndex >= 0;
        if (shifting) ChangeGearColor(currentSpeedIndex, kGray);
        currentSpeedIndex += 1;
        // Must follow the index change, because TweenEnginePitch works out its target from
        // currentSpeedIndex. The negative amount makes the pitch dip before it rises.
        if (shifting) TweenEnginePitch(-pitchChangeAmount);
        ChangeGearColor(currentSpeedIndex, kGreen);
        if (currentSpeedIndex == steps - 1) {
            if (SceneObject* particles = highestSpeedParticles.Get()) particles->SetActive(true);
            if (hud) hud->ActivateHighSpeedParticles();
        }
        isSpeedChanging = true;
        WriteInputLine("UP");
    }
    if (swipeManager.swipeDirection == Swipe::Down && currentSpeedIndex > 0) {
        if (Engine::Animator* animator = acceleratingAnimator.Get()) {
            animator->ResetTrigger("Accelerate");
            animator->SetTrigger("Decelerate");
        }
        if (Engine::Animator* lights = rearLightsAnimator.Get()) lights->SetTrigger("LightsOn");
        ChangeGearColor(currentSpeedIndex, kGray);
        currentSpeedIndex -= 1;
        ChangeGearColor(currentSpeedIndex, kGreen);
        TweenEnginePitch(pitchChangeAmount);
        // A down swipe reaches this index only from the top step, so the effects end exactly when
        // the top is left: with four steps, on the way from 3 to 2.
        if (currentSpeedIndex == steps - 2) {
            if (SceneObject* particles = highestSpeedParticles.Get()) particles->SetActive(false);
            if (hud) hud->DeactivateHighSpeedParticles();
        }
        SlowDownPolice(config.policeSlowDownPercentageOnAvatarSlowDown);
        isSpeedChanging = true;
        WriteInputLine("DOWN");
    }
    // Called without a swipe too, since a speed change is spread over many calls.
    ChangeSpeed();
}

// The pitch first moves against the shift, then overshoots the other way and settles on the
// new step's pitch: `pitchChangeAmount` per step above the starting pitch. A shift that comes
// while the last one's tweens still run replaces them, so fast shifting still reaches every
// step's pitch instead of two tweens fighting over it.
void RacingCoreGame::TweenEnginePitch(float firstChange) {
    Engine::AudioSource* loop = carEngineLoop.Get();
    if (!loop) return;
    Engine::KillTweensOf(*loop);
    // With a starting pitch of 1.0 and an amount of 0.2, shifting from step 1 to step 2 takes the
    // pitch from 1.2 down to 1.0 and then up to 1.4. The lower bound of 0 keeps a negative index
    // from giving a target below the starting pitch.
    const float target =
        startingPitch + pitchChangeAmount * static_cast<float>(std::max(currentSpeedIndex, 0));
    // The completion holds only this controller and the target, so it needs no heap; the tweens
    // of the engine source stop with this controller (OnDestroy).
    Engine::TweenPitch(*loop, loop->pitch + firstChange, pitchChangeTimer).OnComplete([this, target] {
        // The source is fetched again because it may be gone by the time the first tween ends. The
        // second tween takes twice as long as the first.
        if (Engine::AudioSource* source = carEngineLoop.Get())
            Engine::TweenPitch(*source, target, 2.0f * pitchChangeTimer);
    });
}

// Each call blends a little further until currentSpeed equals the step's table entry exactly; only
// then does the flag drop and the speed get logged. The range check comes before the lookup, so a
// negative index never reads the table.
void RacingCoreGame::ChangeSpeed() {
    if (!isSpeedChanging) return;
    ChangeSpeedAndFov();
    const std::vector<float>& speeds = Cfg().straightMovementSpeeds;
    if (currentSpeedIndex >= 0 && currentSpeedIndex < static_cast<int>(speeds.size()) &&
        currentSpeed == speeds[static_cast<std::size_t>(currentSpeedIndex)]) {
        isSpeedChanging = false;
        Console::Info(Joined("Current Speed: ", NumberText(currentSpeed)));
    }
}

// Blends lane-change speed, velocity and field of view towards the values of the current step.
// StepValue receives the present value as its last argument; a blend towards that value changes
// nothing.
void RacingCoreGame::ChangeSpeedAndFov() {
    const GameConfig& config = Cfg();
    const int i = currentSpeedIndex;
    const float dt = scene().time().deltaTime;
    const float acceleration = ApproachFraction(config.accelerationSpeed, dt);
    // This table may be absent, in which case the lane-change speed stays as it is.
    if (config.laneChangeSpeeds)
        currentLaneChangeSpeed =
            Engine::Lerp(currentLaneChangeSpeed,
                         StepValue(*config.laneChangeSpeeds, i, currentLaneChangeSpeed), acceleration);
    if (Engine::Rigidbody* body = avatarRigidbody.Get()) {
        // Table speeds are positive while the car drives towards -x, hence both sign changes: an
        // entry of 20 gives a target velocity of -20. The same blend draws the y and z velocity
        // towards zero.
        const float speed = StepValue(config.straightMovementSpeeds, i, -body->velocity.x);
        body->velocity = Engine::Lerp(body->velocity, Vector3(-speed, 0.0f, 0.0f), acceleration);
    }
    if (Engine::Camera* camera = mainCamera.Get()) {
        const float fov = StepValue(config.fovs, i, camera->fieldOfView);
        camera->fieldOfView =
            Engine::Lerp(camera->fieldOfView, fov, ApproachFraction(config.fovChangeSpeed, dt));
    }
}

// A negative index is the state before the first step, which has no gear on the panel.
void RacingCoreGame::ChangeGearColor(int index, const Vector4& color) {
    if (index < 0) return;
    if (color == kGreen) {
        SetGearColor(index, Vector4(0.0f, 1.0f, 0.0f, 1.0f));
    } else if (color == kGray) {
        SetGearColor(index, Vector4(0.5f, 0.5f, 0.5f, 1.0f));
    }
}

// Gears count down from the panel's first child: step i is the child at (count - 1 - i).
void RacingCoreGame::SetGearColor(int index, const Vector4& color) {
    SceneObject* panel = hud ? hud->gearPanel.Get() : nullptr;
    if (!panel) return;
    // With five gears, step 0 is child 4 and step 4 is child 0. Step 5 would give -1, which the
    // next check rejects.
    const int position = panel->ChildCount() - 1 - index;
    if (position < 0 || position >= panel->ChildCount()) return;
    SceneObject* gear = panel->GetChild(position);
    if (Engine::Image* image = gear->GetComponent<Engine::Image>()) image->color = color;
    if (gear->ChildCount() > 0) {
        if (Engine::Text* label = gear->GetChild(0)->GetComponent<Engine::Text>()) label->color = color;
    }
}

}  // namespace Vantorel::RacingPrototype
