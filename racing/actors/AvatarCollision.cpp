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
#include "run/LogText.h"
#include "run/RacingCoreGame.h"
#include "sound/SoundModule.h"
#include "tween/Tweens.h"

namespace Vantorel::RacingPrototype {

using Common::SoundNames;
using Engine::Console;
using Engine::SceneObject;
using Engine::Vector3;

namespace {

bool IsCrashTag(const SceneObject& other) {
    return other.CompareTag("NPCVehicle") || other.CompareTag("Police") || other.CompareTag("PoliceBarrier");
}

Common::SoundModule* Sound(const RacingCoreGame* coreGame) {
    return coreGame ? coreGame->sound.Get() : nullptr;
}

void Play(const RacingCoreGame* coreGame, SoundNames name) {
    if (Common::SoundModule* sound = Sound(coreGame)) sound->PlaySoundClip(name);
}

constexpr float kFlyToCarSeconds = 0.25f;
constexpr float kFlyToIconSeconds = 0.5f;
constexpr float kIconScaleX = 20.0f;  // the x scale a pickup reaches in its icon

}  // namespace

AvatarCollision::Contact AvatarCollision::ContactOf(const Engine::Collision& collision) {
    Contact contact;
    contact.collider = collision.collider;
    contact.object = collision.gameObject;
    contact.point = collision.GetContact(0).point;
    return contact;
}

void AvatarCollision::OnCollisionEnter(const Engine::Collision& collision) {
    SceneObject* other = collision.gameObject.Get();
    if (!other) return;
    RacingCoreGame* game = coreGame.Get();
    if (IsCrashTag(*other)) {
        if (game) {
            if (Engine::Camera* camera = game->mainCamera.Get())
                Engine::ShakePosition(camera->object(), shakeDuration, shakeStrength, 10, 90, true);
        }
        if (other->CompareTag("Police")) {
            isColliding = true;
            StartRoutine(FailGameAfterSeconds(ContactOf(collision)));
        } else {
            RunOnCollision(ContactOf(collision));
        }
        Play(game, SoundNames::Crash);
    }
    Console::Error(other->name());
}

void AvatarCollision::OnCollisionExit(const Engine::Collision& collision) {
    if (const SceneObject* other = collision.gameObject.Get(); other && other->CompareTag("Police"))
        isColliding = false;
}

Engine::Routine AvatarCollision::FailGameAfterSeconds(Contact contact) {
    const RacingCoreGame* game = coreGame.Get();
    const GameConfig* config = game ? game->Config() : nullptr;
    co_await Engine::WaitForSeconds{config ? config->policeFailTime : GameConfig().policeFailTime};
    if (isColliding) RunOnCollision(contact);
}

void AvatarCollision::RunOnCollision(const Contact& contact) {
    RacingCoreGame* game = coreGame.Get();
    SceneObject* other = contact.object.Get();
    if (crashHandled || !game || !other) return;
    crashHandled = true;
    Console::Error(Joined("Col:", other->name()));
    game->swipeManager.swipeDirection = Swipe::None;
    SceneObject& car = object();
    game->avatarRotationBeforeCollision = car.transform().rotation();
    if (SceneObject* ground = game->ground.Get()) {
        const Vector3 carPosition = car.transform().position();
        ground->transform().SetPosition(
            Vector3(carPosition.x, ground->transform().position().y, carPosition.z));
    }
    if (Engine::Rigidbody* body = game->avatarRigidbody.Get())
        body->constraints = Engine::RigidbodyConstraints::None;
    if (Engine::Rigidbody* hit = other->GetComponentInParent<Engine::Rigidbody>(true))
        hit->velocity = Vector3(0.0f);
    colliderVehicle = other;
    // The body spins away from what it hit (drawn only; the physics keeps the car's place).
    if (SceneObject* root = game->visual.Get())
        if (Engine::BodyMotion* motion = root->GetComponent<Engine::BodyMotion>())
            motion->Spin(contact.point.z > car.transform().position().z ? -160.0f : 160.0f, 0.9f);
    if (SceneObject* particle = game->collisionParticle.Get()) {
        SceneObject& effect = scene().pool().Spawn(*particle, contact.point, Engine::IdentityRotation());
        game->spawnedCollisionParticle = effect;
    }
    game->PlayerFailed();
    {
        // A debug-panel line that also goes to the console, at information level.
        const SceneObject* parent = other->Parent();
        const SceneObject* group = parent ? parent->Parent() : nullptr;
        Console::Write(
            Engine::LogLevel::Info,
            Joined("Collided Vehicle Group: ", group ? std::string_view(group->name()) : std::string_view()),
            Engine::LogTarget::ConsoleAndPanel);
    }
    Invoke<&AvatarCollision::DespawnParticle>(collisionParticleDespawnTime);
}

void AvatarCollision::DespawnParticle() {
    RacingCoreGame* game = coreGame.Get();
    if (!game) return;
    if (SceneObject* particle = game->spawnedCollisionParticle.Get()) scene().pool().Despawn(*particle);
}

void AvatarCollision::DespawnCollisionObjects() {
    RacingCoreGame* game = coreGame.Get();
    if (!game) return;
    if (SceneObject* particle = game->spawnedCollisionParticle.Get()) scene().pool().Despawn(*particle);
    SceneObject* hit = colliderVehicle.Get();
    if (hit && hit->Parent() && (hit->CompareTag("NPCVehicle") || hit->CompareTag("PoliceBarrier"))) {
        game->DespawnVisual(*hit);
        const Vector3 carPosition = object().transform().position();
        const int lane = game->currentLane;
        const bool validLane = lane >= 0 && lane < static_cast<int>(game->lanes.size()) &&
                               game->lanes[static_cast<std::size_t>(lane)];
        const float z =
            validLane ? game->lanes[static_cast<std::size_t>(lane)]->transform().position().z : carPosition.z;
        object().transform().SetPosition(Vector3(carPosition.x, 0.0f, z));
    }
}

void AvatarCollision::OnTriggerEnter(Engine::Collider& other) {
    RacingCoreGame* game = coreGame.Get();
    Common::CoreGameScreen* hud = game ? game->hud : nullptr;
    if (!game || !hud) return;
    SceneObject& pickup = other.object();
    if (pickup.CompareTag("Coin")) {
        Collect(other, hud->coinIcon.Get(), PickupKind::Coin);
        Play(game, SoundNames::CarImpactWithItems);
    }
    if (pickup.CompareTag("MagnetPowerUp")) {
        Console::Info("collected a magnet powerup");
        Collect(other, hud->magnetIndicator.Get(), PickupKind::Magnet);
        Play(game, SoundNames::PowerupTaken);
    }
    if (pickup.CompareTag("DoublePowerUp")) {
        Console::Info("collected a double powerup");
        Collect(other, hud->doubleIndicator.Get(), PickupKind::Double);
        Play(game, SoundNames::PowerupTaken);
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
    return -1;
}

// The pickup flies into the car, then into its icon, and only then counts.
void AvatarCollision::Collect(Engine::Collider& collider, SceneObject* icon, PickupKind kind) {
    SceneObject& pickupObject = collider.object();
    const int slot = FreePickupSlot();
    Engine::BoxCollider* box = pickupObject.GetComponent<Engine::BoxCollider>();
    if (slot < 0) {
        // More pickups in flight than records: this one counts at once, without its flight.
        Console::Error("AvatarCollision: too many pickups in flight; one counted at once");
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
    pickup.parent = pickupObject.Parent();
    pickup.localPosition = pickupObject.transform().localPosition();
    pickup.localScale = pickupObject.transform().localScale();
    pickupObject.SetParent(&object(), true);
    if (box) box->SetEnabled(false);
    Engine::TweenLocalMove(pickupObject, Vector3(0.0f), kFlyToCarSeconds).OnComplete([this, slot] {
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
    if (icon) {
        icon->SetActive(true);
        pickupObject->SetParent(icon, true);
    }
    const Vector3 scale = pickupObject->transform().localScale();
    if (std::isfinite(scale.x) && scale.x != 0.0f) {
        // The x scale becomes 20 and the proportions stay.
        Engine::TweenLocalScale(*pickupObject, scale / (scale.x / kIconScaleX), kFlyToIconSeconds);
    } else {
        Console::Error("AvatarCollision: pickup \"" + pickupObject->name() +
                       "\" has no usable x scale; its scale is kept");
    }
    Engine::TweenLocalMove(*pickupObject, Vector3(0.0f), kFlyToIconSeconds).OnComplete([this, slot] {
        ArriveAtIcon(slot);
    });
}

void AvatarCollision::ArriveAtIcon(int slot) {
    Pickup& pickup = pickups[static_cast<std::size_t>(slot)];
    if (SceneObject* pickupObject = pickup.object.Get()) DoThisOnComplete(pickup.kind, *pickupObject);
    if (Engine::BoxCollider* box = pickup.boxCollider.Get()) box->SetEnabled(true);
    if (SceneObject* pickupObject = pickup.object.Get()) {
        pickupObject->SetActive(false);
        pickupObject->SetParent(pickup.parent.Get(), false);
        pickupObject->transform().SetLocalPosition(pickup.localPosition);
        pickupObject->transform().SetLocalScale(pickup.localScale);
    }
    pickup = Pickup{};
}

// What the pickup is worth, decided when it arrives: a coin counts the multiplier of that moment.
void AvatarCollision::DoThisOnComplete(PickupKind kind, SceneObject& pickupObject) {
    RacingCoreGame* game = coreGame.Get();
    if (!game) return;
    switch (kind) {
        case PickupKind::Coin:
            game->IncreaseCoinCountsEarnedInThisSession(game->doubleCoinMultiplier);
            Play(game, SoundNames::CoinCollect);
            break;
        case PickupKind::Magnet:
            if (Magnet* magnet = game->magnet.Get()) magnet->StartPowerUp();
            scene().pool().Despawn(pickupObject);
            break;
        case PickupKind::Double:
            if (Double* doubler = game->doubleScore.Get()) doubler->StartPowerUp();
            scene().pool().Despawn(pickupObject);
            break;
    }
}

}  // namespace Vantorel::RacingPrototype
