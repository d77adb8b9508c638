#pragma once
#include "core/Math.h"

namespace Engine {

// What a pointer event carries: where the pointer is now and where it went down (pixels, y up).
struct PointerEvent {
    Vector2 position{0.0f, 0.0f};
    Vector2 pressPosition{0.0f, 0.0f};
};

// Pointer events on a UI element. A component of any kind derives from it (next to its
// component base) to receive the events of its object:
//   class PressFeedback : public Engine::ComponentOf<PressFeedback>, public Engine::PointerHandler
// The event system sends each event to the first object, from the element under the pointer
// upwards, that has an active and enabled handler, and there to all of its handlers in component
// order. A click is an up on the same object the pointer went down on.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnPointerUp(const PointerEvent&) {}
    virtual void OnPointerClick(const PointerEvent&) {}

protected:
    PointerHandler() = default;
    PointerHandler(const PointerHandler&) = default;
    PointerHandler& operator=(const PointerHandler&) = default;
};

}  // namespace Engine
