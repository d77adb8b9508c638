#pragma once
#include "core/Math.h"

namespace Engine {

class SceneObject;

// Position, rotation and scale of a scene object relative to its parent, with conversions to
// and from world space. Every scene object has exactly one; the hierarchy itself lives on
// the scene object.
class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(&owner) {}

    SceneObject& Object() const { return *owner_; }
    Transform* Parent() const;

    const Vector3& localPosition() const { return localPosition_; }
    const Quaternion& localRotation() const { return localRotation_; }
    const Vector3& localScale() const { return localScale_; }
    void SetLocalPosition(const Vector3& p) { localPosition_ = p; }
    void SetLocalRotation(const Quaternion& r) { localRotation_ = glm::normalize(r); }
    void SetLocalScale(const Vector3& s) { localScale_ = s; }

    Vector3 position() const;
    Quaternion rotation() const;
    // World scale, ignoring any skew that rotated non-uniform parents would add.
    Vector3 lossyScale() const;
    void SetPosition(const Vector3& worldPosition);
    void SetRotation(const Quaternion& worldRotation);
    void SetPositionAndRotation(const Vector3& worldPosition, const Quaternion& worldRotation);

    Matrix4 LocalToWorldMatrix() const;
    Matrix4 WorldToLocalMatrix() const;
    Vector3 TransformPoint(const Vector3& localPoint) const;
    Vector3 InverseTransformPoint(const Vector3& worldPoint) const;
    Vector3 TransformDirection(const Vector3& localDirection) const;

    Vector3 Forward() const { return rotation() * Vector3(0, 0, 1); }
    Vector3 Right() const { return rotation() * Vector3(1, 0, 0); }
    Vector3 Up() const { return rotation() * Vector3(0, 1, 0); }

    void Translate(const Vector3& worldDelta) { SetPosition(position() + worldDelta); }

    // Copies the local values only (the owner stays); used when an object is instantiated.
    void CopyLocalFrom(const Transform& other);

private:
    SceneObject* owner_;
    Vector3 localPosition_{0.0f};
    Quaternion localRotation_{IdentityRotation()};
    Vector3 localScale_{1.0f};
};

}  // namespace Engine
