#pragma once
#include <array>
#include <functional>

#include "core/Component.h"
#include "core/Math.h"
#include "core/Ref.h"
#include "core/Routine.h"
#include "core/SceneObject.h"

namespace Engine {
class BoxCollider;
class Collider;
struct Collision;
}  // namespace Engine

namespace Framework {
class SoundModule;
}

namespace Racing {

class RunView;

// On the player's car: turns contacts into game events. Traffic, a barrier or (after a short
// delay) the police car is a crash; a coin or a power-up pickup flies into the car, then to its
// icon on the heads-up display, and counts on arrival.
class AvatarCollision : public Engine::ComponentOf<AvatarCollision> {
public:
    Engine::Ref<RunView> coreGame;
    Engine::Ref<Framework::SoundModule> sound;  // the crash, pickup and coin sounds (wired by the scene)
    bool isColliding = false;
    float collisionParticleDespawnTime = 5;
    float shakeDuration = 0.5f;
    float shakeStrength = 0.5f;
    Engine::Ref<Engine::SceneObject> colliderVehicle;

    void OnCollisionEnter(const Engine::Collision& collision) override;
    void OnCollisionExit(const Engine::Collision& collision) override;
    void OnTriggerEnter(Engine::Collider& other) override;
    void OnDestroy() override;

    void DespawnParticle();
    // A continue: the crash effect and the car the player hit cleared away, the car back on its
    // lane (the marker of the lane it is in).
    void DespawnCollisionObjects(const Engine::SceneObject* laneMarker);
    // The run ends: every pickup still flying to the display lands at once, so the failure books
    // each coin the player saw picked up (`countCoins`; a run left for the menu books nothing); a
    // power-up in flight is put away unused, since the failure turns the power-ups off.
    void SettlePickupsInFlight(bool countCoins = true);

    // A crash is handled once: until the car is reset, further contacts neither fail the run
    // again nor book its coins again.
    bool IsCrashHandled() const { return crashHandled; }
    void ClearCrash() { crashHandled = false; }
    // The police has touched the car and the check that may turn the contact into a crash has
    // not run yet: the run's end is still undecided, so the run cannot be paused.
    bool IsPoliceCheckPending() const { return policeChecksPending > 0; }

private:
    // What a crash needs of a contact, kept safely across the police delay.
    struct Contact {
        Engine::Ref<Engine::Collider> collider;
        Engine::Ref<Engine::SceneObject> object;
        Engine::Vector3 point{0.0f};
    };
    static Contact ContactOf(const Engine::Collision& collision);

    void RunOnCollision(const Contact& contact);
    Engine::Routine FailGameAfterSeconds(Contact contact);

    enum class PickupKind { Coin, Magnet, Double };
    void Collect(Engine::Collider& collider, Engine::SceneObject* icon, PickupKind kind);
    void FlyToIcon(int slot);
    enum class Landing { Counted, RunEnded, RunLeft };
    void ArriveAtIcon(int slot, Landing landing = Landing::Counted);
    void DoThisOnComplete(PickupKind kind, Engine::SceneObject& pickupObject);

    // One record per pickup in flight, reused, so picking up allocates nothing.
    struct Pickup {
        bool inUse = false;
        PickupKind kind = PickupKind::Coin;
        Engine::Ref<Engine::SceneObject> object;
        Engine::Ref<Engine::SceneObject> icon;
        Engine::Ref<Engine::BoxCollider> boxCollider;
        Engine::Ref<Engine::SceneObject> parent;
        Engine::Vector3 localPosition{0.0f};
        Engine::Vector3 localScale{1.0f};
    };
    std::array<Pickup, 48> pickups;
    int FreePickupSlot() const;

    bool crashHandled = false;
    int policeChecksPending = 0;  // police checks started and not yet finished or stopped
};

}  // namespace Racing
