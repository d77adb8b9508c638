/*
 * Reports a barrier that the camera has left behind, and reports police cars that hit traffic.
 * Both components act by raising events on the run, and do nothing without a run reference.
 */
#include "actors/PoliceBarrier.h"

#include "core/Scene.h"
#include "core/Text.h"
#include "log/Console.h"
#include "physics/Collision.h"
#include "physics/Rigidbody.h"
#include "road/RunView.h"

namespace Racing {

using Engine::Console;
using Engine::SceneObject;
using Engine::Vector3;

void PoliceBarrier::Awake() {
    endPoint = object().FindChild("EndPoint");
    if (Engine::Rigidbody* body = GetComponent<Engine::Rigidbody>()) body->velocity = Vector3(0.0f);
}

void PoliceBarrier::Update() {
    DespawnVehicle();
}

// Measures from the end point, as NPCVehicle does, and raises the event on each frame the
// condition holds until the barrier is put away.
void PoliceBarrier::DespawnVehicle() {
    RunView* game = coreGame.Get();
    const SceneObject* end = endPoint.Get();
    if (!game || !end) return;
    const float distanceBetweenCamera = game->CameraX() - end->transform().position().x;
    if (distanceBetweenCamera < -game->Cfg().despawnDistance) game->events.barrierPassed.Raise(object());
}

void PoliceCollision::OnCollisionEnter(const Engine::Collision& collision) {
    const SceneObject* other = collision.gameObject.Get();
    if (!other || !other->CompareTag("NPCVehicle")) return;
    RunView* game = coreGame.Get();
    if (!game) return;
    // A collision without contact points reports the car's own position instead.
    game->events.policeHitTraffic.Raise(
        *this, collision.contactCount > 0 ? collision.GetContact(0).point : object().transform().position());
    // policeCrashOver follows after this delay, 5 seconds by default.
    Invoke<&PoliceCollision::DespawnParticle>(collisionParticleDespawnTime);
}

void PoliceCollision::DespawnParticle() {
    if (RunView* game = coreGame.Get()) game->events.policeCrashOver.Raise();
}

}  // namespace Racing
