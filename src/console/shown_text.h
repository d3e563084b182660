// Text from outside the program as it may reach a screen: a typed line, a
// name from the world file, a file name or an argument in a message. It is
// shown in one form wherever it is printed (in play, by --check and --map,
// in the messages of the program), so that none of it can reach the
// terminal as a control sequence: no cleared screen, no window title, no
// clipboard written by a name in a world file.
//
// The form is the one `cat -v` uses:
//
//   what                                   shown as
//   a control character, 0x00-0x1f         ^@ ... ^_   (ESC is ^[, tab ^I)
//   DEL, 0x7f                              ^?
//   a C1 control, U+0080-U+009F, in its    M-^@ ... M-^_
//     UTF-8 form (C2 80 to C2 9F)
//   a byte that is not part of a valid     M- and the form of its low seven
//     UTF-8 character (a stray, an           bits: 0xe2 is M-b, 0x9b M-^[,
//     overlong form, a surrogate, a cut      0xff M-^?
//     character, 0xf5-0xff)
//   everything else (printable ASCII,      unchanged, byte for byte
//     every other UTF-8 character)
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace torvak {

// The text in the form above.
std::string shownText(std::string_view text);

// The longest argument or file name a message shows, in bytes of its shown
// form; a longer one is cut there, between two characters, and ends in
// "...".
inline constexpr std::size_t maxShownName = 256;

// An argument or a file name for a message: shownMarked (below), cut to
// maxShownName.
std::string shownName(std::string_view text);

// Text that the game cut from a longer text at a count of bytes (a noun's
// first three): as shownText, but the first bytes of a character that the
// cut split, at its end, show as U+FFFD, the replacement character, as the
// piece of a character that they are.
std::string shownCutText(std::string_view text);

// Characters that change how a text reads without showing themselves: the
// bidirectional controls (U+202A-U+202E, U+2066-U+2069, U+200E, U+200F) and
// the invisible characters (U+200B-U+200D, U+FEFF, U+2028, U+2029).
enum class HiddenKind { none, bidirectional, invisible };
HiddenKind hiddenKind(char32_t codePoint);

// The text as shownText gives it, with every such character as <U+XXXX>:
// the form of a name that the world author reads (--check, --map).
std::string shownMarked(std::string_view text);

// The hidden characters of a text, in the order of their first appearance,
// each once.
std::vector<char32_t> hiddenCharacters(std::string_view text);
// A code point as Unicode names it: "U+202E".
std::string codePointName(char32_t codePoint);

// What shownText changes in a text, for a warning about it.
struct UnshownText {
    bool control = false;  // a control character other than NUL (C0, DEL, C1)
    bool nul = false;      // a NUL byte
    bool invalid = false;  // bytes that are not valid UTF-8
    bool any() const { return control || nul || invalid; }
};
UnshownText unshownText(std::string_view text);

}  // namespace torvak
