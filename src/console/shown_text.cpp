#include "console/shown_text.h"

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
    if (length == 0) return {Unit::invalid, 1};
    if (utf8::c1Control(byte, static_cast<unsigned char>(text[1]))) return {Unit::c1, 2};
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
