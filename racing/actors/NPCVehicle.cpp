/*
 * Gives a traffic group its speed and asks the run to remove it once it is behind the camera.
 * OnEnable rescales the children and draws a speed; from then on Update halts the body while the
 * road stands, and draws a new speed on the first frame the road moves. isFirstSpawn carries that
 * restart from one frame to the next. The trigger component copies its run reference from the
 * group and reports barriers through the same event set.
 */
#include "actors/NPCVehicle.h"

#include "core/Random.h"
#include "core/Scene.h"
#include "physics/Collider.h"
#include "physics/Collision.h"
#include "physics/Rigidbody.h"
#include "road/RunView.h"

namespace Racing {

using Engine::Rigidbody;
using Engine::RigidbodyConstraints;
using Engine::SceneObject;
using Engine::Vector3;

// The trigger must sit on the first child, so the order of the children matters. Without an
// "EndPoint" child, DespawnVehicle returns early and never reports the group.
void NPCVehicle::Awake() {
    vehicleRigidbody = GetComponent<Rigidbody>();
    if (object().ChildCount() > 0) vehicleTrigger = object().GetChild(0)->GetComponent<NPCVehicleTrigger>();
    endPoint = object().FindChild("EndPoint");
}

void NPCVehicle::OnEnable() {
    RescaleVehicles();
    MoveVehicleOnStart();
}

// Sets the scale of the direct children, the trigger's child included, and leaves the root's own
// scale alone. Without a configuration the factor is 1.
void NPCVehicle::RescaleVehicles() {
    const RunView* game = coreGame.Get();
    const float s = game && game->Config() ? game->Config()->vehicleScale : 1.0f;
    for (SceneObject* child : object().Children()) child->transform().SetLocalScale(Vector3(s));
}

void NPCVehicle::MoveVehicleOnStart() {
    const RunView* game = coreGame.Get();
    const GameConfig* config = game ? game->Config() : nullptr;
    if (!config || config->NPCVehicleSpeeds.empty()) {
        speed = 0;  // no speeds configured: the group stands
    } else {
        // The list size is the upper bound, so the draw has to stay below it: three speeds allow
        // index 0, 1 or 2.
        currentSpeedIndex = scene().random().Range(0, static_cast<int>(config->NPCVehicleSpeeds.size()));
        speed = config->NPCVehicleSpeeds[static_cast<std::size_t>(currentSpeedIndex)];
    }
    // With the default multiplier of -1, a speed of 500 becomes a velocity of -500 along x.
    if (Rigidbody* body = vehicleRigidbody.Get())
        body->velocity = Vector3(speed * static_cast<float>(directionMultiplier), 0.0f, 0.0f);
}

void NPCVehicle::ChangeSpeed() {
    MoveVehicleOnStart();
}

// Leaves `speed` as it is and clears just the body's velocity.
void NPCVehicle::StopVehicle() {
    if (Rigidbody* body = vehicleRigidbody.Get()) body->velocity = Vector3(0.0f);
}

void NPCVehicle::Update() {
    const RunView* game = coreGame.Get();
    if (!game || !game->IsRoadMoving()) {
        // Set on each standing frame, so the group gets a fresh velocity when the road moves
        // again.
        isFirstSpawn = true;
        StopVehicle();
        return;
    }
    if (isFirstSpawn) {
        MoveVehicleOnStart();
        isFirstSpawn = false;
    }
    if (isSlowingDown) SlowDown();
    DespawnVehicle();
}

// A deceleration of one world unit per second per second, whatever the speed.
void NPCVehicle::SlowDown() {
    Rigidbody* body = vehicleRigidbody.Get();
    if (!body) return;
    body->velocity = Engine::MoveTowards(body->velocity, Vector3(0.0f), scene().time().deltaTime);
    // Dropping the flag at zero ends the braking, and later frames leave the velocity alone.
    if (body->velocity == Vector3(0.0f)) isSlowingDown = false;
}

void NPCVehicle::DespawnVehicle() {
    RunView* game = coreGame.Get();
    const SceneObject* end = endPoint.Get();
    if (!game || !end) return;
    const float distanceBetweenCamera = game->CameraX() - end->transform().position().x;
    // The road runs towards negative x. With the camera at -500 and a distance of 20, the end
    // point must lie beyond -480.
    if (distanceBetweenCamera < -game->Cfg().despawnDistance) {
        isFirstSpawn = true;
        game->events.trafficPassed.Raise(object());
    }
}

void NPCVehicle::OnCollisionEnter(const Engine::Collision& collision) {
    if (const SceneObject* other = collision.gameObject.Get(); other && other->CompareTag("Police")) {
        if (Rigidbody* body = vehicleRigidbody.Get()) body->constraints = RigidbodyConstraints::FreezeAll;
    }
}

void NPCVehicle::OnCollisionExit(const Engine::Collision& collision) {
    if (const SceneObject* other = collision.gameObject.Get(); other && other->CompareTag("Police")) {
        // Frees movement along x again, while the other axes and the rotation stay frozen.
        if (Rigidbody* body = vehicleRigidbody.Get())
            body->constraints = RigidbodyConstraints::FreezeAll & ~RigidbodyConstraints::FreezePositionX;
    }
}

void NPCVehicleTrigger::Start() {
    // Needs the group's coreGame to be set before Start runs.
    if (NPCVehicle* vehicle = object().GetComponentInParent<NPCVehicle>(true)) coreGame = vehicle->coreGame;
}

void NPCVehicleTrigger::OnTriggerEnter(Engine::Collider& other) {
    if (!other.object().CompareTag("PoliceBarrier")) return;
    RunView* game = coreGame.Get();
    SceneObject* group = object().Parent();
    if (game && group) game->events.trafficBlocked.Raise(*group);
}

}  // namespace Racing
