/*
 * Translates SDL events into calls on the engine's input. Handle sorts each event into pointer,
 * touch, key, text or wheel calls and keeps two pieces of state between events: the pointer's
 * holder (mouse or one finger) and the list of fingers down. Finger events change that list first
 * and then publish it whole. ClearFrame has to run after each frame has read the input, because it
 * drops the ended fingers and resets the phases of the rest.
 */
#include "desktop/InputMapper.h"

#include <SDL.h>

#include <algorithm>

namespace Desktop {

// Null means the key has no name here; Handle then sends only its place. Both Enter keys share one
// name, so the game cannot tell them apart.
const char* InputMapper::KeyName(int key) {
    switch (key) {
        case SDLK_ESCAPE:
            return "escape";
        case SDLK_SPACE:
            return "space";
        case SDLK_BACKSPACE:
            return "backspace";
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return "enter";
        default:
            return nullptr;
    }
}

std::string InputMapper::KeyLabel(int place) {
    // The arrows by what they are; other keys by what the player's layout prints on them (the
    // key at W's place reads "Z" on an AZERTY keyboard).
    if (place >= SDL_SCANCODE_RIGHT && place <= SDL_SCANCODE_UP) return Engine::UsKeyName(place);
    // Goes from place to keycode to name, so the label follows the layout active now. An empty
    // name falls back to the US one.
    const char* name = SDL_GetKeyName(SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(place)));
    std::string label = name ? name : "";
    if (label.empty()) return Engine::UsKeyName(place);
    // Only ASCII letters change; the bytes of a multi-byte UTF-8 letter fall outside a to z and
    // stay whole.
    for (char& c : label)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return label;
}

void InputMapper::PublishTouches(Engine::Input& input) {
    std::vector<Engine::Touch> touches;
    touches.reserve(fingers_.size());
    // A touch is numbered by its index in fingers_, not by SDL's finger id, which can be any
    // 64-bit value.
    for (std::size_t i = 0; i < fingers_.size(); ++i)
        touches.push_back({static_cast<int>(i), fingers_[i].position, fingers_[i].phase});
    input.SetTouches(std::move(touches));
}

void InputMapper::Handle(const SDL_Event& event, Engine::Input& input) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
            // SDL also makes mouse events out of touches, marked SDL_TOUCH_MOUSEID. Without this
            // test one tap would press twice, here and under SDL_FINGERDOWN.
            if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID) {
                mouseHeld_ = true;
                input.PointerDown(
                    FromWindow(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
                input.UseMouse();  // no touch: the prompts name the keys
            }
            break;
        case SDL_MOUSEBUTTONUP:
            // mouseHeld_ pairs the release with a press taken above, so a stray release sends
            // nothing.
            if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID &&
                mouseHeld_) {
                mouseHeld_ = false;
                input.PointerUp(
                    FromWindow(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
            }
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which != SDL_TOUCH_MOUSEID)
                input.PointerMove(
                    FromWindow(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)));
            break;
        case SDL_MOUSEWHEEL:
            input.Scroll({static_cast<float>(event.wheel.x), static_cast<float>(event.wheel.y)});
            break;
        case SDL_FINGERDOWN: {
            // Fractions run downwards from the top: y 0.25 on a drawable 1440 high becomes 0.75 *
            // 1440 = 1080 upwards.
            const Engine::Vector2 position = FromFraction(event.tfinger.x, event.tfinger.y);
            fingers_.push_back(
                {static_cast<long long>(event.tfinger.fingerId), position, Engine::TouchPhase::Began});
            // Later fingers are published as touches only; a finger cannot take the pointer while
            // the mouse holds it.
            if (primaryFinger_ < 0 && !mouseHeld_) {
                primaryFinger_ = static_cast<long long>(event.tfinger.fingerId);
                input.PointerMove(position);
                input.PointerDown(position);
            }
            PublishTouches(input);
            break;
        }
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const long long id = static_cast<long long>(event.tfinger.fingerId);
            const Engine::Vector2 position = FromFraction(event.tfinger.x, event.tfinger.y);
            const bool up = event.type == SDL_FINGERUP;
            for (Finger& f : fingers_)
                if (f.id == id) {
                    // An ended finger stays listed until ClearFrame, so its Ended phase gets
                    // published below.
                    f.position = position;
                    f.phase = up ? Engine::TouchPhase::Ended : Engine::TouchPhase::Moved;
                }
            if (id == primaryFinger_) {
                input.PointerMove(position);
                if (up) {
                    input.PointerUp(position);
                    // Frees the pointer for the next finger that lands; fingers already down do
                    // not take it over.
                    primaryFinger_ = -1;
                }
            }
            PublishTouches(input);
            break;
        }
        case SDL_KEYDOWN:
            // The driving keys by the key's place (the bindings say which), the others by name.
            if (event.key.repeat == 0) input.PhysicalKeyDown(static_cast<int>(event.key.keysym.scancode));
            // A named key is reported twice, by place and by name. While held, only Backspace
            // repeats.
            if (const char* name = KeyName(event.key.keysym.sym))
                if (event.key.repeat == 0 || event.key.keysym.sym == SDLK_BACKSPACE) input.KeyDown(name);
            break;
        case SDL_KEYUP:
            input.PhysicalKeyUp(static_cast<int>(event.key.keysym.scancode));
            if (const char* name = KeyName(event.key.keysym.sym)) input.KeyUp(name);
            break;
        case SDL_TEXTINPUT:
            input.TypeText(event.text.text);
            break;
        default:
            break;
    }
}

void InputMapper::ClearFrame() {
    // Fingers that ended leave the list; the rest are stationary until they move again.
    fingers_.erase(std::remove_if(fingers_.begin(), fingers_.end(),
                                  [](const Finger& f) {
                                      return f.phase == Engine::TouchPhase::Ended ||
                                             f.phase == Engine::TouchPhase::Canceled;
                                  }),
                   fingers_.end());
    for (Finger& f : fingers_) f.phase = Engine::TouchPhase::Stationary;
}

}  // namespace Desktop
