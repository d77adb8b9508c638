// Any text typed into a number field of the tuning or debug panel: it is refused or read as a
// finite number; an integer read back prints as the same integer.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/Text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto value = Engine::ParseFloat(text)) {
        if (!std::isfinite(*value)) std::abort();
    }
    if (const auto value = Engine::ParseInt(text)) {
        if (Engine::ParseInt(std::to_string(*value)) != value) std::abort();
    }
    return 0;
}
