/*
 * Reads a leading decimal number by hand in one pass over the text, holding the value in 64 bits
 * so that overflow of an int is noticed and clamped.
 */
#include "core/numbers.h"

#include <cstdint>
#include <limits>

namespace torvak {

bool isNumberBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

WrittenNumber writtenNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isNumberBlank(text[i])) ++i;
    std::size_t start = i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    std::size_t digits = i;
    // One more than the largest int, which is the size of the smallest: -2147483648 fits, while
    // 2147483648 does not and gives 2147483647.
    constexpr std::int64_t limit = std::int64_t{std::numeric_limits<int>::max()} + 1;
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > limit) value = limit + 1;  // too large, however many digits follow
    }
    WrittenNumber number;
    // A sign without digits leaves the text empty, with value 0 and fits true.
    if (i > digits) number.text = text.substr(start, i - start);
    if (negative) {
        number.fits = value <= limit;
        number.value = number.fits ? static_cast<int>(-value) : std::numeric_limits<int>::min();
    } else {
        number.fits = value < limit;
        number.value = number.fits ? static_cast<int>(value) : std::numeric_limits<int>::max();
    }
    return number;
}

int leadingNumber(std::string_view text) { return writtenNumber(text).value; }

}  // namespace torvak
