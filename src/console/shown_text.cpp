/*
 * Splits text from its front into pieces and builds the shown forms and the reports from them.
 * firstPiece decides a piece's kind and length, appendShown writes its form, and forEachPiece also
 * tells which pieces are hidden characters. A piece takes at least one byte, so the loops that
 * drop piece.size bytes come to an end. shownCutText alone looks at the end of the text first,
 * then hands the rest to shownText.
 */
#include "console/shown_text.h"

#include <algorithm>

#include "console/utf8.h"

namespace torvak {

namespace {

enum class Unit { printable, nul, control, c1, invalid };

struct Piece {
    Unit unit;
    std::size_t size;  // bytes of the text it takes
};

// The piece at the start of a non-empty text.
Piece firstPiece(std::string_view text) {
    unsigned char byte = static_cast<unsigned char>(text[0]);
    if (byte == 0) return {Unit::nul, 1};
    if (byte < 0x20 || byte == 0x7f) return {Unit::control, 1};
    if (byte < 0x80) return {Unit::printable, 1};
    std::size_t length = utf8::validLength(text);
    // Only one byte is given up, so reading resumes at the very next one: E2 41 becomes M-b
    // followed by A.
    if (length == 0) return {Unit::invalid, 1};
    // text[1] exists here, because a valid character whose first byte is 0x80 or above has at
    // least two bytes.
    if (utf8::c1Control(byte, static_cast<unsigned char>(text[1]))) return {Unit::c1, 2};
    return {Unit::printable, length};
}

// The caret form of a byte below 0x80 that is not printable: ^@ to ^_, ^?.
void appendCaret(unsigned char low, std::string& out) {
    out += '^';
    // Flipping bit 6 moves a control byte to its printable partner: 0x1b becomes [ and 0x7f
    // becomes ?.
    out += static_cast<char>(low ^ 0x40);
}

// The shown form of the piece at the start of text.
void appendShown(std::string_view text, const Piece& piece, std::string& out) {
    unsigned char byte = static_cast<unsigned char>(text[0]);
    switch (piece.unit) {
        case Unit::printable:
            out.append(text.substr(0, piece.size));
            return;
        case Unit::nul:
        case Unit::control:
            appendCaret(byte, out);
            return;
        case Unit::c1:
            out += "M-";
            // The lead byte C2 is left out, so the pair C2 9B shows as M-^[, the same as a stray
            // 9B.
            appendCaret(static_cast<unsigned char>(text[1]) & 0x7f, out);
            return;
        case Unit::invalid: {
            out += "M-";
            unsigned char low = byte & 0x7f;
            if (low < 0x20 || low == 0x7f) {
                appendCaret(low, out);
            } else {
                out += static_cast<char>(low);
            }
            return;
        }
    }
}

}  // namespace

std::string shownText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        Piece piece = firstPiece(text);
        appendShown(text, piece, out);
        text.remove_prefix(piece.size);
    }
    return out;
}

std::string shownCutText(std::string_view text) {
    // The last character's first byte, among the last three.
    for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
        const std::size_t at = text.size() - back;
        const std::size_t need = utf8::leadLength(static_cast<unsigned char>(text[at]));
        // A continuation byte sends the search one byte further back; a byte that is neither that
        // nor a multi-byte lead means no character was split.
        if (need <= 1) {
            if (!utf8::continuation(static_cast<unsigned char>(text[at]))) break;
            continue;
        }
        // A start that the cut split: every byte after the lead fits.
        bool fits = need > back && (back == 1 || utf8::secondFits(static_cast<unsigned char>(text[at]),
                                                                  static_cast<unsigned char>(text[at + 1])));
        for (std::size_t k = at + 2; fits && k < text.size(); ++k)
            fits = utf8::continuation(static_cast<unsigned char>(text[k]));
        // With E2 82 left of E2 82 AC, back 1 meets the continuation 82 and back 2 the lead E2,
        // which needs 3 bytes but has 2, so both give way to one U+FFFD. A complete character has
        // need equal to back and is left to shownText.
        if (fits) return shownText(text.substr(0, at)) + "\xef\xbf\xbd";
        break;
    }
    return shownText(text);
}

