/*
 * Gathers pointer, key and touch events into the state that game code polls during a frame.
 * Feeding calls set one-frame flags and lists beside the lasting held state. EndFrame must
 * therefore run after the frame's readers, or a press would vanish unseen.
 */
#include "platform/input/Input.h"

#include <algorithm>

namespace Engine {

void Input::PointerDown(Vector2 position) {
    pointerPosition_ = position;
    pointerDown_ = true;
    pointerHeld_ = true;
}

void Input::PointerUp(Vector2 position) {
    pointerPosition_ = position;
    pointerUp_ = true;
    pointerHeld_ = false;
}

void Input::PointerMove(Vector2 position) { pointerPosition_ = position; }

void Input::KeyDown(std::string_view key) {
    // Held and down are separate lists, each holding a name once, so the single erase in EndFrame
    // or KeyUp is enough.
    if (!Has(keysHeld_, key)) keysHeld_.emplace_back(key);
    if (!Has(keysDown_, key)) keysDown_.emplace_back(key);
}

void Input::KeyUp(std::string_view key) {
    // The down entry stays, so a key tapped within one frame reports both down and up.
    keysHeld_.erase(std::remove(keysHeld_.begin(), keysHeld_.end(), key), keysHeld_.end());
    if (!Has(keysUp_, key)) keysUp_.emplace_back(key);
}

void Input::SetTouches(std::vector<Touch> touches) { touches_ = std::move(touches); }

bool Input::GetKeyDown(std::string_view key) const { return Has(keysDown_, key); }
bool Input::GetKey(std::string_view key) const { return Has(keysHeld_, key); }
bool Input::GetKeyUp(std::string_view key) const { return Has(keysUp_, key); }

bool Input::Has(const std::vector<std::string>& keys, std::string_view key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// Held keys, the held pointer and its position survive into the next frame.
void Input::EndFrame() {
    pointerDown_ = false;
    pointerUp_ = false;
    keysDown_.clear();
    keysUp_.clear();
    // Ended touches are gone; the others carry on as stationary until the front end says more.
    touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                  [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; }),
                   touches_.end());
    for (Touch& t : touches_) t.phase = TouchPhase::Stationary;
}

}  // namespace Engine
