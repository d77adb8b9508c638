/*
 * Writes numbers and vectors as text through fmt and reads typed numbers back. Both parsers trim
 * blanks, check the form themselves and return an empty optional unless the entire remaining text
 * is a number in range. ParseInt converts in place, while ParseFloat first builds a copy without
 * group commas.
 */
#include "core/Text.h"

#include "core/Charconv.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <limits>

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

namespace {

std::string_view Trim(std::string_view text) {
    constexpr std::string_view blanks = " \t\n\r\f\v";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

std::optional<int> ParseInt(std::string_view text) {
    text = Trim(text);
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) text.remove_prefix(1);
    // from_chars would take a second minus; digits must follow the one sign at once.
    if (text.empty() || !IsDigit(text[0])) return std::nullopt;
    // Wider than int so that the sign can be applied before the range check: "-2147483648" has a
    // magnitude one above the largest int, yet is valid.
    long long magnitude = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    // Stopping short of the end means trailing text, as at the "p" of "12px".
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    const long long value = negative ? -magnitude : magnitude;
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(value);
}

std::optional<float> ParseFloat(std::string_view text) {
    text = Trim(text);
    std::string cleaned;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) cleaned += text[i++];
    bool digits = false;
    // Commas are skipped once a digit has been seen, and their spacing is not checked: "1,500"
    // becomes "1500", but "1,5" also reads as 15. A leading comma ends the loop and the text is
    // refused.
    for (; i < text.size() && (IsDigit(text[i]) || (text[i] == ',' && digits)); ++i) {
        if (text[i] == ',') continue;  // a group separator
        cleaned += text[i];
        digits = true;
    }
    if (i < text.size() && text[i] == '.') {
        cleaned += text[i++];
        for (; i < text.size() && IsDigit(text[i]); ++i) {
            cleaned += text[i];
            digits = true;
        }
    }
    // Either side of the point may be empty, so ".5" and "5." pass while "." does not.
    if (!digits) return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        cleaned += text[i++];
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) cleaned += text[i++];
        bool exponentDigits = false;
        for (; i < text.size() && IsDigit(text[i]); ++i) {
            cleaned += text[i];
            exponentDigits = true;
        }
        // An exponent mark needs digits after it: "2e" and "2e+" are refused.
        if (!exponentDigits) return std::nullopt;
    }
    if (i != text.size()) return std::nullopt;
    // A number is read without its plus sign.
    double value = 0.0;
    if (!ReadDouble(std::string_view(cleaned).substr(cleaned[0] == '+' ? 1 : 0), value)) return std::nullopt;
    // Checked as a double because "1e39" fits there but not in a float.
    if (std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max())) return std::nullopt;
    return static_cast<float>(value);
}

}  // namespace Engine
