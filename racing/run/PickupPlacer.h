#pragma once
#include "core/Math.h"
#include "core/Ref.h"
#include "core/SceneObject.h"

namespace Racing {

class RacingCoreGame;

// Coin groups and power-ups placed ahead of the car while the run advances: coin groups at a
// fixed distance ahead in the middle collectible lane, power-ups 100 units ahead in a random
// collectible lane, each after a random gap behind the previous one; never inside a car of the
// traffic (a power-up takes the next free lane, a coin there stays hidden). Also what a pickup
// is worth: the doubler doubles the coins and the score steps while it lasts.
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
    // Traffic drives on past the pickups that wait on the road: a coin that a car drives into is
    // hidden, a power-up moves to a lane clear of cars (or is hidden when none is).
    void KeepClearOfTraffic();

    void DoubleRewards(bool coins, bool score);
    void EndDoubleRewards();

private:
    Engine::SceneObject* SpawnRandomCoin(const Engine::Vector3& spawnPoint);
    Engine::SceneObject* SpawnRandomPowerUp();
    // A power-up placed at the placement point, and the gap to the next one drawn.
    void PlacePowerUp();
    // Whether a car of the traffic stands at the point (its box on the road, grown by `margin`).
    bool InTraffic(const Engine::Vector3& point, float margin) const;
    // The coins of a group just placed that would sit inside a car of the traffic stay hidden.
    void HideCoinsInTraffic(Engine::SceneObject& group) const;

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
