#include "core/Charconv.h"

#include <charconv>
#include <cstdlib>
#include <string>
#include <system_error>

namespace Engine {

bool ReadDouble(std::string_view text, double& value) {
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value, std::chars_format::general);
    return error == std::errc() && stop == end;
#else
    // strtod reads more forms than from_chars (blanks, '+', hexadecimal, "inf"), so only the
    // characters of a decimal number are let through; the program never changes the C locale,
    // whose decimal point is '.'.
    if (text.empty() || text.front() == '+') return false;
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-'))
            return false;
    const std::string copy(text);
    char* stop = nullptr;
    const double read = std::strtod(copy.c_str(), &stop);
    if (stop != copy.c_str() + copy.size()) return false;
    value = read;
    return true;
#endif
}

}  // namespace Engine
