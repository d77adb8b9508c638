#pragma once
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "core/Math.h"

namespace Racing {

// Log lines built in buffers that are reused, so that writing a line during a run allocates
// nothing. A returned view is valid until the next call of the same function on the same thread
// (each thread has its own buffers: games may run side by side on several).
inline std::string_view Joined(std::string_view first, std::string_view second) {
    thread_local std::string line = [] {
        std::string buffer;
        buffer.reserve(256);
        return buffer;
    }();
    line.assign(first);
    line.append(second);
    return line;
}

// A vector as "(x, y, z)" with each number in its shortest exact form, as Engine::ToText writes it.
inline std::string_view VectorText(const Engine::Vector3& v) {
    thread_local char buffer[96];
    const auto result = fmt::format_to_n(buffer, sizeof(buffer) - 1, "({}, {}, {})", v.x, v.y, v.z);
    return std::string_view(buffer, static_cast<std::size_t>(result.out - buffer));
}

inline std::string_view NumberText(float value) {
    thread_local char buffer[32];
    const auto result = fmt::format_to_n(buffer, sizeof(buffer) - 1, "{}", value);
    return std::string_view(buffer, static_cast<std::size_t>(result.out - buffer));
}

}  // namespace Racing
