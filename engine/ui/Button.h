#pragma once
#include "core/EventList.h"
#include "ui/Selectable.h"

namespace Engine {

// A push button: a click (pointer or Click()) raises onClick while interactable.
class Button : public ComponentOf<Button, Selectable> {
public:
    EventList onClick;

    void OnPointerClick(const PointerEvent&) override {
        if (IsInteractable()) onClick.Invoke();
    }
};

}  // namespace Engine
