/*
 * Moves the police by setting its rigidbody's velocity along negative x, and writes its position
 * directly only to put it back at the furthest allowed gap. Prepare has to run first, because it
 * looks up the body and collider the other methods use. Start is a routine that holds the chase
 * back for a configured wait; until it ends, Move only refreshes the furthest position. Where a
 * part is not there, the step that needs it is skipped.
 */
#include "run/PoliceChase.h"

#include <algorithm>

#include "core/Scene.h"
#include "core/Text.h"
#include "log/Console.h"
#include "physics/BoxCollider.h"
#include "physics/Rigidbody.h"
#include "road/LogText.h"
#include "run/Approach.h"
#include "run/RacingCoreGame.h"
#include "tween/Tweens.h"

namespace Racing {

using Engine::Console;
using Engine::SceneObject;
using Engine::Vector3;

namespace {
// The police can touch the car only this close behind it.
constexpr float kPoliceContactDistance = 10.0f;
}  // namespace

const Engine::Rigidbody* PoliceChase::Body() const {
    return body_.Get();
}

const Engine::BoxCollider* PoliceChase::Collider() const {
    return collider_.Get();
}

void PoliceChase::Prepare() {
    SceneObject* police = run_->parts.policeVehicle.Get();
    if (!police) return;
    body_ = police->GetComponent<Engine::Rigidbody>();
    collider_ = police->GetComponentInChildren<Engine::BoxCollider>(true);
    // Stays off until Move finds the gap below the contact distance.
    if (collider_) collider_->SetEnabled(false);
    maxPosition_ = Vector3(run_->CarPosition().x + run_->Cfg().maxPoliceDistance, 0.0f,
                           police->transform().position().z);
}

Engine::Routine PoliceChase::Start() {
    isWaiting_ = true;
    // Cleared before the wait, so a chase already under way stops accelerating when the routine is
    // started again.
    isStarted_ = false;
    if (Engine::Rigidbody* body = body_.Get()) body->velocity = Vector3(0.0f);
    PlaceBehindCar();
    co_await Engine::WaitForSeconds{run_->Cfg().timeBeforePoliceStarts};
    isStarted_ = true;
    // Arms the one-time starting speed that Move applies in its next frame.
    isFirstStart_ = true;
    finalVelocity_ = Vector3(-run_->Cfg().policeFinalSpeed, 0.0f, 0.0f);
    isWaiting_ = false;
}

// Takes the car's z, whereas Move keeps the police's own, so this also brings the police into the
// car's lane.
void PoliceChase::PlaceBehindCar() {
    const Vector3 car = run_->CarPosition();
    maxPosition_ = Vector3(car.x + run_->Cfg().maxPoliceDistance, 0.0f, car.z);
    ReturnToMaxPosition();
}

void PoliceChase::ReturnToMaxPosition() {
    if (SceneObject* police = run_->parts.policeVehicle.Get()) police->transform().SetPosition(maxPosition_);
}

void PoliceChase::Move() {
    SceneObject* police = run_->parts.policeVehicle.Get();
    Engine::Rigidbody* body = body_.Get();
    if (!police) return;
    const GameConfig& config = run_->Cfg();
    const Vector3 car = run_->CarPosition();
    const Vector3 policePosition = police->transform().position();
    // Refreshed even before the chase starts, so ReturnToMaxPosition has a current x. Keeping the
    // police's z means that pulling it closer does not undo a lane change.
    maxPosition_ = Vector3(car.x + config.maxPoliceDistance, 0.0f, policePosition.z);
    if (!isStarted_ || !body) return;
    if (isFirstStart_) {
        body->velocity = Vector3(-config.policeStartingSpeed, 0.0f, 0.0f);
        isFirstStart_ = false;
    }
    const float fraction = ApproachFraction(config.policeAccelerationSpeed, run_->scene().time().deltaTime);
    // Closes part of the difference each frame: from -20 towards -40 with a fraction of 0.1 gives
    // -22.
    body->velocity = Engine::Lerp(body->velocity, finalVelocity_, fraction);
    const float gap = policePosition.x - car.x;
    // The gap is positive while the police is behind. With a limit of 50, a gap of 60 puts it back
    // at the car's x plus 50.
    if (gap > config.maxPoliceDistance) police->transform().SetPosition(maxPosition_);
    if (Engine::BoxCollider* collider = collider_.Get()) {
        // A gap of exactly the contact distance leaves the collider as it was.
        if (gap > kPoliceContactDistance) collider->SetEnabled(false);
        if (gap < kPoliceContactDistance) collider->SetEnabled(true);
    }
}

void PoliceChase::MoveToLane(int lane, float laneChangeSpeed) {
    Console::Debug("police is changing lane");
    SceneObject* police = run_->parts.policeVehicle.Get();
    SceneObject* marker = run_->parts.LaneMarker(lane);
    if (!police || !marker) return;
    // The duration depends on the length of the current frame, and a negative value is raised to 0
    // before it reaches the tween. Only z is tweened, so the velocity along x goes on.
    const float duration = FiniteOr(laneChangeSpeed * run_->scene().time().deltaTime, 0.0f);
    Engine::TweenPositionZ(*police, marker->transform().position().z, std::max(duration, 0.0f))
        .SetSnapping(false);
}

// At 20 percent, -30 becomes -24. Movement along y and z is dropped, and Move speeds the police up
// again over the next frames.
void PoliceChase::SlowDown(float percentage) {
    Engine::Rigidbody* body = body_.Get();
    if (!body) return;
    Console::Debug(Joined("Police's Velocity: ", VectorText(body->velocity)));
    const float vx = body->velocity.x;
    body->velocity = Vector3(vx - vx * percentage / 100.0f, 0.0f, 0.0f);
    Console::Debug(Joined("Police's Velocity: ", VectorText(body->velocity)));
}

void PoliceChase::Stop() {
    if (Engine::Rigidbody* body = body_.Get()) body->velocity = Vector3(0.0f);
}

// Call it once per pause: a second call before the resume would store the zero set here and lose
// the real speed.
void PoliceChase::SaveVelocityOnPause() {
    if (Engine::Rigidbody* body = body_.Get()) {
        velocityBeforePause_ = body->velocity;
        body->velocity = Vector3(0.0f);
    }
}

void PoliceChase::RestoreVelocityOnResume() {
    if (Engine::Rigidbody* body = body_.Get()) body->velocity = velocityBeforePause_;
}

// Keeps the spawned effect so that DespawnCrashParticle can return it to the pool; a later hit
// replaces the reference.
void PoliceChase::HitTraffic(const Vector3& point) {
    if (SceneObject* particle = run_->parts.collisionParticle.Get())
        crashParticle_ = run_->scene().pool().Spawn(*particle, point, Engine::IdentityRotation());
}

void PoliceChase::DespawnCrashParticle() {
    if (SceneObject* particle = crashParticle_.Get()) run_->scene().pool().Despawn(*particle);
}

}  // namespace Racing
