/*
 * Scrolls by changing the content's anchoredPosition, whichever input asks for it. Positions and
 * limits are worked out in the viewport's local space by ComputeBounds, and the resulting moves
 * are converted to the units of the content's parent before they are applied. Wheel and drag steps
 * end in KeepInBounds, which also runs on each LateUpdate, so a content that was resized or moved
 * by other code is pulled back too.
 */
#include "ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "core/SceneObject.h"
#include "log/Console.h"

namespace Engine {

namespace {
constexpr float kEpsilon = 0.001f;

UIFrame ParentFrame(const SceneObject& object) {
    const SceneObject* parent = object.Parent();
    return parent ? ComputeFrame(*parent) : UIFrame{};
}

// Canvas units per local unit, with zero axes kept from dividing by zero.
bool Invertible(Vector2 scale) {
    return scale.x != 0.0f && scale.y != 0.0f;
}
}  // namespace

void ScrollRect::Start() {
    if (!content) Console::Error("ScrollRect on '" + name() + "' has no content: it will not scroll");
}

// Leaves `out` untouched and returns false without content or with a zero view scale, so callers
// must test the result before they read the bounds.
bool ScrollRect::ComputeBounds(Bounds& out) const {
    const RectTransform* contentRect = content.Get();
    if (!contentRect) return false;
    const UIFrame view = viewport ? viewport->Frame() : ComputeFrame(object());
    if (!Invertible(view.scale)) return false;
    const Rect contentCanvas = contentRect->Frame().CanvasRect();
    out.view = view.rect;
    // Undoes the view's mapping to canvas units, which lets content and view be compared even when
    // their scales differ.
    out.content = Rect::FromCorners((contentCanvas.min - view.origin) / view.scale,
                                    (contentCanvas.max - view.origin) / view.scale);
    // A content smaller than the view is treated as view-sized, around its pivot.
    const Vector2 excess = out.view.size() - out.content.size();
    for (int axis = 0; axis < 2; ++axis) {
        if (excess[axis] <= 0.0f) continue;
        const float pivot = contentRect->pivot[axis];
        // A content from -30 to 30 in a view 100 wide has an excess of 40; with pivot 0.5 it is
        // widened to -50 to 50.
        out.content.min[axis] -= excess[axis] * pivot;
        out.content.max[axis] += excess[axis] * (1.0f - pivot);
    }
    return true;
}

float ScrollRect::NormalizedPosition(int axis) const {
    Bounds b;
    if (!ComputeBounds(b)) return 0.0f;
    const float hidden = b.content.size()[axis] - b.view.size()[axis];
    // Nothing is hidden, so there is no range to divide by; the answer is one of the two ends.
    if (hidden <= kEpsilon) return b.view.min[axis] > b.content.min[axis] + kEpsilon ? 1.0f : 0.0f;
    // A content 300 wide in a view 100 wide hides 200; if it starts 50 before the view, the
    // position is 0.25.
    return (b.view.min[axis] - b.content.min[axis]) / hidden;
}

void ScrollRect::SetNormalizedPosition(Vector2 position) {
    SetNormalizedPosition(0, position.x);
    SetNormalizedPosition(1, position.y);
}

void ScrollRect::SetNormalizedPosition(int axis, float value) {
    Bounds b;
    if (!ComputeBounds(b) || !(value == value)) return;  // no content, or NaN
    value = std::clamp(value, 0.0f, 1.0f);
    const float hidden = b.content.size()[axis] - b.view.size()[axis];
    // The inverse of NormalizedPosition: 0.25 with 200 hidden puts the content's minimum edge 50
    // before the view's.
    const float wantedMin = b.view.min[axis] - value * std::max(hidden, 0.0f);
    Vector2 delta(0.0f);
    delta[axis] = wantedMin - b.content.min[axis];
    MoveContent(delta);
}

// Dereferences content, so the caller checks it first. A zero parent scale gives zero, which turns
// the move into none.
Vector2 ScrollRect::ContentUnitsPerViewUnit() const {
    const UIFrame view = viewport ? viewport->Frame() : ComputeFrame(object());
    const UIFrame parent = ParentFrame(content->object());
    if (!Invertible(parent.scale)) return Vector2(0.0f);
    return view.scale / parent.scale;
}

Vector2 ScrollRect::ContentUnitsPerPixel() const {
    const UIFrame parent = ParentFrame(content->object());
    const float pixelsPerUnit = parent.PixelsPerUnit();
    if (!Invertible(parent.scale) || pixelsPerUnit <= 0.0f) return Vector2(0.0f);
    // With a parent scale of 2 and 1.5 pixels per canvas unit, 3 pixels of pointer travel move the
    // content by 1 unit.
    return Vector2(1.0f) / (parent.scale * pixelsPerUnit);
}

void ScrollRect::MoveContent(Vector2 viewDelta) {
    if (!content) return;
    content->anchoredPosition += viewDelta * ContentUnitsPerViewUnit();
}

void ScrollRect::KeepInBounds() {
    Bounds b;
    if (!ComputeBounds(b)) return;
    // Horizontally the left edge wins, vertically the top edge, when both are off.
    Vector2 offset(0.0f);
    // A negative left gap means that the content starts inside the view, leaving a strip bare.
    // Content from 20 to 320 in a view from 0 to 100 gives -20 and is moved 20 to the left.
    const float leftGap = b.view.min.x - b.content.min.x;
    const float rightGap = b.view.max.x - b.content.max.x;
    if (leftGap < -kEpsilon)
        offset.x = leftGap;
    else if (rightGap > kEpsilon)
        offset.x = rightGap;
    const float topGap = b.view.max.y - b.content.max.y;
    const float bottomGap = b.view.min.y - b.content.min.y;
    if (topGap > kEpsilon)
        offset.y = topGap;
    else if (bottomGap < -kEpsilon)
        offset.y = bottomGap;
    if (offset != Vector2(0.0f)) MoveContent(offset);
}

void ScrollRect::Scroll(Vector2 wheelDelta) {
    if (!content || !IsActiveAndEnabled()) return;
    Vector2 delta = -wheelDelta;  // scrolling up reveals what is above: the content moves down
    if (vertical && !horizontal) {
        // The stronger wheel axis drives the only enabled one, so a sideways wheel still scrolls a
        // vertical list.
        if (std::abs(wheelDelta.x) > std::abs(wheelDelta.y)) delta.y = -wheelDelta.x;
        delta.x = 0.0f;
    } else if (horizontal && !vertical) {
        // Scrolling down (towards the end) moves a horizontal content to the left.
        delta.x = std::abs(wheelDelta.y) > std::abs(wheelDelta.x) ? wheelDelta.y : -wheelDelta.x;
        delta.y = 0.0f;
    } else if (!horizontal && !vertical) {
        return;
    }
    content->anchoredPosition += delta * scrollSensitivity;
    KeepInBounds();
}

void ScrollRect::BeginDrag(Vector2 screenPoint) {
    if (!content) return;
    drag_.value = {true, screenPoint, content->anchoredPosition};
}

void ScrollRect::Drag(Vector2 screenPoint) {
    if (!drag_.value.active || !content) return;
    // Measured from the press point, not from the last call, so clamping along the way adds no
    // drift: the content stays at its edge until the pointer comes back.
    Vector2 delta = (screenPoint - drag_.value.pointerStart) * ContentUnitsPerPixel();
    Vector2 position = content->anchoredPosition;
    if (horizontal) position.x = drag_.value.contentStart.x + delta.x;
    if (vertical) position.y = drag_.value.contentStart.y + delta.y;
    content->anchoredPosition = position;
    KeepInBounds();
}

void ScrollRect::EndDrag() {
    drag_.value.active = false;
}

}  // namespace Engine
