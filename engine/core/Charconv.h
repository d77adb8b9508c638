#pragma once
// Two pieces of the C++20 library that some standard libraries the game is built with still lack
// (the WebAssembly build's libc++ has no floating-point std::from_chars and no std::bit_cast):
// small helpers with the same meaning, so callers read the same everywhere.
#include <cstring>
#include <string_view>
#include <type_traits>

namespace Engine {

// The whole of `text` as a decimal floating-point number (digits, at most one point, an
// optional exponent, a leading minus), as std::from_chars with chars_format::general reads it;
// false when any of it is not part of the number (a blank, a plus sign, a hexadecimal form).
bool ReadDouble(std::string_view text, double& value);

// The bits of `from` as a `To` of the same size, as std::bit_cast.
template <class To, class From>
To BitCast(const From& from) {
    static_assert(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> &&
                  std::is_trivially_copyable_v<From>);
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}

}  // namespace Engine
