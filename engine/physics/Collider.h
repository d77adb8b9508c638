#pragma once
#include <cstdint>

#include "core/Component.h"
#include "core/Transient.h"
#include "physics/Bounds.h"

namespace Engine {

class Rigidbody;

// The base of colliders: a volume that touches other colliders. It belongs to the nearest
// active body on its own object or an ancestor (attachedRigidbody); without one it is static.
// Colliders of the same body never touch each other. A trigger only reports contacts
// (OnTriggerEnter/Exit); a solid collider is also pushed apart (OnCollisionEnter/Exit).
//
// It takes part in physics while it is active and enabled: it joins the scene's physics world
// in OnEnable and leaves it in OnDisable (sending the exits of its contacts to the other side).
class Collider : public Component {
public:
    bool isTrigger = false;

    Collider() = default;

    // The world-aligned bounds of the volume now, from the transforms.
    virtual Bounds bounds() const = 0;
    // The body this collider moves with, or null (static).
    Rigidbody* attachedRigidbody() const;
    // Whether the physics world currently tracks it (active and enabled).
    bool IsInPhysics() const { return worldIndex_.value >= 0; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;

    Transient<int, -1> worldIndex_;
    Transient<bool> reportedBadBounds_;
};

}  // namespace Engine
