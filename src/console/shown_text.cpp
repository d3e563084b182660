#include "console/shown_text.h"

namespace torvak {

namespace {

enum class Unit { printable, nul, control, c1, invalid };

struct Piece {
    Unit unit;
    std::size_t size;  // bytes of the text it takes
};

bool continuation(unsigned char byte) { return (byte & 0xc0) == 0x80; }

// The length of the valid UTF-8 character at the start of text (2 to 4),
// or 0 when its bytes do not make one: a lead byte and its continuations,
// with no overlong form, no surrogate and nothing past U+10FFFF.
std::size_t utf8Length(std::string_view text) {
    unsigned char lead = static_cast<unsigned char>(text[0]);
    std::size_t need = lead >= 0xc2 && lead <= 0xdf ? 2 : lead >= 0xe0 && lead <= 0xef ? 3 : lead >= 0xf0 && lead <= 0xf4 ? 4 : 0;
    if (need == 0 || text.size() < need) return 0;
    unsigned char second = static_cast<unsigned char>(text[1]);
    if (!continuation(second)) return 0;
    if ((lead == 0xe0 && second < 0xa0) || (lead == 0xed && second > 0x9f) || (lead == 0xf0 && second < 0x90) ||
        (lead == 0xf4 && second > 0x8f)) {
        return 0;
    }
    for (std::size_t i = 2; i < need; ++i) {
        if (!continuation(static_cast<unsigned char>(text[i]))) return 0;
    }
    return need;
}

// The piece at the start of a non-empty text.
Piece firstPiece(std::string_view text) {
    unsigned char byte = static_cast<unsigned char>(text[0]);
    if (byte == 0) return {Unit::nul, 1};
    if (byte < 0x20 || byte == 0x7f) return {Unit::control, 1};
    if (byte < 0x80) return {Unit::printable, 1};
    std::size_t length = utf8Length(text);
    if (length == 0) return {Unit::invalid, 1};
    if (byte == 0xc2 && static_cast<unsigned char>(text[1]) < 0xa0) return {Unit::c1, 2};
    return {Unit::printable, length};
}

// The caret form of a byte below 0x80 that is not printable: ^@ to ^_, ^?.
void appendCaret(unsigned char low, std::string& out) {
    out += '^';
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

std::string shownName(std::string_view text) {
    static constexpr std::string_view cut = "...";
    std::string whole = shownText(text);
    if (whole.size() <= maxShownName) return whole;
    std::string out;
    std::string one;
    while (!text.empty()) {
        Piece piece = firstPiece(text);
        one.clear();
        appendShown(text, piece, one);
        if (out.size() + one.size() > maxShownName - cut.size()) break;
        out += one;
        text.remove_prefix(piece.size);
    }
    return out + std::string(cut);
}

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
