/*
 * Stores the switch state and updates the graphic before listeners run, so they read the new
 * value.
 */
#include "ui/Toggle.h"

namespace Engine {

void Toggle::SetIsOn(bool on) {
    if (on == isOn_) return;
    SetIsOnWithoutNotify(on);
    onValueChanged.Invoke(on);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn_ = on;
    ShowState();
}

void Toggle::ShowState() {
    if (Image* image = graphic.Get()) image->SetEnabled(isOn_);
}

}  // namespace Engine
