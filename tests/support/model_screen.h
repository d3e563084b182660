// A model of a terminal's screen as far as the game's line editing uses it,
// for the tests that play the editor's bytes (or a console's output) on it
// and look at what it shows: a screen of a given width and as many rows as
// the text takes (the model never scrolls off the top), which wraps at its
// last column as a VT100 or xterm does.
//
//   printable text  one character (one UTF-8 sequence) per cell; a
//                   character written on the last column leaves the cursor
//                   there, waiting to wrap: the next character goes to the
//                   next row's first cell, which the row is marked as
//                   wrapping onto
//   \r              the row's first column
//   \n              the next row's first column (output processing makes a
//                   line feed a carriage return and a line feed)
//   \b, CSI n D     n columns left;  CSI n C  n columns right
//   CSI n A, n B    n rows up, down
//   CSI K, CSI J    blank the rest of the row, of the screen
//   CSI H CSI 2 J   (the game's screen clear) an empty screen; a CSI 3 J
//                   right after it (the page's clear, which also erases what
//                   scrolled off) is part of it
//   \a              nothing
//
// Where terminals differ or a real one would clip, the model fails instead
// of guessing: a cursor move or an erase while the cursor waits to wrap, a
// move past the first or the last column, above the first row or below the
// last one written, and every other control byte or sequence. resize()
// rewraps the rows at a new width, as most terminals do.
#pragma once

#include <cctype>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace torvak::testing {

class ModelScreen {
public:
    explicit ModelScreen(std::size_t width) : width_(width), rows_(1) {}

    // Play bytes on the screen; false (and why()) once the model fails.
    bool play(std::string_view bytes) {
        for (std::size_t i = 0; i < bytes.size() && ok_; ++i) {
            unsigned char b = static_cast<unsigned char>(bytes[i]);
            if (b == '\r') {
                col_ = 0;
                pending_ = false;
            } else if (b == '\n') {
                col_ = 0;
                pending_ = false;
                down(1, true);
            } else if (b == '\a') {
            } else if (b == '\b') {
                if (pending_) return fail("backspace while waiting to wrap");
                if (col_ == 0) return fail("backspace at the first column");
                --col_;
            } else if (b == 0x1b) {
                i = sequence(bytes, i);
            } else if (b < 0x20 || b == 0x7f) {
                return fail("control byte " + std::to_string(b));
            } else {
                std::size_t len = b < 0x80 ? 1 : b < 0xe0 ? 2 : b < 0xf0 ? 3 : 4;
                put(std::string(bytes.substr(i, len)));
                i += len - 1;
            }
        }
        return ok_;
    }

    // The window is now width columns wide: every run of rows that wrapped
    // onto each other is wrapped again at the new width, and the cursor
    // stays on its character.
    void resize(std::size_t width) {
        std::vector<Row> rows;
        std::size_t cursorRow = 0, cursorCol = 0;
        for (std::size_t r = 0; r < rows_.size();) {
            std::vector<std::string> cells;
            std::size_t cursorAt = std::string::npos;
            for (;; ++r) {
                if (r == row_) cursorAt = cells.size() + col_;
                const Row& row = rows_[r];
                std::vector<std::string> text = row.cells;
                if (row.wraps) text.resize(width_, " ");
                cells.insert(cells.end(), text.begin(), text.end());
                if (!row.wraps || r + 1 >= rows_.size()) break;
            }
            ++r;
            std::size_t first = rows.size();
            std::size_t n = cells.empty() ? 1 : (cells.size() + width - 1) / width;
            if (cursorAt != std::string::npos && cursorAt / width + 1 > n) n = cursorAt / width + 1;
            for (std::size_t k = 0; k < n; ++k) {
                Row row;
                for (std::size_t c = k * width; c < cells.size() && c < (k + 1) * width; ++c) row.cells.push_back(cells[c]);
                row.wraps = k + 1 < n;
                rows.push_back(row);
            }
            if (cursorAt != std::string::npos) {
                cursorRow = first + cursorAt / width;
                cursorCol = cursorAt % width;
            }
        }
        rows_ = rows;
        width_ = width;
        row_ = cursorRow;
        col_ = cursorCol;
        pending_ = false;
    }

    bool ok() const { return ok_; }
    const std::string& why() const { return why_; }
    std::size_t width() const { return width_; }
    std::size_t row() const { return row_; }
    std::size_t col() const { return col_; }
    // The cursor waits to wrap after a character on the last column.
    bool pending() const { return pending_; }
    std::size_t rows() const { return rows_.size(); }

