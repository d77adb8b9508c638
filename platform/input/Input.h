#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace Engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position{0.0f, 0.0f};
    TouchPhase phase = TouchPhase::Began;
};

// The input state of one frame, fed by the front end (or by tests) before the frame is ticked:
// the primary pointer (mouse button 0, or the first finger), the touches and named keys
// ("left", "right", "up", "down", "escape", ...). Screen positions are pixels with y upwards.
// What happened in a frame (downs, ups, touch phases) is cleared when the frame ends.
class Input {
public:
    // Feeding.
    void PointerDown(Vector2 position);
    void PointerUp(Vector2 position);
    void PointerMove(Vector2 position);
    void KeyDown(std::string_view key);
    void KeyUp(std::string_view key);
    void SetTouches(std::vector<Touch> touches);

    // Reading.
    bool GetPointerDown() const { return pointerDown_; }  // went down in this frame
    bool GetPointerUp() const { return pointerUp_; }      // went up in this frame
    bool GetPointerHeld() const { return pointerHeld_; }
    Vector2 PointerPosition() const { return pointerPosition_; }
    bool GetKeyDown(std::string_view key) const;  // pressed in this frame
    bool GetKey(std::string_view key) const;      // held
    bool GetKeyUp(std::string_view key) const;    // released in this frame
    int TouchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& GetTouch(int index) const { return touches_.at(static_cast<std::size_t>(index)); }

    // Clears what happened only in the frame that just ended.
    void EndFrame();

private:
    static bool Has(const std::vector<std::string>& keys, std::string_view key);

    bool pointerDown_ = false;
    bool pointerUp_ = false;
    bool pointerHeld_ = false;
    Vector2 pointerPosition_{0.0f, 0.0f};
    std::vector<std::string> keysDown_;
    std::vector<std::string> keysHeld_;
    std::vector<std::string> keysUp_;
    std::vector<Touch> touches_;
};

}  // namespace Engine
