#pragma once
#include "core/Math.h"
#include "physics/Collider.h"

namespace Engine {

// A box in its object's local space (center and size, scaled and rotated with the object).
// Contacts use the world-aligned bounds of the rotated box.
class BoxCollider : public ComponentOf<BoxCollider, Collider> {
public:
    Vector3 center{0.0f};
    Vector3 size{1.0f};

    Bounds bounds() const override;
};

}  // namespace Engine
