#pragma once
#include <vector>

#include "core/Component.h"
#include "core/Math.h"
#include "core/Ref.h"
#include "core/SceneObject.h"

namespace Engine {
struct Collision;
}

namespace Racing {

class RunView;

// On a police barrier's root: stationary police cars in some lanes. Traffic behind it stops
// (the traffic trigger reacts to its cars), and it is removed once it lies behind the camera.
class PoliceBarrier : public Engine::ComponentOf<PoliceBarrier> {
public:
    Engine::Ref<RunView> coreGame;
    Engine::Ref<Engine::SceneObject> endPoint;

    void Awake() override;
    void Update() override;

private:
    void DespawnVehicle();
};

// On the chasing police car: running into traffic shows a crash effect and starts the chase
// over from behind the player.
class PoliceCollision : public Engine::ComponentOf<PoliceCollision> {
public:
    float collisionParticleDespawnTime = 5;
    Engine::Ref<RunView> coreGame;

    void OnCollisionEnter(const Engine::Collision& collision) override;

private:
    void DespawnParticle();
};

}  // namespace Racing
