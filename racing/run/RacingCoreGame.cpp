// The life of a run: preparation at start-up, the start of a run, the wait for the first upward
// swipe, the work of every frame and every physics step, and the engine sound.
#include "run/RacingCoreGame.h"

#include <algorithm>

#include "actors/PowerUp.h"
#include "actors/SectorTriggers.h"
#include "animation/Animator.h"
#include "audio/AudioSource.h"
#include "core/Scene.h"
#include "hud/CoreGameScreen.h"
#include "log/Console.h"
#include "physics/BoxCollider.h"
#include "physics/Rigidbody.h"
#include "render/Camera.h"
#include "session/ActiveGameConfig.h"
#include "sound/SoundModule.h"
#include "tween/Tweens.h"
#include "ui/EventSystem.h"

namespace Vantorel::RacingPrototype {

using Engine::Console;
using Engine::SceneObject;
using Engine::Vector3;

RacingCoreGame::RacingCoreGame() {
    isGamePaused = true;
    spawnedVehicleGroups.reserve(64);
}

const GameConfig* RacingCoreGame::Config() const {
    return AsRacingConfig(Common::ConfigOf(activeConfig));
}

// A run controller without a configuration still runs on the defaults.
const GameConfig& RacingCoreGame::Cfg() const {
    static const GameConfig defaults = [] {
        GameConfig config;
        config.laneChangeSpeeds = std::vector<float>(config.straightMovementSpeeds.size(), 10.0f);
        config.fovs.resize(config.straightMovementSpeeds.size(), config.fovs.back());
        return config;
    }();
    const GameConfig* config = Config();
    return config ? *config : defaults;
}

void RacingCoreGame::DoGameSpecificThingsStart() {
    CoreGame::DoGameSpecificThingsStart();
    const GameConfig& config = Cfg();
    ReportConfigurationProblems(config);
    swipeManager.swipeThreshold = config.swipeThreshold;
    swipeManager.swipeDirectionThreshold = config.swipeDirectionThreshold;
    numberOfSpawnedVehicleGroupsSinceLastPoliceBarrier =
        config.numberOfSpawnedVehiclesNeededToSpawnNextPoliceBarrier;
    SelectDifficulty(0);
    if (SceneObject* police = policeVehicle.Get()) {
        policeRigidbody = police->GetComponent<Engine::Rigidbody>();
        policeCollider = police->GetComponentInChildren<Engine::BoxCollider>(true);
        if (policeCollider) policeCollider->SetEnabled(false);
        policeMaxPosition =
            Vector3(CarPosition().x + config.maxPoliceDistance, 0.0f, police->transform().position().z);
    }
    if (carEngineLoop) {
        startingPitch = carEngineLoop->pitch;
        // The engine loop follows the pause state and the sound switch like the scene's other
        // looping sources.
        Common::SoundModule* effects = sound.Get();
        if (effects &&
            std::find(effects->additionalAudioSources.begin(), effects->additionalAudioSources.end(),
                      carEngineLoop) == effects->additionalAudioSources.end())
            effects->additionalAudioSources.push_back(carEngineLoop);
    }
    avatarStartPosition = CarPosition();
    previousPlayerX = avatarStartPosition.x;
    if (SceneObject* older = lastThreeSectors[1].Get())
        firstSectorStartPosition = older->transform().position();
    currentSpeed = 0;
    currentSpeedIndex = -1;
    WarmUpPools();
}

void RacingCoreGame::StartPlayingGame() {
    swipeManager.swipeDirection = Swipe::None;
    swipeManager.ForgetPress();
    CoreGame::StartPlayingGame();
    StartRoutine(StartEngineSound());
    if (hud) {
        if (SceneObject* hint = hud->firstActionTutorial.Get()) hint->SetActive(true);
        hud->DeactivateHighSpeedParticles();
    }
    if (isFirstStart) {
        Console::Info("first start");
        SpawnFirstVehicles();
        SpawnFirstCoins();
        SpawnFirstPowerUp();
    } else {
        RestartTheGame();
    }
    if (SceneObject* start = firstSector.Get()) GiveStartTriggerTheRun(*start);
}

void RacingCoreGame::Update() {
    TakeSwipeInput();
    if (isFailWaiting && isGamePaused) {
        StopPoliceVehicle();
        return;
    }
    if (!isFailWaiting && isGamePaused) {
        if (swipeManager.swipeDirection == Swipe::Up) {
            Console::Info("started the game");
            StartTheGame();
            isFirstStart = false;
        }
        if (isGamePaused) {
            StopPoliceVehicle();
            return;
        }
    }
    ProcessSwipeInput();
    SpawnCoins();
    SpawnPowerUp();
    if (static_cast<int>(spawnedVehicleGroups.size()) < numberOfStartingNPCGroups) SpawnNPCGroup();
    MovePoliceVehicle();
    MoveCameraRigToCar();
}

void RacingCoreGame::FixedUpdate() {
    ProcessScore();
}

// The engine pitch tweens call back into this controller; they stop with it.
void RacingCoreGame::OnDestroy() {
    if (Engine::AudioSource* loop = carEngineLoop.Get()) Engine::KillTweensOf(*loop);
}

void RacingCoreGame::TakeSwipeInput() {
    Engine::Scene& s = scene();
    // While the game stands still (an ad covers the screen) its input is not the game's.
    if (s.time().timeScale <= 0.0f) {
        swipeManager.ForgetPress();
        return;
    }
    const Engine::Input& input = s.input();
    const Engine::EventSystem& ui = s.eventSystem();
    swipeManager.TakeMouseInput(input, ui.PointerDownTaken(), ui.PointerUpTaken());
    swipeManager.TakeKeyboardInput(input);
}

void RacingCoreGame::StartTheGame() {
    if (hud) {
        if (SceneObject* hint = hud->firstActionTutorial.Get()) hint->SetActive(false);
    }
    SetAnimatorsOnAvatar();
    TurnOffPowerUps();
    if (hud) hud->DeactivateHighSpeedParticles();
    StartRoutine(StartPolice());
    isGamePaused = false;
    if (movingAnimator) {
        movingAnimator->ResetTrigger("Stop");
        movingAnimator->SetTrigger("Move");
    }
}

void RacingCoreGame::SetAnimatorsOnAvatar() {
    SceneObject* root = visual.Get();
    SceneObject* carVisual = root && root->ChildCount() > 0 ? root->GetChild(0) : nullptr;
    if (!carVisual) {
        Console::Error(
            "RacingCoreGame: the car has no visual under its visual root; no rear lights or top-speed "
            "effect");
        return;
    }
    SceneObject* lights = carVisual->FindChild("RearLights");
    rearLightsAnimator = lights ? lights->GetComponent<Engine::Animator>() : nullptr;
    highestSpeedParticles = carVisual->FindChild("TopSpeedParticles");
    Console::Info("rear lights animator set");
}

// One score step per physics step in which the car advanced, whatever the distance.
void RacingCoreGame::ProcessScore() {
    const float x = CarPosition().x;
    if (x < previousPlayerX) {
        IncreaseScore(doubleScoreMultiplier);
        previousPlayerX = x;
        AdjustDifficulty();
    }
}

Engine::Routine RacingCoreGame::StartEngineSound() {
    if (sound && carEngineStartup) sound->PlaySoundClip(*carEngineStartup, Common::SoundNames::Music);
    co_await Engine::WaitForSeconds{1.0f};
    if (sound && carEngineLoop) sound->PlaySoundClip(*carEngineLoop, Common::SoundNames::Music);
}

Vector3 RacingCoreGame::CarPosition() const {
    const SceneObject* car = avatar.Get();
    return car ? car->transform().position() : Vector3(0.0f);
}

void RacingCoreGame::MoveCameraRigToCar() {
    Engine::Camera* camera = mainCamera.Get();
    SceneObject* rig = camera ? camera->object().Parent() : nullptr;
    if (rig) rig->transform().SetPosition(CarPosition());
}

float RacingCoreGame::CameraX() const {
    const Engine::Camera* camera = mainCamera.Get();
    return camera ? camera->object().transform().position().x : CarPosition().x;
}

void RacingCoreGame::TurnOffPowerUps() {
    if (magnet) magnet->TurnOffPowerUp();
    if (doubleScore) doubleScore->TurnOffPowerUp();
}

// Every road template gets its instances once, at preparation, as many as a run can have on
// the road at a time: a run then takes them from the pools and never instantiates (or
// allocates) while it goes.
void RacingCoreGame::WarmUpPools() {
    Engine::TemplatePool& pool = scene().pool();
    std::vector<SceneObject*> made;
    made.reserve(512);
    const Vector3 aside(0.0f, -1000.0f, 0.0f);  // out of everyone's way until they are used
    const auto warm = [&](const Engine::Ref<SceneObject>& templateRef, int count,
                          const Engine::Ref<SceneObject>& parent) {
        const SceneObject* templateObject = templateRef.Get();
        if (!templateObject) return;
        for (int i = pool.InstanceCount(*templateObject); i < count; ++i) {
            SceneObject& instance = pool.Spawn(*templateObject, aside, Engine::IdentityRotation());
            instance.SetParent(parent.Get(), true);
            made.push_back(&instance);
        }
    };
    const int groups = std::max(numberOfStartingNPCGroups, 0) + 2;
    std::vector<Engine::Ref<SceneObject>> groupTemplates;
    std::vector<Engine::Ref<SceneObject>> barrierTemplates;
    for (const Difficulty& level : difficulties) {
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
    for (const auto& t : vehicleVisuals) warm(t, groups * std::max(slots, 1), spawnedVehicleVisuals);
    const std::size_t firstGroup = made.size();
    for (const auto& t : groupTemplates) warm(t, groups, spawnedNPCVehicles);
    const std::size_t lastGroup = made.size();
    // Each group once with its visuals in place: its slots keep room for a visual.
    for (std::size_t i = firstGroup; i < lastGroup; ++i) {
        ChangeVisuals(*made[i]);
        RemoveVisuals(*made[i]);
    }
    for (const auto& t : barrierTemplates) warm(t, 2, spawnedPoliceBarriers);
    for (const auto& t : sectors) warm(t, 3, spawnedSectors);
    warm(firstSector, 2, spawnedSectors);
    for (const auto& t : coinTemplates) warm(t, 6, spawnedCoins);
    for (const auto& t : powerUps) warm(t, 3, spawnedPowerUps);
    warm(collisionParticle, 2, Engine::Ref<SceneObject>());
    for (SceneObject* instance : made) pool.Despawn(*instance);
}

// Bad tables are named once at preparation; every use then falls back safely.
void RacingCoreGame::ReportConfigurationProblems(const GameConfig& config) const {
    const std::size_t steps = config.straightMovementSpeeds.size();
    if (steps == 0)
        Console::Error("GameConfig: field \"straightMovementSpeeds\": empty; the car cannot shift up");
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
    if (difficulties.empty()) Console::Error("RacingCoreGame: no difficulty levels; no traffic is placed");
    if (lanes.empty()) Console::Error("RacingCoreGame: no lanes; the car keeps its lane");
    if (collectibleLanes.size() < 2)
        Console::Error("RacingCoreGame: fewer than two collectible lanes; no coins are placed");
}

SceneObject* RacingCoreGame::LaneMarker(int index) const {
    if (index < 0 || index >= static_cast<int>(lanes.size())) return nullptr;
    return lanes[static_cast<std::size_t>(index)].Get();
}

SceneObject* RacingCoreGame::CollectibleLane(int index) const {
    if (index < 0 || index >= static_cast<int>(collectibleLanes.size())) return nullptr;
    return collectibleLanes[static_cast<std::size_t>(index)].Get();
}

}  // namespace Vantorel::RacingPrototype
