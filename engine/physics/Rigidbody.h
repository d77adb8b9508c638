#pragma once

#include "core/Component.h"
#include "core/Math.h"
#include "core/Transient.h"
#include "physics/Bounds.h"
#include "physics/RigidbodyConstraints.h"

namespace Engine {

// A physics body: the scene's physics world moves its object's transform (world position and
// rotation) every physics step by its velocity, with gravity and the contact response. It
// reads the transform at the start of each step, so game code may also place the object
// directly. Colliders on its object and on descendants without a body of their own belong to
// it (Collider::attachedRigidbody).
//
// A kinematic body is not moved by the physics world at all (neither by velocity nor by
// contacts) but still touches other colliders and pushes dynamic bodies as if immovable; its
// velocity field is not used.
// The motion of a body: run-time state that a copy does not take over (an instantiated body
// starts at rest), while the compiler's copy takes every other field of the body.
struct RigidbodyMotion {
    Vector3 velocity{0.0f};         // world units per second
    Vector3 angularVelocity{0.0f};  // radians per second about the world axes

    RigidbodyMotion() = default;
    RigidbodyMotion(const RigidbodyMotion&) {}
    RigidbodyMotion& operator=(const RigidbodyMotion&) = default;
};

class Rigidbody : public ComponentOf<Rigidbody>, public RigidbodyMotion {
public:
    float mass = 1.0f;          // must be positive
    float drag = 0.0f;          // linear damping per second
    float angularDrag = 0.05f;  // angular damping per second
    float maxAngularVelocity = 7.0f;
    bool useGravity = true;
    bool isKinematic = false;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;

    Rigidbody() = default;

    bool IsPositionFrozen(int axis) const { return Frozen(RigidbodyConstraints::FreezePositionX, axis); }
    bool IsRotationFrozen(int axis) const { return Frozen(RigidbodyConstraints::FreezeRotationX, axis); }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    friend class ContactSolver;

    bool Frozen(RigidbodyConstraints firstAxis, int axis) const {
        if (axis < 0 || axis > 2) return false;
        const auto flag = static_cast<RigidbodyConstraints>(static_cast<unsigned>(firstAxis) << axis);
        return HasAll(constraints, flag);
    }

    // What the physics world works with during one step.
    struct StepState {
        bool movable = false;          // dynamic: moved by the solver this step
        Vector3 inverseMass{0.0f};     // per world axis; zero on frozen axes
        Vector3 inverseInertia{0.0f};  // per world axis; zero on frozen rotation axes
        Vector3 centerOfMass{0.0f};
        Bounds massBounds = Bounds::Empty();  // solid colliders at the start of the step
        Vector3 correction{0.0f};             // separation applied by the solver this step
        bool supported = false;               // pressed against something this step
    };

    Transient<StepState> step_;
    Transient<int, -1> worldIndex_;
    Transient<bool> reportedBadMass_;
    Transient<bool> reportedBadMotion_;
};

}  // namespace Engine
