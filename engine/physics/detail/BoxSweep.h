#pragma once
#include "core/Math.h"
#include "physics/Bounds.h"

namespace Engine {

// Continuous contact test of two world-aligned boxes that move in a straight line during one
// step, from their start to their end bounds. Each box keeps the larger of its start and end
// extents throughout (a turning box grows to cover both). The boxes touch when they are no
// further than `skin` apart on every axis at the same moment.
struct BoxSweep {
    bool touching = false;
    bool separatedAtStart = false;  // apart at the start of the step, met during it
    float time = 0.0f;              // first moment of touch, 0 (start) to 1 (end)
    int axis = -1;                  // the axis on which they met last
    float approach = 0.0f;          // sign of a's motion relative to b along that axis
};

BoxSweep SweepBoxes(const Bounds& aStart, const Bounds& aEnd, const Bounds& bStart, const Bounds& bEnd,
                    float skin);

// How deep the two moving boxes reach into each other on each axis at moment t (0..1) of the
// step; a negative value is the gap between them on that axis.
Vector3 SweptOverlap(const Bounds& aStart, const Bounds& aEnd, const Bounds& bStart, const Bounds& bEnd,
                     float t);

}  // namespace Engine
