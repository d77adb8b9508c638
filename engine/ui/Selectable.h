#pragma once
#include "core/Component.h"
#include "ui/PointerHandler.h"

namespace Engine {

// Base of the widgets the player operates (button, toggle, input field). A selectable always
// catches the pointer; while not interactable it ignores it, still blocking what lies below.
class Selectable : public Component, public PointerHandler {
public:
    bool interactable = true;

    bool IsInteractable() const { return interactable && IsActiveAndEnabled(); }
    // Acts exactly like a pointer click on this object (down, up, click) when interactable.
    void Click();
};

}  // namespace Engine
