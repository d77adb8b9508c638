/*
 * Turns game controller input into what the game already understands: key presses during a run,
 * and focus moves and button clicks on menus. Handle receives SDL events and queues them as
 * presses and releases; nothing reaches the scene until Feed drains that queue ahead of the tick.
 * CollectTargets decides from the buttons on screen whether a menu is on top and which of its
 * buttons can take the focus, and both Feed and FocusRect rely on it having just run. Script
 * presses a virtual pad whose input comes back through Handle like a real one's, and AdvanceScript
 * lets go of it some frames later.
 */
#include "desktop/Gamepad.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/Scene.h"
#include "input/Input.h"
#include "log/Console.h"
#include "ui/Button.h"

namespace Desktop {
namespace {

constexpr int kStickOn = 16000;  // of 32767: a deliberate push
constexpr int kStickOff = 8000;  // back towards the middle
constexpr int kScriptHold = 3;   // frames a scripted press is held

// The window an element belongs to: its ancestor right under a root canvas; null for an element
// placed on the canvas itself (the developer buttons).
const Engine::SceneObject* WindowOf(const Engine::SceneObject& object) {
    // Climbs until the parent is itself a root. For Canvas > Menu > Panel > Button it goes from
    // Button to Panel to Menu and stops there, since Canvas has no parent. If it never moved, the
    // object sits directly on the canvas or is a root, hence null.
    const Engine::SceneObject* at = &object;
    while (at->Parent() && at->Parent()->Parent()) at = at->Parent();
    return at == &object ? nullptr : at;
}

bool EndsWith(const std::string& text, std::string_view end) {
    // The length test must come first: with a shorter text the unsigned subtraction would wrap to
    // a huge position and compare would throw.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

Engine::Vector2 Centre(const Engine::Rect& r) {
    return (r.min + r.max) * 0.5f;
}

}  // namespace

Gamepads::Gamepads(std::string runWindow) : runWindow_(std::move(runWindow)) {}

Gamepads::~Gamepads() {
    // SDL must still be running here, so this object has to be destroyed before SDL is shut down.
    for (SDL_GameController* c : controllers_) SDL_GameControllerClose(c);
    if (virtualPad_) SDL_JoystickClose(virtualPad_);
}

void Gamepads::Open() {
    // A failure is logged and nothing more; the front end goes on without pads.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        Engine::Console::Error(std::string("desktop: gamepads are not available: ") + SDL_GetError());
}

bool Gamepads::Handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED:
            // In an added event `which` is a device index, the form that opening a controller
            // takes.
            if (SDL_GameController* c = SDL_GameControllerOpen(event.cdevice.which)) {
                controllers_.push_back(c);
                const char* name = SDL_GameControllerName(c);
                Engine::Console::Info(std::string("desktop: gamepad connected: ") +
                                      (name ? name : "unnamed"));
            }
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            // In a removed event `which` is an instance id, not an index, so the open pads are
            // searched for the one that carries it.
            for (auto it = controllers_.begin(); it != controllers_.end(); ++it)
                if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == event.cdevice.which) {
                    SDL_GameControllerClose(*it);
                    controllers_.erase(it);
                    Engine::Console::Info("desktop: gamepad disconnected");
                    break;
                }
            // With no pad left the focus mark goes away until a newly connected pad presses
            // something.
            if (controllers_.empty()) used_ = false;
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const bool down = event.type == SDL_CONTROLLERBUTTONDOWN;
            switch (event.cbutton.button) {
                case SDL_CONTROLLER_BUTTON_DPAD_UP:
                    Queue(Press::Up, down);
                    break;
                case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
                    Queue(Press::Down, down);
                    break;
                case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
                    Queue(Press::Left, down);
                    break;
                case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
                    Queue(Press::Right, down);
                    break;
                case SDL_CONTROLLER_BUTTON_A:
                    Queue(Press::A, down);
                    break;
                case SDL_CONTROLLER_BUTTON_B:
                    Queue(Press::B, down);
                    break;
                case SDL_CONTROLLER_BUTTON_START:
                    Queue(Press::Start, down);
                    break;
                default:
                    break;
            }
            return true;
        }
        case SDL_CONTROLLERAXISMOTION: {
            const int value = event.caxis.value;
            // Updates the stored direction and returns the previous one. Values between the two
            // thresholds leave it alone, so a trembling stick does not repeat its press: 17000
            // gives 1, 12000 keeps 1, 7000 gives 0.
            auto follow = [value](int& state) {
                const int was = state;
                if (value > kStickOn)
                    state = 1;
                else if (value < -kStickOn)
                    state = -1;
                else if (std::abs(value) < kStickOff)
                    state = 0;
                return was;
            };
            if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
                const int was = follow(stickX_);
                if (was != stickX_) {
                    // The old direction is released before the new one is pressed. A flick from
                    // 17000 straight to -17000 queues Right up, then Left down.
                    if (was != 0) Queue(was > 0 ? Press::Right : Press::Left, false);
                    if (stickX_ != 0) Queue(stickX_ > 0 ? Press::Right : Press::Left, true);
                }
            } else if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
                const int was = follow(stickY_);  // SDL's y grows downwards
                if (was != stickY_) {
                    if (was != 0) Queue(was > 0 ? Press::Down : Press::Up, false);
                    if (stickY_ != 0) Queue(stickY_ > 0 ? Press::Down : Press::Up, true);
                }
            }
            return true;
        }
        default:
            return false;
    }
}

