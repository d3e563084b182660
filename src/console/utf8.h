// The rules of UTF-8 that the line editor, the key decoder, the line
// consoles and the shown form of outside text all follow, written once:
// which bytes continue a character, how long a character is from its first
// byte, which sequences are valid characters, and where a line may be cut.
//
// A valid character here has no overlong form, is no surrogate
// (U+D800-U+DFFF) and is not past U+10FFFF:
//
//   first byte   bytes   second byte         code points
//   00-7f        1       -                   U+0000-U+007F
//   c2-df        2       80-bf               U+0080-U+07FF
//   e0           3       a0-bf               U+0800-U+0FFF
//   e1-ec, ee-ef 3       80-bf               U+1000-U+CFFF, U+E000-U+FFFF
//   ed           3       80-9f               U+D000-U+D7FF
//   f0           4       90-bf               U+10000-U+3FFFF
//   f1-f3        4       80-bf               U+40000-U+FFFFF
//   f4           4       80-8f               U+100000-U+10FFFF
//
// and every byte after the second is 80-bf. No character begins with
// 80-bf (continuation bytes), c0-c1 (only overlong forms) or f5-ff.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace torvak::utf8 {

// Whether byte continues a character (10xxxxxx).
constexpr bool continuation(unsigned char byte) { return (byte & 0xc0) == 0x80; }

// The number of bytes of the character that begins with lead: 1 to 4, or 0
// when no valid character begins with it.
constexpr std::size_t leadLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xc2 && lead <= 0xdf) return 2;
    if (lead >= 0xe0 && lead <= 0xef) return 3;
    if (lead >= 0xf0 && lead <= 0xf4) return 4;
    return 0;
}

// Whether second can follow lead, the first byte of a character of two to
// four bytes: a continuation byte, in the narrower range of the table above
// after e0, ed, f0 and f4.
constexpr bool secondFits(unsigned char lead, unsigned char second) {
    if (!continuation(second)) return false;
    switch (lead) {
        case 0xe0: return second >= 0xa0;  // shorter would be overlong
        case 0xed: return second <= 0x9f;  // higher is a surrogate
        case 0xf0: return second >= 0x90;  // shorter would be overlong
        case 0xf4: return second <= 0x8f;  // higher is past U+10FFFF
        default: return true;
    }
}

// Whether the character that begins with lead and second is one of the C1
// controls, U+0080-U+009F (c2 80 to c2 9f).
constexpr bool c1Control(unsigned char lead, unsigned char second) { return lead == 0xc2 && second < 0xa0; }

// The number of bytes of the valid character at the start of text, 1 to 4;
// 0 when text is empty or its first bytes make no valid character (a stray
// continuation byte, a character cut short, an overlong form, a surrogate,
// a code point past U+10FFFF).
std::size_t validLength(std::string_view text);

// The length at which to cut text to at most limit bytes without cutting a
// character in two: the whole text when it is short enough; else limit,
// moved back to the start of a character that the limit falls inside (over
// at most three continuation bytes, to a byte of the form 11xxxxxx whose
// character would reach past the limit). Bytes that are no character's,
// such as a run of more continuation bytes than a character holds, or a
// stray continuation byte after a whole character, are cut where the limit
// falls.
std::size_t cutLength(std::string_view text, std::size_t limit);

// The UTF-8 bytes of a code point (U+FFFD for a surrogate or one past
// U+10FFFF, which have none).
std::string encode(char32_t codePoint);

}  // namespace torvak::utf8
