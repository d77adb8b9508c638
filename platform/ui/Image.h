#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace Engine {

// A coloured UI rectangle, optionally showing a named sprite, filled to `fillAmount` (0..1).
class Image : public ComponentOf<Image> {
public:
    Vector4 color{1.0f, 1.0f, 1.0f, 1.0f};  // red, green, blue, alpha in 0..1
    std::string sprite;
    float fillAmount = 1.0f;
    bool raycastTarget = true;
};

}  // namespace Engine
