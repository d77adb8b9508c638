#pragma once

namespace Engine {

// Placeholder: the input state of one frame, fed by the front end or by tests.
class Input {
public:
    // Clears what happened only in the frame that just ended (downs and ups).
    void EndFrame() {}
};

}  // namespace Engine
