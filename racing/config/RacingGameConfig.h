#pragma once
#include <optional>
#include <string>
#include <vector>

#include "game/GameConfig.h"

namespace Racing {

// The racing run's tuning values: speed steps, lane changes, swipes, traffic, pickups,
// difficulty and the police. The defaults are those a new configuration carries before a
// designer edits it; `laneChangeSpeeds` has none.
class GameConfig {
public:
    std::vector<float> straightMovementSpeeds{0, 500, 1000, 1500, 2000};
    std::optional<std::vector<float>> laneChangeSpeeds;
    std::vector<float> fovs{60, 80, 100};
    float laneChangeSpeed = 10;
    float accelerationSpeed = 10;
    float fovChangeSpeed = 5;
    float swipeThreshold = 200;
    float swipeDirectionThreshold = 0.5f;
    std::vector<float> NPCVehicleSpeeds{500, 1000, 1500};
    float gameEndTime = 0.5f;
    float coinSpawnDistanceFromPlayer = 300;
    float minCoinSpawnDistance = 50;
    float maxCoinSpawnDistance = 200;
    float maxMagnetTime = 5;
    float minPowerUpSpawnDistance = 100;
    float maxPowerUpSpawnDistance = 300;
    bool isDoublingCoins = true;
    bool isDoublingScore = true;
    int difficultyChangeInterval = 500;
    int difficultyFluctuationLowerLimit = 1;
    float despawnDistance = 20;
    float timeBeforePoliceStarts = 5;
    float policeStartingSpeed = 5;
    float policeFinalSpeed = 10;
    float policeAccelerationSpeed = 5;
    float maxPoliceDistance = 20;
    float policeLaneChangeDelay = 1;
    float policeSlowDownPercentageOnLaneChange = 15;
    float policeSlowDownPercentageOnAvatarSlowDown = 15;
    float vehicleScale = 1;
    float policeFailTime = 0.25f;
    float policeBarrierSpawnChance = 0.2f;
    int numberOfSpawnedVehiclesNeededToStartPoliceBarrier = 10;
    int numberOfSpawnedVehiclesNeededToSpawnNextPoliceBarrier = 2;
    float policeBarrierSpawnDistance = 200;
};

// The traffic-group and police-barrier templates of one difficulty level.
struct Difficulty {
    std::vector<Engine::Ref<Engine::SceneObject>> vehicleGroup;
    std::vector<Engine::Ref<Engine::SceneObject>> policeBarriers;
};

// One configuration asset (for example "Data/GameConfig1"): the values the framework's menus,
// car shop, windows and ads read, and the values the racing run reads. Switching configuration
// hands each part to its reader.
struct GameConfigAsset {
    Framework::GameConfig framework;
    GameConfig racing;
    // Where it was loaded from: a resource path ("Data/GameConfig1") or a configuration file
    // ("/home/me/.local/share/racer/GameConfig1.json").
    std::string source;
};

}  // namespace Racing
