#pragma once
#include "platform/ui/PointerHandler.h"

namespace Vantorel::Common {

// Press feedback of a button: squashed while pressed, back to full size when clicked, with the
// animator's "Click" trigger at both moments.
class ButtonClick : public Engine::ComponentOf<ButtonClick, Engine::PointerHandler> {
public:
    void OnPointerDown() override;
    void OnPointerClick() override;
};

}  // namespace Vantorel::Common
