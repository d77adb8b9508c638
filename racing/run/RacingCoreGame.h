#pragma once
#include <array>
#include <string_view>
#include <vector>

#include "core/Math.h"
#include "core/Ref.h"
#include "core/Routine.h"
#include "core/SceneObject.h"
#include "run/RacingGameConfig.h"
#include "run/SwipeManager.h"
#include "session/CoreGame.h"

namespace Engine {
class Animator;
class AudioSource;
class BoxCollider;
class Camera;
class Rigidbody;
}  // namespace Engine

namespace Vantorel::Common {
class CoreGameScreen;
class DebugModule;
class SoundModule;
}  // namespace Vantorel::Common

namespace Vantorel::RacingPrototype {

class AvatarCollision;
class Double;
class Magnet;

// The racing run controller. Its scene object is tagged "CoreGame"; it is active while a run is
// on the road (waiting for the first upward swipe or running) and inactive otherwise.
//
// World axes: the car drives towards decreasing x, lanes lie side by side along z, y is up;
// "behind" is at a larger x. The work is split over several files by concern: the run's life
// (RacingCoreGame.cpp), lanes and gears (RacingLanes.cpp), road streaming
// (RacingStreaming.cpp), coins and power-ups (RacingCollectibles.cpp), difficulty and police
// (RacingPolice.cpp), failure, pause, continue and restart (RacingFailure.cpp).
class RacingCoreGame : public Engine::ComponentOf<RacingCoreGame, Common::CoreGame> {
public:
    RacingCoreGame();

    // The run's heads-up display (also the base's display window).
    Common::CoreGameScreen* hud = nullptr;
    // The sound module that plays the run's effects and the debug module whose numbered in-game
    // log shows the inputs, wired by the scene.
    Engine::Ref<Common::SoundModule> sound;
    Engine::Ref<Common::DebugModule> debugLog;
    float pitchChangeAmount = 0.1f;
    float pitchChangeTimer = 0.1f;
    int numberOfStartingNPCGroups = 5;
    float policeCollisionActivationDistance = 10;  // carried; the collider threshold is a fixed 10
    std::vector<Difficulty> difficulties;
    Engine::Ref<Engine::Camera> mainCamera;
    Engine::Ref<Engine::SceneObject> avatar;
    Engine::Ref<Engine::Rigidbody> avatarRigidbody;
    Engine::Ref<Engine::SceneObject> avatarVisual;
    std::vector<Engine::Ref<Engine::SceneObject>> vehicleVisuals;
    Engine::Ref<Engine::SceneObject> vehicleVisualsParent;
    Engine::Ref<Engine::SceneObject> ground;
    std::vector<Engine::Ref<Engine::SceneObject>> lanes;
    Engine::Ref<Engine::SceneObject> lastSectorEndPoint;
    Engine::Ref<Engine::SceneObject> firstSectorStartPoint;
    std::vector<Engine::Ref<Engine::SceneObject>> sectors;
    std::vector<Engine::Ref<Engine::SceneObject>> NPCVehicles;
    std::vector<Engine::Ref<Engine::SceneObject>> currentPoliceBarriers;
    Engine::Ref<Engine::SceneObject> collisionParticle;
    Engine::Ref<Engine::SceneObject> spawnedCollisionParticle;
    Engine::Ref<Engine::SceneObject> spawnedPoliceCollisionParticle;
    // Newest sector at index 0; the fourth slot is never used.
    std::array<Engine::Ref<Engine::SceneObject>, 4> lastThreeSectors;
    Engine::Ref<Engine::SceneObject> firstSector;
    Engine::Ref<Engine::SceneObject> spawnedNPCVehicles;
    Engine::Ref<Engine::SceneObject> spawnedSectors;
    Engine::Ref<Engine::SceneObject> spawnedCoins;
    Engine::Ref<Engine::SceneObject> spawnedPowerUps;
    std::vector<Engine::Ref<Engine::SceneObject>> coinTemplates;
    std::vector<Engine::Ref<Engine::SceneObject>> collectibleLanes;
    Engine::Ref<AvatarCollision> avatarCollision;
    Engine::Ref<Engine::SceneObject> policeVehicle;
    Engine::Ref<Engine::Animator> laneChangingAnimator;
    Engine::Ref<Engine::Animator> acceleratingAnimator;
    Engine::Ref<Engine::Animator> rearLightsAnimator;
    Engine::Ref<Engine::Animator> movingAnimator;
    Engine::Ref<Engine::AudioSource> carEngineLoop;
    Engine::Ref<Engine::AudioSource> carEngineStartup;
    Engine::Ref<Engine::SceneObject> highestSpeedParticles;
    Engine::Ref<Engine::SceneObject> spawnedVehicleVisuals;
    Engine::Ref<Engine::SceneObject> spawnedPoliceBarriers;
    Engine::Ref<Engine::SceneObject> visual;
    Engine::Ref<Magnet> magnet;
    Engine::Ref<Double> doubleScore;
    std::vector<Engine::Ref<Engine::SceneObject>> powerUps;
    int doubleScoreMultiplier = 1;
    int doubleCoinMultiplier = 1;
    Engine::Ref<Engine::SceneObject> lastNPCGroupEndPoint;
    float currentSpeed = 0;
    int currentSpeedIndex = -1;
    int currentLane = 0;
    bool isChangingLane = false;
    bool isSpeedChanging = false;
    Engine::Vector3 vehicleMidLaneSpawnPoint{0.0f};
    Engine::Vector3 avatarStartPosition{0.0f};
    Engine::Vector3 firstSectorStartPosition{0.0f};
    float midLaneCoinSpawnDistance = 0;
    Engine::Vector3 midLastSpawnedCoinPosition{0.0f};
    Engine::Vector3 midLaneCoinSpawnPoint{0.0f};
    bool isFirstStart = true;
    bool isFailWaiting = false;
    Engine::Ref<Engine::SceneObject> lastSpawnedPowerUp;
    float randomPowerUpDistance = 0;
    Engine::Vector3 powerUpSpawnPoint{0.0f};
    float previousPlayerX = 0;
    float startingPitch = 1;
    int lastDifficultyChangeScore = 0;
    int currentDifficultyIndex = 0;
    bool isDifficultyIncreasing = true;
    bool isPoliceStarted = false;
    bool isFirstPoliceStart = true;
    Engine::Ref<Engine::Rigidbody> policeRigidbody;
    Engine::Vector3 finalPoliceVelocity{0.0f};
    Engine::Vector3 policeMaxPosition{0.0f};
    Engine::Ref<Engine::BoxCollider> policeCollider;
    int inputCounter = 0;
    SwipeManager swipeManager;
    // Traffic groups and police barriers on the road, newest (furthest ahead) first.
    std::vector<Engine::Ref<Engine::SceneObject>> spawnedVehicleGroups;
    Engine::Quaternion avatarRotationBeforeCollision{Engine::IdentityRotation()};
    Engine::Vector3 policeVelocityBeforePause{0.0f};
    int numberOfSpawnedVehicleGroupsSinceStart = 0;
    int numberOfSpawnedVehicleGroupsSinceLastPoliceBarrier = 0;
    float currentLaneChangeSpeed = 0;

