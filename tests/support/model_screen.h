// A model of a terminal's screen as far as the game's line editing uses it,
// for the tests that play the editor's bytes (or a console's output) on it
// and look at what it shows: a screen of a given width and as many rows as
// the text takes (the model never scrolls off the top), which wraps at its
// last column as a VT100, xterm or tmux does.
//
//   printable text  each character in the columns that it takes
//                   (console/char_width.h): a wide one in two cells, a mark
//                   that takes none in the cell before the cursor (the
//                   cursor's own while it waits to wrap). A character
//                   written on the last column leaves the cursor there,
//                   waiting to wrap: the next character goes to the next
//                   row's first cell, which the row is marked as wrapping
//                   onto. A wide character that would not fit on the last
//                   column goes to the next row, and the row wraps there,
//                   a column early. Writing over half of a wide character
//                   blanks its other half.
//   \r              the row's first column
//   \n              the next row's first column (output processing makes a
//                   line feed a carriage return and a line feed)
//   \b, CSI n D     n columns left;  CSI n C  n columns right
//   CSI n A, n B    n rows up, down
//   CSI K, CSI J    blank the rest of the row, of the screen
//   CSI H CSI 2 J   (the game's screen clear) an empty screen; a CSI 3 J
//                   right after it (the page's clear, which also erases what
//                   scrolled off) is part of it
//   CSI 6 n         the cursor's place is asked for: reports() counts them
//   \a              nothing
//
// Where terminals differ or a real one would clip, the model fails instead
// of guessing: a cursor move or an erase while the cursor waits to wrap, a
// move past the first or the last column, above the first row or below the
// last one written, a mark with no character before it, and every other
// control byte or sequence. resize() rewraps the rows at a new width, as
// tmux and most terminals do, or leaves them as they are, as xterm does.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "console/char_width.h"

// The fuzz targets steer by the branches of the game's code, not by this
// model's own: clang leaves the model out of their coverage.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((no_sanitize("coverage"))), apply_to = function)
#endif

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
                std::size_t len = 0;
                char32_t c = codePointAt(bytes, i, &len);
                put(std::string(bytes.substr(i, len)), codePointColumns(c));
                i += len - 1;
            }
        }
        return ok_;
    }

    // The window is now width columns wide. A terminal that rewraps (tmux,
    // most others) wraps every run of rows that wrapped onto each other
    // again at the new width, the cursor staying on its character (or, just
    // after the last character of a run, past the last column of the row
    // that character ends, as tmux leaves it); one that does not (xterm)
    // cuts every row to the new width and leaves the cursor on its row, in
    // the last column at most.
    void resize(std::size_t width, bool rewrap = true) {
        if (!rewrap) {
            for (Row& row : rows_) {
                if (row.cells.size() > width) row.cells.resize(width);
                if (!row.cells.empty() && row.cells.back().empty()) row.cells.back() = " ";  // half a wide one
                if (row.wrapAt > width) row.wrapAt = width;
            }
            width_ = width;
            if (pending_) col_ = width_ - 1;
            col_ = std::min(col_, width_ - 1);
            return;
        }
        std::vector<Row> rows;
        std::size_t cursorRow = 0, cursorCol = 0;
        bool cursorPending = false;
        for (std::size_t r = 0; r < rows_.size();) {
            // The characters of one run of rows, each with its columns, and
            // the cursor's place among them.
            std::vector<std::pair<std::string, std::size_t>> chars;
            std::size_t cursorAt = std::string::npos;
            for (;; ++r) {
                const Row& row = rows_[r];
                const std::size_t end = row.wraps ? row.wrapAt : row.cells.size();
                for (std::size_t c = 0; c < end; ++c) {
                    if (r == row_ && c == col_ && !pending_) cursorAt = chars.size();
                    if (c < row.cells.size() && row.cells[c].empty()) continue;  // a wide one's second half
                    const bool wide = c + 1 < row.cells.size() && row.cells[c + 1].empty();
                    chars.push_back({c < row.cells.size() ? row.cells[c] : " ", wide ? 2 : 1});
                }
                if (r == row_ && cursorAt == std::string::npos) {
                    // Past the row's last character: blank cells up to it.
                    for (std::size_t c = end; c < col_; ++c) chars.push_back({" ", 1});
                    cursorAt = chars.size();
                }
                if (!row.wraps || r + 1 >= rows_.size()) break;
            }
            ++r;
            rows.push_back(Row{});
            std::size_t col = 0;
            for (std::size_t k = 0; k <= chars.size(); ++k) {
                const std::size_t w = k < chars.size() ? chars[k].second : 1;
                if (k == cursorAt) {
                    cursorRow = rows.size() - 1;
                    cursorCol = col;
                    cursorPending = false;
                    if (k == chars.size() && col == width) {
                        cursorCol = width - 1;  // past the last column, as tmux leaves it
                        cursorPending = true;
                    } else if (col + w > width) {
                        cursorRow = rows.size();  // on the next row, where its character goes
                        cursorCol = 0;
                    }
                }
                if (k == chars.size()) break;
                if (col + w > width) {
                    rows.back().wraps = true;
                    rows.back().wrapAt = col;
                    rows.push_back(Row{});
                    col = 0;
                }
                rows.back().cells.push_back(chars[k].first);
                if (w == 2) rows.back().cells.push_back("");
                col += w;
            }
            if (cursorRow >= rows.size()) rows.push_back(Row{});
        }
        rows_ = rows;
        width_ = width;
        row_ = cursorRow;
        col_ = cursorCol;
        pending_ = cursorPending;
    }

    bool ok() const { return ok_; }
    const std::string& why() const { return why_; }
    std::size_t width() const { return width_; }
    std::size_t row() const { return row_; }
    std::size_t col() const { return col_; }
    // The cursor waits to wrap after a character on the last column.
    bool pending() const { return pending_; }
    std::size_t rows() const { return rows_.size(); }
    // How many times the cursor's place was asked for.
    std::size_t reports() const { return reports_; }
    // The cursor's column as a terminal reports it (from 0): the width
    // while it waits to wrap, as tmux says it.
    std::size_t reportedColumn() const { return pending_ ? width_ : col_; }

    // Row r as text, trailing blanks left out.
    std::string rowText(std::size_t r) const {
        std::string s;
        for (const std::string& c : rows_[r].cells) s += c;
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    }
    // Whether row r wraps onto the next one.
    bool wraps(std::size_t r) const { return rows_[r].wraps; }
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
    // What rows `from` to `to` (the last, by default) show read as one
    // text: the rows joined without line ends, as a line spread over them
    // would be read; a row that wrapped early for a wide character gives
    // up to where it wrapped.
    std::string joined(std::size_t from = 0, std::size_t to = std::string::npos) const {
        std::string s;
        const std::size_t last = std::min(to, rows_.size() - 1);
        for (std::size_t r = from; r <= last; ++r) {
            const std::vector<std::string>& cells = rows_[r].cells;
            const std::size_t end = r < last ? (rows_[r].wraps ? rows_[r].wrapAt : width_) : cells.size();
            for (std::size_t c = 0; c < end; ++c) s += c < cells.size() ? std::string_view(cells[c]) : " ";
        }
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    }
    // The first row of the run of wrapped rows that row r is part of.
    std::size_t runStart(std::size_t r) const {
        while (r > 0 && rows_[r - 1].wraps) --r;
        return r;
    }

