#pragma once
#include <vector>

#include "config/RacingGameConfig.h"
#include "core/Ref.h"
#include "core/SceneObject.h"

namespace Engine {
class Animator;
class AudioSource;
class Camera;
class Rigidbody;
}  // namespace Engine

namespace Framework {
class DebugModule;
class SoundModule;
}  // namespace Framework

namespace Racing {

class AvatarCollision;
class CoreGameScreen;
class Double;
class Magnet;

// What the scene hands the run controller when it builds it: the car and its animators, the
// camera, the police car, the road's templates and the parents the road's pieces live under.
// Set once by the composition root; the run's components read it and never change it.
struct RunParts {
    // The run's heads-up display.
    CoreGameScreen* hud = nullptr;
    // The sound module that plays the run's effects and the debug module whose numbered in-game
    // log shows the inputs.
    Engine::Ref<Framework::SoundModule> sound;
    Engine::Ref<Framework::DebugModule> debugLog;
    Engine::Ref<Engine::Camera> mainCamera;

    // The car.
    Engine::Ref<Engine::SceneObject> avatar;
    Engine::Ref<Engine::Rigidbody> avatarRigidbody;
    Engine::Ref<AvatarCollision> avatarCollision;
    Engine::Ref<Engine::SceneObject> visual;  // the root of the car's visual (its body motion)
    Engine::Ref<Engine::Animator> laneChangingAnimator;
    Engine::Ref<Engine::Animator> acceleratingAnimator;
    Engine::Ref<Engine::Animator> movingAnimator;
    Engine::Ref<Engine::AudioSource> carEngineLoop;
    Engine::Ref<Engine::AudioSource> carEngineStartup;
    Engine::Ref<Magnet> magnet;
    Engine::Ref<Double> doubleScore;

    Engine::Ref<Engine::SceneObject> policeVehicle;
    // Follows the car to a crash, so the tumbling car lands on it.
    Engine::Ref<Engine::SceneObject> ground;
    std::vector<Engine::Ref<Engine::SceneObject>> lanes;
    std::vector<Engine::Ref<Engine::SceneObject>> collectibleLanes;

    // The road's templates.
    Engine::Ref<Engine::SceneObject> firstSector;
    std::vector<Engine::Ref<Engine::SceneObject>> sectors;
    std::vector<Difficulty> difficulties;
    std::vector<Engine::Ref<Engine::SceneObject>> vehicleVisuals;
    std::vector<Engine::Ref<Engine::SceneObject>> coinTemplates;
    std::vector<Engine::Ref<Engine::SceneObject>> powerUps;
    Engine::Ref<Engine::SceneObject> collisionParticle;

    // Where the road's pieces live while they are on the road.
    Engine::Ref<Engine::SceneObject> spawnedSectors;
    Engine::Ref<Engine::SceneObject> spawnedNPCVehicles;
    Engine::Ref<Engine::SceneObject> spawnedPoliceBarriers;
    Engine::Ref<Engine::SceneObject> spawnedVehicleVisuals;
    Engine::Ref<Engine::SceneObject> spawnedCoins;
    Engine::Ref<Engine::SceneObject> spawnedPowerUps;

    Engine::SceneObject* LaneMarker(int index) const {
        if (index < 0 || index >= static_cast<int>(lanes.size())) return nullptr;
        return lanes[static_cast<std::size_t>(index)].Get();
    }
    Engine::SceneObject* CollectibleLane(int index) const {
        if (index < 0 || index >= static_cast<int>(collectibleLanes.size())) return nullptr;
        return collectibleLanes[static_cast<std::size_t>(index)].Get();
    }
};

}  // namespace Racing
