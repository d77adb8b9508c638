/*
 * Turns Euler angles in degrees into glm quaternions and back, and steps or blends floats and
 * vectors.
 */
#include "core/Math.h"

#include <algorithm>
#include <cmath>

namespace Engine {

Quaternion EulerDegrees(float x, float y, float z) {
    const Quaternion qx = glm::angleAxis(glm::radians(x), Vector3(1, 0, 0));
    const Quaternion qy = glm::angleAxis(glm::radians(y), Vector3(0, 1, 0));
    const Quaternion qz = glm::angleAxis(glm::radians(z), Vector3(0, 0, 1));
    // The rightmost factor acts on a vector first, so z turns before x and x before y.
    return qy * qx * qz;
}

Vector3 ToEulerDegrees(const Quaternion& q) {
    return glm::degrees(glm::eulerAngles(q));
}

float MoveTowards(float current, float target, float maxDelta) {
    // From 2 towards 10 with maxDelta 3 the gap of 8 is larger, so the result is 5.
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta) {
    const Vector3 delta = target - current;
    const float distance = glm::length(delta);
    // The zero test guards the division when maxDelta is negative and both points are equal.
    if (distance <= maxDelta || distance == 0.0f) return target;
    return current + delta / distance * maxDelta;
}

float Lerp(float a, float b, float t) {
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}

Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}

}  // namespace Engine