    // Row r as text, trailing blanks left out.
    std::string rowText(std::size_t r) const {
        std::string s;
        for (const std::string& c : rows_[r].cells) s += c;
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    }
    // The rows from `from` on, each row's text, rows joined by line ends;
    // blank rows at the end left out.
    std::string text(std::size_t from = 0) const {
        std::vector<std::string> lines;
        for (std::size_t r = from; r < rows_.size(); ++r) lines.push_back(rowText(r));
        while (!lines.empty() && lines.back().empty()) lines.pop_back();
        std::string s;
        for (std::size_t k = 0; k < lines.size(); ++k) s += (k ? "\n" : "") + lines[k];
        return s;
    }
    // What rows `from` on show read as one text: the rows joined without
    // line ends, as a line spread over them would be read.
    std::string joined(std::size_t from = 0) const {
        std::string s;
        for (std::size_t r = from; r < rows_.size(); ++r) {
            std::vector<std::string> cells = rows_[r].cells;
            if (r + 1 < rows_.size()) cells.resize(width_, " ");
            for (const std::string& c : cells) s += c;
        }
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    }

private:
    struct Row {
        std::vector<std::string> cells;  // one character per column
        bool wraps = false;              // the text goes on on the next row
    };

    void put(std::string c) {
        if (pending_) {
            rows_[row_].wraps = true;
            col_ = 0;
            pending_ = false;
            down(1, true);
        }
        std::vector<std::string>& cells = rows_[row_].cells;
        if (col_ >= cells.size()) cells.resize(col_ + 1, " ");
        cells[col_] = std::move(c);
        if (col_ + 1 == width_) {
            pending_ = true;
        } else {
            ++col_;
        }
    }

    // A line feed makes a new row at the bottom; a cursor move does not.
    void down(std::size_t n, bool grow) {
        if (row_ + n >= rows_.size()) {
            if (!grow) {
                fail("cursor moved below the last row");
                return;
            }
            rows_.resize(row_ + n + 1);
        }
        row_ += n;
    }

    std::size_t sequence(std::string_view bytes, std::size_t i) {
        if (i + 1 >= bytes.size() || bytes[i + 1] != '[') {
            fail("ESC without [");
            return i;
        }
        std::size_t j = i + 2;
        std::string n;
        while (j < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[j]))) n += bytes[j++];
        if (j >= bytes.size()) {
            fail("unfinished CSI");
            return j;
        }
        const std::size_t count = n.empty() ? 1 : std::stoul(n);
        const char final = bytes[j];
        if (final == 'H' && n.empty() && bytes.substr(j + 1, 4) == "\x1b[2J") {
            rows_.assign(1, Row{});
            row_ = col_ = 0;
            pending_ = false;
            return bytes.substr(j + 5, 4) == "\x1b[3J" ? j + 8 : j + 4;
        }
        if (pending_) {
            fail(std::string("CSI ") + final + " while waiting to wrap");
            return j;
        }
        switch (final) {
            case 'A':
                if (count > row_) fail("CSI A above the first row");
                else row_ -= count;
                break;
            case 'B':
                down(count, false);
                break;
            case 'C':
                if (col_ + count >= width_) fail("CSI C past the last column");
                else col_ += count;
                break;
            case 'D':
                if (count > col_) fail("CSI D past the first column");
                else col_ -= count;
                break;
            case 'K':
                if (!n.empty()) fail("CSI K with a parameter");
                else eraseRow();
                break;
            case 'J':
                if (!n.empty()) fail("CSI J with a parameter");
                eraseRow();
                rows_.resize(row_ + 1);
                rows_[row_].wraps = false;
                break;
            default:
                fail(std::string("unexpected CSI final ") + final);
        }
        return j;
    }

    void eraseRow() {
        std::vector<std::string>& cells = rows_[row_].cells;
        if (cells.size() > col_) cells.resize(col_);
    }

    bool fail(const std::string& w) {
        if (ok_) why_ = w;
        ok_ = false;
        return false;
    }

    std::size_t width_;
    std::vector<Row> rows_;
    std::size_t row_ = 0, col_ = 0;
    bool pending_ = false;
    bool ok_ = true;
    std::string why_;
};

}  // namespace torvak::testing
