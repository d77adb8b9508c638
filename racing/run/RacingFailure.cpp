// Taking a run out of its running state and back: the failure and its delay before the fail
// window, pause and resume, the second chance, the restart that rebuilds the road, and the two
// resets of the car.
#include "actors/AvatarCollision.h"
#include "animation/Animator.h"
#include "audio/AudioSource.h"
#include "core/Scene.h"
#include "hud/CoreGameScreen.h"
#include "log/Console.h"
#include "physics/Rigidbody.h"
#include "render/BodyMotion.h"
#include "render/Camera.h"
#include "run/RacingCoreGame.h"
#include "sound/SoundModule.h"

namespace Vantorel::RacingPrototype {

using Engine::Console;
using Engine::Rigidbody;
using Engine::RigidbodyConstraints;
using Engine::SceneObject;
using Engine::Vector3;

namespace {
const Engine::Vector4 kGray{0.5f, 0.5f, 0.5f, 1.0f};
}  // namespace

void RacingCoreGame::SetFieldOfViewToFirstStep() {
    Engine::Camera* camera = mainCamera.Get();
    const std::vector<float>& fovs = Cfg().fovs;
    if (camera && !fovs.empty()) camera->fieldOfView = fovs.front();
}

void RacingCoreGame::PlayerFailed() {
    CoreGame::PlayerFailed();
    if (Rigidbody* body = avatarRigidbody.Get()) body->velocity = Vector3(0.0f);
    StopPoliceVehicle();
    SetFieldOfViewToFirstStep();
    if (hud) hud->DeactivateHighSpeedParticles();
    if (SceneObject* particles = highestSpeedParticles.Get()) particles->SetActive(false);
    if (Engine::Animator* animator = movingAnimator.Get()) {
        animator->ResetTrigger("Move");
        animator->SetTrigger("Stop");
    }
    TurnOffPowerUps();
    isFailWaiting = true;
    // A delayed call, not a routine: it fires although this object has just been deactivated.
    Invoke<&RacingCoreGame::StopTheGameAfterSeconds>(Cfg().gameEndTime);
}

void RacingCoreGame::StopTheGameAfterSeconds() {
    if (coreGameScreen) {
        coreGameScreen->SetNextDialogToBeOpen(failScreen.Get());
        coreGameScreen->CloseDialog();
    }
    ChangeGearColor(currentSpeedIndex, kGray);
    Console::Info("froze the constraints");
    if (Rigidbody* body = avatarRigidbody.Get()) body->constraints = RigidbodyConstraints::FreezeAll;
    isFailWaiting = false;
}

// From the crash until the fail screen has opened the run is over: a pause then would open the
// pause screen instead of the fail screen and resume a frozen car.
bool RacingCoreGame::CanPause() const {
    return !isFailWaiting && CoreGame::CanPause();
}

void RacingCoreGame::PlayerPaused() {
    CoreGame::PlayerPaused();
    SaveVelocitiesOnPause();
}

void RacingCoreGame::SaveVelocitiesOnPause() {
    if (Rigidbody* police = policeRigidbody.Get()) {
        policeVelocityBeforePause = police->velocity;
        police->velocity = Vector3(0.0f);
    }
    if (Rigidbody* body = avatarRigidbody.Get()) body->velocity = Vector3(0.0f);
}

void RacingCoreGame::ResumeGame() {
    if (isFirstStart) {
        object().SetActive(true);
        OnRunResumed.Invoke();
        return;
    }
    CoreGame::ResumeGame();
    ReturnVelocitiesOnResume();
    // The pause stopped a police wait that had not run out: wait again, so the chase comes back.
    if (isPoliceWaiting) StartRoutine(StartPolice());
}

void RacingCoreGame::ReturnVelocitiesOnResume() {
    if (Rigidbody* police = policeRigidbody.Get()) police->velocity = policeVelocityBeforePause;
}

void RacingCoreGame::SecondChance() {
    Console::Info("continue");
    CoreGame::SecondChance();
    if (AvatarCollision* collision = avatarCollision.Get()) collision->DespawnCollisionObjects();
    ResetAvatar();
    // Where the crash left the car is where scoring goes on from: the tumble earns nothing.
    previousPlayerX = CarPosition().x;
    StartRoutine(StartEngineSound());
    ShowSwipePrompt();
}

void RacingCoreGame::ResetAvatar() {
    if (Rigidbody* body = avatarRigidbody.Get()) {
        body->velocity = Vector3(0.0f);
        // A tumble's spin would come back with the next crash that frees the rotation.
        body->angularVelocity = Vector3(0.0f);
        body->constraints = RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezePositionZ |
                            RigidbodyConstraints::FreezeRotation;
    }
    if (SceneObject* car = avatar.Get()) car->transform().SetRotation(avatarRotationBeforeCollision);
    if (SceneObject* root = visual.Get())
        if (Engine::BodyMotion* motion = root->GetComponent<Engine::BodyMotion>()) motion->Settle();
    SetFieldOfViewToFirstStep();
    ChangeGearColor(currentSpeedIndex, kGray);
    currentSpeed = 0;
    currentSpeedIndex = -1;
    if (Engine::AudioSource* loop = carEngineLoop.Get()) loop->pitch = startingPitch;
    if (SceneObject* police = policeVehicle.Get()) police->transform().SetPosition(policeMaxPosition);
    MoveCameraRigToCar();
    if (SceneObject* particles = highestSpeedParticles.Get()) particles->SetActive(false);
    isFirstStart = true;
    if (AvatarCollision* collision = avatarCollision.Get()) collision->ClearCrash();
}

void RacingCoreGame::ResetAvatarOnRestart() {
    ResetAvatar();
    if (SceneObject* car = avatar.Get()) car->transform().SetPosition(avatarStartPosition);
    MoveCameraRigToCar();
    currentLane = 0;
    isChangingLane = false;
    previousPlayerX = avatarStartPosition.x;
}

bool RacingCoreGame::WasCaught() const {
    const AvatarCollision* collision = avatarCollision.Get();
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
    if (hud)
        if (SceneObject* hint = hud->firstActionTutorial.Get()) hint->SetActive(true);
}

void RacingCoreGame::RestartTheGame() {
    Engine::TemplatePool& pool = scene().pool();
    if (SceneObject* particle = spawnedCollisionParticle.Get()) pool.Despawn(*particle);
    if (SceneObject* particle = spawnedPoliceCollisionParticle.Get()) pool.Despawn(*particle);
    // Despawning deactivates in place: every child stays where it is, so index loops visit each
    // child once.
    if (SceneObject* groups = spawnedNPCVehicles.Get()) {
        for (int i = 0; i < groups->ChildCount(); ++i)
            if (SceneObject* group = groups->GetChild(i); group->activeSelf()) DespawnNPCGroup(*group);
    }
    for (SceneObject* parent : {spawnedSectors.Get(), spawnedCoins.Get(), spawnedPowerUps.Get()}) {
        if (!parent) continue;
        for (int i = 0; i < parent->ChildCount(); ++i)
            if (SceneObject* child = parent->GetChild(i); child->activeSelf()) pool.Despawn(*child);
    }
    if (SceneObject* barriers = spawnedPoliceBarriers.Get()) {
        for (int i = 0; i < barriers->ChildCount(); ++i)
            if (SceneObject* barrier = barriers->GetChild(i); barrier->activeSelf())
                DespawnPoliceBarrier(*barrier);
    }
    RespawnFirstSectors();
    ResetAvatarOnRestart();
    SpawnFirstCoins();
    SpawnFirstPowerUp();
    const Vector3 car = CarPosition();
    policeMaxPosition = Vector3(car.x + Cfg().maxPoliceDistance, 0.0f, car.z);
    if (SceneObject* police = policeVehicle.Get()) police->transform().SetPosition(policeMaxPosition);
    lastNPCGroupEndPoint = spawnedNPCVehicles;
    lastDifficultyChangeScore = 0;
    SelectDifficulty(0);
    numberOfSpawnedVehicleGroupsSinceStart = 0;
    isDifficultyIncreasing = true;
    SpawnFirstVehicles();
    StartRoutine(StartEngineSound());
    isGamePaused = true;
}

}  // namespace Vantorel::RacingPrototype
