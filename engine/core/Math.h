#pragma once
// Vector and rotation types of the engine layer, on glm.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

inline Quaternion IdentityRotation() {
    return Quaternion(1.0f, 0.0f, 0.0f, 0.0f);
}

// Rotation from Euler angles in degrees (applied z, then x, then y, as component engines do).
Quaternion EulerDegrees(float x, float y, float z);
Vector3 ToEulerDegrees(const Quaternion& q);

// Moves `current` towards `target` by at most `maxDelta`, landing exactly on the target.
float MoveTowards(float current, float target, float maxDelta);
Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta);

// Linear interpolation with t clamped to [0, 1].
float Lerp(float a, float b, float t);
Vector3 Lerp(const Vector3& a, const Vector3& b, float t);

}  // namespace Engine
