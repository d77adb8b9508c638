#pragma once
#include "core/Math.h"
#include "core/Ref.h"
#include "core/SceneObject.h"

namespace Racing {

class RacingCoreGame;

// Coin groups and power-ups placed ahead of the car while the run advances: coin groups at a
// fixed distance ahead in the middle collectible lane, power-ups 100 units ahead in a random
// collectible lane, each after a random gap behind the previous one. Also what a pickup is
// worth: the doubler doubles the coins and the score steps while it lasts.
class PickupPlacer {
public:
    // The run points a new component at itself (again after a copy).
    void SetOwner(RacingCoreGame& run) { run_ = &run; }

    // What the tools read.
    int CoinWorth() const { return coinMultiplier_; }
    int ScoreStep() const { return scoreMultiplier_; }
    Engine::Vector3 LastCoinGroupPosition() const { return lastCoinGroupPosition_; }
    float NextCoinGap() const { return coinGap_; }
    const Engine::SceneObject* LastPowerUp() const { return lastPowerUp_.Get(); }
    float NextPowerUpGap() const { return powerUpGap_; }
    Engine::Vector3 PowerUpPoint() const { return powerUpPoint_; }

    void SpawnFirstCoins();
    void SpawnFirstPowerUp();
    // Every frame of a running run.
    void SpawnCoins();
    void SpawnPowerUp();

    void DoubleRewards(bool coins, bool score);
    void EndDoubleRewards();

private:
    Engine::SceneObject* SpawnRandomCoin(const Engine::Vector3& spawnPoint);
    Engine::SceneObject* SpawnRandomPowerUp();
    // A power-up placed at the placement point, and the gap to the next one drawn.
    void PlacePowerUp();

    RacingCoreGame* run_ = nullptr;
    float coinGap_ = 0;
    Engine::Vector3 lastCoinGroupPosition_{0.0f};
    Engine::Ref<Engine::SceneObject> lastPowerUp_;
    float powerUpGap_ = 0;
    Engine::Vector3 powerUpPoint_{0.0f};
    int scoreMultiplier_ = 1;
    int coinMultiplier_ = 1;
};

}  // namespace Racing
