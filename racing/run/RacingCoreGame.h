#pragma once
#include "core/Math.h"
#include "core/Ref.h"
#include "core/Routine.h"
#include "core/SceneObject.h"
#include "core/Transient.h"
#include "road/RunView.h"
#include "run/LaneControl.h"
#include "run/PickupPlacer.h"
#include "run/PoliceChase.h"
#include "run/RoadStream.h"
#include "run/SwipeManager.h"

namespace Racing {

// The run controller's fields. The compiler copies them, so a copied run keeps every designer
// value, its parts, its configuration and its swipe thresholds; the run-time state sits in
// Transient members and starts afresh.
class RacingCoreGameFields : public RunView {
public:
    // Designer values.
    float pitchChangeAmount = 0.1f;
    float pitchChangeTimer = 0.1f;
    int numberOfStartingNPCGroups = 5;

protected:
    // The components point at their owner, which re-sets them after a copy (a copy of a
    // component starts afresh, with no owner).
    Engine::Transient<LaneControl> lanes_;
    Engine::Transient<RoadStream> road_;
    Engine::Transient<PickupPlacer> pickups_;
    Engine::Transient<PoliceChase> police_;
    SwipeManager swipeManager;
    Engine::Transient<bool, true> isFirstStart;
    Engine::Transient<float, 0> previousPlayerX;
    Engine::Transient<Engine::Vector3, 0> avatarStartPosition;
    Engine::Transient<Engine::Quaternion, 1, 0, 0, 0> avatarRotationBeforeCollision;
    Engine::Transient<Engine::Ref<Engine::SceneObject>> crashParticle;
};

// The racing run controller. Its scene object is tagged "CoreGame"; it is active while a run is
// on the road (waiting for the first upward swipe or running) and inactive otherwise.
//
// World axes: the car drives towards decreasing x, lanes lie side by side along z, y is up;
// "behind" is at a larger x. This class is the run's life (start, the frame's work, fail, pause,
// continue, restart); its components hold the rest, each with its own state: the lanes and gears
// (LaneControl), the road (RoadStream), coins and power-ups (PickupPlacer) and the police
// (PoliceChase). The road's actors see it as a RunView and raise the road's events, which the run
// binds when the scene is built (ListenToTheRoad); the HUD and the tools read the components
// through their const faces.
class RacingCoreGame : public Engine::ComponentOf<RacingCoreGame, RacingCoreGameFields> {
public:
    RacingCoreGame();
    // A copy is a new run on the same parts and designer values: the fields are the compiler's
    // copy, and the components start afresh on the copy instead of the original.
    RacingCoreGame(const RacingCoreGame& other);
    RacingCoreGame& operator=(const RacingCoreGame&) = delete;

    // The session flow (racing parts on top of the shared ones).
    void DoGameSpecificThingsStart() override;
    void StartPlayingGame() override;
    void PlayerFailed() override;
    void PlayerPaused() override;
    bool CanPause() const override;
    void PlayerRestartedGame() override;
    using Framework::CoreGame::SecondChance;
    void SecondChance() override;
    void ResumeGame() override;
    // The car was stopped by the police: its car or one of its barriers.
    bool WasCaught() const override;
    // After a run: the road back to its start, without traffic, pickups or badges.
    void PrepareForMenu() override;

    // The scene's set-up: the run's verbs bound to the road's events, the first two sectors (the
    // newer one ahead) and where traffic first attaches, and the swipe thresholds.
    void ListenToTheRoad();
    void PlaceStartRoad(Engine::SceneObject& older, Engine::SceneObject& newer);
    void SetSwipeThresholds(float distance, float direction);
    // The racing part of the configuration in use, handed over at start-up and at every switch
    // of configuration.
    void UseConfig(GameConfig& config) { config_ = &config; }
    // The same, for the tuning panel, which edits it live.
    GameConfig* TunedConfig() { return config_; }

    // The road, driven directly: a traffic group placed at an attach point, one more group at
    // the road's end, the difficulty back to the first level (as at a restart).
    Engine::SceneObject& PlaceTrafficGroup(Engine::SceneObject& groupTemplate,
                                           Engine::SceneObject& attachPoint) {
        return road_.value.PlaceTrafficGroup(groupTemplate, attachPoint);
    }
    void SpawnNPCGroup() { road_.value.SpawnNPCGroup(); }
    void RestartDifficulty() { road_.value.RestartDifficulty(); }

    // The components, read-only.
    const LaneControl& Lanes() const { return lanes_.value; }
    const RoadStream& Road() const { return road_.value; }
    const PickupPlacer& Pickups() const { return pickups_.value; }
    const PoliceChase& Police() const { return police_.value; }
    const SwipeManager& Swipes() const { return swipeManager; }

    // Before the first upward swipe of a start, a restart or a continue.
    bool IsWaitingForFirstSwipe() const { return isFirstStart.value; }
    Engine::Vector3 AvatarStartPosition() const { return avatarStartPosition.value; }
    const Engine::SceneObject* CrashParticle() const { return crashParticle.value.Get(); }
    int SpeedStep() const override { return lanes_.value.Step(); }
    float PoliceCloseness() const override;

    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    // What the road's events do (bound by ListenToTheRoad).
    void ShakeCamera(float duration, float strength);
    // The crash: the car tumbles away from what it hit, and the run fails.
    void Crash(const CrashContact& contact);
    void DespawnCrashParticle();
    // A pickup reached its icon: a coin counts what a coin is worth at that moment.
    void CollectCoin();
    void StartMagnet();
    void StartDoubler();
    void SpawnNewSector() { road_.value.SpawnNewSector(); }
    void DespawnNPCGroup(Engine::SceneObject& group) { road_.value.DespawnNPCGroup(group); }
    void SlowDownVehiclesBehind(Engine::SceneObject& group) { road_.value.SlowDownVehiclesBehind(group); }
    void DespawnPoliceBarrier(Engine::SceneObject& group) { road_.value.DespawnPoliceBarrier(group); }
    void DespawnVisual(Engine::SceneObject& carVisual) { road_.value.DespawnVisual(carVisual); }
    // The police ran into traffic at the point: a crash effect there, and the chase starts over
    // from behind the car, owned by the police car's component.
    void PoliceHitTraffic(Engine::Component& police, const Engine::Vector3& point);
    void DespawnPoliceCrashParticle() { police_.value.DespawnCrashParticle(); }
    void DoubleRewards(bool coins, bool score) { pickups_.value.DoubleRewards(coins, score); }
    void EndDoubleRewards() { pickups_.value.EndDoubleRewards(); }

    void ShowCrashReaction(const Engine::SceneObject& car, Engine::SceneObject& other,
                           const Engine::Vector3& point, bool caught);
    // The run's life.
    void StartTheGame();
    void TakeSwipeInput();
    void ProcessScore();
    Engine::Routine StartEngineSound();
    void MoveCameraRigToCar();
    void TurnOffPowerUps();
    void ReportConfigurationProblems(const GameConfig& config) const;
    void WarmUpPools();
    void MovePoliceToLane();

    // Failure, pause, continue, restart.
    void StopTheGameAfterSeconds();
    void RestartTheGame();
    // The first half of a restart: every placed road object put away, the start sectors, the car
    // and the police at their start, the traffic's difficulty reset.
    void ClearTheRoad();
    bool roadUsed = false;  // a run has been started since the road was last cleared
    void ResetAvatar();
    void ResetAvatarOnRestart();
    void ShowSwipePrompt();

    // Points the components at this run: at construction and again after a copy.
    void LinkComponents();
};

}  // namespace Racing
