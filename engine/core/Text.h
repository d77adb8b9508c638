#pragma once
#include <string>

#include "core/Math.h"

namespace Engine {

// Text forms used by labels and log lines: integers in plain decimal, floats in the shortest
// form that reads back to the same value ("500", "0.1", "2.5"), vectors as "(x, y, z)".
std::string ToText(int value);
std::string ToText(float value);
std::string ToText(const Vector2& value);
std::string ToText(const Vector3& value);

}  // namespace Engine
