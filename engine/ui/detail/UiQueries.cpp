/*
 * Answers the event system's questions by walking the scene object tree. Queries about a hit climb
 * the parent links and stop at the first object that qualifies, while the button searches go down
 * depth first and leave out a whole branch at an unusable object. Nothing is kept between calls,
 * and the pointers handed back are borrowed.
 */
#include "ui/detail/UiQueries.h"

#include <algorithm>

#include "core/SceneObject.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/PointerHandler.h"
#include "ui/RectMask.h"
#include "ui/ScrollRect.h"
#include "ui/Selectable.h"
#include "ui/Text.h"

namespace Engine::UiQueries {

bool IsUsable(const SceneObject& object) {
    return object.activeInHierarchy() && !object.IsDestroyPending();
}

bool IsRaycastTarget(const SceneObject& object) {
    for (const auto& component : object.Components()) {
        const Component* c = component.get();
        // A component waiting for destruction can still be in the list, so being enabled is not
        // enough to count.
        if (!c->IsActiveAndEnabled() || c->IsDestroyPending()) continue;
        if (dynamic_cast<const Selectable*>(c)) return true;
        if (const auto* image = dynamic_cast<const Image*>(c); image && image->raycastTarget) return true;
        if (const auto* text = dynamic_cast<const Text*>(c); text && text->raycastTarget) return true;
    }
    return false;
}

bool HasActiveHandler(const SceneObject& object) {
    for (const auto& component : object.Components())
        if (component->IsActiveAndEnabled() && dynamic_cast<const PointerHandler*>(component.get()))
            return true;
    return false;
}

bool HasActiveMask(const SceneObject& object) {
    const RectMask* mask = object.GetComponent<RectMask>();
    return mask && mask->IsActiveAndEnabled();
}

SceneObject* HandlerObject(SceneObject* hit) {
    // An object whose handler is inactive does not stop the climb, so an ancestor can still take
    // the event. A null hit gives null.
    for (SceneObject* o = hit; o; o = o->Parent())
        if (HasActiveHandler(*o)) return o;
    return nullptr;
}

ScrollRect* ScrollRectAbove(SceneObject* hit) {
    for (SceneObject* o = hit; o; o = o->Parent())
        if (ScrollRect* scroll = o->GetComponent<ScrollRect>(); scroll && scroll->IsActiveAndEnabled())
            return scroll;
    return nullptr;
}

bool IsRootCanvas(const Canvas& canvas) {
    const SceneObject* parent = canvas.object().Parent();
    // The search starts at the parent so that the canvas cannot find itself.
    return !parent || !parent->GetComponentInParent<Canvas>(true);
}

void SiblingPath(const SceneObject& object, std::vector<int>& out) {
    out.clear();
    // The climb collects indices from the object upwards, hence the reversal: 3, 0, 2 becomes 2,
    // 0, 3. Compared lexicographically, a parent then sorts before its descendants, because its
    // path is a prefix of theirs.
    for (const SceneObject* o = &object; o; o = o->Parent()) out.push_back(o->GetSiblingIndex());
    std::reverse(out.begin(), out.end());
}

// Appends without clearing `out`, unlike SiblingPath, because the recursion gathers into the same
// vector. An object's own buttons come before those of its children.
void FindButtonsIn(const SceneObject& object, std::vector<Button*>& out) {
    if (!IsUsable(object)) return;
    for (const auto& component : object.Components())
        if (auto* button = dynamic_cast<Button*>(component.get()); button && button->IsInteractable())
            out.push_back(button);
    for (const SceneObject* child : object.Children()) FindButtonsIn(*child, out);
}

Button* FindButtonNamed(const SceneObject& object, std::string_view name) {
    if (!IsUsable(object)) return nullptr;
    // A matching name does not end the search by itself: without an interactable button here, the
    // children are still searched, and a deeper object of the same name can be the answer.
    if (object.name() == name)
        for (const auto& component : object.Components())
            if (auto* button = dynamic_cast<Button*>(component.get()); button && button->IsInteractable())
                return button;
    for (const SceneObject* child : object.Children())
        if (Button* button = FindButtonNamed(*child, name)) return button;
    return nullptr;
}

}  // namespace Engine::UiQueries
