#include "console/line_editor.h"

#include <algorithm>
#include <vector>

namespace torvak {

namespace {

using Kind = EditKey::Kind;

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

// Whether the character at byte `at` is a blank, which ends a word.
bool blankAt(std::string_view text, std::size_t at) { return text[at] == ' ' || text[at] == '\t'; }

// The start of the word before byte `at`, past the blanks between.
std::size_t wordStartBefore(std::string_view text, std::size_t at) {
    while (at > 0 && blankAt(text, previousCharacter(text, at))) at = previousCharacter(text, at);
    while (at > 0 && !blankAt(text, previousCharacter(text, at))) at = previousCharacter(text, at);
    return at;
}

// The end of the word after byte `at`, past the blanks before it.
std::size_t wordEndAfter(std::string_view text, std::size_t at) {
    while (at < text.size() && blankAt(text, at)) at = nextCharacter(text, at);
    while (at < text.size() && !blankAt(text, at)) at = nextCharacter(text, at);
    return at;
}

// Call f(character, its columns) for each character of text.
template <typename F>
void forEachCharacter(std::string_view text, F f) {
    for (std::size_t at = 0, next = 0; at < text.size(); at = next) {
        next = nextCharacter(text, at);
        std::string_view character = text.substr(at, next - at);
        f(character, columnsOf(character));
    }
}

}  // namespace

// --- History ---------------------------------------------------------------

void History::add(std::string_view line) {
    if (line.empty()) return;
    if (!lines_.empty() && lines_.back() == line) return;
    lines_.emplace_back(line);
    if (lines_.size() > limit) lines_.pop_front();
}

// --- LineEditor: the screen's cells -----------------------------------------

Spot LineEditor::after(Spot from, std::string_view text) const {
    forEachCharacter(text, [&](std::string_view, std::size_t w) {
        if (w == 0) return;
        if (from.col + w > width_) from = {from.row + 1, 0};
        from.col += w;
    });
    return from;
}

Spot LineEditor::spotIn(std::string_view text, std::size_t at) const {
    Spot s = after(promptEnd(), text.substr(0, at));
    const std::size_t w = at < text.size() ? columnsOf(text.substr(at, nextCharacter(text, at) - at)) : 1;
    if (s.col + std::max<std::size_t>(w, 1) > width_) s = {s.row + 1, 0};
    return s;
}

void LineEditor::draw(std::string_view text, Spot& at, std::string& out) const {
    forEachCharacter(text, [&](std::string_view character, std::size_t w) {
        if (w > 0 && at.col + w > width_) {
            // A wide character on the last column goes to the next row, as
            // the terminal puts it; the column it leaves is blanked.
            if (at.col < width_) out += "\x1b[K";
            at = {at.row + 1, 0};
        }
        out.append(character);
        at.col += w;
    });
}

void LineEditor::moveSpot(std::string_view shown, Spot from, Spot to, std::string& out) const {
    if (to.row < from.row) out += csi(from.row - to.row, 'A');
    if (to.row > from.row) out += csi(to.row - from.row, 'B');
    if (to.col < from.col) {
        moveLeft(from.col - to.col, out);
        return;
    }
    if (to.col == from.col) return;
    // The characters of the line that fill the cells passed over, when they
    // do, written again; else CSI n C.
    std::string over;
    std::size_t filled = 0;
    Spot at = promptEnd();
    forEachCharacter(shown, [&](std::string_view character, std::size_t w) {
        if (w > 0 && at.col + w > width_) at = {at.row + 1, 0};
        if (at.row == to.row && at.col >= from.col && at.col + w <= to.col) {
            over.append(character);
            filled += w;
        }
        at.col += w;
    });
    std::string forward = csi(to.col - from.col, 'C');
    out += filled == to.col - from.col && over.size() <= forward.size() ? over : forward;
}

void LineEditor::settle(Spot& end, std::string& out) const {
    // A blank on the next row's first cell wraps there, as the terminal
    // would for the next character, and the cursor comes back onto it.
    if (end.col < width_) return;
    out += " \r";
    end = {end.row + 1, 0};
}

void LineEditor::leavePending(std::string& out) {
    if (!pending_) return;
    Spot end = promptEnd();
    settle(end, out);
    pending_ = false;
}

// --- LineEditor: the keys ---------------------------------------------------

void LineEditor::begin(const History* history, std::string_view prompt, std::size_t width) {
    line_.clear();
    cursor_ = 0;
    history_ = history;
    historyAt_ = history ? history->size() : 0;
    draft_.clear();
    prompt_ = prompt;
    width_ = std::max<std::size_t>(width == 0 ? defaultWidth : width, 2);
    pending_ = promptEnd().col == width_;
}

std::size_t LineEditor::cursorColumn() const { return columnsOf(std::string_view(line_).substr(0, cursor_)); }

void LineEditor::show(std::string newLine, std::size_t newCursor, std::string& screen) {
    if (newLine == line_) {
        moveSpot(line_, spotOf(cursor_), spotIn(newLine, newCursor), screen);
        cursor_ = newCursor;
        return;
    }
    leavePending(screen);
    // The lines agree up to the start of the first character that differs
    // (a mark added to or taken from a character changes that character).
    auto diff = std::mismatch(line_.begin(), line_.end(), newLine.begin(), newLine.end());
    std::size_t same = static_cast<std::size_t>(diff.first - line_.begin());
    while (same > 0 && !(characterStarts(line_, same) && characterStarts(newLine, same))) --same;
    Spot at = after(promptEnd(), std::string_view(line_).substr(0, same));
    if (at.col == width_) at = {at.row + 1, 0};

    moveSpot(line_, spotOf(cursor_), at, screen);
    std::string_view rest = std::string_view(newLine).substr(same);
    draw(rest, at, screen);
    if (!rest.empty()) settle(at, screen);
    // (A blank that a line ending on a row's last column put on the next
    // row stays: it shows nothing.)
    const Spot oldEnd = after(promptEnd(), line_);
    if (oldEnd.row > at.row || (oldEnd.row == at.row && oldEnd.col > at.col)) {
        // Blank out what the old line showed past the new one's end.
        if (oldEnd.row == at.row && oldEnd.col - at.col == 1 && at.col + 1 < width_) {
            screen += ' ';
            ++at.col;
        } else {
            screen += oldEnd.row == at.row ? "\x1b[K" : "\x1b[J";
        }
    }
    moveSpot(newLine, at, spotIn(newLine, newCursor), screen);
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

void LineEditor::kill(std::size_t from, std::size_t to, std::string& screen) {
    if (from == to) return;
    killed_ = line_.substr(from, to - from);
    show(line_.substr(0, from) + line_.substr(to), from, screen);
}

LineEditor::Outcome LineEditor::apply(const EditKey& key, std::string& screen) {
    leavePending(screen);
    switch (key.kind) {
        case Kind::text:
        case Kind::yank: {
            const std::string& text = key.kind == Kind::text ? key.text : killed_;
            if (text.empty()) return key.kind == Kind::text ? Outcome::goOn : Outcome::bell;
            if (line_.size() + text.size() > maxBytes_) return Outcome::bell;
            // A mark that takes no column stands on the character before it.
            if (cursor_ == 0 && columnsOf(text.substr(0, nextCharacter(text, 0))) == 0) return Outcome::bell;
            std::string next = line_;
            next.insert(cursor_, text);
            show(std::move(next), cursor_ + text.size(), screen);
            return Outcome::goOn;
        }
        case Kind::left:
            show(line_, previousCharacter(line_, cursor_), screen);
            return Outcome::goOn;
        case Kind::right:
            show(line_, nextCharacter(line_, cursor_), screen);
            return Outcome::goOn;
        case Kind::wordLeft:
            show(line_, wordStartBefore(line_, cursor_), screen);
            return Outcome::goOn;
        case Kind::wordRight:
            show(line_, wordEndAfter(line_, cursor_), screen);
            return Outcome::goOn;
        case Kind::home:
            show(line_, 0, screen);
            return Outcome::goOn;
        case Kind::end:
            show(line_, line_.size(), screen);
            return Outcome::goOn;
        case Kind::backspace: {
            if (cursor_ == 0) return Outcome::goOn;
            std::size_t from = previousCharacter(line_, cursor_);
            show(line_.substr(0, from) + line_.substr(cursor_), from, screen);
            return Outcome::goOn;
        }
        case Kind::endOrDelete:
            if (line_.empty()) return Outcome::endOfInput;
            [[fallthrough]];
        case Kind::del: {
            if (cursor_ == line_.size()) return Outcome::goOn;
            show(line_.substr(0, cursor_) + line_.substr(nextCharacter(line_, cursor_)), cursor_, screen);
            return Outcome::goOn;
        }
        case Kind::killToStart:
            kill(0, cursor_, screen);
            return Outcome::goOn;
        case Kind::killToEnd:
            kill(cursor_, line_.size(), screen);
            return Outcome::goOn;
        case Kind::killWord:
            kill(wordStartBefore(line_, cursor_), cursor_, screen);
            return Outcome::goOn;
        case Kind::killWordAfter:
            kill(cursor_, wordEndAfter(line_, cursor_), screen);
            return Outcome::goOn;
        case Kind::up:
            if (history_ == nullptr || historyAt_ == 0) return Outcome::bell;
            recall(historyAt_ - 1, screen);
            return Outcome::goOn;
        case Kind::down:
            if (history_ == nullptr || historyAt_ >= history_->size()) return Outcome::bell;
            recall(historyAt_ + 1, screen);
            return Outcome::goOn;
        case Kind::redrawLine: {
            const std::size_t rows = cursorSpot().row;
            if (rows > 0) screen += csi(rows, 'A');
            screen += drawAll("\r\x1b[J");
            return Outcome::redrawn;
        }
        case Kind::enter:
            screen += leave();
            return Outcome::done;
        case Kind::ignored:
            return Outcome::goOn;
    }
    return Outcome::goOn;
}

std::string LineEditor::leave() const {
    std::string out;
    const Spot end = after(promptEnd(), line_);
    if (pending_) {
        Spot at = end;
        settle(at, out);  // the line is empty: the row below the prompt
        return out;
    }
    const Spot from = cursorSpot();
    if (end.col == width_) {
        moveSpot(line_, from, {end.row + 1, 0}, out);  // that row is already there, and empty
    } else {
        if (end.row > from.row) out += csi(end.row - from.row, 'B');
        out += '\n';
    }
    return out;
}

// --- LineEditor: drawing it all again ---------------------------------------

std::string LineEditor::drawAll(std::string_view clear) {
    pending_ = false;
    std::string out(clear);
    Spot at;
    draw(prompt_, at, out);
    draw(line_, at, out);
    settle(at, out);
    moveSpot(line_, at, cursorSpot(), out);
    return out;
}

std::string LineEditor::redraw() { return drawAll("\r\x1b[K"); }

std::string LineEditor::resize(std::size_t width, std::optional<std::size_t> reportedColumn) {
    width = std::max<std::size_t>(width == 0 ? defaultWidth : width, 2);
    if (width == width_) return {};
    // Where the cursor may be now, counted from the prompt's first row: on a
    // terminal that rewraps, where prompt and line fall at the new width;
    // on one that does not, where it was, in a row cut to the new width.
    struct Guess {
        Spot at;
        bool rewrapped;
    };
    std::vector<Guess> guesses;
    const Spot before = pending_ ? Spot{promptEnd().row, width_ - 1} : cursorSpot();
    // The cursor after the last character that went out, with no blank
    // after it: a terminal that rewraps may leave it past the last column
    // of the row that character ends, rather than on the next row.
    const bool afterAll = pending_ || (cursor_ == line_.size() && after(promptEnd(), line_).col != width_);
    width_ = width;
    guesses.push_back({pending_ ? spotIn(line_, 0) : cursorSpot(), true});
    if (afterAll) {
        const Spot end = after(promptEnd(), line_);
        if (end.col == width_) guesses.push_back({end, true});
    }
    guesses.push_back({{before.row, std::min(before.col, width_ - 1)}, false});

    Guess chosen = guesses.front();
    if (reportedColumn) {
        std::vector<Guess> fit;
        for (const Guess& g : guesses)
            if (g.at.col == *reportedColumn) fit.push_back(g);
        if (!fit.empty()) {
            chosen = fit.front();
            const bool oneKind = std::all_of(fit.begin(), fit.end(),
                                             [&](const Guess& g) { return g.rewrapped == chosen.rewrapped; });
            if (oneKind) {
                rewraps_ = chosen.rewrapped;  // the column told the two apart
            } else if (rewraps_) {
                chosen = *std::find_if(fit.begin(), fit.end(), [&](const Guess& g) { return g.rewrapped == *rewraps_; });
            }
        }
    } else if (rewraps_ && !*rewraps_) {
        chosen = guesses.back();
    }
    // To the row's start first: a terminal may wait to wrap there.
    std::string out = "\r";
    if (chosen.at.row > 0) out += csi(chosen.at.row, 'A');
    out += drawAll("\x1b[J");
    return out;
}

}  // namespace torvak
