/*
 * Lays out a group's children in a row or column and detects when that has to be done again.
 * NeedsRebuild hashes the settings, the group's size and the children's layout fields, and
 * compares the result with the hash stored by the last Rebuild. Rebuild measures the children in
 * one pass, may resize the group, then positions them in a second pass. Both passes and the hash
 * must skip the same children, or the totals would not match what is placed.
 */
#include "ui/LayoutGroup.h"

#include <algorithm>
#include "core/Charconv.h"

#include "core/Scene.h"
#include "log/Console.h"
#include "ui/EventSystem.h"
#include "ui/RectTransform.h"

namespace Engine {

namespace {

bool TakesPart(const SceneObject& child) {
    return child.activeSelf() && !child.IsDestroyPending();
}

// FNV-1a over the values that decide a layout.
class Hasher {
public:
    void Add(std::uint64_t v) {
        for (int i = 0; i < 8; ++i) {
            hash_ ^= (v >> (i * 8)) & 0xFFu;
            hash_ *= 0x100000001B3ull;
        }
    }
    // Hashes the bit pattern, so a NaN with unchanged bits compares as unchanged, while 0.0 and
    // -0.0 count as different.
    void Add(float v) { Add(static_cast<std::uint64_t>(BitCast<std::uint32_t>(v))); }
    void Add(Vector2 v) {
        Add(v.x);
        Add(v.y);
    }
    std::uint64_t Value() const { return hash_ == 0 ? 1 : hash_; }  // 0 means "never built"

private:
    std::uint64_t hash_ = 0xCBF29CE484222325ull;
};

// A child's size along both axes in a parent of `parentSize`.
Vector2 ChildSize(const RectTransform& child, Vector2 parentSize) {
    // Once Rebuild has placed a child its anchors coincide, so this is sizeDelta alone, whatever
    // the parent's size.
    return (child.anchorMax - child.anchorMin) * parentSize + child.sizeDelta;
}

}  // namespace

void LayoutGroup::OnEnable() {
    builtSignature_.value = 0;  // lay out again at the next frame
    scene().eventSystem().Register(*this);
}

void LayoutGroup::OnDisable() {
    scene().eventSystem().Unregister(*this);
}

std::uint64_t LayoutGroup::Signature(const RectTransform& self) const {
    Hasher h;
    h.Add(static_cast<std::uint64_t>(Axis()));
    h.Add(Vector2(padding.left, padding.right));
    h.Add(Vector2(padding.top, padding.bottom));
    h.Add(spacing);
    h.Add(static_cast<std::uint64_t>(childAlignment));
    // Each flag gets its own bit, so no two combinations collide: width control with fitting gives
    // 5.
    h.Add(static_cast<std::uint64_t>(controlChildWidth) |
          static_cast<std::uint64_t>(controlChildHeight) << 1 |
          static_cast<std::uint64_t>(fitToChildren) << 2);
    h.Add(self.rect().size());
    for (const SceneObject* child : object().Children()) {
        if (!TakesPart(*child)) continue;
        const RectTransform* rt = child->GetComponent<RectTransform>();
        if (!rt) continue;
        // The address stands for the child's identity, so swapping two children with equal fields
        // still changes the hash.
        h.Add(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(rt)));
        h.Add(rt->anchorMin);
        h.Add(rt->anchorMax);
        h.Add(rt->sizeDelta);
        h.Add(rt->pivot);
    }
    return h.Value();
}

bool LayoutGroup::NeedsRebuild() const {
    if (!IsActiveAndEnabled()) return false;
    const RectTransform* self = GetComponent<RectTransform>();
    return self && Signature(*self) != builtSignature_.value;
}

void LayoutGroup::Rebuild() {
    if (!IsActiveAndEnabled()) return;
    RectTransform* self = GetComponent<RectTransform>();
    if (!self) {
        if (!reportedNoRect_.value)
            Console::Error("Layout group on '" + name() +
                           "' has no RectTransform: its children stay where they are");
        reportedNoRect_.value = true;
        return;
    }
    const int main = Axis();
    const int cross = 1 - main;
    const bool controls[2] = {controlChildWidth, controlChildHeight};
    Vector2 groupSize = self->rect().size();
    const Vector2 padStart(padding.left, padding.top);  // from the top-left corner
    const Vector2 padEnd(padding.right, padding.bottom);

    int count = 0;
    float naturalTotal = 0.0f;
    for (const SceneObject* child : object().Children()) {
        if (!TakesPart(*child)) continue;
        const RectTransform* rt = child->GetComponent<RectTransform>();
        if (!rt) continue;
        ++count;
        naturalTotal += ChildSize(*rt, groupSize)[main];
    }
    const float gaps = count > 1 ? spacing * static_cast<float>(count - 1) : 0.0f;
    Vector2 inner = groupSize - padStart - padEnd;
    // With an inner length of 320, spacing 10 and three children, each gets (320 - 20) / 3 = 100.
    // Gaps longer than the inner length give 0, not a negative size.
    const float sharedLength =
        count > 0 ? std::max(0.0f, (inner[main] - gaps) / static_cast<float>(count)) : 0.0f;
    const float total =
        controls[main] ? sharedLength * static_cast<float>(count) + gaps : naturalTotal + gaps;

    if (fitToChildren) {
        // Without children the total is 0, so the group shrinks to its padding.
        self->SetSizeWithCurrentAnchors(main, total + padStart[main] + padEnd[main]);
        const Vector2 fitted = self->rect().size();
        // Children keep the sizes measured against the old size; only the group changes.
        inner += fitted - groupSize;
    }

    const Vector2 align = AnchorFractionFromTopLeft(childAlignment);
    // When the children are longer than the inner length the free space is negative, so a centred
    // row sticks out equally at both ends.
    float cursor = padStart[main] + (inner[main] - total) * align[main];
    for (SceneObject* child : object().Children()) {
        if (!TakesPart(*child)) continue;
        RectTransform* rt = child->GetComponent<RectTransform>();
        if (!rt) continue;
        Vector2 size = ChildSize(*rt, groupSize);
        if (controls[main]) size[main] = sharedLength;
        if (controls[cross]) size[cross] = std::max(0.0f, inner[cross]);
        Vector2 topLeft(0.0f);  // from the group's top-left corner, y downwards
        topLeft[main] = cursor;
        topLeft[cross] = padStart[cross] + (inner[cross] - size[cross]) * align[cross];
        cursor += size[main] + spacing;

        rt->anchorMin = rt->anchorMax = Vector2(0.0f, 1.0f);
        rt->sizeDelta = size;
        // A 100 by 40 child with a centred pivot and its top-left at (10, 20) gets (60, -40): y is
        // negated because anchored positions point up.
        rt->anchoredPosition = {topLeft.x + rt->pivot.x * size.x,
                                -(topLeft.y + (1.0f - rt->pivot.y) * size.y)};
    }
    // Must come after the loop, which changes the hashed anchors and sizes; a hash taken earlier
    // would make NeedsRebuild ask again.
    builtSignature_.value = Signature(*self);
}

}  // namespace Engine
