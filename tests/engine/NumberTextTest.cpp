// How the tuning and debug panels read typed numbers: one parser for both.
#include <gtest/gtest.h>

#include <limits>
#include <optional>

#include "core/Charconv.h"
#include "core/Text.h"

using namespace Engine;

// The optionals are compared whole, so a row holding nullopt fails if ParseFloat returns any
// number at all. Blanks around the number and one leading plus are taken; "+-5" and "-+5" show
// that taking the plus must not let a second sign through.
TEST(NumberText, FloatsAndIntsAsThePanelsReadThem) {
    struct FloatCase {
        const char* text;
        std::optional<float> value;
    };
    // Commas between digits drop out, so "1,500" reads as 1500, yet ",5" is refused because no
    // digit stands before the comma. "1e40" is a well-formed number above the float range (about
    // 3.4e38), so it must give nothing rather than infinity.
    const FloatCase floats[] = {
        {"12", 12.0f},          {" 2.5 ", 2.5f},         {"-0.5", -0.5f},
        {"+3", 3.0f},           {"1,500", 1500.0f},      {"1,000.25", 1000.25f},
        {"1e3", 1000.0f},       {"2.5E-1", 0.25f},       {".5", 0.5f},
        {"7.", 7.0f},           {"", std::nullopt},      {"   ", std::nullopt},
        {"abc", std::nullopt},  {"1.2.3", std::nullopt}, {",5", std::nullopt},
        {"1e", std::nullopt},   {"--1", std::nullopt},   {"12px", std::nullopt},
        {"1e40", std::nullopt}, {"-", std::nullopt},     {"+-5", std::nullopt},
        {"-+5", std::nullopt},
    };
    for (const FloatCase& c : floats) EXPECT_EQ(ParseFloat(c.text), c.value) << '"' << c.text << '"';

    struct IntCase {
        const char* text;
        std::optional<int> value;
    };
    // Unlike the float parser, this one refuses "1,000". 2147483647 is the largest 32-bit int, so
    // one more must give nothing instead of wrapping round, while -2147483648 still fits.
    const IntCase ints[] = {
        {"500", 500},
        {" -3 ", -3},
        {"+7", 7},
        {"2147483647", 2147483647},
        {"2147483648", std::nullopt},
        {"1.5", std::nullopt},
        {"1,000", std::nullopt},
        {"", std::nullopt},
        {"x1", std::nullopt},
        {"-", std::nullopt},
        // The debug panel's resolution inputs read the same way.
        {" 720", 720},
        {"+720", 720},
        {"720 ", 720},
        {"-2147483648", std::numeric_limits<int>::min()},
        {"+-5", std::nullopt},
        {"-+5", std::nullopt},
        {"--5", std::nullopt},
        {"+ 5", std::nullopt},
        {"720px", std::nullopt},
    };
    for (const IntCase& c : ints) EXPECT_EQ(ParseInt(c.text), c.value) << '"' << c.text << '"';
}

// The reader under the parsers (and the script's seconds), which some standard libraries lack:
// the whole text must be one decimal number, as from_chars reads it.
TEST(NumberText, ReadDoubleTakesOnlyAWholeDecimalNumber) {
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    // "+1", " 1" and "1 " are refused here though ParseFloat takes a plus and blanks, so the
    // parsers must deal with those themselves. "0x10" fails because decimal reading stops after
    // the 0 and leaves "x10" over.
    const Case cases[] = {
        {"0", 0.0},
        {"2.5", 2.5},
        {"-0.125", -0.125},
        {".5", 0.5},
        {"1e3", 1000.0},
        {"2.5E-1", 0.25},
        {"", std::nullopt},
        {"+1", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"0x10", std::nullopt},
        {"1e", std::nullopt},
        {"1.2.3", std::nullopt},
        {"12px", std::nullopt},
        {"-", std::nullopt},
    };
    for (const Case& c : cases) {
        // No row expects -99, so a ReadDouble that returned true without storing a result would
        // fail the comparison below.
        double value = -99.0;
        const bool read = ReadDouble(c.text, value);
        EXPECT_EQ(read, c.value.has_value()) << '"' << c.text << '"';
        // An empty optional must not be dereferenced; when the two sides disagree, the check above
        // has already reported it.
        if (read && c.value) {
            EXPECT_DOUBLE_EQ(value, *c.value) << '"' << c.text << '"';
        }
    }
}
