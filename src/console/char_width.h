// How many columns of a terminal each character takes, and where the
// characters of a line begin for the cursor: the rules that the line editor
// and the screens it draws on (a terminal, the page's xterm.js, a Windows
// console) share.
//
// A character takes the columns of Unicode's East Asian Width (two for Wide
// and Fullwidth, one for the rest); a combining mark, a format character
// and a joining Hangul vowel or consonant take none and stand in the cell of
// the character before them (char_width_table.h, written by
// tools/char_widths.py from Unicode's data files). For the cursor, a
// character is one that takes columns with the marks that follow it: the
// cursor moves over them, and deletes them, as one.
#pragma once

#include <cstddef>
#include <string_view>

namespace torvak {

// The columns of a code point: 0, 1 or 2. Control characters, which the
// editor never puts on the screen, count as 1.
unsigned codePointColumns(char32_t codePoint);

// The code point of the character at byte `at` of text, and its length in
// bytes (1 to 4): a byte that begins no valid UTF-8 character is a code
// point of its own (its value), one byte long.
char32_t codePointAt(std::string_view text, std::size_t at, std::size_t* length);

// The columns that text takes on a screen that does not wrap.
std::size_t columnsOf(std::string_view text);

// The start of the character (with its marks) after the one that begins at
// byte `at`; the text's end when it is the last.
std::size_t nextCharacter(std::string_view text, std::size_t at);
// The start of the character (with its marks) before byte `at`; 0 at the
// start.
std::size_t previousCharacter(std::string_view text, std::size_t at);
// Whether a character begins at byte `at`: the start, the end, or a code
// point that takes columns.
bool characterStarts(std::string_view text, std::size_t at);

}  // namespace torvak
