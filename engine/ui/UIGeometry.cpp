/*
 * Turns anchors, pivots and scales into rectangles in canvas units. ComputeFrame recurses to the
 * topmost object, then builds each frame from its parent's on the way back down, with
 * PlaceInParent doing the anchor arithmetic.
 */
#include "ui/UIGeometry.h"

#include "core/SceneObject.h"
#include "ui/Canvas.h"
#include "ui/RectTransform.h"

namespace Engine {

RectValues RectValues::Of(const RectTransform& rect) {
    return {rect.anchoredPosition, rect.sizeDelta, rect.anchorMin, rect.anchorMax, rect.pivot};
}

RectPlacement PlaceInParent(const Rect& parentRect, const RectValues& v) {
    const Vector2 parentSize = parentRect.size();
    const Vector2 anchorMin = parentRect.min + v.anchorMin * parentSize;
    const Vector2 anchorMax = parentRect.min + v.anchorMax * parentSize;
    const Vector2 size = (anchorMax - anchorMin) + v.sizeDelta;
    // In a parent from -100 to 100, anchors 0 and 1 with sizeDelta -20 give size 180; pivot 0.5
    // puts the reference at 0 and the rectangle at -90 to 90.
    const Vector2 reference = anchorMin + (anchorMax - anchorMin) * v.pivot;
    RectPlacement placement;
    placement.rect = {-v.pivot * size, (Vector2(1.0f) - v.pivot) * size};
    placement.localPosition = reference + v.anchoredPosition;
    return placement;
}

Rect UIFrame::ScreenRect() const {
    return CanvasRect().Scaled(PixelsPerUnit());
}

float UIFrame::PixelsPerUnit() const {
    return canvas ? canvas->EffectiveScaleFactor() : 1.0f;
}

UIFrame ChildFrame(const UIFrame& parent, const SceneObject& child) {
    const RectTransform* rt = child.GetComponent<RectTransform>();
    const RectPlacement placement =
        PlaceInParent(parent.rect, rt ? RectValues::Of(*rt) : RectValues::Stretched());
    const Vector3& localScale = child.transform().localScale();
    UIFrame frame;
    frame.rect = placement.rect;
    // The pivot is placed with the parent's scale alone; the child's own scale acts around that
    // pivot.
    frame.origin = parent.origin + parent.scale * placement.localPosition;
    frame.scale = parent.scale * Vector2(localScale.x, localScale.y);
    frame.canvas = parent.canvas;
    return frame;
}

UIFrame ComputeFrame(const SceneObject& object) {
    const SceneObject* parent = object.Parent();
    const UIFrame parentFrame = parent ? ComputeFrame(*parent) : UIFrame{};
    // Only the topmost canvas supplies a root frame; one nested below it is placed like an
    // ordinary element.
    if (!parentFrame.canvas) {
        if (const Canvas* canvas = object.GetComponent<Canvas>()) return canvas->RootFrame();
        // Outside any canvas only a RectTransform makes an object a rectangle; measured from
        // an empty rectangle at the origin.
        if (!object.GetComponent<RectTransform>()) return UIFrame{};
        // Starts from a fresh frame, so parents outside a canvas pass on neither position nor
        // scale.
        return ChildFrame(UIFrame{}, object);
    }
    return ChildFrame(parentFrame, object);
}

}  // namespace Engine
