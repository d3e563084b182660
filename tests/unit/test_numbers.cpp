/*
 * Checks how a number is read from the start of a text, through two functions that agree on the
 * value but differ in what else they report. leadingNumber gives the value alone, while
 * writtenNumber adds the characters as written and whether they fit an int. Both tables expect
 * text without a number to give 0 and values out of range to stop at INT_MAX or INT_MIN.
 */
#include <gtest/gtest.h>

#include <climits>

#include "core/numbers.h"

namespace torvak {
namespace {

TEST(LeadingNumber, ReadsTheNumberAtTheStartOfTheText) {
    struct Case {
        const char* text;
        int value;
    } cases[] = {
        {"42", 42},         {"   17", 17},     {"\t 8x", 8},      {"-3", -3},
        {"+5", 5},          {"12 34", 12},     {"", 0},           {"abc", 0},
        {"x12", 0},         {"- 4", 0},        {"--4", 0},        {"007", 7},
        {"99999999999", INT_MAX},              {"-99999999999", INT_MIN},
        {"2147483647", INT_MAX},               {"-2147483648", INT_MIN},
    };
    // Blanks may come before the sign but not after it, so "- 4" gives 0.
    for (const Case& c : cases) EXPECT_EQ(leadingNumber(c.text), c.value) << '"' << c.text << '"';
}

TEST(WrittenNumber, KeepsTheNumberAsWrittenAndSaysWhetherItFits) {
    struct Case {
        const char* text;
        const char* written;
        bool fits;
        int value;
    } cases[] = {
        {"  42 rooms", "42", true, 42},
        {"+007", "+007", true, 7},
        {"abc", "", true, 0},
        {"-", "", true, 0},
        {"2147483647", "2147483647", true, INT_MAX},
        {"2147483648", "2147483648", false, INT_MAX},
        {"-2147483648", "-2147483648", true, INT_MIN},
        {"-2147483649", "-2147483649", false, INT_MIN},
        {" 99999999999", "99999999999", false, INT_MAX},
        {"-99999999999999999999999", "-99999999999999999999999", false, INT_MIN},
        {"000000000000000000001", "000000000000000000001", true, 1},
    };
    // Fitting depends on the value, not the length: the long zero-padded 1 fits, while 2147483648,
    // one past INT_MAX, does not. Text without digits counts as fitting, with an empty written
    // form.
    for (const Case& c : cases) {
        WrittenNumber n = writtenNumber(c.text);
        EXPECT_EQ(n.text, c.written) << '"' << c.text << '"';
        EXPECT_EQ(n.fits, c.fits) << '"' << c.text << '"';
        EXPECT_EQ(n.value, c.value) << '"' << c.text << '"';
    }
}

}  // namespace
}  // namespace torvak
