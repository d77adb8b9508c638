#pragma once
// Which keys of the keyboard play the game's four driving keys ("up", "down", "left", "right").
// Keys are named by their place on the keyboard, not by the letter printed on them: the numbers
// are USB HID usages (what SDL calls scancodes), so W A S D mean the same four keys on a QWERTY,
// an AZERTY or any other layout.
#include <array>
#include <string>
#include <string_view>

namespace Engine {

// Places of the keys the game names (USB HID usage ids).
namespace KeyPlace {
inline constexpr int A = 4, D = 7, S = 22, W = 26;
inline constexpr int Enter = 40, Escape = 41, Backspace = 42, Tab = 43, Space = 44;
inline constexpr int F1 = 58, F12 = 69;
inline constexpr int Right = 79, Left = 80, Down = 81, Up = 82;
}  // namespace KeyPlace

class KeyBindings {
public:
    static constexpr int kSlots = 2;  // each action has two keys
    static constexpr int kActions = 4;
    // The actions in the order the controls list them.
    static constexpr std::array<std::string_view, kActions> kActionNames{"up", "down", "left", "right"};

    // The defaults: W S A D first, then the arrows.
    KeyBindings();
    // No key for any action (to read stored keys into).
    void Clear() { keys_ = {}; }

    // The action a key plays ("up", ...); empty when it plays none.
    std::string_view ActionOf(int key) const;
    // The key in an action's slot; 0 when the slot is empty or the action unknown.
    int KeyOf(std::string_view action, int slot) const;
    // Puts `key` in the action's slot. A key plays one action only: where it was before, that
    // place takes the slot's old key (the two swap), so no key is lost. False, and nothing
    // changes, for an unknown action or slot or a key that cannot be bound (Bindable).
    bool Bind(std::string_view action, int slot, int key);
    // Keys a player may choose: letters, digits, space, tab, punctuation, arrows, the keypad and
    // the modifiers. Escape (it backs out), the editing keys and the function keys (the front
    // end's own) are not.
    static bool Bindable(int key);

    // An action's keys as stored: their numbers separated by a blank ("26 82"; 0 for an empty
    // slot).
    std::string KeysText(std::string_view action) const;
    // Reads that text back into the action's slots; false, and nothing changes, when it does not
    // name kSlots bindable keys (or 0s), or a key already plays another action.
    bool SetKeysText(std::string_view action, std::string_view text);

    bool operator==(const KeyBindings&) const = default;

private:
    int IndexOf(std::string_view action) const;
    std::array<std::array<int, kSlots>, kActions> keys_{};
};

// A key's name as a US keyboard prints it, in capitals ("W", "ARROW UP", "SPACE"), for when the
// front end cannot say what the player's own layout prints on it.
std::string UsKeyName(int key);

}  // namespace Engine
