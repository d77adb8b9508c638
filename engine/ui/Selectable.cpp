#include "ui/Selectable.h"

#include "core/Scene.h"

namespace Engine {

void Selectable::Click() {
    if (!IsInteractable()) return;
    scene().eventSystem().ClickObject(object());
}

}  // namespace Engine
