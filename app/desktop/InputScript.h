#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/Math.h"

namespace Engine {
class Input;
}

namespace Desktop {

// Timed input for tests and demos, fed into the engine's input exactly like the mouse and the
// keyboard: "FRAME:ACTION" entries separated by ';'. Actions:
//   click NAME              press and release on the centre of the UI element named NAME
//   tap X Y                 press and release at X, Y (fractions of the screen, y upwards)
//   swipe up|down|left|right   a quick drag across a fifth of the screen from its centre
//   key NAME                press and release a named key ("up", "escape", ...); the front end's
//                           own keys (F1, F2, F11) act as when pressed
//   shot FILE               save this frame as a PNG and log the shown buttons and texts
//   mark NAME               print where the sound output is at this frame ("mark NAME at S s
//                           of the sound")
//   window focus-lost|focus-gained|minimised|close   the window event, as the desktop sends it
//   pad connect|a|b|start|dpad-up|...|stick-left|...  a virtual gamepad: plugged in, then pressed
class InputScript {
public:
    // The screen rectangle (min, max corners, pixels, y upwards) of a UI element by name.
    using ElementFinder = std::function<std::optional<Engine::Vector4>(const std::string& name)>;
    // Handles a key of the front end's own; false for keys that go to the game.
    using OwnKey = std::function<bool(const std::string& key)>;
    // Does what the front end itself does for "shot", "window" and "pad" steps.
    using SessionAction = std::function<void(const std::string& verb, const std::string& argument)>;

    // False with a console error naming the entry that does not parse.
    bool Parse(const std::string& text);
    bool Empty() const { return steps_.empty(); }
    // Feeds what happens in `frame`; `width` and `height` are the screen in pixels.
    void Feed(long long frame, float width, float height, Engine::Input& input, const ElementFinder& find,
              const OwnKey& ownKey = {}, const SessionAction& sessionAction = {});
    // The frame after the last scripted input.
    long long LastFrame() const;

private:
    enum class Kind { Click, Tap, Swipe, Key, Session };
    struct Step {
        long long frame = 0;
        Kind kind = Kind::Tap;
        std::string argument;
        std::string verb;  // of a Session step
        Engine::Vector2 point{0.5f, 0.5f};
    };
    std::vector<Step> steps_;
    struct Pending {
        long long frame;
        int action;  // 0 move, 1 up, 2 key up
        Engine::Vector2 position;
        std::string key;
    };
    std::vector<Pending> pending_;
};

}  // namespace Desktop