private:
    struct Row {
        std::vector<std::string> cells;  // one character per column; "" the second half of a wide one
        bool wraps = false;              // the text goes on on the next row
        std::size_t wrapAt = 0;          // the column where it went on: the width, or one less
    };

    void put(std::string c, unsigned w) {
        if (w == 0) {
            // A mark stands in the cell before the cursor.
            std::vector<std::string>& cells = rows_[row_].cells;
            std::size_t at = pending_ ? col_ : col_ == 0 ? std::string::npos : col_ - 1;
            while (at != std::string::npos && at < cells.size() && cells[at].empty() && at > 0) --at;
            if (at == std::string::npos || at >= cells.size()) {
                fail("a mark with no character before it");
                return;
            }
            cells[at] += c;
            return;
        }
        if (pending_ || col_ + w > width_) {
            rows_[row_].wraps = true;
            rows_[row_].wrapAt = pending_ ? width_ : col_;
            col_ = 0;
            pending_ = false;
            down(1, true);
        }
        std::vector<std::string>& cells = rows_[row_].cells;
        if (col_ == cells.size()) {
            // At the end of the row's text, as most of what is written is.
            cells.push_back(std::move(c));
            if (w == 2) cells.emplace_back();
        } else {
            if (col_ + w > cells.size()) cells.resize(col_ + w, " ");
            blankHalves(cells, col_, col_ + w);
            cells[col_] = std::move(c);
            if (w == 2) cells[col_ + 1] = "";
        }
        if (col_ + w == width_) {
            col_ = width_ - 1;
            pending_ = true;
        } else {
            col_ += w;
        }
    }

    // Cells [from, to) are written over: a wide character cut in two there
    // loses its other half.
    static void blankHalves(std::vector<std::string>& cells, std::size_t from, std::size_t to) {
        if (from < cells.size() && cells[from].empty() && from > 0) cells[from - 1] = " ";
        if (to < cells.size() && cells[to].empty()) cells[to] = " ";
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
        if (final == 'n' && n == "6") {
            ++reports_;
            return j;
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
        if (cells.size() > col_) {
            blankHalves(cells, col_, col_);
            cells.resize(col_);
        }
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
    std::size_t reports_ = 0;
    bool ok_ = true;
    std::string why_;
};

}  // namespace torvak::testing

#if defined(__clang__)
#pragma clang attribute pop
#endif
