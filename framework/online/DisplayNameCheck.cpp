/*
 * Checks a typed name before it is sent and turns a back-end error into the same short refusal
 * texts, so that both kinds of refusal read alike to the player.
 */
#include "online/DisplayNameCheck.h"

#include <algorithm>

#include "online/BackendWireNames.h"

namespace Framework {

namespace {

// Plain ASCII ranges, so the bytes of an accented UTF-8 letter are refused.
bool IsNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ';
}

}  // namespace

CheckedDisplayName CheckDisplayName(std::string_view typed) {
    constexpr std::string_view blanks = " \t\r\n\f\v";
    const auto first = typed.find_first_not_of(blanks);
    const std::string_view trimmed = first == std::string_view::npos
                                         ? std::string_view()
                                         : typed.substr(first, typed.find_last_not_of(blanks) - first + 1);
    CheckedDisplayName checked{std::string(trimmed), {}};
    // Counted in bytes after trimming: " Al " leaves 2 and is refused. Length is tested first, so
    // "a!" reports Length, not Characters.
    if (trimmed.size() < 3 || trimmed.size() > 25) {
        checked.refusal = NameRefusal::Length;
    } else if (!std::all_of(trimmed.begin(), trimmed.end(), IsNameCharacter)) {
        checked.refusal = NameRefusal::Characters;
    }
    return checked;
}

std::string RefusalOf(const BackendError& error) {
    switch (error.code) {
        case BackendErrorCode::NameNotAvailable:
            return NameRefusal::Taken;
        case BackendErrorCode::InvalidDisplayName:
            return NameRefusal::Length;
        default:
            return NameRefusal::NotSent;
    }
}

}  // namespace Framework
