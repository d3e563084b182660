#include "console/line_editor.h"

#include <algorithm>

#include "console/utf8.h"

namespace torvak {

namespace {

using Kind = EditKey::Kind;

using utf8::continuation;

// The start of the character before byte offset at.
std::size_t previousStart(std::string_view text, std::size_t at) {
    if (at == 0) return 0;
    --at;
    while (at > 0 && continuation(static_cast<unsigned char>(text[at]))) --at;
    return at;
}

// The start of the character after the one that begins at at.
std::size_t nextStart(std::string_view text, std::size_t at) {
    if (at >= text.size()) return text.size();
    ++at;
    while (at < text.size() && continuation(static_cast<unsigned char>(text[at]))) ++at;
    return at;
}

// The byte offset of column col of text (its end when text is shorter).
std::size_t offsetOfColumn(std::string_view text, std::size_t col) {
    std::size_t at = 0;
    while (col > 0 && at < text.size()) {
        at = nextStart(text, at);
        --col;
    }
    return at;
}

// CSI n and a final letter; the count is left out when it is 1.
std::string csi(std::size_t n, char final) {
    return "\x1b[" + (n == 1 ? std::string() : std::to_string(n)) + final;
}

// The shorter way to move the cursor n columns left: backspaces or CSI n D.
void moveLeft(std::size_t n, std::string& out) {
    if (n == 0) return;
    std::string back = csi(n, 'D');
    if (n <= back.size()) {
        out.append(n, '\b');
    } else {
        out += back;
    }
}

// Move the cursor right over the characters `over` that the screen already
// shows there, all on one row: writing them again, or CSI n C, whichever is
// shorter.
void moveRight(std::string_view over, std::string& out) {
    std::size_t n = columnsOf(over);
    if (n == 0) return;
    std::string forward = csi(n, 'C');
    if (over.size() <= forward.size()) {
        out.append(over);
    } else {
        out += forward;
    }
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::size_t columnsOf(std::string_view text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return !continuation(static_cast<unsigned char>(c)); }));
}

// --- History ---------------------------------------------------------------

void History::add(std::string_view line) {
    if (line.empty()) return;
    if (!lines_.empty() && lines_.back() == line) return;
    lines_.emplace_back(line);
    if (lines_.size() > limit) lines_.pop_front();
}

// --- LineEditor ------------------------------------------------------------

void LineEditor::begin(const History* history, std::size_t promptColumns, std::size_t width) {
    line_.clear();
    cursor_ = 0;
    history_ = history;
    historyAt_ = history ? history->size() : 0;
    draft_.clear();
    promptColumns_ = promptColumns;
    width_ = width == 0 ? defaultWidth : width;
    pending_ = promptColumns_ > 0 && promptColumns_ % width_ == 0;
}

std::size_t LineEditor::cursorColumn() const { return columnsOf(std::string_view(line_).substr(0, cursor_)); }

void LineEditor::moveCell(std::string_view shown, std::size_t from, std::size_t to, std::string& out) const {
    const std::size_t fromRow = from / width_, fromCol = from % width_;
    const std::size_t toRow = to / width_, toCol = to % width_;
    if (toRow < fromRow) out += csi(fromRow - toRow, 'A');
    if (toRow > fromRow) out += csi(toRow - fromRow, 'B');
    if (toCol < fromCol) {
        moveLeft(fromCol - toCol, out);
    } else if (toCol > fromCol) {
        const std::size_t first = toRow * width_ + fromCol;  // the first cell passed over
        if (first >= promptColumns_) {
            std::size_t a = offsetOfColumn(shown, first - promptColumns_);
            std::size_t b = offsetOfColumn(shown, first - promptColumns_ + (toCol - fromCol));
            moveRight(shown.substr(a, b - a), out);
        } else {
            out += csi(toCol - fromCol, 'C');
        }
    }
}

void LineEditor::settle(std::size_t end, std::string& out) const {
    // A blank on the next row's first cell wraps there, as the terminal
    // would for the next character, and the cursor comes back onto it.
    if (end > 0 && end % width_ == 0) out += " \r";
}

void LineEditor::leavePending(std::string& out) {
    if (!pending_) return;
    settle(promptColumns_, out);
    pending_ = false;
}

void LineEditor::show(std::string newLine, std::size_t newCursor, std::string& screen) {
    const std::size_t oldCell = cellOf(cursorColumn());
    const std::size_t newCell = cellOf(columnsOf(std::string_view(newLine).substr(0, newCursor)));
    if (newLine == line_) {
        moveCell(line_, oldCell, newCell, screen);
        cursor_ = newCursor;
        return;
    }
    leavePending(screen);
    // The lines agree up to the start of the first character that differs.
    auto diff = std::mismatch(line_.begin(), line_.end(), newLine.begin(), newLine.end());
    std::size_t same = static_cast<std::size_t>(diff.first - line_.begin());
    while (same > 0 && same < line_.size() && continuation(static_cast<unsigned char>(line_[same]))) --same;
    while (same > 0 && same < newLine.size() && continuation(static_cast<unsigned char>(newLine[same]))) --same;
    const std::size_t sameCell = cellOf(columnsOf(std::string_view(line_).substr(0, same)));

    moveCell(line_, oldCell, sameCell, screen);
    std::string_view rest = std::string_view(newLine).substr(same);
    screen.append(rest);
    std::size_t at = sameCell + columnsOf(rest);
    if (!rest.empty()) settle(at, screen);
    const std::size_t oldEnd = cellOf(columnsOf(line_));
    if (oldEnd > at) {
        // Blank out what the old line showed past the new one's end.
        if (oldEnd - at == 1 && (at + 1) % width_ != 0) {
            screen += ' ';
            ++at;
        } else if ((oldEnd - 1) / width_ == at / width_) {
            screen += "\x1b[K";
        } else {
            screen += "\x1b[J";
        }
    }
    moveCell(newLine, at, newCell, screen);
    line_ = std::move(newLine);
    cursor_ = newCursor;
}

