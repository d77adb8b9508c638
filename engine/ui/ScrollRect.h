#pragma once
#include "core/Component.h"
#include "core/Math.h"
#include "core/Ref.h"
#include "core/Transient.h"
#include "ui/Rect.h"
#include "ui/RectTransform.h"

namespace Engine {

// A scroll view: moves its content inside its viewport (this element's own rectangle when no
// viewport is set) along the enabled axes, by the wheel, by dragging the pointer across it or
// its content, or by normalized position. The content is kept covering the viewport (a content
// smaller than the viewport sits by its pivot). The viewport needs a raycast target (an image)
// to catch the pointer, and a RectMask to clip the content.
class ScrollRect : public ComponentOf<ScrollRect> {
public:
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    float scrollSensitivity = 20.0f;  // content units moved per wheel notch

    // 0 shows the content's left / bottom edge, 1 its right / top edge.
    Vector2 normalizedPosition() const {
        return {horizontalNormalizedPosition(), verticalNormalizedPosition()};
    }
    float horizontalNormalizedPosition() const { return NormalizedPosition(0); }
    float verticalNormalizedPosition() const { return NormalizedPosition(1); }
    void SetNormalizedPosition(Vector2 position);
    void SetHorizontalNormalizedPosition(float value) { SetNormalizedPosition(0, value); }
    void SetVerticalNormalizedPosition(float value) { SetNormalizedPosition(1, value); }

    // Wheel notches (y > 0 scrolls up). A view that scrolls on one axis only takes either wheel.
    void Scroll(Vector2 wheelDelta);

    // Dragging by the pointer (screen pixels); the event system calls these.
    void BeginDrag(Vector2 screenPoint);
    void Drag(Vector2 screenPoint);
    void EndDrag();
    bool IsDragging() const { return drag_.value.active; }

    void Start() override;
    void LateUpdate() override { KeepInBounds(); }

private:
    // The viewport's and the content's rectangles in the viewport's local space.
    struct Bounds {
        Rect view;
        Rect content;
    };
    struct DragState {
        bool active = false;
        Vector2 pointerStart{0.0f, 0.0f};
        Vector2 contentStart{0.0f, 0.0f};
    };

    bool ComputeBounds(Bounds& out) const;
    float NormalizedPosition(int axis) const;
    void SetNormalizedPosition(int axis, float value);
    // Moves the content by a distance in viewport units.
    void MoveContent(Vector2 viewDelta);
    void KeepInBounds();
    // Content units (its parent's local units) per viewport unit and per screen pixel.
    Vector2 ContentUnitsPerViewUnit() const;
    Vector2 ContentUnitsPerPixel() const;

    Transient<DragState> drag_;
};

}  // namespace Engine
