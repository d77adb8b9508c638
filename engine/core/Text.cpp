#include "core/Text.h"

#include <fmt/format.h>

namespace Engine {

std::string ToText(int value) {
    return fmt::format("{}", value);
}
std::string ToText(float value) {
    return fmt::format("{}", value);
}
std::string ToText(const Vector2& v) {
    return fmt::format("({}, {})", v.x, v.y);
}
std::string ToText(const Vector3& v) {
    return fmt::format("({}, {}, {})", v.x, v.y, v.z);
}

}  // namespace Engine
