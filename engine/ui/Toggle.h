#pragma once
#include "core/Ref.h"
#include "ui/Image.h"
#include "ui/Selectable.h"
#include "ui/ValueEvent.h"

namespace Engine {

// An on/off switch: a click flips it while interactable. Its graphic (a check mark) is enabled
// while it is on.
class Toggle : public ComponentOf<Toggle, Selectable> {
public:
    ValueEvent<bool> onValueChanged;
    Ref<Image> graphic;

    bool isOn() const { return isOn_; }
    // Raises onValueChanged when the state changes.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);

    void OnPointerClick(const PointerEvent&) override {
        if (IsInteractable()) SetIsOn(!isOn_);
    }
    void OnEnable() override { ShowState(); }

private:
    void ShowState();

    bool isOn_ = false;
};

}  // namespace Engine
