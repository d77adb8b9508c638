/*
 * Turns a current and a maximum value into a share and shows it on the fill object, either by
 * moving the fill between two marks or by stretching its anchor, as barType selects.
 */
#include "widgets/Bar.h"

#include "tween/Tweens.h"
#include "ui/RectTransform.h"

namespace Framework {

void Bar::updateBar(int CurrentValue, int MaximumValue, bool Animate) {
    Engine::SceneObject* fill = bar.Get();
    Engine::RectTransform* empty = Empty.Get();
    Engine::RectTransform* full = Full.Get();
    if (!fill || !empty || !full) return;
    // Without the casts, integer division would turn 3 of 4 into 0 instead of 0.75.
    const float share =
        MaximumValue > 0 ? static_cast<float>(CurrentValue) / static_cast<float>(MaximumValue) : 0.0f;
    if (barType == BarType::Type1) {
        if (Animate) return;
        const Engine::Vector3 from = empty->object().transform().localPosition();
        const Engine::Vector3 to = full->object().transform().localPosition();
        // Only x is interpolated: marks at 100 and 300 with a share of 0.25 put the fill at 150.
        fill->transform().SetLocalPosition(Engine::Vector3(from.x + share * (to.x - from.x), from.y, from.z));
        return;
    }
    Engine::RectTransform* rect = fill->GetComponent<Engine::RectTransform>();
    if (!rect) return;
    // Read before the next line overwrites it. That reset makes each call grow the fill from the
    // empty mark, not from its last width.
    const float y = rect->anchorMax.y;
    rect->anchorMax = empty->anchorMax;
    Engine::TweenAnchorMax(*rect, Engine::Vector2(share * full->anchorMax.x, y), 1.0f).SetSnapping(false);
}

}  // namespace Framework
