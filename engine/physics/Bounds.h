/*
 * Box arithmetic for the physics code: building, merging, growing and testing boxes by their two
 * corners. Comparisons are written so that NaN corners fail them, which makes such a box empty and
 * keeps it from intersecting.
 */
#pragma once
#include <cmath>

#include "core/Math.h"

namespace Engine {

// A world-aligned box given by its lowest and highest corner. Touching boxes intersect.
struct Bounds {
    // The default box is the single point at the origin, not an empty one; start a union from
    // Empty() instead.
    Vector3 min{0.0f};
    Vector3 max{0.0f};

    static Bounds FromCenterExtents(const Vector3& center, const Vector3& extents) {
        return {center - extents, center + extents};
    }
    // Contains nothing and intersects nothing; encapsulating anything replaces it.
    static Bounds Empty() {
        // Inverted infinities lose every min and max in Encapsulate, so the other box's corners
        // win.
        const float inf = INFINITY;
        return {Vector3(inf), Vector3(-inf)};
    }

    // NaN for Empty(), as infinities of opposite sign are added; test IsEmpty first.
    Vector3 center() const { return (min + max) * 0.5f; }
    Vector3 size() const { return max - min; }
    Vector3 extents() const { return (max - min) * 0.5f; }
    bool IsEmpty() const { return !(min.x <= max.x && min.y <= max.y && min.z <= max.z); }
    // Also false for Empty().
    bool IsFinite() const {
        return std::isfinite(min.x) && std::isfinite(min.y) && std::isfinite(min.z) && std::isfinite(max.x) &&
               std::isfinite(max.y) && std::isfinite(max.z);
    }

    bool Intersects(const Bounds& other) const {
        return min.x <= other.max.x && other.min.x <= max.x && min.y <= other.max.y && other.min.y <= max.y &&
               min.z <= other.max.z && other.min.z <= max.z;
    }
    bool Contains(const Vector3& point) const {
        return min.x <= point.x && point.x <= max.x && min.y <= point.y && point.y <= max.y &&
               min.z <= point.z && point.z <= max.z;
    }

    void Encapsulate(const Bounds& other) {
        min = glm::min(min, other.min);
        max = glm::max(max, other.max);
    }
    Bounds Expanded(float amount) const { return {min - Vector3(amount), max + Vector3(amount)}; }
    Bounds Translated(const Vector3& offset) const { return {min + offset, max + offset}; }
};

}  // namespace Engine
