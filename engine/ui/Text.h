#pragma once
#include <string>

#include "core/Component.h"
#include "core/Math.h"
#include "ui/TextAnchor.h"

namespace Engine {

// A text label drawn inside its element's rectangle. Labels let the pointer through unless
// raycastTarget is set.
class Text : public ComponentOf<Text> {
public:
    std::string text;
    float fontSize = 14.0f;  // canvas units
    Vector4 color{0.2f, 0.2f, 0.2f, 1.0f};
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool raycastTarget = false;
    // Light text is drawn with a dark outline this thick (a share of the font size); a banner
    // asks for a bolder one.
    float outlineShare = 0.05f;
};

}  // namespace Engine
