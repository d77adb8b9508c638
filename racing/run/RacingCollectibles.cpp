// Coin groups and power-ups placed ahead of the car while the run advances: coin groups at a
// fixed distance ahead in the middle collectible lane, power-ups 100 units ahead in a random
// collectible lane, each after a random gap behind the previous one.
#include "core/Random.h"
#include "core/Scene.h"
#include "log/Console.h"
#include "run/RacingCoreGame.h"

namespace Vantorel::RacingPrototype {

using Engine::SceneObject;
using Engine::Vector3;

namespace {

constexpr float kPowerUpLead = 100.0f;  // power-ups are placed this far ahead of the car

// Null for an empty list, which callers take as "place nothing". The cast index stays in range
// because Range is relied on to exclude its upper bound.
SceneObject* PickTemplate(const std::vector<Engine::Ref<SceneObject>>& templates) {
    if (templates.empty()) return nullptr;
    return templates[static_cast<std::size_t>(Engine::Random::Range(0, static_cast<int>(templates.size())))]
        .Get();
}

}  // namespace

// Records where the first group stands, the position SpawnCoins measures from. Without a middle
// lane or a coin template nothing is recorded.
void RacingCoreGame::SpawnFirstCoins() {
    SceneObject* middle = CollectibleLane(1);
    if (!middle) return;
    if (SceneObject* group = SpawnRandomCoin(middle->transform().position())) {
        midLastSpawnedCoinPosition = group->transform().position();
        group->SetParent(spawnedCoins.Get(), true);
    }
}

SceneObject* RacingCoreGame::SpawnRandomCoin(const Vector3& spawnPoint) {
    const GameConfig& config = Cfg();
    // The distance is drawn before the template is checked, so a random number is used up even
    // when no group is placed.
    const float distance = Engine::Random::Range(config.minCoinSpawnDistance, config.maxCoinSpawnDistance);
    SceneObject* coinTemplate = PickTemplate(coinTemplates);
    if (!coinTemplate) return nullptr;
    // The car advances toward negative x, so subtracting the distance puts the group ahead: a car
    // at -50 and a distance of 30 give -80.
    const Vector3 at(CarPosition().x - distance, 0.0f, spawnPoint.z);
    return &scene().pool().Spawn(*coinTemplate, at, Engine::IdentityRotation());
}

void RacingCoreGame::SpawnCoins() {
    SceneObject* middle = CollectibleLane(1);
    if (!middle) return;
    const GameConfig& config = Cfg();
    midLaneCoinSpawnPoint =
        Vector3(CarPosition().x - config.coinSpawnDistanceFromPlayer, 0.0f, middle->transform().position().z);
    // Measures how far the spawn point has moved past the last group: from -300 to -360 is 60,
    // enough for a gap of 60 but not for 61.
    if (midLastSpawnedCoinPosition.x - midLaneCoinSpawnPoint.x < midLaneCoinSpawnDistance) return;
    SceneObject* coinTemplate = PickTemplate(coinTemplates);
    if (!coinTemplate) return;
    SceneObject& group =
        scene().pool().Spawn(*coinTemplate, midLaneCoinSpawnPoint, Engine::IdentityRotation());
    // Groups are reused from the pool, and coins switched off during an earlier use must show
    // again.
    ActivateCoinsInGroup(group);
    group.SetParent(spawnedCoins.Get(), true);
    midLastSpawnedCoinPosition = group.transform().position();
    // Drawn only after a group was placed, so a frame without a template keeps both the old gap
    // and the old position.
    midLaneCoinSpawnDistance =
        Engine::Random::Range(config.minCoinSpawnDistance, config.maxCoinSpawnDistance);
}

void RacingCoreGame::ActivateCoinsInGroup(SceneObject& coinGroup) {
    for (SceneObject* coin : coinGroup.Children()) coin->SetActive(true);
}

void RacingCoreGame::SpawnFirstPowerUp() {
    // Set before SpawnRandomPowerUp, which takes its x from this point.
    powerUpSpawnPoint = CarPosition() + Vector3(-kPowerUpLead, 0.0f, 0.0f);
    if (SceneObject* powerUp = SpawnRandomPowerUp()) {
        lastSpawnedPowerUp = powerUp;
        powerUp->SetParent(spawnedPowerUps.Get(), true);
    }
    const GameConfig& config = Cfg();
    randomPowerUpDistance =
        Engine::Random::Range(config.minPowerUpSpawnDistance, config.maxPowerUpSpawnDistance);
}

// Checks both lists before drawing, so an empty one uses up no random numbers. The lane gives z
// and the shared spawn point gives x.
SceneObject* RacingCoreGame::SpawnRandomPowerUp() {
    if (collectibleLanes.empty() || powerUps.empty()) return nullptr;
    SceneObject* lane = CollectibleLane(Engine::Random::Range(0, static_cast<int>(collectibleLanes.size())));
    SceneObject* powerUpTemplate = PickTemplate(powerUps);
    if (!lane || !powerUpTemplate) return nullptr;
    const Vector3 at(powerUpSpawnPoint.x, 0.0f, lane->transform().position().z);
    return &scene().pool().Spawn(*powerUpTemplate, at, Engine::IdentityRotation());
}

// The previous frame's placement point is compared, then moved on; the last power-up's
// position counts even once it has been collected or removed.
void RacingCoreGame::SpawnPowerUp() {
    const SceneObject* last = lastSpawnedPowerUp.Get();
    // With no last power-up, a position one gap behind the point stands in for it, so the distance
    // comes out as the gap, rounding aside.
    const float lastX = last ? last->transform().position().x : powerUpSpawnPoint.x + randomPowerUpDistance;
    if (lastX - powerUpSpawnPoint.x >= randomPowerUpDistance) {
        if (SceneObject* powerUp = SpawnRandomPowerUp()) {
            lastSpawnedPowerUp = powerUp;
            powerUp->SetParent(spawnedPowerUps.Get(), true);
        }
        const GameConfig& config = Cfg();
        // The new gap is drawn even if the spawn failed, while lastSpawnedPowerUp then stays the
        // same.
        randomPowerUpDistance =
            Engine::Random::Range(config.minPowerUpSpawnDistance, config.maxPowerUpSpawnDistance);
    }
    // Moved on after the comparison, so a power-up is placed at the point of the frame before.
    powerUpSpawnPoint = CarPosition() + Vector3(-kPowerUpLead, 0.0f, 0.0f);
}

}  // namespace Vantorel::RacingPrototype
