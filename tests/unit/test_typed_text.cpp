// Typed text printed back: control characters in caret form, all else as
// typed.
#include <gtest/gtest.h>

#include <string>

#include "input/typed_text.h"

namespace citadel {
namespace {

TEST(CaretForm, ShowsControlCharactersWithACaret) {
    struct Case {
        // Typed text holds raw bytes. A control byte is shown as a caret and the character 64
        // places away: 0x01 becomes ^A, and 0x7f becomes ^?. The zero byte needs an explicit
        // length, since a plain literal would end there.
        std::string typed, shown;
    } cases[] = {
        {"", ""},
        {"go north", "go north"},
        {"lo\x01k", "lo^Ak"},
        {std::string("a\0b", 3), "a^@b"},
        {"\x1b[2J\x1b[H", "^[[2J^[[H"},
        {"\t\r\n", "^I^M^J"},
        {"\x1f\x7f", "^_^?"},
        {"^A", "^A"},
        {"\xc3\xa9p\xc3\xa9\x65", "\xc3\xa9p\xc3\xa9\x65"},
        {"\x80\x9b\xff", "\x80\x9b\xff"},
        {"look   ", "look   "},
    };
    for (const Case& c : cases) EXPECT_EQ(caretForm(c.typed), c.shown) << ::testing::PrintToString(c.typed);
}

TEST(CaretForm, LeavesEveryOtherByteAsItIs) {
    // The counter is an int because an unsigned char could never pass 0xff to end the loop.
    for (int b = 0x20; b <= 0xff; ++b) {
        if (b == 0x7f) continue;
        std::string one(1, static_cast<char>(b));
        EXPECT_EQ(caretForm(one), one) << b;
    }
}

}  // namespace
}  // namespace citadel
