/*
 * Sorts the car's contacts by tag and answers them with events on the RunView, which does not need
 * to know about colliders. A crash passes through RunOnCollision, at once or after the police
 * delay, and its `crashHandled` flag then blocks further crashes and pickups until ClearCrash. A
 * pickup takes a slot in `pickups` and goes through Collect, FlyToIcon and ArriveAtIcon, each step
 * started by the end of the previous tween. The slot keeps what the flight changes, so that
 * landing can put the object back as it was. SettlePickupsInFlight cuts that chain short when the
 * run ends.
 */
#include "actors/AvatarCollision.h"

#include <cmath>

#include "actors/PowerUp.h"
#include "core/Scene.h"
#include "hud/CoreGameScreen.h"
#include "log/Console.h"
#include "physics/BoxCollider.h"
#include "physics/Collision.h"
#include "physics/Rigidbody.h"
#include "render/BodyMotion.h"
#include "render/Camera.h"
#include "road/LogText.h"
#include "road/RunView.h"
#include "sound/SoundModule.h"
#include "tween/Tweens.h"

namespace Racing {

using Engine::Console;
using Engine::SceneObject;
using Engine::Vector3;
using Framework::SoundNames;

namespace {

bool IsCrashTag(const SceneObject& other) {
    return other.CompareTag("NPCVehicle") || other.CompareTag("Police") || other.CompareTag("PoliceBarrier");
}

// A sound that is not wired leaves the event silent; the game logic goes on.
void Play(const Engine::Ref<Framework::SoundModule>& sound, SoundNames name) {
    if (sound) sound->PlaySoundClip(name);
}

// The two legs run one after the other, so a pickup normally counts 0.25 + 0.5 = 0.75 seconds
// after the touch.
constexpr float kFlyToCarSeconds = 0.25f;
constexpr float kFlyToIconSeconds = 0.5f;
constexpr float kIconScaleX = 20.0f;  // the x scale a pickup reaches in its icon
// Where a pickup flies to on the car: over the roof, so that a coin never shows through the
// bonnet or the cabin on its way in.
const Vector3 kOverTheRoof{0.0f, 1.3f, 0.0f};

}  // namespace

AvatarCollision::Contact AvatarCollision::ContactOf(const Engine::Collision& collision) {
    Contact contact;
    contact.collider = collision.collider;
    contact.object = collision.gameObject;
    contact.point = collision.GetContact(0).point;
    return contact;
}

// The shake and the crash sound follow every contact with a crash tag, even while a police check
// waits or after the crash was handled; only RunOnCollision filters repeats.
void AvatarCollision::OnCollisionEnter(const Engine::Collision& collision) {
    SceneObject* other = collision.gameObject.Get();
    if (!other) return;
    RunView* game = coreGame.Get();
    if (IsCrashTag(*other)) {
        if (game) game->events.carHit.Raise(shakeDuration, shakeStrength);
        if (other->CompareTag("Police")) {
            isColliding = true;
            StartRoutine(FailGameAfterSeconds(ContactOf(collision)));
        } else {
            RunOnCollision(ContactOf(collision));
        }
        Play(sound, SoundNames::Crash);
    }
    Console::Error(other->name());
}

// A police check reads this flag once, when its wait ends, so a touch that is over by then does
// not crash the car.
void AvatarCollision::OnCollisionExit(const Engine::Collision& collision) {
    if (const SceneObject* other = collision.gameObject.Get(); other && other->CompareTag("Police"))
        isColliding = false;
}

// The contact is taken by value because the routine outlives the caller's temporary; a reference
// would dangle after the first wait.
Engine::Routine AvatarCollision::FailGameAfterSeconds(Contact contact) {
    // Counted while the check waits; the count drops however the routine ends (run out, or
    // stopped with the car's object), since a stopped routine's locals are destroyed too.
    struct PendingCheck {
        int& count;
        explicit PendingCheck(int& pending) : count(pending) { ++count; }
        ~PendingCheck() { --count; }
        // A copy would lower the count a second time without having raised it.
        PendingCheck(const PendingCheck&) = delete;
        PendingCheck& operator=(const PendingCheck&) = delete;
    };
    const PendingCheck pending(policeChecksPending);
    const RunView* game = coreGame.Get();
    const GameConfig* config = game ? game->Config() : nullptr;
    // Without a game or a config the delay falls back to the default of GameConfig.
    co_await Engine::WaitForSeconds{config ? config->policeFailTime : GameConfig().policeFailTime};
    if (isColliding) RunOnCollision(contact);
}

void AvatarCollision::RunOnCollision(const Contact& contact) {
    RunView* game = coreGame.Get();
    SceneObject* other = contact.object.Get();
    // A vanished object or a missing game returns before the flag is set, so a later contact can
    // still be the crash.
    if (crashHandled || !game || !other) return;
    // Set before the events go out, so a contact reported from inside a listener cannot book the
    // crash twice.
    crashHandled = true;
    Console::Error(Joined("Col:", other->name()));
    colliderVehicle = other;
    game->events.carCrashed.Raise({object(), *other, contact.point});
    Invoke<&AvatarCollision::DespawnParticle>(collisionParticleDespawnTime);
}

void AvatarCollision::DespawnParticle() {
    if (RunView* game = coreGame.Get()) game->events.carCrashOver.Raise();
}

// Only traffic and barriers that have a parent are cleared, and only then is the car moved; after
// a police crash just the event is raised. `crashHandled` stays set here.
void AvatarCollision::DespawnCollisionObjects(const SceneObject* laneMarker) {
    RunView* game = coreGame.Get();
    if (!game) return;
    game->events.carCrashOver.Raise();
    SceneObject* hit = colliderVehicle.Get();
    if (hit && hit->Parent() && (hit->CompareTag("NPCVehicle") || hit->CompareTag("PoliceBarrier"))) {
        game->events.wreckCleared.Raise(*hit);
        // Progress along x is kept and the height reset: a car at (120, 0.8, 3.1) with a marker at
        // z 2.5 goes to (120, 0, 2.5), or to z 3.1 without a marker.
        const Vector3 carPosition = object().transform().position();
        const float z = laneMarker ? laneMarker->transform().position().z : carPosition.z;
        object().transform().SetPosition(Vector3(carPosition.x, 0.0f, z));
    }
}

void AvatarCollision::OnTriggerEnter(Engine::Collider& other) {
    RunView* game = coreGame.Get();
    CoreGameScreen* hud = game ? game->parts.hud : nullptr;
    if (!game || !hud) return;
    // The crashed car tumbling through pickups collects nothing: the run's coins are booked.
    if (crashHandled) return;
    SceneObject& pickup = other.object();
    if (pickup.CompareTag("Coin")) {
        Collect(other, hud->coinIcon.Get(), PickupKind::Coin);
        Play(sound, SoundNames::CarImpactWithItems);
    }
    if (pickup.CompareTag("MagnetPowerUp")) {
        Console::Debug("collected a magnet powerup");
        Collect(other, hud->magnetIndicator.Get(), PickupKind::Magnet);
        Play(sound, SoundNames::PowerupTaken);
    }
    if (pickup.CompareTag("DoublePowerUp")) {
        Console::Debug("collected a double powerup");
        Collect(other, hud->doubleIndicator.Get(), PickupKind::Double);
        Play(sound, SoundNames::PowerupTaken);
    }
}

void AvatarCollision::SettlePickupsInFlight(bool countCoins) {
    for (int slot = 0; slot < static_cast<int>(pickups.size()); ++slot) {
        Pickup& pickup = pickups[static_cast<std::size_t>(slot)];
        if (!pickup.inUse) continue;
        // The tweens must go first: a completion arriving later would act on a slot already
        // emptied or given to another pickup.
        if (SceneObject* pickupObject = pickup.object.Get()) Engine::KillTweensOf(*pickupObject);
        ArriveAtIcon(slot, countCoins ? Landing::RunEnded : Landing::RunLeft);
    }
}

// Pickups in flight call back into this component; they stop with it.
void AvatarCollision::OnDestroy() {
    for (Pickup& pickup : pickups)
        if (SceneObject* pickupObject = pickup.inUse ? pickup.object.Get() : nullptr)
            Engine::KillTweensOf(*pickupObject);
}

int AvatarCollision::FreePickupSlot() const {
    for (int i = 0; i < static_cast<int>(pickups.size()); ++i)
        if (!pickups[static_cast<std::size_t>(i)].inUse) return i;
    // All 48 records are in flight; Collect then counts the pickup without a slot.
    return -1;
}

// The pickup flies into the car, then into its icon, and only then counts.
void AvatarCollision::Collect(Engine::Collider& collider, SceneObject* icon, PickupKind kind) {
    SceneObject& pickupObject = collider.object();
    const int slot = FreePickupSlot();
    Engine::BoxCollider* box = pickupObject.GetComponent<Engine::BoxCollider>();
    if (slot < 0) {
        // More pickups in flight than records: this one counts at once, without its flight.
        Console::Warning("AvatarCollision: too many pickups in flight; one counted at once");
        DoThisOnComplete(kind, pickupObject);
        pickupObject.SetActive(false);
        return;
    }
    Pickup& pickup = pickups[static_cast<std::size_t>(slot)];
    pickup.inUse = true;
    pickup.kind = kind;
    pickup.object = pickupObject;
    pickup.icon = icon;
    pickup.boxCollider = box;
    // Parent, position and scale are read before SetParent, since the local values belong to the
    // original parent.
    pickup.parent = pickupObject.Parent();
    pickup.localPosition = pickupObject.transform().localPosition();
    pickup.localScale = pickupObject.transform().localScale();
    pickupObject.SetParent(&object(), true);
    // With the collider off the pickup cannot trigger again in flight, and PowerUpCleaner takes it
    // as the sign to leave the object alone.
    if (box) box->SetEnabled(false);
    // The callback carries the slot index and finds the record again when the tween ends.
    Engine::TweenLocalMove(pickupObject, kOverTheRoof, kFlyToCarSeconds).OnComplete([this, slot] {
        FlyToIcon(slot);
    });
}

void AvatarCollision::FlyToIcon(int slot) {
    Pickup& pickup = pickups[static_cast<std::size_t>(slot)];
    SceneObject* pickupObject = pickup.object.Get();
    SceneObject* icon = pickup.icon.Get();
    if (!pickupObject) {
        pickup = Pickup{};
        return;
    }
    // Without an icon the pickup stays a child of the car, flies to the car's origin and still
    // counts.
    if (icon) {
        icon->SetActive(true);
        pickupObject->SetParent(icon, true);
    }
    const Vector3 scale = pickupObject->transform().localScale();
    // A scale of (2, 2, 0.5) is divided by 2 / 20 = 0.1 and becomes (20, 20, 5). An x of zero
    // would make that divisor zero, hence the check.
    if (std::isfinite(scale.x) && scale.x != 0.0f) {
        // The x scale becomes 20 and the proportions stay.
        Engine::TweenLocalScale(*pickupObject, scale / (scale.x / kIconScaleX), kFlyToIconSeconds);
    } else {
        Console::Error("AvatarCollision: pickup \"" + pickupObject->name() +
                       "\" has no usable x scale; its scale is kept");
    }
    // Counting hangs on the move alone; the scale tween has no callback.
    Engine::TweenLocalMove(*pickupObject, Vector3(0.0f), kFlyToIconSeconds).OnComplete([this, slot] {
        ArriveAtIcon(slot);
    });
}

// Counted gives the full effect with its sound. RunEnded books a coin silently, RunLeft books
// nothing, and in both a power-up returns to the pool without its event.
void AvatarCollision::ArriveAtIcon(int slot, Landing landing) {
    Pickup& pickup = pickups[static_cast<std::size_t>(slot)];
    if (SceneObject* pickupObject = pickup.object.Get()) {
        if (landing == Landing::Counted) {
            DoThisOnComplete(pickup.kind, *pickupObject);
        } else if (pickup.kind == PickupKind::Coin) {
            if (RunView* game = coreGame.Get(); game && landing == Landing::RunEnded)
                game->events.coinTaken.Raise();
        } else {
            scene().pool().Despawn(*pickupObject);
        }
    }
    if (Engine::BoxCollider* box = pickup.boxCollider.Get()) box->SetEnabled(true);
    // The reference is read again because the listeners or the pool ran in between. The parent
    // goes back first, as the saved position and scale are relative to it.
    if (SceneObject* pickupObject = pickup.object.Get()) {
        pickupObject->SetActive(false);
        pickupObject->SetParent(pickup.parent.Get(), false);
        pickupObject->transform().SetLocalPosition(pickup.localPosition);
        pickupObject->transform().SetLocalScale(pickup.localScale);
    }
    // Cleared last, since `pickup` refers to the record itself and the lines above still read from
    // it; this also frees the slot.
    pickup = Pickup{};
}

// What the pickup is worth, decided when it arrives: a coin counts the multiplier of that moment.
void AvatarCollision::DoThisOnComplete(PickupKind kind, SceneObject& pickupObject) {
    RunView* game = coreGame.Get();
    if (!game) return;
    switch (kind) {
        case PickupKind::Coin:
            // A coin is not handed to the pool, unlike the power-ups: it is hidden under its old
            // parent, and CoinGroup::OnEnable switches its children on again.
            game->events.coinTaken.Raise();
            Play(sound, SoundNames::CoinCollect);
            break;
        case PickupKind::Magnet:
            game->events.magnetTaken.Raise();
            scene().pool().Despawn(pickupObject);
            break;
        case PickupKind::Double:
            game->events.doublerTaken.Raise();
            scene().pool().Despawn(pickupObject);
            break;
    }
}

}  // namespace Racing
