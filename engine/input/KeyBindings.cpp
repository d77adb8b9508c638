/*
 * Keeps a table of two key numbers for each driving action and looks it up in both directions,
 * with 0 as the empty slot. Bind and SetKeysText both keep a key from playing two actions, the
 * first by swapping, the second by refusing the text. A change that fails leaves the table as it
 * was. UsKeyName works from the number alone and does not touch the table.
 */
#include "input/KeyBindings.h"

#include <charconv>

namespace Engine {

KeyBindings::KeyBindings() {
    keys_ = {{{KeyPlace::W, KeyPlace::Up},
              {KeyPlace::S, KeyPlace::Down},
              {KeyPlace::A, KeyPlace::Left},
              {KeyPlace::D, KeyPlace::Right}}};
}

int KeyBindings::IndexOf(std::string_view action) const {
    for (int i = 0; i < kActions; ++i)
        if (kActionNames[static_cast<std::size_t>(i)] == action) return i;
    return -1;
}

std::string_view KeyBindings::ActionOf(int key) const {
    // Empty slots hold 0, so without this check key 0 would match the first of them.
    if (key == 0) return {};
    for (int i = 0; i < kActions; ++i)
        for (const int bound : keys_[static_cast<std::size_t>(i)])
            if (bound == key) return kActionNames[static_cast<std::size_t>(i)];
    return {};
}

int KeyBindings::KeyOf(std::string_view action, int slot) const {
    const int index = IndexOf(action);
    if (index < 0 || slot < 0 || slot >= kSlots) return 0;
    return keys_[static_cast<std::size_t>(index)][static_cast<std::size_t>(slot)];
}

bool KeyBindings::Bind(std::string_view action, int slot, int key) {
    const int index = IndexOf(action);
    if (index < 0 || slot < 0 || slot >= kSlots || !Bindable(key)) return false;
    int& target = keys_[static_cast<std::size_t>(index)][static_cast<std::size_t>(slot)];
    const int old = target;
    // With the defaults, binding 82 to slot 0 of "up" turns its 26, 82 into 82, 26: slot 1 held
    // the new key and takes the old one.
    for (auto& slots : keys_)
        for (int& bound : slots)
            if (bound == key) bound = old;
    target = key;
    return true;
}

bool KeyBindings::Bindable(int key) {
    return (key >= 4 && key <= 39) ||   // letters and digits
           (key >= 43 && key <= 56) ||  // tab, space and punctuation
           (key >= 79 && key <= 82) ||  // arrows
           (key >= 84 && key <= 99) ||  // the keypad
           (key >= 224 && key <= 231);  // control, shift, alt, the system keys
}

std::string KeyBindings::KeysText(std::string_view action) const {
    std::string text;
    for (int slot = 0; slot < kSlots; ++slot) {
        if (slot > 0) text += ' ';
        text += std::to_string(KeyOf(action, slot));
    }
    return text;
}

bool KeyBindings::SetKeysText(std::string_view action, std::string_view text) {
    const int index = IndexOf(action);
    if (index < 0) return false;
    // The text is parsed into a copy first, so a failure in either slot or in a later check leaves
    // keys_ untouched.
    std::array<int, kSlots> read{};
    const char* at = text.data();
    const char* end = text.data() + text.size();
    for (int slot = 0; slot < kSlots; ++slot) {
        while (at < end && *at == ' ') ++at;
        int key = 0;
        const auto [next, error] = std::from_chars(at, end, key);
        // A missing number fails here too: "26" alone leaves nothing for the second slot to read.
        if (error != std::errc() || (key != 0 && !Bindable(key))) return false;
        read[static_cast<std::size_t>(slot)] = key;
        at = next;
    }
    while (at < end && *at == ' ') ++at;
    // Rejects leftover text, as in "26 82 4", and one key in both slots; "0 0" passes as two empty
    // slots.
    if (at != end || (read[0] != 0 && read[0] == read[1])) return false;
    for (const int key : read) {
        // For 0 ActionOf answers empty, so an empty slot clashes with nothing. A key this action
        // already has is no clash either.
        const std::string_view other = ActionOf(key);
        if (!other.empty() && other != action) return false;
    }
    keys_[static_cast<std::size_t>(index)] = read;
    return true;
}

std::string UsKeyName(int key) {
    // Key 26 gives 'A' + 22, which is 'W'.
    if (key >= 4 && key <= 29) return std::string(1, static_cast<char>('A' + key - 4));
    // The digit places run from 1 to 9 with 0 last, so 39 needs its own line.
    if (key >= 30 && key <= 38) return std::string(1, static_cast<char>('1' + key - 30));
    if (key == 39) return "0";
    if (key >= 89 && key <= 97) return "KEYPAD " + std::string(1, static_cast<char>('1' + key - 89));
    switch (key) {
        case 0:
            return "-";
        case KeyPlace::Enter:
            return "ENTER";
        case KeyPlace::Escape:
            return "ESC";
        case KeyPlace::Tab:
            return "TAB";
        case KeyPlace::Space:
            return "SPACE";
        case KeyPlace::Up:
            return "ARROW UP";
        case KeyPlace::Down:
            return "ARROW DOWN";
        case KeyPlace::Left:
            return "ARROW LEFT";
        case KeyPlace::Right:
            return "ARROW RIGHT";
        case 98:
            return "KEYPAD 0";
        case 224:
        case 228:
            return "CTRL";
        case 225:
        case 229:
            return "SHIFT";
        case 226:
        case 230:
            return "ALT";
        default:
            return "KEY " + std::to_string(key);
    }
}

}  // namespace Engine
