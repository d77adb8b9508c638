#pragma once
#include "core/Math.h"
#include "ui/Rect.h"

namespace Engine {

class Canvas;
class RectTransform;
class SceneObject;

// How a UI rectangle sits in its parent's rectangle (the fields of a RectTransform).
struct RectValues {
    Vector2 anchoredPosition{0.0f, 0.0f};
    Vector2 sizeDelta{0.0f, 0.0f};
    Vector2 anchorMin{0.0f, 0.0f};
    Vector2 anchorMax{1.0f, 1.0f};
    Vector2 pivot{0.5f, 0.5f};

    static RectValues Of(const RectTransform& rect);
    // What an object under a canvas without a RectTransform gets: it fills its parent.
    static RectValues Stretched() { return {}; }
};

// A rectangle placed in its parent: its own rectangle relative to its pivot, and where that
// pivot lies in the parent's local space.
struct RectPlacement {
    Rect rect;
    Vector2 localPosition{0.0f, 0.0f};
};

// Places a rectangle in `parentRect` (the parent's own rectangle, relative to its pivot): the
// anchors span fractions of the parent, the size is that span plus sizeDelta, and the pivot lies
// at anchoredPosition from the anchor reference point (the anchors blended by the pivot).
RectPlacement PlaceInParent(const Rect& parentRect, const RectValues& values);

// An element's rectangle together with the mapping from its local space to canvas units:
// canvasPoint = origin + scale * localPoint (UI elements do not rotate).
struct UIFrame {
    Rect rect;                       // local, relative to the pivot
    Vector2 origin{0.0f, 0.0f};      // the pivot, in canvas units
    Vector2 scale{1.0f, 1.0f};       // canvas units per local unit (the local scales multiplied)
    const Canvas* canvas = nullptr;  // the root canvas; null when the element is under none

    Rect CanvasRect() const {
        return Rect::FromCorners(origin + scale * rect.min, origin + scale * rect.max);
    }
    // Pixels, y up from the bottom-left of the screen; canvas units when under no canvas.
    Rect ScreenRect() const;
    float PixelsPerUnit() const;
};

// The frame of `child` inside its parent's frame.
UIFrame ChildFrame(const UIFrame& parent, const SceneObject& child);

// The frame of any object, from its root canvas down. An object under no canvas is measured
// from an empty rectangle at the origin (its size is its sizeDelta).
UIFrame ComputeFrame(const SceneObject& object);

}  // namespace Engine
