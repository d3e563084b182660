#include "console/line_editor.h"

#include <algorithm>

namespace citadel {

namespace {

using Kind = EditKey::Kind;

bool continuation(unsigned char byte) { return (byte & 0xc0) == 0x80; }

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

// The shorter way to move the cursor n columns left: backspaces or CSI n D.
void moveLeft(std::size_t n, std::string& out) {
    if (n == 0) return;
    std::string csi = "\x1b[" + (n == 1 ? std::string() : std::to_string(n)) + "D";
    if (n <= csi.size()) {
        out.append(n, '\b');
    } else {
        out += csi;
    }
}

// Move the cursor right over the characters `over` that the screen already
// shows there: writing them again, or CSI n C, whichever is shorter.
void moveRight(std::string_view over, std::string& out) {
    std::size_t n = columnsOf(over);
    if (n == 0) return;
    std::string csi = "\x1b[" + (n == 1 ? std::string() : std::to_string(n)) + "C";
    if (over.size() <= csi.size()) {
        out.append(over);
    } else {
        out += csi;
    }
}

// Move from column from to column to of a line that the screen shows.
void moveWithin(std::string_view shown, std::size_t from, std::size_t to, std::string& out) {
    if (to < from) {
        moveLeft(from - to, out);
    } else if (to > from) {
        std::size_t a = offsetOfColumn(shown, from), b = offsetOfColumn(shown, to);
        moveRight(shown.substr(a, b - a), out);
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

void LineEditor::begin(const History* history) {
    line_.clear();
    cursor_ = 0;
    history_ = history;
    historyAt_ = history ? history->size() : 0;
    draft_.clear();
}

std::size_t LineEditor::cursorColumn() const { return columnsOf(std::string_view(line_).substr(0, cursor_)); }

void LineEditor::show(std::string newLine, std::size_t newCursor, std::string& screen) {
    std::size_t oldCol = cursorColumn();
    std::size_t oldCols = columnsOf(line_);
    if (newLine == line_) {
        std::size_t newCol = columnsOf(std::string_view(newLine).substr(0, newCursor));
        moveWithin(line_, oldCol, newCol, screen);
        cursor_ = newCursor;
        return;
    }
    // The lines agree up to the start of the first character that differs.
    auto diff = std::mismatch(line_.begin(), line_.end(), newLine.begin(), newLine.end());
    std::size_t same = static_cast<std::size_t>(diff.first - line_.begin());
    while (same > 0 && same < line_.size() && continuation(static_cast<unsigned char>(line_[same]))) --same;
    while (same > 0 && same < newLine.size() && continuation(static_cast<unsigned char>(newLine[same]))) --same;
    std::size_t sameCol = columnsOf(std::string_view(line_).substr(0, same));

    moveWithin(line_, oldCol, sameCol, screen);
    std::string_view rest = std::string_view(newLine).substr(same);
    screen.append(rest);
    std::size_t at = sameCol + columnsOf(rest);
    std::size_t newCols = columnsOf(newLine);
    if (oldCols > newCols) {
        // Blank out what the old line showed past the new one's end.
        if (oldCols - newCols == 1) {
            screen += ' ';
            ++at;
        } else {
            screen += "\x1b[K";
        }
    }
    std::size_t newCol = columnsOf(std::string_view(newLine).substr(0, newCursor));
    moveLeft(at - newCol, screen);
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
        case Kind::enter:
            screen += '\n';
            return Outcome::done;
        case Kind::ignored:
            return Outcome::goOn;
    }
    return Outcome::goOn;
}

std::string LineEditor::redraw(std::string_view prompt) const {
    std::string out = "\r\x1b[K";
    out.append(prompt);
    out += line_;
    moveLeft(columnsOf(line_) - cursorColumn(), out);
    return out;
}

}  // namespace citadel
