#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "core/Math.h"

namespace Engine {

// Text forms used by labels and log lines: integers in plain decimal, floats in the shortest
// form that reads back to the same value ("500", "0.1", "2.5"), vectors as "(x, y, z)".
std::string ToText(int value);
std::string ToText(float value);
std::string ToText(const Vector2& value);
std::string ToText(const Vector3& value);

// Numbers as a person types them into a panel: blanks around them, at most one sign ('+' or
// '-') before the digits, decimal digits. A float may group its whole part with commas
// ("1,500"), and have a decimal point and an exponent ("2.5E-1"). Anything else, a second sign
// ("+-5") or a trailing unit ("12px") included, is no number; so is one out of the type's range.
std::optional<int> ParseInt(std::string_view text);
std::optional<float> ParseFloat(std::string_view text);

}  // namespace Engine
