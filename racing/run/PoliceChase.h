#pragma once
#include "core/Math.h"
#include "core/Ref.h"
#include "core/Routine.h"
#include "core/SceneObject.h"

namespace Engine {
class BoxCollider;
class Rigidbody;
}  // namespace Engine

namespace Racing {

class RacingCoreGame;

// The police chase: the police waits behind the car, then chases it, never falls more than
// `maxPoliceDistance` behind, follows lane changes after a delay and is slowed when the car
// changes lane to the left or shifts down. It can touch the car only close behind it.
class PoliceChase {
public:
    // The run points a new component at itself (again after a copy).
    void SetOwner(RacingCoreGame& run) { run_ = &run; }

    // What the HUD, the sounds and the tools read.
    bool IsChasing() const { return isStarted_; }
    // The wait before the chase is running; a resume after a pause restarts it.
    bool IsWaiting() const { return isWaiting_; }
    const Engine::Rigidbody* Body() const;
    const Engine::BoxCollider* Collider() const;
    Engine::Vector3 VelocityBeforePause() const { return velocityBeforePause_; }
    // Where the police is put back to: the furthest gap behind the car.
    Engine::Vector3 MaxPosition() const { return maxPosition_; }
    const Engine::SceneObject* CrashParticle() const { return crashParticle_.Get(); }

    // Preparation: the police car's body and collider (off until it is close).
    void Prepare();
    // Stops the police, puts it behind the car, waits, lets it go.
    Engine::Routine Start();
    // Every frame of a running run.
    void Move();
    void MoveToLane(int lane, float laneChangeSpeed);
    void SlowDown(float percentage);
    void Stop();
    void SaveVelocityOnPause();
    void RestoreVelocityOnResume();
    // Behind the car at the furthest gap, in the car's lane.
    void PlaceBehindCar();
    // Back to the furthest gap last computed (the car's reset).
    void ReturnToMaxPosition();
    // The police ran into traffic: the crash effect where they met.
    void HitTraffic(const Engine::Vector3& point);
    void DespawnCrashParticle();

private:
    RacingCoreGame* run_ = nullptr;
    Engine::Ref<Engine::Rigidbody> body_;
    Engine::Ref<Engine::BoxCollider> collider_;
    bool isStarted_ = false;
    bool isFirstStart_ = true;
    bool isWaiting_ = false;
    Engine::Vector3 finalVelocity_{0.0f};
    Engine::Vector3 maxPosition_{0.0f};
    Engine::Vector3 velocityBeforePause_{0.0f};
    Engine::Ref<Engine::SceneObject> crashParticle_;
};

}  // namespace Racing
