#include "physics/detail/BoxSweep.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

// The motion of a relative to b: the offset between the centres at the start, its change over
// the step, and the sum of the half extents.
struct RelativeMotion {
    Vector3 offset;
    Vector3 delta;
    Vector3 reach;
};

RelativeMotion Relative(const Bounds& aStart, const Bounds& aEnd, const Bounds& bStart, const Bounds& bEnd) {
    const Vector3 aHalf = glm::max(aStart.extents(), aEnd.extents());
    const Vector3 bHalf = glm::max(bStart.extents(), bEnd.extents());
    const Vector3 aMove = aEnd.center() - aStart.center();
    const Vector3 bMove = bEnd.center() - bStart.center();
    return {aStart.center() - bStart.center(), aMove - bMove, aHalf + bHalf};
}

}  // namespace

BoxSweep SweepBoxes(const Bounds& aStart, const Bounds& aEnd, const Bounds& bStart, const Bounds& bEnd,
                    float skin) {
    const RelativeMotion m = Relative(aStart, aEnd, bStart, bEnd);
    BoxSweep result;
    float enter = -INFINITY;
    float exit = INFINITY;
    for (int axis = 0; axis < 3; ++axis) {
        const float reach = m.reach[axis] + skin;
        const float offset = m.offset[axis];
        const float delta = m.delta[axis];
        if (delta == 0.0f) {
            // No motion on this axis: either in reach for the whole step or never.
            if (std::fabs(offset) > reach) return result;
            continue;
        }
        const float t1 = (-reach - offset) / delta;
        const float t2 = (reach - offset) / delta;
        const float axisEnter = std::min(t1, t2);
        const float axisExit = std::max(t1, t2);
        if (axisEnter > enter) {
            enter = axisEnter;
            result.axis = axis;
            result.approach = delta > 0.0f ? 1.0f : -1.0f;
        }
        exit = std::min(exit, axisExit);
    }
    if (enter > exit || enter > 1.0f || exit < 0.0f) return result;
    result.touching = true;
    result.separatedAtStart = enter > 0.0f;
    result.time = std::max(enter, 0.0f);
    if (!result.separatedAtStart) {
        result.axis = -1;
        result.approach = 0.0f;
    }
    return result;
}

Vector3 SweptOverlap(const Bounds& aStart, const Bounds& aEnd, const Bounds& bStart, const Bounds& bEnd,
                     float t) {
    const RelativeMotion m = Relative(aStart, aEnd, bStart, bEnd);
    return m.reach - glm::abs(m.offset + m.delta * t);
}

}  // namespace Engine
