#pragma once
#include <cstdint>

#include "physics/Bounds.h"

namespace Engine {

class BoxCollider;
class Collider;
class Rigidbody;

// What the physics world keeps about one active collider. The pointers stay valid while the
// collider is in the world: colliders and bodies leave it in OnDisable, before they can go.
struct ColliderProxy {
    Collider* collider = nullptr;
    const BoxCollider* box = nullptr;  // the same collider when it is a box (measured with a kept frame)
    Rigidbody* body = nullptr;         // attached body, null when static
    std::uint64_t chainSignature = 0;  // the ancestor chain when `body` was looked up
    std::uint64_t bodyEpoch = 0;       // the world's body epoch then
    Bounds start = Bounds::Empty();    // this step, before the bodies moved
    Bounds end = Bounds::Empty();      // after they moved, before the contact response
    bool valid = false;                // finite bounds this step
};

}  // namespace Engine