void LineEditor::recall(std::size_t index, std::string& screen) {
    if (historyAt_ == history_->size()) draft_ = line_;
    historyAt_ = index;
    std::string text = index == history_->size() ? draft_ : (*history_)[index];
    std::size_t end = text.size();
    show(std::move(text), end, screen);
}

LineEditor::Outcome LineEditor::apply(const EditKey& key, std::string& screen) {
    leavePending(screen);
    switch (key.kind) {
        case Kind::text: {
            if (key.text.empty()) return Outcome::goOn;
            if (line_.size() + key.text.size() > maxBytes_) return Outcome::bell;
            std::string next = line_;
            next.insert(cursor_, key.text);
            show(std::move(next), cursor_ + key.text.size(), screen);
            return Outcome::goOn;
        }
        case Kind::left:
            show(line_, previousStart(line_, cursor_), screen);
            return Outcome::goOn;
        case Kind::right:
            show(line_, nextStart(line_, cursor_), screen);
            return Outcome::goOn;
        case Kind::home:
            show(line_, 0, screen);
            return Outcome::goOn;
        case Kind::end:
            show(line_, line_.size(), screen);
            return Outcome::goOn;
        case Kind::backspace: {
            if (cursor_ == 0) return Outcome::goOn;
            std::size_t from = previousStart(line_, cursor_);
            std::string next = line_;
            next.erase(from, cursor_ - from);
            show(std::move(next), from, screen);
            return Outcome::goOn;
        }
        case Kind::endOrDelete:
            if (line_.empty()) return Outcome::endOfInput;
            [[fallthrough]];
        case Kind::del: {
            if (cursor_ == line_.size()) return Outcome::goOn;
            std::string next = line_;
            next.erase(cursor_, nextStart(line_, cursor_) - cursor_);
            show(std::move(next), cursor_, screen);
            return Outcome::goOn;
        }
        case Kind::killToStart:
            show(line_.substr(cursor_), 0, screen);
            return Outcome::goOn;
        case Kind::killToEnd:
            show(line_.substr(0, cursor_), cursor_, screen);
            return Outcome::goOn;
        case Kind::killWord: {
            std::size_t from = cursor_;
            while (from > 0 && isBlank(line_[from - 1])) --from;
            while (from > 0 && !isBlank(line_[from - 1])) --from;
            show(line_.substr(0, from) + line_.substr(cursor_), from, screen);
            return Outcome::goOn;
        }
        case Kind::up:
            if (history_ == nullptr || historyAt_ == 0) return Outcome::bell;
            recall(historyAt_ - 1, screen);
            return Outcome::goOn;
        case Kind::down:
            if (history_ == nullptr || historyAt_ >= history_->size()) return Outcome::bell;
            recall(historyAt_ + 1, screen);
            return Outcome::goOn;
        case Kind::enter: {
            // The cursor leaves the line below its last row.
            leavePending(screen);
            const std::size_t from = cellOf(cursorColumn()), end = cellOf(columnsOf(line_));
            if (end > 0 && end % width_ == 0) {
                moveCell(line_, from, end, screen);  // that row is already there, and empty
            } else {
                if (end / width_ > from / width_) screen += csi(end / width_ - from / width_, 'B');
                screen += '\n';
            }
            return Outcome::done;
        }
        case Kind::ignored:
            return Outcome::goOn;
    }
    return Outcome::goOn;
}

std::string LineEditor::drawAll(std::string_view prompt, std::string_view clear) {
    promptColumns_ = columnsOf(prompt);
    pending_ = false;
    std::string out(clear);
    out.append(prompt);
    out += line_;
    const std::size_t end = cellOf(columnsOf(line_));
    settle(end, out);
    moveCell(line_, end, cellOf(cursorColumn()), out);
    return out;
}

std::string LineEditor::redraw(std::string_view prompt) { return drawAll(prompt, "\r\x1b[K"); }

std::string LineEditor::resize(std::size_t width, std::string_view prompt) {
    if (width == 0) width = defaultWidth;
    if (width == width_) return {};
    // The cursor's cell, counted from the prompt's first: rewrapped at the
    // new width, it is this many rows below the prompt's first row.
    const std::size_t cell = pending_ ? promptColumns_ - 1 : cellOf(cursorColumn());
    std::string out;
    if (cell / width > 0) out += csi(cell / width, 'A');
    width_ = width;
    out += drawAll(prompt, "\r\x1b[J");
    return out;
}

}  // namespace torvak
