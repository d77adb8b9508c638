/*
 * Gathers the events fed during a frame into flags, key lists and a text stream, which the getters
 * then read. Named and physical keys share one path: a physical key is turned into its bound
 * action and fed on as that named key. EndFrame has to run between frames, or a press would be
 * read again in the next one.
 */
#include "input/Input.h"

#include "core/Scene.h"

#include <algorithm>

namespace Engine {

// The scene's input, made when the front end (or a test) first feeds or reads it.
Input& Scene::input() {
    return SystemAt<Input>(FrameStage::End);
}

Input::Input() {
    // Reused every frame: typing never allocates once running.
    textInput_.reserve(64);
    keysDown_.reserve(8);
    keysHeld_.reserve(8);
    keysUp_.reserve(8);
}

void Input::PointerDown(Vector2 position) {
    pointerPosition_ = position;
    pointerDownPosition_ = position;
    pointerDown_ = true;
    device_ = Device::Pointer;
    pointerHeld_ = true;
}

void Input::PointerUp(Vector2 position) {
    pointerPosition_ = position;
    pointerUpPosition_ = position;
    pointerUp_ = true;
    pointerHeld_ = false;
}

void Input::PointerMove(Vector2 position) {
    pointerPosition_ = position;
}

// A key is listed once however often it is pressed. A repeat while it is held enters keysDown_
// again in a later frame, since EndFrame empties that list but not keysHeld_.
void Input::KeyDown(std::string_view key) {
    device_ = Device::Keyboard;
    if (!Has(keysHeld_, key)) keysHeld_.emplace_back(key);
    if (!Has(keysDown_, key)) keysDown_.emplace_back(key);
    if (key == "backspace") textInput_.push_back(kBackspace);
    if (key == "enter") textInput_.push_back(kEnter);
}

void Input::KeyUp(std::string_view key) {
    // The press stays in keysDown_, so a key tapped within one frame reads as down and up, though
    // no longer held.
    keysHeld_.erase(std::remove(keysHeld_.begin(), keysHeld_.end(), key), keysHeld_.end());
    if (!Has(keysUp_, key)) keysUp_.emplace_back(key);
}

void Input::PhysicalKeyDown(int key) {
    device_ = Device::Keyboard;
    // Zero means no key yet, so the first of two presses in a frame is kept.
    if (physicalKeyPressed_ == 0) physicalKeyPressed_ = key;
    if (const std::string_view action = keyBindings_.ActionOf(key); !action.empty()) KeyDown(action);
}

void Input::PhysicalKeyUp(int key) {
    if (const std::string_view action = keyBindings_.ActionOf(key); !action.empty()) KeyUp(action);
}

void Input::SetTouches(std::vector<Touch> touches) {
    touches_ = std::move(touches);
}

void Input::Scroll(Vector2 delta) {
    scrollDelta_ += delta;
}

void Input::TypeText(std::string_view utf8) {
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        // The cast matters where char is signed: byte 0xC3 of a two-byte character would compare
        // as negative and be dropped like a control character.
        if (byte < 0x20 || byte == 0x7f) continue;
        textInput_.push_back(c);
    }
}

bool Input::GetKeyDown(std::string_view key) const {
    return Has(keysDown_, key);
}
bool Input::GetKey(std::string_view key) const {
    return Has(keysHeld_, key);
}
bool Input::GetKeyUp(std::string_view key) const {
    return Has(keysUp_, key);
}

bool Input::Has(const std::vector<std::string>& keys, std::string_view key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// Held keys, pointerHeld_, the positions and the device in use stay, as they describe a state and
// not an event.
void Input::EndFrame() {
    pointerDown_ = false;
    pointerUp_ = false;
    focusLost_ = false;
    scrollDelta_ = Vector2(0.0f);
    textInput_.clear();
    keysDown_.clear();
    keysUp_.clear();
    physicalKeyPressed_ = 0;
    // Ended touches are gone; the others carry on as stationary until the front end says more.
    touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                  [](const Touch& t) {
                                      return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
                                  }),
                   touches_.end());
    for (Touch& t : touches_) t.phase = TouchPhase::Stationary;
}

}  // namespace Engine
