/*
 * Forwards a click to the scene's event system if the element is interactable.
 */
#include "platform/ui/Selectable.h"

#include "platform/core/Scene.h"

namespace Engine {

void Selectable::Click() {
    if (!IsInteractable()) return;
    scene().eventSystem().ClickObject(object());
}

}  // namespace Engine
