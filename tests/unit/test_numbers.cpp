#include <gtest/gtest.h>

#include <climits>

#include "core/numbers.h"

namespace citadel {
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
    for (const Case& c : cases) EXPECT_EQ(leadingNumber(c.text), c.value) << '"' << c.text << '"';
}

}  // namespace
}  // namespace citadel
