// The life of a run: preparation at start-up, the start of a run, the wait for the first upward
// swipe, the work of every frame and every physics step, and the engine sound.
#include "run/RacingCoreGame.h"

#include <algorithm>

#include "actors/PowerUp.h"
#include "actors/SectorTriggers.h"
#include "animation/Animator.h"
#include "audio/AudioSource.h"
#include "core/Scene.h"
#include "game/ActiveGameConfig.h"
#include "hud/CoreGameScreen.h"
#include "log/Console.h"
#include "physics/Rigidbody.h"
#include "render/Camera.h"
#include "run/RunSounds.h"
#include "sound/SoundModule.h"
#include "tween/Tweens.h"
#include "ui/EventSystem.h"

namespace Racing {

using Engine::Console;
using Engine::SceneObject;
using Engine::Vector3;

// The run begins paused, so Update does no driving until StartTheGame clears the flag.
RacingCoreGame::RacingCoreGame() {
    LinkComponents();
    isGamePaused = true;
}

// The swipe manager is copied with its thresholds, so a gesture half made on the other run has to
// be dropped here.
RacingCoreGame::RacingCoreGame(const RacingCoreGame& other) : ComponentOf(other) {
    LinkComponents();
    swipeManager.ForgetGesture();
}

// The lanes receive the police of this same run as well, so that a copy does not steer the other
// run's police.
void RacingCoreGame::LinkComponents() {
    lanes_.value.SetOwner(*this, police_.value);
    road_.value.SetOwner(*this);
    pickups_.value.SetOwner(*this);
    police_.value.SetOwner(*this);
}

void RacingCoreGame::SetSwipeThresholds(float distance, float direction) {
    swipeManager.swipeThreshold = distance;
    swipeManager.swipeDirectionThreshold = direction;
}

void RacingCoreGame::PlaceStartRoad(SceneObject& older, SceneObject& newer) {
    road_.value.StartFrom(older, newer, parts.spawnedNPCVehicles.Get());
}

void RacingCoreGame::ListenToTheRoad() {
    events.sectorReached.Bind(*this, &RacingCoreGame::SpawnNewSector);
    events.trafficPassed.Bind(*this, &RacingCoreGame::DespawnNPCGroup);
    events.trafficBlocked.Bind(*this, &RacingCoreGame::SlowDownVehiclesBehind);
    events.barrierPassed.Bind(*this, &RacingCoreGame::DespawnPoliceBarrier);
    events.policeHitTraffic.Bind(*this, &RacingCoreGame::PoliceHitTraffic);
    events.policeCrashOver.Bind(*this, &RacingCoreGame::DespawnPoliceCrashParticle);
    events.carHit.Bind(*this, &RacingCoreGame::ShakeCamera);
    events.carCrashed.Bind(*this, &RacingCoreGame::Crash);
    events.carCrashOver.Bind(*this, &RacingCoreGame::DespawnCrashParticle);
    events.wreckCleared.Bind(*this, &RacingCoreGame::DespawnVisual);
    events.coinTaken.Bind(*this, &RacingCoreGame::CollectCoin);
    events.magnetTaken.Bind(*this, &RacingCoreGame::StartMagnet);
    events.doublerTaken.Bind(*this, &RacingCoreGame::StartDoubler);
    events.doublingStarted.Bind(*this, &RacingCoreGame::DoubleRewards);
    events.doublingEnded.Bind(*this, &RacingCoreGame::EndDoubleRewards);
}

void RacingCoreGame::PoliceHitTraffic(Engine::Component& police, const Vector3& point) {
    police_.value.HitTraffic(point);
    // Once the routine runs, the chase counts as not started, so PoliceCloseness returns 0 until
    // the wait is over.
    police.StartRoutine(police_.value.Start());
}

// The gap is police x minus car x, positive while the police is behind. A missing part or a chase
// that has not started gives 0.
float RacingCoreGame::PoliceCloseness() const {
    const SceneObject* police = parts.policeVehicle.Get();
    const SceneObject* car = parts.avatar.Get();
    if (!police || !car || !police_.value.IsChasing()) return 0.0f;
    return RunSounds::SirenLevel(police->transform().position().x - car->transform().position().x,
                                 Cfg().maxPoliceDistance);
}

// The owners are already linked by the constructor, so the components can read the configuration
// and the car's position through the run while they prepare.
void RacingCoreGame::DoGameSpecificThingsStart() {
    CoreGame::DoGameSpecificThingsStart();
    const GameConfig& config = Cfg();
    ReportConfigurationProblems(config);
    SetSwipeThresholds(config.swipeThreshold, config.swipeDirectionThreshold);
    road_.value.Prepare();
    police_.value.Prepare();
    if (parts.carEngineLoop) {
        // The engine loop follows the pause state and the sound switch like the scene's other
        // looping sources.
        Framework::SoundModule* sound = parts.sound.Get();
        // The search keeps the loop from being listed twice if preparation runs again.
        if (sound && std::find(sound->additionalAudioSources.begin(), sound->additionalAudioSources.end(),
                               parts.carEngineLoop) == sound->additionalAudioSources.end())
            sound->additionalAudioSources.push_back(parts.carEngineLoop);
    }
    avatarStartPosition.value = CarPosition();
    // The score baseline starts at the car's own x, so the first score step needs real movement.
    previousPlayerX.value = avatarStartPosition.value.x;
    lanes_.value.Prepare();
    WarmUpPools();
}

void RacingCoreGame::StartPlayingGame() {
    // Input left from before this start is dropped; otherwise an upward swipe still pending would
    // set the car off at once.
    swipeManager.DropPending();
    swipeManager.ForgetPress();
    CoreGame::StartPlayingGame();
    roadUsed = true;
    StartRoutine(StartEngineSound());
    if (CoreGameScreen* hud = parts.hud) {
        if (SceneObject* hint = hud->firstActionTutorial.Get()) hint->SetActive(true);
        hud->DeactivateHighSpeedParticles();
    }
    // Stays true until the first upward swipe is handled in Update, so a start without any swipe
    // yet places the road's first objects, and later starts go through the restart.
    if (isFirstStart.value) {
        Console::Debug("first start");
        // Traffic comes first, because coins and power-ups are tested against the cars already on
        // the road.
        road_.value.SpawnFirstVehicles();
        pickups_.value.SpawnFirstCoins();
        pickups_.value.SpawnFirstPowerUp();
    } else {
        RestartTheGame();
    }
    if (SceneObject* start = parts.firstSector.Get())
        if (SectorStartTrigger* trigger = start->GetComponent<SectorStartTrigger>())
            trigger->SetCoreGame(*this);
}

// Input is read before the pause checks, because the waiting state needs it to see the starting
// swipe. A failed run then stops the police and leaves, a waiting run looks for the swipe, and
// only a running one reaches the steering and spawning below.
void RacingCoreGame::Update() {
    TakeSwipeInput();
    if (isFailWaiting.value && isGamePaused) {
        police_.value.Stop();
        return;
    }
    if (!isFailWaiting.value && isGamePaused) {
        if (swipeManager.Pending() == Swipe::Up) {
            Console::Debug("started the game");
            StartTheGame();
            isFirstStart.value = false;
        }
        // Tested again because StartTheGame clears the flag: in the frame of the swipe the run
        // carries on into the driving code below.
        if (isGamePaused) {
            police_.value.Stop();
            return;
        }
    }
    // The police follows after a delay. MovePoliceToLane reads the lane when it fires, not when
    // the swipe was made, so after two quick changes it heads for the newest lane.
    if (lanes_.value.Steer(swipeManager.Take()))
        Invoke<&RacingCoreGame::MovePoliceToLane>(Cfg().policeLaneChangeDelay);
    pickups_.value.SpawnCoins();
    pickups_.value.SpawnPowerUp();
    // Comes after both spawns, so a power-up that found no clear lane is moved or hidden in the
    // same frame.
    pickups_.value.KeepClearOfTraffic();
    // At most one group is added per frame, so a road two groups short needs at least two frames
    // to fill. The cast keeps the comparison signed, so a negative target adds nothing.
    if (static_cast<int>(road_.value.Groups().size()) < numberOfStartingNPCGroups)
        road_.value.SpawnNPCGroup();
    police_.value.Move();
    MoveCameraRigToCar();
}

void RacingCoreGame::MovePoliceToLane() {
    police_.value.MoveToLane(lanes_.value.Lane(), lanes_.value.LaneChangeSpeed());
}

// Scoring follows the physics step, so the frame rate does not change how fast the score grows. It
// needs no pause test, as a car standing still does not lower its x.
void RacingCoreGame::FixedUpdate() {
    ProcessScore();
}

// The engine pitch tweens call back into this controller; they stop with it.
void RacingCoreGame::OnDestroy() {
    lanes_.value.StopEngineTweens();
}

void RacingCoreGame::TakeSwipeInput() {
    Engine::Scene& s = scene();
    // While the game stands still (an ad covers the screen) its input is not the game's.
    if (s.time().timeScale <= 0.0f) {
        // Also forgets a press begun before the standstill, so that its release afterwards is not
        // read as a swipe.
        swipeManager.ForgetPress();
        return;
    }
    const Engine::Input& input = s.input();
    const Engine::EventSystem& ui = s.eventSystem();
    // The interface's claims on the pointer are passed along with the input, so that a tap on a
    // button can be told from a swipe on the road.
    swipeManager.TakeMouseInput(input, ui.PointerDownTaken(), ui.PointerUpTaken());
    swipeManager.TakeKeyboardInput(input);
}

void RacingCoreGame::StartTheGame() {
    if (CoreGameScreen* hud = parts.hud) {
        if (SceneObject* hint = hud->firstActionTutorial.Get()) hint->SetActive(false);
    }
    lanes_.value.FindCarEffects();
    TurnOffPowerUps();
    if (parts.hud) parts.hud->DeactivateHighSpeedParticles();
    StartRoutine(police_.value.Start());
    // From here on Update takes the driving path. The police is still held back by the wait inside
    // its own routine.
    isGamePaused = false;
    if (Engine::Animator* moving = parts.movingAnimator.Get()) {
        // Clears a stop request that has not been used yet, so it cannot follow the move and halt
        // the animation.
        moving->ResetTrigger("Stop");
        moving->SetTrigger("Move");
    }
}

// One score step per physics step in which the car advanced, whatever the distance.
void RacingCoreGame::ProcessScore() {
    const float x = CarPosition().x;
    // With a previous x of -10, a step that ends at -10.4 scores once and becomes the new mark;
    // another at -10.4 adds nothing. Moving back to a larger x neither scores nor shifts the mark.
    if (x < previousPlayerX.value) {
        IncreaseScore(pickups_.value.ScoreStep());
        previousPlayerX.value = x;
        // Comes after the increase, so the difficulty is judged on the score that includes this
        // step.
        road_.value.AdjustDifficulty(GetScore());
    }
}

Engine::Routine RacingCoreGame::StartEngineSound() {
    Framework::SoundModule* sound = parts.sound.Get();
    if (Engine::AudioSource* startup = parts.carEngineStartup.Get(); sound && startup)
        sound->PlaySoundClip(*startup, Framework::SoundNames::Music);
    co_await Engine::WaitForSeconds{1.0f};
    // Looked up again, because the module may have gone during the one-second wait.
    sound = parts.sound.Get();
    if (Engine::AudioSource* loop = parts.carEngineLoop.Get(); sound && loop)
        sound->PlaySoundClip(*loop, Framework::SoundNames::Music);
}

// Moves the camera's parent rather than the camera, so the camera's own offset from the car is
// kept. A camera without a parent stays where it is.
void RacingCoreGame::MoveCameraRigToCar() {
    Engine::Camera* camera = parts.mainCamera.Get();
    SceneObject* rig = camera ? camera->object().Parent() : nullptr;
    if (rig) rig->transform().SetPosition(CarPosition());
}

void RacingCoreGame::TurnOffPowerUps() {
    if (Magnet* magnet = parts.magnet.Get()) magnet->TurnOffPowerUp();
    if (Double* doubler = parts.doubleScore.Get()) doubler->TurnOffPowerUp();
}

// Every road template gets its instances once, at preparation, as many as a run can have on
// the road at a time: a run then takes them from the pools and never instantiates (or
// allocates) while it goes.
void RacingCoreGame::WarmUpPools() {
    Engine::TemplatePool& pool = scene().pool();
    std::vector<SceneObject*> made;
    // Saves regrowing the list while it fills; it is not a limit.
    made.reserve(512);
    const Vector3 aside(0.0f, -1000.0f, 0.0f);  // out of everyone's way until they are used
    const auto warm = [&](const Engine::Ref<SceneObject>& templateRef, int count,
                          const Engine::Ref<SceneObject>& parent) {
        const SceneObject* templateObject = templateRef.Get();
        if (!templateObject) return;
        // Tops up instead of adding: with a count of 6 and 4 instances already there, 2 are made.
        for (int i = pool.InstanceCount(*templateObject); i < count; ++i) {
            SceneObject& instance = pool.Spawn(*templateObject, aside, Engine::IdentityRotation());
            instance.SetParent(parent.Get(), true);
            made.push_back(&instance);
        }
    };
    // Two groups more than the number kept on the road: a setting of 5 warms 7. A negative setting
    // counts as 0.
    const int groups = std::max(numberOfStartingNPCGroups, 0) + 2;
    std::vector<Engine::Ref<SceneObject>> groupTemplates;
    std::vector<Engine::Ref<SceneObject>> barrierTemplates;
    for (const Difficulty& level : parts.difficulties) {
        // Levels can share templates, so each is listed once; otherwise a shared group would be
        // looked at again for every level.
        for (const auto& t : level.vehicleGroup)
            if (std::find(groupTemplates.begin(), groupTemplates.end(), t) == groupTemplates.end())
                groupTemplates.push_back(t);
        for (const auto& t : level.policeBarriers)
            if (std::find(barrierTemplates.begin(), barrierTemplates.end(), t) == barrierTemplates.end())
                barrierTemplates.push_back(t);
    }
    int slots = 0;
    for (const auto& t : groupTemplates)
        if (t) slots = std::max(slots, t->ChildCount() - 1);
    // Each visual gets enough instances to fill every slot by itself: 7 groups of 4 slots make 28
    // per visual.
    for (const auto& t : parts.vehicleVisuals)
        warm(t, groups * std::max(slots, 1), parts.spawnedVehicleVisuals);
    // These two marks bracket the groups within the list, so the loop below handles them and not
    // the visuals made before.
    const std::size_t firstGroup = made.size();
    for (const auto& t : groupTemplates) warm(t, groups, parts.spawnedNPCVehicles);
    const std::size_t lastGroup = made.size();
    // Each group once with its visuals in place: its slots keep room for a visual.
    for (std::size_t i = firstGroup; i < lastGroup; ++i) {
        road_.value.ChangeVisuals(*made[i]);
        road_.value.RemoveVisuals(*made[i]);
    }
    for (const auto& t : barrierTemplates) warm(t, 2, parts.spawnedPoliceBarriers);
    for (const auto& t : parts.sectors) warm(t, 3, parts.spawnedSectors);
    warm(parts.firstSector, 2, parts.spawnedSectors);
    for (const auto& t : parts.coinTemplates) warm(t, 6, parts.spawnedCoins);
    for (const auto& t : parts.powerUps) warm(t, 3, parts.spawnedPowerUps);
    warm(parts.collisionParticle, 2, Engine::Ref<SceneObject>());
    // Put back only when everything has been made. An instance returned earlier could be handed
    // out again by the next spawn, and the pool would not grow to its count.
    for (SceneObject* instance : made) pool.Despawn(*instance);
}

// Bad tables are named once at preparation; every use then falls back safely.
void RacingCoreGame::ReportConfigurationProblems(const GameConfig& config) const {
    // The number of straight speeds is the length the other tables are measured against. This
    // method only reports and leaves the configuration unchanged.
    const std::size_t steps = config.straightMovementSpeeds.size();
    if (steps == 0)
        Console::Error("GameConfig: field \"straightMovementSpeeds\": empty; the car cannot shift up");
    // Missing has to be ruled out before the size is read, since the table is reached through a
    // pointer-like field.
    if (!config.laneChangeSpeeds) {
        Console::Error(
            "GameConfig: field \"laneChangeSpeeds\": missing; lane changes use the last known speed");
    } else if (config.laneChangeSpeeds->size() != steps) {
        Console::Error(
            "GameConfig: field \"laneChangeSpeeds\": length differs from \"straightMovementSpeeds\"");
    }
    if (config.fovs.size() != steps)
        Console::Error("GameConfig: field \"fovs\": length differs from \"straightMovementSpeeds\"");
    if (config.NPCVehicleSpeeds.empty())
        Console::Error("GameConfig: field \"NPCVehicleSpeeds\": empty; traffic stands still");
    if (parts.difficulties.empty())
        Console::Error("RacingCoreGame: no difficulty levels; no traffic is placed");
    if (parts.lanes.empty()) Console::Error("RacingCoreGame: no lanes; the car keeps its lane");
    // Coins use the lane at index 1, so they need two lanes, while power-ups draw from whatever
    // lanes exist and can do with one.
    if (parts.collectibleLanes.size() < 2)
        Console::Error("RacingCoreGame: fewer than two collectible lanes; no coins are placed");
}

}  // namespace Racing
