#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Math.h"
#include "core/SceneSystem.h"
#include "input/KeyBindings.h"

namespace Engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position{0.0f, 0.0f};
    TouchPhase phase = TouchPhase::Began;
};

// The input state of one frame, fed by the front end (or by tests) before the frame is ticked:
// the primary pointer (mouse button 0, or the first finger), the touches, named keys ("left",
// "right", "up", "down", "escape", "backspace", "enter", ...), the wheel and typed text. Screen
// positions are pixels with y upwards. What happened in a frame (downs, ups, touch phases, wheel,
// typed text) is cleared when the frame ends.
class Input : public SceneSystem {
public:
    // The edit characters of the text stream (see TextInput).
    static constexpr char kBackspace = '\b';
    static constexpr char kEnter = '\n';

    Input();

    // Feeding.
    void PointerDown(Vector2 position);
    void PointerUp(Vector2 position);
    void PointerMove(Vector2 position);
    // "backspace" and "enter" also go into the frame's text stream, each time they are pressed
    // (so key repeats edit repeatedly).
    void KeyDown(std::string_view key);
    void KeyUp(std::string_view key);
    // A key by its place on the keyboard (KeyBindings): the driving key it is bound to goes
    // down or up, and the press is this frame's PhysicalKeyPressed.
    void PhysicalKeyDown(int key);
    void PhysicalKeyUp(int key);
    void SetTouches(std::vector<Touch> touches);
    // Wheel movement in notches; y > 0 is away from the user (scrolls up).
    void Scroll(Vector2 delta);
    // Typed characters, UTF-8; control characters are dropped (editing keys come through KeyDown).
    void TypeText(std::string_view utf8);
    // The game lost the player's attention: its window lost the focus or was minimised.
    void LoseFocus() { focusLost_ = true; }
    // What the player plays with: the last kind of input that came. A pointer is a finger
    // unless the front end says it was a mouse after feeding its press; a front end's gamepad
    // says so after feeding its presses, which come as keys and clicks.
    enum class Device { Pointer, Mouse, Keyboard, Gamepad };
    void UseMouse() { device_ = Device::Mouse; }
    void UseGamepad() { device_ = Device::Gamepad; }

    // Reading.
    bool GetPointerDown() const { return pointerDown_; }  // went down in this frame
    bool GetPointerUp() const { return pointerUp_; }      // went up in this frame
    bool GetPointerHeld() const { return pointerHeld_; }
    bool FocusLost() const { return focusLost_; }  // in this frame
    Device DeviceInUse() const { return device_; }
    Vector2 PointerPosition() const { return pointerPosition_; }
    // Where the pointer last went down and up (kept after the frame, until the next press).
    Vector2 PointerDownPosition() const { return pointerDownPosition_; }
    Vector2 PointerUpPosition() const { return pointerUpPosition_; }
    bool GetKeyDown(std::string_view key) const;  // pressed in this frame
    bool GetKey(std::string_view key) const;      // held
    bool GetKeyUp(std::string_view key) const;    // released in this frame
    // The place of the first key pressed in this frame (0 for none), bound or not: what the
    // controls take when the player chooses a key.
    int PhysicalKeyPressed() const { return physicalKeyPressed_; }
    // Which keys play the driving keys; the game sets them from the player's settings.
    KeyBindings& keyBindings() { return keyBindings_; }
    const KeyBindings& keyBindings() const { return keyBindings_; }
    // What the player's keyboard prints on a key: the front end's keyLabeler when it has one
    // (it knows the layout), else the US name.
    std::string KeyLabel(int key) const { return keyLabeler ? keyLabeler(key) : UsKeyName(key); }
    std::function<std::string(int key)> keyLabeler;
    int TouchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& GetTouch(int index) const { return touches_.at(static_cast<std::size_t>(index)); }
    Vector2 ScrollDelta() const { return scrollDelta_; }
    // The frame's typed text in the order it came: characters, with kBackspace and kEnter where
    // those keys were pressed.
    std::string_view TextInput() const { return textInput_; }

    // Clears what happened only in the frame that just ended.
    void EndFrame();

private:
    // The scene clears the frame's input at the end of each frame.
    void RunStage(float) override { EndFrame(); }

    static bool Has(const std::vector<std::string>& keys, std::string_view key);

    bool pointerDown_ = false;
    bool pointerUp_ = false;
    bool pointerHeld_ = false;
    bool focusLost_ = false;
    Device device_ = Device::Pointer;  // a phone's finger until something else comes
    Vector2 pointerPosition_{0.0f, 0.0f};
    Vector2 pointerDownPosition_{0.0f, 0.0f};
    Vector2 pointerUpPosition_{0.0f, 0.0f};
    Vector2 scrollDelta_{0.0f, 0.0f};
    std::string textInput_;
    std::vector<std::string> keysDown_;
    std::vector<std::string> keysHeld_;
    std::vector<std::string> keysUp_;
    std::vector<Touch> touches_;
    KeyBindings keyBindings_;
    int physicalKeyPressed_ = 0;
};

}  // namespace Engine
