#include "actors/CoinGroup.h"

#include "core/Scene.h"
#include "physics/BoxCollider.h"
#include "road/RunView.h"

namespace Racing {

namespace {
// Both tests measure from the object's own position; these pickups lie flat on the road.
constexpr float kPickupDespawnDistance = 10.0f;
}  // namespace

void CoinGroup::OnEnable() {
    for (Engine::SceneObject* coin : object().Children()) coin->SetActive(true);
}

void CoinGroup::Update() {
    DespawnObject();
}

void CoinGroup::DespawnObject() {
    const RunView* game = coreGame.Get();
    if (!game) return;
    distanceBetweenCamera = game->CameraX() - object().transform().position().x;
    if (distanceBetweenCamera < -despawnDistance) scene().pool().Despawn(object());
}

void PowerUpCleaner::Update() {
    Delete();
}

void PowerUpCleaner::Delete() {
    const RunView* game = coreGameController.Get();
    if (!game) return;
    // A pickup on its way into the car and its icon is no longer on the road (its collider is
    // off until it lands); handing it to the pool mid-flight would let the next placement reuse
    // it while the flight still moves it.
    if (const Engine::BoxCollider* box = GetComponent<Engine::BoxCollider>(); box && !box->enabled()) return;
    if (object().transform().position().x - game->CameraX() > kPickupDespawnDistance)
        scene().pool().Despawn(object());
}

}  // namespace Racing
