#pragma once
#include <algorithm>
#include <string>

#include "core/Component.h"
#include "core/Math.h"

namespace Engine {

// How `fillAmount` cuts an image: along x from the left, along y from the bottom, or as a
// clockwise sweep from the top (cool-down dials).
enum class FillMethod { Horizontal, Vertical, Radial360 };

// A coloured UI rectangle, optionally showing a named sprite, filled to `fillAmount` (0..1).
// With raycastTarget it catches the pointer (whatever its alpha), blocking what lies below.
class Image : public ComponentOf<Image> {
public:
    Vector4 color{1.0f, 1.0f, 1.0f, 1.0f};  // red, green, blue, alpha in 0..1
    std::string sprite;
    float fillAmount = 1.0f;
    bool raycastTarget = true;
    FillMethod fillMethod = FillMethod::Horizontal;

    // The fill to draw: fillAmount within 0..1 (NaN draws as empty).
    float DrawnFill() const { return fillAmount >= 0.0f ? std::min(fillAmount, 1.0f) : 0.0f; }
};

}  // namespace Engine
