#include "platform/physics/BoxCollider.h"

#include "platform/core/Transform.h"

namespace Engine {

Bounds BoxCollider::bounds() const {
    const Matrix4 m = transform().LocalToWorldMatrix();
    const Vector3 c = Vector3(m * Vector4(center, 1.0f));
    const Vector3 half = glm::abs(size) * 0.5f;
    // Each local axis, scaled and turned, adds its reach on every world axis.
    const Vector3 extents = glm::abs(Vector3(m[0])) * half.x + glm::abs(Vector3(m[1])) * half.y +
                            glm::abs(Vector3(m[2])) * half.z;
    return Bounds::FromCenterExtents(c, extents);
}

}  // namespace Engine
