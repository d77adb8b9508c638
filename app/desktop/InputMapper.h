#pragma once
#include <string>
#include <vector>

#include "core/Math.h"
#include "input/Input.h"

union SDL_Event;

namespace Desktop {

// Turns SDL events into the engine's input: the left mouse button or the first finger is the
// primary pointer (pixels of the drawable, y upwards); every key goes by its place on the
// keyboard (SDL's scancode) to the input's key bindings, which make the driving keys "left",
// "right", "up" and "down" of it (by default W A S D and the arrows, at their places on any
// layout); Escape is "escape"; Backspace and Enter edit text (they repeat while held); typed
// text and wheel notches go to the UI through the input as well.
class InputMapper {
public:
    // Window points to drawable pixels (they differ on high-density screens).
    void SetScale(float x, float y) {
        scaleX_ = x;
        scaleY_ = y;
    }
    void SetDrawableSize(int width, int height) {
        width_ = static_cast<float>(width);
        height_ = static_cast<float>(height);
    }

    void Handle(const SDL_Event& event, Engine::Input& input);
    // After the frame: fingers that ended are forgotten, the rest stand still until they move.
    void ClearFrame();

    static const char* KeyName(int sdlKeycode);  // null for keys the game does not name
    // What the player's keyboard layout prints on the key at a place (a scancode), in capitals.
    static std::string KeyLabel(int place);

private:
    Engine::Vector2 FromWindow(float x, float y) const { return {x * scaleX_, height_ - y * scaleY_}; }
    Engine::Vector2 FromFraction(float x, float y) const { return {x * width_, (1.0f - y) * height_}; }
    void PublishTouches(Engine::Input& input);

    float scaleX_ = 1.0f, scaleY_ = 1.0f, width_ = 0.0f, height_ = 0.0f;
    long long primaryFinger_ = -1;
    bool mouseHeld_ = false;
    struct Finger {
        long long id;
        Engine::Vector2 position;
        Engine::TouchPhase phase;
    };
    std::vector<Finger> fingers_;
};

}  // namespace Desktop