    // The session flow (racing parts on top of the shared ones).
    void DoGameSpecificThingsStart() override;
    void StartPlayingGame() override;
    void PlayerFailed() override;
    void PlayerPaused() override;
    bool CanPause() const override;
    void PlayerRestartedGame() override;
    using Common::CoreGame::SecondChance;
    void SecondChance() override;
    void ResumeGame() override;

    // The car was stopped by the police: its car or one of its barriers.
    bool WasCaught() const override;

    void SetAnimatorsOnAvatar();
    void ResetAvatar();

    // Streaming, called by the road's own components.
    void SpawnNewSector();
    void SpawnNPCGroup();
    void DespawnVisual(Engine::SceneObject& visual);
    void DespawnNPCGroup(Engine::SceneObject& group);
    void DespawnPoliceBarrier(Engine::SceneObject& group);
    void SlowDownVehiclesBehind(Engine::SceneObject& group);

    // The police chase: stops the police, puts it behind the car, waits, lets it go.
    Engine::Routine StartPolice();

    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    // The active configuration (null before the controller is connected), and the one every
    // step reads: the active one, or the defaults when there is none.
    const GameConfig* Config() const;
    const GameConfig& Cfg() const;
    Engine::Vector3 CarPosition() const;
    float CameraX() const;
    bool IsPoliceWaiting() const { return isPoliceWaiting; }

private:
    // The run's life.
    void StartTheGame();
    void TakeSwipeInput();
    void ProcessScore();
    Engine::Routine StartEngineSound();
    void MoveCameraRigToCar();
    void TurnOffPowerUps();
    void ReportConfigurationProblems(const GameConfig& config) const;
    void WarmUpPools();
    Engine::SceneObject* LaneMarker(int index) const;
    Engine::SceneObject* CollectibleLane(int index) const;

    // Lanes, gears and speed.
    void ProcessSwipeInput();
    void ProcessHorizontalSwipeInput();
    void ChangeLane();
    // A swipe towards an edge the car already drives at: the body knocks that way and back.
    void BumpAvatarAgainstEdge(float side);
    void MoveAvatarToLane(const Engine::Vector3& lanePosition);
    void ProcessVerticalSwipeInput();
    void ChangeSpeed();
    void ChangeSpeedAndFov();
    void TweenEnginePitch(float firstChange);
    void ShowSwipePrompt();
    void ChangeGearColor(int index, const Engine::Vector4& color);
    void SetGearColor(int index, const Engine::Vector4& color);
    void WriteInputLine(std::string_view text);

    // Streaming.
    void SaveSector(Engine::SceneObject& newSector);
    void RespawnFirstSectors();
    void SpawnFirstVehicles();
    void ChangeVisuals(Engine::SceneObject& vehicleGroup);
    void RemoveVisuals(Engine::SceneObject& vehicleGroup);
    void AddGroupToList(Engine::SceneObject& group);
    void RemoveGroupFromList(const Engine::SceneObject& group);
    void GiveStartTriggerTheRun(Engine::SceneObject& sector);

    // Coins and power-ups.
    void SpawnCoins();
    void SpawnPowerUp();
    void SpawnFirstCoins();
    void SpawnFirstPowerUp();
    Engine::SceneObject* SpawnRandomCoin(const Engine::Vector3& spawnPoint);
    Engine::SceneObject* SpawnRandomPowerUp();
    void ActivateCoinsInGroup(Engine::SceneObject& coinGroup);

    // Difficulty and police.
    void AdjustDifficulty();
    void SelectDifficulty(int index);
    void MovePoliceVehicle();
    void MovePoliceToLane();
    void SlowDownPolice(float percentage);
    void StopPoliceVehicle();

    // Failure, pause, continue, restart.
    void StopTheGameAfterSeconds();
    void SaveVelocitiesOnPause();
    void ReturnVelocitiesOnResume();
    void RestartTheGame();
    void ResetAvatarOnRestart();
    void SetFieldOfViewToFirstStep();

    // The police routine was waiting when it last ran; a resume after a pause restarts the wait
    // so that the chase comes back.
    bool isPoliceWaiting = false;
};

}  // namespace Vantorel::RacingPrototype