HiddenKind hiddenKind(char32_t c) {
    if ((c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069) || c == 0x200e || c == 0x200f)
        return HiddenKind::bidirectional;
    if ((c >= 0x200b && c <= 0x200d) || c == 0xfeff || c == 0x2028 || c == 0x2029) return HiddenKind::invisible;
    return HiddenKind::none;
}

namespace {

// The code point of the valid character of `size` bytes at the start of text.
char32_t codePointOf(std::string_view text, std::size_t size) {
    // Indexed by the character's length, these masks keep the lead's payload bits: E2 80 AE gives
    // 2, then 0x80, then 0x202E.
    static constexpr unsigned char leadBits[] = {0, 0x7f, 0x1f, 0x0f, 0x07};
    char32_t c = static_cast<unsigned char>(text[0]) & leadBits[size];
    for (std::size_t k = 1; k < size; ++k) c = c << 6 | (static_cast<unsigned char>(text[k]) & 0x3f);
    return c;
}

// Call f(piece, hidden code point or 0) for each piece of text.
template <typename F>
void forEachPiece(std::string_view text, F f) {
    while (!text.empty()) {
        Piece piece = firstPiece(text);
        char32_t c = piece.unit == Unit::printable ? codePointOf(text, piece.size) : 0;
        // Zero can stand for "not hidden" because U+0000 is not a hidden character itself.
        f(text, piece, hiddenKind(c) == HiddenKind::none ? 0 : c);
        text.remove_prefix(piece.size);
    }
}

std::string hex(char32_t c) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    // Always four digits, enough for every hidden character, the highest being U+FEFF.
    for (int shift = 12; shift >= 0; shift -= 4) out += digits[(c >> shift) & 0xf];
    return out;
}

}  // namespace

std::string shownMarked(std::string_view text) {
    std::string out;
    forEachPiece(text, [&](std::string_view at, const Piece& piece, char32_t hidden) {
        if (hidden != 0) {
            out += "<U+" + hex(hidden) + ">";
        } else {
            appendShown(at, piece, out);
        }
    });
    return out;
}

std::string shownName(std::string_view text) {
    static constexpr std::string_view cut = "...";
    std::string whole = shownMarked(text);
    if (whole.size() <= maxShownName) return whole;
    std::string out;
    bool full = false;
    forEachPiece(text, [&](std::string_view at, const Piece& piece, char32_t hidden) {
        // Once one piece has not fitted, a shorter one after it must not slip in behind the gap.
        if (full) return;
        std::string one = hidden != 0 ? "<U+" + hex(hidden) + ">" : std::string();
        if (hidden == 0) appendShown(at, piece, one);
        // Pieces go in whole or not at all, within 253 bytes so that the dots still fit: after 248
        // bytes the 8 of <U+202E> are left out, after 245 they just fit.
        full = out.size() + one.size() > maxShownName - cut.size();
        if (!full) out += one;
    });
    return out + std::string(cut);
}

std::vector<char32_t> hiddenCharacters(std::string_view text) {
    std::vector<char32_t> found;
    forEachPiece(text, [&](std::string_view, const Piece&, char32_t hidden) {
        // hiddenKind knows 17 such characters, so found stays short enough for a linear search.
        if (hidden != 0 && std::find(found.begin(), found.end(), hidden) == found.end()) found.push_back(hidden);
    });
    return found;
}

std::string codePointName(char32_t c) { return "U+" + hex(c); }

// Reads the same pieces as shownText, so any() is true exactly when shownText would alter the
// text; hidden characters count as printable here and set no flag.
UnshownText unshownText(std::string_view text) {
    UnshownText found;
    while (!text.empty()) {
        Piece piece = firstPiece(text);
        found.nul = found.nul || piece.unit == Unit::nul;
        found.control = found.control || piece.unit == Unit::control || piece.unit == Unit::c1;
        found.invalid = found.invalid || piece.unit == Unit::invalid;
        text.remove_prefix(piece.size);
    }
    return found;
}

}  // namespace torvak
