#pragma once
#include "core/Component.h"
#include "core/Math.h"
#include "ui/Rect.h"
#include "ui/UIGeometry.h"

namespace Engine {

class Canvas;

// The rectangle of a UI element, relative to its parent rectangle: anchors (0..1 of the parent),
// pivot (0..1 of itself), anchored position of the pivot from the anchor reference point, and
// size delta. The element's local scale is its object's transform scale; the transform's
// position and rotation are not used by UI (use localPosition() / SetLocalPosition here).
class RectTransform : public ComponentOf<RectTransform> {
public:
    Vector2 anchoredPosition{0.0f, 0.0f};
    Vector2 sizeDelta{100.0f, 100.0f};
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};

    // Own rectangle in local units, relative to the pivot.
    Rect rect() const;
    Vector2 size() const { return rect().size(); }
    // The pivot in the parent's local space (relative to the parent's pivot).
    Vector2 localPosition() const;
    // Moves the pivot to `position` in the parent's local space (changes anchoredPosition).
    void SetLocalPosition(Vector2 position);
    // Keeps the anchors and changes sizeDelta so that the rectangle gets `size` on `axis` (0 = x).
    void SetSizeWithCurrentAnchors(int axis, float size);
    Vector2 ParentSize() const;

    UIFrame Frame() const;
    Rect CanvasRect() const { return Frame().CanvasRect(); }
    Rect ScreenRect() const { return Frame().ScreenRect(); }
    const Canvas* RootCanvas() const { return Frame().canvas; }

    void SetAnchors(Vector2 min, Vector2 max) {
        anchorMin = min;
        anchorMax = max;
    }
};

}  // namespace Engine
