#pragma once

namespace Engine {

class RectTransform;
class SceneObject;

class LayoutRebuilder {
public:
    // Rebuilds every active layout group on the element and below it now: parents first (sizes
    // that groups give their children reach the children's groups), then children first again
    // (sizes that groups take from their children reach the parents).
    static void ForceRebuildLayoutImmediate(RectTransform& rect);
    static void RebuildSubtree(SceneObject& root);
};

}  // namespace Engine
