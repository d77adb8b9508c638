/*
 * Routes clicks made by code through the scene's event system.
 */
#include "ui/Selectable.h"

#include "core/Scene.h"
#include "ui/EventSystem.h"

namespace Engine {

void Selectable::Click() {
    if (!IsInteractable()) return;
    scene().eventSystem().ClickObject(object());
}

}  // namespace Engine
