// Numbers read from text: the world file's number lines and the numbers
// typed in a fight.
#pragma once

#include <string_view>

namespace torvak {

// The blanks skipped before a number: space, tab, line feed, vertical tab,
// form feed and carriage return.
bool isNumberBlank(char c);

// The leading decimal number of a text: leading blanks skipped, an optional
// sign, then digits up to the first non-digit; no digits give 0. A number
// beyond the range of a 32-bit integer gives the nearest value in range.
int leadingNumber(std::string_view text);

// The leading decimal number of a text as it is written there: its sign and
// digits, and whether it fits a 32-bit integer (value holds it when it does,
// the nearest value in range when it does not).
struct WrittenNumber {
    int value = 0;
    bool fits = true;
    std::string_view text;  // the sign and the digits, empty without digits
};
WrittenNumber writtenNumber(std::string_view text);

}  // namespace torvak
