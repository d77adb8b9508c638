#pragma once
#include <cstdint>

#include "core/Component.h"
#include "core/Transient.h"
#include "ui/TextAnchor.h"

namespace Engine {

class RectTransform;

struct RectOffset {
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;
};

// Places the active children of its element in a row (horizontal) or a column (vertical, top
// down), in child order, `spacing` apart inside `padding`, the block aligned by childAlignment.
// Children without a RectTransform, inactive or being destroyed are left out. A placed child is
// anchored at the group's top-left corner. With controlChildWidth / controlChildHeight the group
// sizes the children too: along the row they share the free length equally, across it they
// fill the inner size. With fitToChildren the group's own length along the row follows its
// children (content of a scroll view).
//
// The event system rebuilds a group at the start of a frame when its settings, its size or its
// children changed (not when a child only moved, so tweens of placed children run); a disabled
// group is left alone.
class LayoutGroup : public Component {
public:
    RectOffset padding;
    float spacing = 0.0f;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    bool controlChildWidth = false;
    bool controlChildHeight = false;
    bool fitToChildren = false;

    // Places the children now (while active and enabled).
    void Rebuild();
    bool NeedsRebuild() const;

    void OnEnable() override;
    void OnDisable() override;

protected:
    virtual int Axis() const = 0;  // 0 lays out along x, 1 along y

private:
    std::uint64_t Signature(const RectTransform& self) const;

    Transient<std::uint64_t> builtSignature_;
    Transient<bool> reportedNoRect_;
};

class HorizontalLayoutGroup : public ComponentOf<HorizontalLayoutGroup, LayoutGroup> {
protected:
    int Axis() const override { return 0; }
};

class VerticalLayoutGroup : public ComponentOf<VerticalLayoutGroup, LayoutGroup> {
protected:
    int Axis() const override { return 1; }
};

}  // namespace Engine
