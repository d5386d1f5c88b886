#pragma once
// Internal: a number as decimal digits, shared by the text and Format code.
#include <cstdint>
#include <string>

namespace kov::detail {

// |value| = 0.d1d2d3... x 10^(exponent + 1), i.e. d1 is the digit of 10^exponent.
// digits holds no trailing zeros; empty digits means zero.
struct Decimal {
    bool negative = false;
    std::string digits;
    int exponent = 0;
};

// A double rounded to the given number of significant digits; a whole number exactly.
Decimal decimalOf(double v, int significant);
Decimal decimalOf(int64_t v);

} // namespace kov::detail
