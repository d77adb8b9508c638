#pragma once
#include "core/Math.h"

namespace Engine {

// Where content sits inside a rectangle: text in its label, children in a layout group.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// The anchor as fractions of the free space: x from the left (0, 0.5, 1) and y from the top
// (0, 0.5, 1).
inline Vector2 AnchorFractionFromTopLeft(TextAnchor anchor) {
    const int index = static_cast<int>(anchor);
    if (index < 0 || index > 8) return {0.0f, 0.0f};  // an out-of-range value reads as upper left
    return {static_cast<float>(index % 3) * 0.5f, static_cast<float>(index / 3) * 0.5f};
}

}  // namespace Engine
