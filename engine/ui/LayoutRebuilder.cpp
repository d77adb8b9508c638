/*
 * Walks a scene subtree twice, rebuilding layout groups on the way down and then on the way up; an
 * inactive or dying object cuts off its whole branch.
 */
#include "ui/LayoutRebuilder.h"

#include "core/SceneObject.h"
#include "ui/LayoutGroup.h"
#include "ui/RectTransform.h"

namespace Engine {

namespace {

void RebuildGroupsOn(SceneObject& object) {
    const auto& components = object.Components();
    // The bound is read again each turn and no iterator is held across Rebuild, which may run code
    // that changes the list.
    for (std::size_t i = 0; i < components.size(); ++i)
        if (auto* group = dynamic_cast<LayoutGroup*>(components[i].get())) group->Rebuild();
}

void Visit(SceneObject& object, bool parentsFirst) {
    if (!object.activeInHierarchy() || object.IsDestroyPending()) return;
    if (parentsFirst) RebuildGroupsOn(object);
    for (std::size_t i = 0; i < object.Children().size(); ++i) Visit(*object.Children()[i], parentsFirst);
    if (!parentsFirst) RebuildGroupsOn(object);
}

}  // namespace

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& rect) {
    RebuildSubtree(rect.object());
}

void LayoutRebuilder::RebuildSubtree(SceneObject& root) {
    Visit(root, true);
    Visit(root, false);
}

}  // namespace Engine