void Gamepads::Queue(Press press, bool down) {
    events_.push_back({press, down});
    // A release does not count as use, so it cannot bring up the focus mark by itself.
    if (down) used_ = true;
}

void Gamepads::CollectTargets(Engine::Scene& scene) {
    scene.eventSystem().CollectElements(elements_);
    // The targets point into elements_, so they are valid only until elements_ is filled again;
    // the two are renewed together.
    targets_.clear();
    // The top window is the one of the last-drawn button.
    const Engine::SceneObject* top = nullptr;
    for (const Engine::UIElement& e : elements_) {
        const auto* button = e.object->GetComponent<Engine::Button>();
        if (!button || !button->IsInteractable()) continue;
        // Buttons placed on the canvas itself have no window and cannot change which one counts as
        // top.
        if (const Engine::SceneObject* window = WindowOf(*e.object)) top = window;
    }
    menu_ = top && top->name() != runWindow_;
    // During a run, or with no window at all, the target list stays empty but focus_ is kept, so a
    // menu that still shows that button gets its focus back.
    if (!menu_) return;
    for (const Engine::UIElement& e : elements_) {
        const auto* button = e.object->GetComponent<Engine::Button>();
        // A button scrolled or clipped down to a pixel or less in either direction cannot take the
        // focus.
        const Engine::Rect shown = e.screenRect.Intersect(e.clipRect);
        if (button && button->IsInteractable() && WindowOf(*e.object) == top && shown.width() > 1.0f &&
            shown.height() > 1.0f)
            targets_.push_back(&e);
    }
    // The focus stays where it was while its button is shown; else the window's first button.
    const bool kept = std::any_of(targets_.begin(), targets_.end(),
                                  [this](const Engine::UIElement* e) { return e->object == focus_.Get(); });
    if (!kept && !targets_.empty()) focus_ = Engine::Ref<Engine::SceneObject>(*targets_.front()->object);
    if (!kept && targets_.empty()) focus_ = {};
}

void Gamepads::MoveFocus(Engine::Vector2 direction) {
    const Engine::UIElement* from = nullptr;
    for (const Engine::UIElement* e : targets_)
        if (e->object == focus_.Get()) from = e;
    // Without a focused target there is no starting point, and the move is dropped.
    if (!from) return;
    const Engine::Vector2 origin = Centre(from->screenRect);
    const Engine::UIElement* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (const Engine::UIElement* e : targets_) {
        if (e == from) continue;
        const Engine::Vector2 delta = Centre(e->screenRect) - origin;
        const float along = glm::dot(delta, direction);
        // Skips buttons behind the focused one or level with it. The direction has length one, so
        // this is a distance in pixels.
        if (along <= 1.0f) continue;
        const float across = std::abs(delta.x * direction.y - delta.y * direction.x);
        // Moving right, a button 100 pixels straight ahead scores 100, while one 60 ahead and 40
        // aside scores 60 + 2 * 40 = 140, so the farther one wins. On a tie the earlier target
        // stays.
        const float score = along + 2.0f * across;  // straight ahead before far to the side
        if (score < bestScore) {
            bestScore = score;
            best = e;
        }
    }
    if (!best) return;
    focus_ = Engine::Ref<Engine::SceneObject>(*best->object);
    Engine::Console::Info("desktop: gamepad focus on " + best->object->name());
}

void Gamepads::Back(Engine::Scene& scene) {
    // The first target in element order with a matching name is clicked, and Escape is then not
    // sent.
    for (const Engine::UIElement* e : targets_) {
        const std::string& name = e->object->name();
        if (EndsWith(name, "BackButton") || EndsWith(name, "CloseButton") || EndsWith(name, "StayButton")) {
            scene.eventSystem().ClickObject(*e->object);
            return;
        }
    }
    scene.input().KeyDown("escape");
    heldEscape_ = true;
}

