// Taking a run out of its running state and back: the crash, the failure and its delay before
// the fail window, pause and resume, the second chance, the restart that rebuilds the road, and
// the two resets of the car.
#include "actors/AvatarCollision.h"
#include "actors/PowerUp.h"
#include "animation/Animator.h"
#include "core/Scene.h"
#include "hud/CoreGameScreen.h"
#include "log/Console.h"
#include "physics/Rigidbody.h"
#include "render/BodyMotion.h"
#include "render/Camera.h"
#include "road/LogText.h"
#include "run/RacingCoreGame.h"
#include "sound/SoundModule.h"
#include "tween/Tweens.h"

namespace Racing {

using Engine::Console;
using Engine::Rigidbody;
using Engine::RigidbodyConstraints;
using Engine::SceneObject;
using Engine::Vector3;

void RacingCoreGame::ShakeCamera(float duration, float strength) {
    if (Engine::Camera* camera = parts.mainCamera.Get())
        Engine::ShakePosition(camera->object(), duration, strength, 10, 90, true);
}

// How the two cars react in the picture (drawn only; the colliders stay where physics has them).
// The player's car spins away from what it hit; a car it hits is shoved ahead and turned; the
// police that catches it slides up alongside, nose in, so the two end side by side.
void RacingCoreGame::ShowCrashReaction(const SceneObject& car, SceneObject& other, const Vector3& point,
                                       bool caught) {
    const float carZ = car.transform().position().z;
    const float away = point.z > carZ ? -1.0f : 1.0f;  // the player's car turns from the contact
    if (SceneObject* root = parts.visual.Get())
        if (Engine::BodyMotion* motion = root->GetComponent<Engine::BodyMotion>())
            motion->Spin(caught ? -18.0f * (carZ > 0.0f ? -1.0f : 1.0f) : 160.0f * away,
                         caught ? 0.6f : 0.9f);
    Engine::BodyMotion* hitMotion = other.GetComponent<Engine::BodyMotion>();
    if (!hitMotion) return;
    if (caught) {
        // Towards the middle of the road: alongside, a little ahead of its own place.
        const float side = carZ > 0.5f ? -1.0f : 1.0f;
        hitMotion->Spin(-22.0f * side, 0.7f, Vector3(-3.6f, 0.0f, 2.3f * side));
    } else if (other.CompareTag("PoliceBarrier")) {
        hitMotion->Spin(14.0f * -away, 0.5f, Vector3(-0.8f, 0.0f, 0.3f * -away));
    } else {
        // Hit from behind, the car is pushed on and turned across the lane.
        const float across = point.z > other.transform().position().z ? -1.0f : 1.0f;
        hitMotion->Spin(38.0f * across, 0.8f, Vector3(-2.6f, 0.0f, 0.9f * across));
    }
}

void RacingCoreGame::Crash(const CrashContact& contact) {
    SceneObject& car = contact.car;
    SceneObject& other = contact.other;
    const Vector3& point = contact.point;
    swipeManager.DropPending();
    avatarRotationBeforeCollision.value = car.transform().rotation();
    if (SceneObject* ground = parts.ground.Get()) {
        const Vector3 carPosition = car.transform().position();
        ground->transform().SetPosition(
            Vector3(carPosition.x, ground->transform().position().y, carPosition.z));
    }
    // The car comes free. Caught by the police, it stays on its wheels (the police pulls up
    // beside it); crashed into the traffic or a barrier, it may tumble.
    const bool caught = other.CompareTag("Police");
    if (Rigidbody* body = parts.avatarRigidbody.Get())
        body->constraints = caught
                                ? RigidbodyConstraints::FreezeRotation | RigidbodyConstraints::FreezePositionY
                                : RigidbodyConstraints::None;
    if (Rigidbody* hit = other.GetComponentInParent<Rigidbody>(true)) hit->velocity = Vector3(0.0f);
    ShowCrashReaction(car, other, point, caught);
    if (SceneObject* particle = parts.collisionParticle.Get())
        crashParticle.value = scene().pool().Spawn(*particle, point, Engine::IdentityRotation());
    PlayerFailed();
    {
        // A debug-panel line that also goes to the console, at information level.
        const SceneObject* parent = other.Parent();
        const SceneObject* group = parent ? parent->Parent() : nullptr;
        Console::Write(
            Engine::LogLevel::Info,
            Joined("Collided Vehicle Group: ", group ? std::string_view(group->name()) : std::string_view()),
            Engine::LogTarget::ConsoleAndPanel);
    }
}

void RacingCoreGame::DespawnCrashParticle() {
    if (SceneObject* particle = crashParticle.value.Get()) scene().pool().Despawn(*particle);
}

void RacingCoreGame::CollectCoin() {
    IncreaseCoinCountsEarnedInThisSession(pickups_.value.CoinWorth());
}

void RacingCoreGame::StartMagnet() {
    if (Magnet* magnet = parts.magnet.Get()) magnet->StartPowerUp();
}

void RacingCoreGame::StartDoubler() {
    if (Double* doubler = parts.doubleScore.Get()) doubler->StartPowerUp();
}

void RacingCoreGame::PlayerFailed() {
    // Coins still flying to the counter count now, before the base books the run's coins.
    if (AvatarCollision* collision = parts.avatarCollision.Get()) collision->SettlePickupsInFlight();
    CoreGame::PlayerFailed();
    if (Rigidbody* body = parts.avatarRigidbody.Get()) body->velocity = Vector3(0.0f);
    police_.value.Stop();
    lanes_.value.SetFieldOfViewToFirstStep();
    if (parts.hud) parts.hud->DeactivateHighSpeedParticles();
    lanes_.value.HideTopSpeedParticles();
    if (Engine::Animator* animator = parts.movingAnimator.Get()) {
        animator->ResetTrigger("Move");
        animator->SetTrigger("Stop");
    }
    TurnOffPowerUps();
    isFailWaiting.value = true;
    // A delayed call, not a routine: it fires although this object has just been deactivated.
    Invoke<&RacingCoreGame::StopTheGameAfterSeconds>(Cfg().gameEndTime);
}

void RacingCoreGame::StopTheGameAfterSeconds() {
    if (coreGameScreen) {
        coreGameScreen->SetNextDialogToBeOpen(failScreen.Get());
        coreGameScreen->CloseDialog();
    }
    lanes_.value.GreyOutGear();
    Console::Debug("froze the constraints");
    if (Rigidbody* body = parts.avatarRigidbody.Get()) body->constraints = RigidbodyConstraints::FreezeAll;
    isFailWaiting.value = false;
}

// From the crash until the fail screen has opened the run is over: a pause then would open the
// pause screen instead of the fail screen and resume a frozen car. The same holds while the
// police's contact check is pending, since the crash it may lead to would land behind the pause.
bool RacingCoreGame::CanPause() const {
    if (isFailWaiting.value) return false;
    if (const AvatarCollision* collision = parts.avatarCollision.Get();
        collision && collision->IsPoliceCheckPending())
        return false;
    return CoreGame::CanPause();
}

void RacingCoreGame::PlayerPaused() {
    CoreGame::PlayerPaused();
    police_.value.SaveVelocityOnPause();
    if (Rigidbody* body = parts.avatarRigidbody.Get()) body->velocity = Vector3(0.0f);
}

void RacingCoreGame::ResumeGame() {
    if (isFirstStart.value) {
        object().SetActive(true);
        OnRunResumed.Invoke();
        return;
    }
    CoreGame::ResumeGame();
    police_.value.RestoreVelocityOnResume();
    // The pause stopped a police wait that had not run out: wait again, so the chase comes back.
    if (police_.value.IsWaiting()) StartRoutine(police_.value.Start());
}

void RacingCoreGame::SecondChance() {
    Console::Debug("continue");
    CoreGame::SecondChance();
    if (AvatarCollision* collision = parts.avatarCollision.Get())
        collision->DespawnCollisionObjects(parts.LaneMarker(lanes_.value.Lane()));
    ResetAvatar();
    // Where the crash left the car is where scoring goes on from: the tumble earns nothing.
    previousPlayerX.value = CarPosition().x;
    StartRoutine(StartEngineSound());
    ShowSwipePrompt();
}

void RacingCoreGame::ResetAvatar() {
    if (Rigidbody* body = parts.avatarRigidbody.Get()) {
        body->velocity = Vector3(0.0f);
        // A tumble's spin would come back with the next crash that frees the rotation.
        body->angularVelocity = Vector3(0.0f);
        body->constraints = RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezePositionZ |
                            RigidbodyConstraints::FreezeRotation;
    }
    if (SceneObject* car = parts.avatar.Get())
        car->transform().SetRotation(avatarRotationBeforeCollision.value);
    if (SceneObject* root = parts.visual.Get())
        if (Engine::BodyMotion* motion = root->GetComponent<Engine::BodyMotion>()) motion->Settle();
    lanes_.value.ResetSpeed();
    police_.value.ReturnToMaxPosition();
    if (SceneObject* police = parts.policeVehicle.Get())
        if (Engine::BodyMotion* motion = police->GetComponent<Engine::BodyMotion>()) motion->Settle();
    MoveCameraRigToCar();
    lanes_.value.HideTopSpeedParticles();
    isFirstStart.value = true;
    if (AvatarCollision* collision = parts.avatarCollision.Get()) collision->ClearCrash();
}

void RacingCoreGame::ResetAvatarOnRestart() {
    ResetAvatar();
    if (SceneObject* car = parts.avatar.Get()) car->transform().SetPosition(avatarStartPosition.value);
    MoveCameraRigToCar();
    lanes_.value.ResetLane();
    previousPlayerX.value = avatarStartPosition.value.x;
}

bool RacingCoreGame::WasCaught() const {
    const AvatarCollision* collision = parts.avatarCollision.Get();
    const SceneObject* hit = collision ? collision->colliderVehicle.Get() : nullptr;
    return hit && (hit->CompareTag("Police") || hit->CompareTag("PoliceBarrier"));
}

void RacingCoreGame::PlayerRestartedGame() {
    CoreGame::PlayerRestartedGame();
    RestartTheGame();
    ShowSwipePrompt();
}

// The car waits for an upward swipe (after a restart or a continue), so the display asks for
// one, as at a first start.
void RacingCoreGame::ShowSwipePrompt() {
    if (parts.hud)
        if (SceneObject* hint = parts.hud->firstActionTutorial.Get()) hint->SetActive(true);
}

void RacingCoreGame::ClearTheRoad() {
    Engine::TemplatePool& pool = scene().pool();
    DespawnCrashParticle();
    police_.value.DespawnCrashParticle();
    // Despawning deactivates in place: every child stays where it is, so index loops visit each
    // child once.
    if (SceneObject* groups = parts.spawnedNPCVehicles.Get()) {
        for (int i = 0; i < groups->ChildCount(); ++i)
            if (SceneObject* group = groups->GetChild(i); group->activeSelf())
                road_.value.DespawnNPCGroup(*group);
    }
    for (SceneObject* parent :
         {parts.spawnedSectors.Get(), parts.spawnedCoins.Get(), parts.spawnedPowerUps.Get()}) {
        if (!parent) continue;
        for (int i = 0; i < parent->ChildCount(); ++i)
            if (SceneObject* child = parent->GetChild(i); child->activeSelf()) pool.Despawn(*child);
    }
    if (SceneObject* barriers = parts.spawnedPoliceBarriers.Get()) {
        for (int i = 0; i < barriers->ChildCount(); ++i)
            if (SceneObject* barrier = barriers->GetChild(i); barrier->activeSelf())
                road_.value.DespawnPoliceBarrier(*barrier);
    }
    road_.value.RespawnFirstSectors();
    ResetAvatarOnRestart();
}

void RacingCoreGame::RestartTheGame() {
    ClearTheRoad();
    roadUsed = true;
    pickups_.value.SpawnFirstCoins();
    pickups_.value.SpawnFirstPowerUp();
    police_.value.PlaceBehindCar();
    road_.value.ResetTraffic();
    road_.value.SpawnFirstVehicles();
    StartRoutine(StartEngineSound());
    isGamePaused = true;
}

// Left for the menu (from the fail screen or the pause screen): the menu shows the start of an
// empty road. The next run starts as a first one does (its traffic, coins and power-up placed
// then), with the police behind the car and the traffic's difficulty from its start.
void RacingCoreGame::PrepareForMenu() {
    if (!roadUsed || object().activeSelf()) return;
    roadUsed = false;
    if (AvatarCollision* collision = parts.avatarCollision.Get()) collision->SettlePickupsInFlight(false);
    TurnOffPowerUps();
    if (parts.hud) parts.hud->DeactivateHighSpeedParticles();
    ClearTheRoad();
    police_.value.PlaceBehindCar();
    road_.value.ResetTraffic();
}

}  // namespace Racing
