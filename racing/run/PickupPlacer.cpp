/*
 * Takes coin groups and power-ups from the scene's pool and puts them ahead of the car, which
 * drives towards decreasing x, so ahead is always a subtraction. The per-frame calls measure how
 * far the last placement lies behind a point that travels with the car, and place again once a
 * randomly drawn gap has opened. One x/z test against the boxes of the active traffic cars serves
 * both placement and the later sweep over pickups already on the road. The run must be set as
 * owner before any spawning, and the first-spawn calls seed the positions that later spacing is
 * measured from.
 */
#include "run/PickupPlacer.h"

#include "core/Random.h"
#include "core/Scene.h"
#include "physics/BoxCollider.h"
#include "run/RacingCoreGame.h"

namespace Racing {

using Engine::SceneObject;
using Engine::Vector3;

namespace {

constexpr float kPowerUpLead = 100.0f;   // power-ups are placed this far ahead of the car
constexpr float kClearOfTraffic = 1.0f;  // how far a pickup keeps from a car of the traffic

// An empty list gives null before any number is drawn. The indexing relies on the integer Range
// leaving out its upper bound, so three templates give 0, 1 or 2.
SceneObject* PickTemplate(const std::vector<Engine::Ref<SceneObject>>& templates, Engine::Random& random) {
    if (templates.empty()) return nullptr;
    return templates[static_cast<std::size_t>(random.Range(0, static_cast<int>(templates.size())))].Get();
}

}  // namespace

// Records the group's position so that SpawnCoins can measure from it. The gap is left as it was,
// 0 on a fresh component, so the next group may follow as soon as its spawn point is level with or
// past this one.
void PickupPlacer::SpawnFirstCoins() {
    SceneObject* middle = run_->parts.CollectibleLane(1);
    if (!middle) return;
    if (SceneObject* group = SpawnRandomCoin(middle->transform().position())) {
        lastCoinGroupPosition_ = group->transform().position();
        group->SetParent(run_->parts.spawnedCoins.Get(), true);
    }
}

// Only the z of the spawn point is used; x comes from the car and the drawn distance. The caller
// sets the parent and records the position.
SceneObject* PickupPlacer::SpawnRandomCoin(const Vector3& spawnPoint) {
    const GameConfig& config = run_->Cfg();
    const float distance =
        run_->scene().random().Range(config.minCoinSpawnDistance, config.maxCoinSpawnDistance);
    SceneObject* coinTemplate = PickTemplate(run_->parts.coinTemplates, run_->scene().random());
    if (!coinTemplate) return nullptr;
    const Vector3 at(run_->CarPosition().x - distance, 0.0f, spawnPoint.z);
    SceneObject& group = run_->scene().pool().Spawn(*coinTemplate, at, Engine::IdentityRotation());
    HideCoinsInTraffic(group);
    return &group;
}

// Walks three levels, group, slot, car, and ignores height. The edges are inclusive: with a box
// from x 10 to 14 and a margin of 1, x 15 counts as inside and 15.1 does not, and z has to fit as
// well.
bool PickupPlacer::InTraffic(const Vector3& point, float margin) const {
    const SceneObject* groups = run_->parts.spawnedNPCVehicles.Get();
    if (!groups) return false;
    for (const SceneObject* group : groups->Children()) {
        if (!group->activeInHierarchy()) continue;
        for (const SceneObject* slot : group->Children())
            for (const SceneObject* car : slot->Children()) {
                if (!car->activeInHierarchy()) continue;
                const auto* box = car->GetComponent<Engine::BoxCollider>();
                if (!box || box->isTrigger) continue;
                const Engine::Bounds b = box->bounds();
                if (point.x >= b.min.x - margin && point.x <= b.max.x + margin &&
                    point.z >= b.min.z - margin && point.z <= b.max.z + margin)
                    return true;
            }
    }
    return false;
}

// Only hides, never shows: a coin stays hidden after the car has moved on, until SpawnCoins uses
// its group again.
void PickupPlacer::HideCoinsInTraffic(SceneObject& group) const {
    for (SceneObject* coin : group.Children())
        if (coin->activeSelf() && InTraffic(coin->transform().position(), kClearOfTraffic))
            coin->SetActive(false);
}

void PickupPlacer::SpawnCoins() {
    SceneObject* middle = run_->parts.CollectibleLane(1);
    if (!middle) return;
    const GameConfig& config = run_->Cfg();
    const Vector3 spawnPoint(run_->CarPosition().x - config.coinSpawnDistanceFromPlayer, 0.0f,
                             middle->transform().position().z);
    // With the last group at x -300 and a gap of 50, a spawn point at -340 is only 40 further on
    // and waits; at -350 the group is placed.
    if (lastCoinGroupPosition_.x - spawnPoint.x < coinGap_) return;
    SceneObject* coinTemplate = PickTemplate(run_->parts.coinTemplates, run_->scene().random());
    if (!coinTemplate) return;
    SceneObject& group = run_->scene().pool().Spawn(*coinTemplate, spawnPoint, Engine::IdentityRotation());
    // A pooled group can come back with coins switched off from its last use. They must be shown
    // before the traffic test, or that test's result would be undone.
    for (SceneObject* coin : group.Children()) coin->SetActive(true);
    HideCoinsInTraffic(group);
    group.SetParent(run_->parts.spawnedCoins.Get(), true);
    lastCoinGroupPosition_ = group.transform().position();
    // Drawn only after a placement, so the gap holds from frame to frame; a new draw each frame
    // would favour short gaps.
    coinGap_ = run_->scene().random().Range(config.minCoinSpawnDistance, config.maxCoinSpawnDistance);
}

void PickupPlacer::SpawnFirstPowerUp() {
    // The point must be set first, because the placement reads its x from it.
    powerUpPoint_ = run_->CarPosition() + Vector3(-kPowerUpLead, 0.0f, 0.0f);
    PlacePowerUp();
}

SceneObject* PickupPlacer::SpawnRandomPowerUp() {
    const RunParts& parts = run_->parts;
    if (parts.collectibleLanes.empty() || parts.powerUps.empty()) return nullptr;
    const int lanes = static_cast<int>(parts.collectibleLanes.size());
    const int drawn = run_->scene().random().Range(0, lanes);
    SceneObject* powerUpTemplate = PickTemplate(parts.powerUps, run_->scene().random());
    // The lane drawn, or the next one clear of the traffic when a car stands there.
    SceneObject* lane = parts.CollectibleLane(drawn);
    // Starts at the drawn lane and wraps round: with three lanes and 2 drawn, the order is 2, 0,
    // 1. If none is clear the drawn lane stands, and KeepClearOfTraffic deals with the power-up
    // afterwards.
    for (int step = 0; step < lanes; ++step) {
        SceneObject* candidate = parts.CollectibleLane((drawn + step) % lanes);
        if (candidate && !InTraffic(Vector3(powerUpPoint_.x, 0.0f, candidate->transform().position().z),
                                    kClearOfTraffic)) {
            lane = candidate;
            break;
        }
    }
    if (!lane || !powerUpTemplate) return nullptr;
    const Vector3 at(powerUpPoint_.x, 0.0f, lane->transform().position().z);
    return &run_->scene().pool().Spawn(*powerUpTemplate, at, Engine::IdentityRotation());
}

// A new gap is drawn even when nothing could be placed; the last power-up then stays the earlier
// one.
void PickupPlacer::PlacePowerUp() {
    if (SceneObject* powerUp = SpawnRandomPowerUp()) {
        lastPowerUp_ = powerUp;
        powerUp->SetParent(run_->parts.spawnedPowerUps.Get(), true);
    }
    const GameConfig& config = run_->Cfg();
    powerUpGap_ =
        run_->scene().random().Range(config.minPowerUpSpawnDistance, config.maxPowerUpSpawnDistance);
}

// The previous frame's placement point is compared, then moved on; the last power-up's
// position counts even once it has been collected or removed.
void PickupPlacer::SpawnPowerUp() {
    const SceneObject* last = lastPowerUp_.Get();
    const float lastX = last ? last->transform().position().x : powerUpPoint_.x + powerUpGap_;
    if (lastX - powerUpPoint_.x >= powerUpGap_) PlacePowerUp();
    powerUpPoint_ = run_->CarPosition() + Vector3(-kPowerUpLead, 0.0f, 0.0f);
}

void PickupPlacer::KeepClearOfTraffic() {
    if (SceneObject* coins = run_->parts.spawnedCoins.Get())
        for (SceneObject* group : coins->Children())
            if (group->activeInHierarchy()) HideCoinsInTraffic(*group);
    SceneObject* powerUps = run_->parts.spawnedPowerUps.Get();
    if (!powerUps) return;
    const RunParts& parts = run_->parts;
    const int lanes = static_cast<int>(parts.collectibleLanes.size());
    for (SceneObject* powerUp : powerUps->Children()) {
        if (!powerUp->activeInHierarchy()) continue;
        const Vector3 at = powerUp->transform().position();
        if (!InTraffic(at, kClearOfTraffic)) continue;
        bool moved = false;
        // Lanes are tried from index 0, not from the nearest, and only z changes, so the spacing
        // along the road is kept.
        for (int i = 0; i < lanes && !moved; ++i) {
            const SceneObject* lane = parts.CollectibleLane(i);
            if (!lane) continue;
            const Vector3 place(at.x, at.y, lane->transform().position().z);
            if (InTraffic(place, kClearOfTraffic)) continue;
            powerUp->transform().SetPosition(place);
            moved = true;
        }
        if (!moved) powerUp->SetActive(false);
    }
}

// A false flag leaves that multiplier alone instead of resetting it, and a second doubling keeps
// the value at 2 rather than making it 4.
void PickupPlacer::DoubleRewards(bool coins, bool score) {
    if (coins) coinMultiplier_ = 2;
    if (score) scoreMultiplier_ = 2;
}

void PickupPlacer::EndDoubleRewards() {
    scoreMultiplier_ = 1;
    coinMultiplier_ = 1;
}

}  // namespace Racing
