#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace Backend {
struct BackendError;
}

namespace Framework {

using Backend::BackendError;

// What the player sees under a name field when a name is refused.
namespace NameRefusal {
inline constexpr const char* Taken = "taken";
inline constexpr const char* Length = "3 to 25 letters";
inline constexpr const char* Characters = "letters, digits and spaces only";
inline constexpr const char* NotSent = "could not be sent, try again";
}  // namespace NameRefusal

// A typed display name as the game checks it before sending: blanks at both ends are trimmed
// (a name of blanks only is empty); what remains must be 3 to 25 letters, digits and spaces.
struct CheckedDisplayName {
    std::string name;     // trimmed
    std::string refusal;  // empty when the name may be sent
};
CheckedDisplayName CheckDisplayName(std::string_view typed);

// Why the back end refused a name, in the words of NameRefusal.
std::string RefusalOf(const BackendError& error);

}  // namespace Framework
