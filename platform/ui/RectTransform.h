#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace Engine {

// The rectangle of a UI element, relative to its parent rectangle: anchors (0..1 of the parent),
// pivot (0..1 of itself), anchored position of the pivot from the anchor reference point, and
// size delta. The element's local scale is its object's transform scale.
class RectTransform : public ComponentOf<RectTransform> {
public:
    Vector2 anchoredPosition{0.0f, 0.0f};
    Vector2 sizeDelta{100.0f, 100.0f};
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
};

}  // namespace Engine
