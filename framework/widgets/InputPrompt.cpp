/*
 * Words a prompt for the input device in use, and builds the how-to-play sentence from the current
 * key bindings. OnEnable makes Show write the label unconditionally; Update then calls Show every
 * frame, and it writes again when the device or the first bound key has changed.
 */
#include "widgets/InputPrompt.h"

#include "core/Scene.h"
#include "ui/Text.h"

namespace Framework {

namespace {

// Changes a to z by character arithmetic and leaves other characters alone: "up" gives "UP".
std::string Upper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

// An action's keys as the player reads them: "W/ARROW UP", or the one key when a slot is empty.
std::string KeysOf(const Engine::Input& input, std::string_view action) {
    std::string keys;
    for (int slot = 0; slot < Engine::KeyBindings::kSlots; ++slot) {
        const int key = input.keyBindings().KeyOf(action, slot);
        if (key == 0) continue;
        // The slash goes in once a key is already there, so an empty first slot leaves no leading
        // "/".
        if (!keys.empty()) keys += '/';
        keys += input.KeyLabel(key);
    }
    return keys.empty() ? std::string("-") : keys;
}

}  // namespace

std::string KeyControlsText(const Engine::Input& input) {
    return KeysOf(input, "up") + " starts and shifts up, " + KeysOf(input, "down") + " shifts down, " +
           KeysOf(input, "left") + " and " + KeysOf(input, "right") + " change lanes. ESC pauses.";
}

void InputPrompt::OnEnable() {
    Show(true);
}

void InputPrompt::Update() {
    Show(false);
}

void InputPrompt::Show(bool always) {
    Engine::Text* text = label.Get();
    if (!text) return;
    const Engine::Input& input = scene().input();
    const Engine::Input::Device device = input.DeviceInUse();
    const int key = input.keyBindings().KeyOf(action, 0);
    // A new touchText alone does not show until the device or key changes, or the prompt is
    // enabled again.
    if (!always && device == shownDevice && key == shownKey) return;
    shownDevice = device;
    shownKey = key;
    switch (device) {
        case Engine::Input::Device::Pointer:
            text->text = touchText;
            break;
        case Engine::Input::Device::Mouse:  // no touch screen: the keys drive
        case Engine::Input::Device::Keyboard:
            // With slot 0 unbound the action's own name stands in, as in "press UP"; the other
            // slots are not consulted.
            text->text = "press " + (key == 0 ? Upper(action) : input.KeyLabel(key));
            break;
        case Engine::Input::Device::Gamepad:
            text->text = "press D-PAD " + Upper(action);
            break;
    }
}

}  // namespace Framework
