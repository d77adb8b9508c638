/*
 * Measures an element by walking its parents on every call; nothing is cached, so results follow
 * the current anchors and scales.
 */
#include "ui/RectTransform.h"

#include "core/SceneObject.h"

namespace Engine {

namespace {
// The parent's own rectangle, as this element is measured against.
Rect ParentRect(const RectTransform& self) {
    const SceneObject* parent = self.object().Parent();
    if (!parent) return {};
    const UIFrame frame = ComputeFrame(*parent);
    return frame.rect;
}
}  // namespace

UIFrame RectTransform::Frame() const {
    return ComputeFrame(object());
}

Rect RectTransform::rect() const {
    return Frame().rect;
}

Vector2 RectTransform::localPosition() const {
    return PlaceInParent(ParentRect(*this), RectValues::Of(*this)).localPosition;
}

void RectTransform::SetLocalPosition(Vector2 position) {
    // The anchor reference point does not depend on anchoredPosition, so both positions shift by
    // the same amount.
    anchoredPosition += position - localPosition();
}

Vector2 RectTransform::ParentSize() const {
    return ParentRect(*this).size();
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    if (axis != 0 && axis != 1) return;
    // With anchors 0 and 1 in a parent 300 wide, the span is 300 and a size of 250 gives sizeDelta
    // -50.
    const float span = (anchorMax[axis] - anchorMin[axis]) * ParentSize()[axis];
    sizeDelta[axis] = size - span;
}

}  // namespace Engine
