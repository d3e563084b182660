#include "console/page_screen.h"

#include "console/console.h"
#include "console/char_width.h"
#include "console/utf8.h"

namespace torvak {

namespace {

constexpr char esc = '\x1b';

// The length of the piece at the start of text: a control sequence
// (ESC [, its parameters and its final byte), or one character with its
// continuation bytes.
std::size_t pieceLength(std::string_view text) {
    std::size_t n = 1;
    if (text[0] == esc && text.size() > 1 && text[1] == '[') {
        n = 2;
        while (n < text.size() && (text[n] < '@' || text[n] > '~')) ++n;
        return n < text.size() ? n + 1 : n;
    }
    while (n < text.size() && utf8::continuation(static_cast<unsigned char>(text[n]))) ++n;
    return n;
}

// Whether piece is a character that takes no column, which stands on the
// one before it.
bool isMark(std::string_view piece) {
    return static_cast<unsigned char>(piece[0]) >= 0x20 && piece[0] != '\x7f' && columnsOf(piece) == 0;
}

}  // namespace

std::string terminalLineEnds(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

void PageScreen::newRow() {
    atBreak_ = false;
    row_.clear();
    columns_ = 0;
    word_.clear();
    wordColumns_ = 0;
    spaceBefore_ = false;
}

void PageScreen::keep(std::string_view text) {
    text_.append(text);
    if (text_.size() <= maxKept) return;
    std::size_t cut = text_.find('\n', text_.size() - maxKept);
    text_.erase(0, cut == std::string::npos ? text_.size() - maxKept : cut + 1);
}

std::string PageScreen::write(std::string_view text, std::size_t width) {
    width_ = width;
    std::string out;
    for (;;) {
        std::size_t clear = text.find(clearScreenSequence);
        std::string_view piece = text.substr(0, clear);
        keep(piece);
        out += draw(piece);
        if (clear == std::string_view::npos) return out;
        out += pageClearSequence;
        text_.clear();
        newRow();
        text.remove_prefix(clear + clearScreenSequence.size());
    }
}

void PageScreen::entered(std::string_view line) {
    keep(line);
    keep("\n");
    newRow();
}

std::string PageScreen::redraw(std::size_t width) {
    width_ = width;
    newRow();
    return std::string(pageClearSequence) + draw(text_);
}

std::string PageScreen::draw(std::string_view text) {
    std::string out;
    // Where the row's last word begins in out; npos while it went out in an
    // earlier write, or there is none.
    std::size_t wordAt = std::string::npos;
    while (!text.empty()) {
        std::string_view c = text.substr(0, pieceLength(text));
        text.remove_prefix(c.size());
        // A space that a mark stands on is a character like any other: the
        // row is not broken there, lest the mark begin the next.
        const bool space = c == " " && (text.empty() || !isMark(text.substr(0, pieceLength(text))));
        if (c == "\n") {
            out += "\r\n";
            newRow();
            wordAt = std::string::npos;
        } else if (space) {
            wordAt = std::string::npos;
            if (atBreak_) continue;  // the row begins with the next word
            if (width_ != 0 && columns_ >= width_) {
                // The row is full: the space ends it.
                out += "\r\n";
                newRow();
                atBreak_ = true;
                continue;
            }
            out += ' ';
            row_ += ' ';
            ++columns_;
            word_.clear();
            wordColumns_ = 0;
            spaceBefore_ = true;
        } else if (static_cast<unsigned char>(c[0]) < 0x20 || c[0] == '\x7f') {
            out += c;  // a control character or sequence takes no column
        } else {
            const std::size_t w = columnsOf(c);
            if (width_ != 0 && columns_ + w > width_) {
                if (spaceBefore_ && wordColumns_ + w <= width_) {
                    // The row's last word goes on to the next row: before
                    // it, if it is still in out; else it is rubbed out on
                    // this row and written again on the next.
                    if (word_.empty()) {
                        out += "\r\n";
                    } else if (wordAt != std::string::npos) {
                        out.insert(wordAt, "\r\n");
                    } else {
                        out += "\r\x1b[" + std::to_string(columns_ - wordColumns_) + "C\x1b[K\r\n" + word_;
                    }
                    row_ = word_;
                    columns_ = wordColumns_;
                    spaceBefore_ = false;
                    wordAt = out.size() - word_.size();
                } else {
                    // No space to break at: the terminal wraps the word.
                    columns_ = 0;
                    word_.clear();
                    wordColumns_ = 0;
                    spaceBefore_ = false;
                }
            }
            if (word_.empty()) wordAt = out.size();
            atBreak_ = false;
            out += c;
            row_ += c;
            word_ += c;
            columns_ += w;
            wordColumns_ += w;
        }
    }
    return out;
}

}  // namespace torvak
