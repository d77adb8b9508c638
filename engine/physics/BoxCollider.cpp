/*
 * Gets a box's world-aligned bounds from BoxBounds, given the collider itself.
 */
#include "physics/BoxCollider.h"

#include "physics/detail/BoxBounds.h"

namespace Engine {

Bounds BoxCollider::bounds() const {
    return BoxBounds::Compute(*this);
}

}  // namespace Engine
