#pragma once
// Gamepads through SDL's game-controller API, hot-plugged. During a run the d-pad and the left
// stick give the four swipes (as the arrow keys do) and Start pauses (as Escape does). On the
// other screens they move a visible focus between the top window's buttons, A presses the focused
// one and B goes back (the window's back, close or stay button, else Escape).
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Math.h"
#include "core/Ref.h"
#include "core/SceneObject.h"
#include "ui/EventSystem.h"

union SDL_Event;
struct _SDL_GameController;
struct _SDL_Joystick;

namespace Engine {
class Scene;
}

namespace Desktop {

class Gamepads {
public:
    // `runWindow`: the window shown alone during a run (its buttons take no focus).
    explicit Gamepads(std::string runWindow);
    ~Gamepads();
    Gamepads(const Gamepads&) = delete;
    Gamepads& operator=(const Gamepads&) = delete;

    // Starts SDL's game-controller system; pads already plugged in arrive as device events.
    void Open();
    // Device, button and axis events; false for every other event.
    bool Handle(const SDL_Event& event);
    // Before the frame's tick: the pad's presses become keys, focus moves and clicks.
    void Feed(Engine::Scene& scene);
    // The focused button's screen rectangle (pixels, y upwards) while a pad is in use on a menu.
    std::optional<Engine::Rect> FocusRect(Engine::Scene& scene);
    // Scripted pad for tests: "connect" attaches SDL's virtual game controller; "a", "b", "start",
    // "dpad-up" ... "dpad-right", "stick-up" ... "stick-right" press and release on it.
    bool Script(const std::string& action);
    // Releases of scripted presses, a few frames after them.
    void AdvanceScript();

private:
    enum class Press { Up, Down, Left, Right, A, B, Start };
    void Queue(Press press, bool down);
    void CollectTargets(Engine::Scene& scene);
    void MoveFocus(Engine::Vector2 direction);
    void Back(Engine::Scene& scene);

    std::string runWindow_;
    std::vector<_SDL_GameController*> controllers_;
    struct Event {
        Press press;
        bool down;
    };
    std::vector<Event> events_;    // since the last Feed
    int stickX_ = 0, stickY_ = 0;  // -1, 0, 1 with hysteresis
    bool used_ = false;            // a pad pressed something since it was plugged in
    bool heldEscape_ = false;      // B's Escape, released on the next frame

    std::vector<Engine::UIElement> elements_;
    std::vector<const Engine::UIElement*> targets_;  // the top window's buttons
    bool menu_ = false;                              // a window other than the run's is on top
    Engine::Ref<Engine::SceneObject> focus_;

    _SDL_Joystick* virtualPad_ = nullptr;
    struct Release {
        int frames;
        int button;  // SDL_GameControllerButton, or -1 - axis for a stick
        int axis;
    };
    std::vector<Release> releases_;
};

}  // namespace Desktop
