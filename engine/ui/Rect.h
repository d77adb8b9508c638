#pragma once
#include <algorithm>

#include "core/Math.h"

namespace Engine {

// An axis-aligned rectangle by its corners (y up). Contains is inclusive at the minimum and
// exclusive at the maximum, so rectangles that touch never both contain a point.
struct Rect {
    Vector2 min{0.0f, 0.0f};
    Vector2 max{0.0f, 0.0f};

    static Rect FromCorners(Vector2 a, Vector2 b) { return {glm::min(a, b), glm::max(a, b)}; }

    Vector2 size() const { return max - min; }
    Vector2 center() const { return (min + max) * 0.5f; }
    float width() const { return max.x - min.x; }
    float height() const { return max.y - min.y; }
    bool Contains(Vector2 p) const { return p.x >= min.x && p.x < max.x && p.y >= min.y && p.y < max.y; }
    // The common part; empty (zero size) when they do not overlap.
    Rect Intersect(const Rect& other) const {
        const Vector2 lo = glm::max(min, other.min);
        const Vector2 hi = glm::max(lo, glm::min(max, other.max));
        return {lo, hi};
    }
    Rect Scaled(float factor) const { return FromCorners(min * factor, max * factor); }
    bool operator==(const Rect&) const = default;
};

}  // namespace Engine