void Gamepads::Feed(Engine::Scene& scene) {
    Engine::Input& input = scene.input();
    // This comes before the empty check, so Escape is let go on the next call even when the pad
    // sent nothing new.
    if (heldEscape_) {
        input.KeyUp("escape");
        heldEscape_ = false;
    }
    if (events_.empty()) return;
    // Runs once for the whole batch: the events below share one menu state and one target list,
    // even if one of them clicks a button.
    CollectTargets(scene);
    // The order must match the first four values of Press, whose number is the index here.
    static const char* const kKeys[] = {"up", "down", "left", "right"};
    for (const Event& event : events_) {
        const int index = static_cast<int>(event.press);
        if (event.press == Press::Start) {
            // Start pauses a run, as Escape does.
            if (event.down && !menu_) input.KeyDown("escape");
            // The release is sent whatever menu_ says, because a menu may have opened since the
            // press and Escape would otherwise stay down.
            if (!event.down) input.KeyUp("escape");
            continue;
        }
        if (!menu_) {
            // During a run the directions are the arrow keys: the four swipes.
            if (index <= static_cast<int>(Press::Right)) {
                if (event.down)
                    input.KeyDown(kKeys[index]);
                else
                    input.KeyUp(kKeys[index]);
            }
            continue;
        }
        // Menus act on the press; the release has nothing to undo.
        if (!event.down) continue;
        switch (event.press) {
            case Press::Up:
                MoveFocus({0.0f, 1.0f});
                break;
            case Press::Down:
                MoveFocus({0.0f, -1.0f});
                break;
            case Press::Left:
                MoveFocus({-1.0f, 0.0f});
                break;
            case Press::Right:
                MoveFocus({1.0f, 0.0f});
                break;
            case Press::A:
                if (Engine::SceneObject* focused = focus_.Get()) {
                    Engine::Console::Info("desktop: gamepad pressed " + focused->name());
                    scene.eventSystem().ClickObject(*focused);
                }
                break;
            case Press::B:
                Back(scene);
                break;
            case Press::Start:
                break;
        }
    }
    events_.clear();
    input.UseGamepad();  // its presses came as keys and clicks; the player holds a pad
}

std::optional<Engine::Rect> Gamepads::FocusRect(Engine::Scene& scene) {
    if (!used_ || controllers_.empty()) return std::nullopt;
    // Collected afresh because the scene may have changed since Feed, which also skips collecting
    // when no events came.
    CollectTargets(scene);
    if (!menu_) return std::nullopt;
    for (const Engine::UIElement* e : targets_)
        if (e->object == focus_.Get()) return e->screenRect;
    return std::nullopt;
}

bool Gamepads::Script(const std::string& action) {
    if (action == "connect") {
        if (virtualPad_) return true;
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        // With as many axes and buttons as the controller API names, its constants serve directly
        // as indices on the virtual pad.
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Racer test pad";
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        if (index < 0) {
            Engine::Console::Error(std::string("desktop: no virtual gamepad: ") + SDL_GetError());
            return false;
        }
        virtualPad_ = SDL_JoystickOpen(index);
        return virtualPad_ != nullptr;
    }
    if (!virtualPad_) return false;
    struct Named {
        const char* name;
        int button;
        int axis;
        int sign;
    };
    // A button of -1 marks a stick action, which uses the axis and sign instead. Up is negative
    // because SDL's y grows downwards.
    static const Named kActions[] = {
        {"a", SDL_CONTROLLER_BUTTON_A, -1, 0},
        {"b", SDL_CONTROLLER_BUTTON_B, -1, 0},
        {"start", SDL_CONTROLLER_BUTTON_START, -1, 0},
        {"dpad-up", SDL_CONTROLLER_BUTTON_DPAD_UP, -1, 0},
        {"dpad-down", SDL_CONTROLLER_BUTTON_DPAD_DOWN, -1, 0},
        {"dpad-left", SDL_CONTROLLER_BUTTON_DPAD_LEFT, -1, 0},
        {"dpad-right", SDL_CONTROLLER_BUTTON_DPAD_RIGHT, -1, 0},
        {"stick-up", -1, SDL_CONTROLLER_AXIS_LEFTY, -1},
        {"stick-down", -1, SDL_CONTROLLER_AXIS_LEFTY, 1},
        {"stick-left", -1, SDL_CONTROLLER_AXIS_LEFTX, -1},
        {"stick-right", -1, SDL_CONTROLLER_AXIS_LEFTX, 1},
    };
    for (const Named& named : kActions) {
        if (action != named.name) continue;
        if (named.button >= 0)
            SDL_JoystickSetVirtualButton(virtualPad_, named.button, 1);
        else
            SDL_JoystickSetVirtualAxis(virtualPad_, named.axis, static_cast<Sint16>(named.sign * 30000));
        releases_.push_back({kScriptHold, named.button, named.axis});
        return true;
    }
    return false;
}

void Gamepads::AdvanceScript() {
    for (auto it = releases_.begin(); it != releases_.end();) {
        // With kScriptHold at 3 the count goes 2, 1, 0, and the third call releases the press.
        if (--it->frames > 0) {
            ++it;
            continue;
        }
        if (it->button >= 0)
            SDL_JoystickSetVirtualButton(virtualPad_, it->button, 0);
        else
            SDL_JoystickSetVirtualAxis(virtualPad_, it->axis, 0);
        // erase returns the following entry, which is why the loop header does not advance.
        it = releases_.erase(it);
    }
}

}  // namespace Desktop
