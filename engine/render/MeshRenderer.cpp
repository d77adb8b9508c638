/*
 * Places a unit shape in the world: scaled first, then rotated, offset and carried through the
 * object's transform.
 */
#include "render/MeshRenderer.h"

#include <glm/gtc/matrix_transform.hpp>

#include "core/Transform.h"

namespace Engine {

Matrix4 MeshRenderer::ShapeToWorldMatrix() const {
    const Matrix4 local =
        glm::translate(Matrix4(1.0f), offset) * glm::mat4_cast(rotation) * glm::scale(Matrix4(1.0f), size);
    return transform().LocalToWorldMatrix() * local;
}

}  // namespace Engine
