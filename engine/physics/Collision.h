#pragma once
#include <array>

#include "core/Math.h"
#include "core/Ref.h"
#include "core/SceneObject.h"
#include "physics/Collider.h"
#include "physics/Rigidbody.h"

namespace Engine {

// Where two colliders touch. The normal points from the other collider towards the receiver
// (the way the receiver is pushed).
struct ContactPoint {
    Vector3 point{0.0f};
    Vector3 normal{0.0f};
};

// A contact between two solid colliders as one side sees it. It holds weak references, so a
// copy kept for later (by a routine, say) reads empty once the other side is destroyed.
struct Collision {
    static constexpr int kMaxContacts = 4;

    Ref<Collider> collider;       // the other collider
    Ref<SceneObject> gameObject;  // the other collider's object
    Ref<Rigidbody> rigidbody;     // the other collider's body; empty when it is static
    std::array<ContactPoint, kMaxContacts> contacts{};
    int contactCount = 0;
    // The receiver's velocity minus the other's, as the contact began (before the response).
    Vector3 relativeVelocity{0.0f};

    // The contact at `index`, clamped to the ones present; a zero contact when there is none.
    const ContactPoint& GetContact(int index) const {
        static const ContactPoint none{};
        if (contactCount <= 0) return none;
        if (index < 0) index = 0;
        if (index >= contactCount) index = contactCount - 1;
        return contacts[static_cast<std::size_t>(index)];
    }
};

}  // namespace Engine
