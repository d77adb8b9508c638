#pragma once
#include <string_view>
#include <vector>

namespace Engine {

class Button;
class Canvas;
class SceneObject;
class ScrollRect;

// What the event system asks of the objects of the UI: which take part, which catch the pointer,
// who handles its events, and where an object stands in scene order. Internals of the event
// system: widgets and game code go through EventSystem.
namespace UiQueries {

// Active in the hierarchy and not waiting for its destruction.
bool IsUsable(const SceneObject& object);
// A Selectable, or an Image or Text with raycastTarget, active and enabled.
bool IsRaycastTarget(const SceneObject& object);
bool HasActiveHandler(const SceneObject& object);
bool HasActiveMask(const SceneObject& object);
// The object that receives the pointer events of a hit: the hit itself or its nearest ancestor
// with a pointer handler.
SceneObject* HandlerObject(SceneObject* hit);
// The nearest active scroll view at or above a hit.
ScrollRect* ScrollRectAbove(SceneObject* hit);
// A canvas with no canvas above it.
bool IsRootCanvas(const Canvas& canvas);
// The sibling indices from the root down to `object`, which order objects as the scene does.
void SiblingPath(const SceneObject& object, std::vector<int>& out);
// The active, interactable buttons under `object`, in scene order.
void FindButtonsIn(const SceneObject& object, std::vector<Button*>& out);
// The first active, interactable button under `object` whose object has this name.
Button* FindButtonNamed(const SceneObject& object, std::string_view name);

}  // namespace UiQueries
}  // namespace Engine
