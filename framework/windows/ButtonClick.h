#pragma once
#include "core/Component.h"
#include "ui/PointerHandler.h"

namespace Framework {

// Press feedback of a button: squashed while pressed, back to full size when clicked, with the
// animator's "Click" trigger at both moments. A press released outside stays squashed until the
// next click.
class ButtonClick : public Engine::ComponentOf<ButtonClick>, public Engine::PointerHandler {
public:
    void OnPointerDown(const Engine::PointerEvent&) override;
    void OnPointerClick(const Engine::PointerEvent&) override;
};

}  // namespace Framework
