#pragma once
#include "core/Component.h"
#include "core/Ref.h"
#include "core/SceneObject.h"

namespace Engine {
class Rigidbody;
class Collider;
struct Collision;
}  // namespace Engine

namespace Racing {

class RunView;
class NPCVehicleTrigger;

// On a traffic group's root: drives the group along the road at a speed drawn from the
// configuration, stands while the run stands, freezes while the police pushes it, and raises the
// road's trafficPassed once it lies far enough behind the camera (the run puts it away).
class NPCVehicle : public Engine::ComponentOf<NPCVehicle> {
public:
    int directionMultiplier = -1;
    int currentSpeedIndex = 0;
    float speed = 0;
    Engine::Ref<RunView> coreGame;
    Engine::Ref<NPCVehicleTrigger> vehicleTrigger;
    Engine::Ref<Engine::Rigidbody> vehicleRigidbody;
    Engine::Ref<Engine::SceneObject> endPoint;
    bool isSlowingDown = false;
    bool isFirstSpawn = true;

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnCollisionEnter(const Engine::Collision& collision) override;
    void OnCollisionExit(const Engine::Collision& collision) override;

    void MoveVehicleOnStart();
    void ChangeSpeed();
    void StopVehicle();
    void StartSlowingDown() { isSlowingDown = true; }

private:
    void RescaleVehicles();
    void SlowDown();
    void DespawnVehicle();
};

// On a traffic group's first child, a trigger volume reaching ahead of the group: touching a
// police barrier stops this group and the traffic behind it.
class NPCVehicleTrigger : public Engine::ComponentOf<NPCVehicleTrigger> {
public:
    Engine::Ref<RunView> coreGame;

    void Start() override;
    void OnTriggerEnter(Engine::Collider& other) override;
};

}  // namespace Racing
