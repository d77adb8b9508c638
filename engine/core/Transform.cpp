/*
 * Stores a local position, rotation and scale, and computes world values on demand by climbing the
 * parents. No world value is cached, so a moved parent shows in its descendants at once, at a cost
 * that grows with depth. Setters convert world values into the parent's frame and write only local
 * ones.
 */
#include "core/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "core/SceneObject.h"

namespace Engine {

Transform* Transform::Parent() const {
    SceneObject* parent = owner_->Parent();
    return parent ? &parent->transform() : nullptr;
}

Matrix4 Transform::LocalToWorldMatrix() const {
    // The rightmost factor applies first: scale, rotation, then translation. With scale 2 and
    // position (5, 0, 0), the unrotated point (1, 0, 0) goes to (7, 0, 0).
    Matrix4 local = glm::translate(Matrix4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                    glm::scale(Matrix4(1.0f), localScale_);
    const Transform* parent = Parent();
    return parent ? parent->LocalToWorldMatrix() * local : local;
}

Matrix4 Transform::WorldToLocalMatrix() const {
    return glm::inverse(LocalToWorldMatrix());
}

Vector3 Transform::position() const {
    const Transform* parent = Parent();
    return parent ? parent->TransformPoint(localPosition_) : localPosition_;
}

Quaternion Transform::rotation() const {
    const Transform* parent = Parent();
    return parent ? parent->rotation() * localRotation_ : localRotation_;
}

// Multiplies the scales axis by axis up the tree, leaving rotations out of account.
Vector3 Transform::lossyScale() const {
    const Transform* parent = Parent();
    return parent ? parent->lossyScale() * localScale_ : localScale_;
}

void Transform::SetPosition(const Vector3& worldPosition) {
    const Transform* parent = Parent();
    localPosition_ = parent ? parent->InverseTransformPoint(worldPosition) : worldPosition;
}

void Transform::SetRotation(const Quaternion& worldRotation) {
    const Transform* parent = Parent();
    // World rotation is parent times local, so the parent's inverse goes on the left. Normalizing
    // keeps rounding errors from building up over repeated calls.
    localRotation_ =
        glm::normalize(parent ? glm::inverse(parent->rotation()) * worldRotation : worldRotation);
}

void Transform::SetPositionAndRotation(const Vector3& worldPosition, const Quaternion& worldRotation) {
    SetPosition(worldPosition);
    SetRotation(worldRotation);
}

Vector3 Transform::TransformPoint(const Vector3& localPoint) const {
    return Vector3(LocalToWorldMatrix() * Vector4(localPoint, 1.0f));
}

Vector3 Transform::InverseTransformPoint(const Vector3& worldPoint) const {
    const Vector3 scale = lossyScale();
    // A zero scale has no inverse: fall back to the unscaled frame rather than producing NaN.
    if (scale.x == 0.0f || scale.y == 0.0f || scale.z == 0.0f) {
        // Undoes position and rotation only: for an unrotated frame at (5, 0, 0), world (7, 0, 0)
        // gives (2, 0, 0).
        return glm::inverse(rotation()) * (worldPoint - position());
    }
    return Vector3(WorldToLocalMatrix() * Vector4(worldPoint, 1.0f));
}

// Only rotation is applied; position and scale have no effect.
Vector3 Transform::TransformDirection(const Vector3& localDirection) const {
    return rotation() * localDirection;
}

// The parent is not copied, so the same local values can give another world pose.
void Transform::CopyLocalFrom(const Transform& other) {
    localPosition_ = other.localPosition_;
    localRotation_ = other.localRotation_;
    localScale_ = other.localScale_;
}

}  // namespace Engine
