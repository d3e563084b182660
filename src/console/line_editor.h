// The line editor of the interactive consoles: what each key does to the
// line being typed and what must be written to the screen to show it, and
// the history of the command lines typed so far, which is handed to the
// editor for each line read. It does no input or output of its own; the
// keys come from a KeyDecoder (key_decoder.h) or from a console's key
// events, and an EditedLineInput (edited_line.h) holds the decoder, the
// editor and the history for a console.
//
// What the editor does with the keys:
//
//   text         insert the character at the cursor; refused (bell) when
//                the line would grow past its limit in bytes
//   left, right  move one character
//   home, end    move to the start, to the end of the line
//   backspace    remove the character before the cursor
//   del          remove the character under the cursor
//   killToStart  remove everything before the cursor
//   killToEnd    remove everything from the cursor on
//   killWord     remove the word before the cursor (and the blanks between
//                it and the cursor)
//   up, down     step back and forth through the history, oldest to newest;
//                past the newest entry is the line that was being typed
//                before the first Up. Bell at either end, and always when
//                the line has no history (a question's answer)
//   enter        the line is done
//   endOrDelete  on an empty line: the end of input; otherwise as del
//   ignored      nothing
//
// A multi-byte UTF-8 character is one column and moves and deletes as one.
//
// The screen is a terminal of a given width (80 columns unless told) that
// wraps at its last column. The prompt begins a row, and prompt and line
// take as many rows as they need; the editor keeps the cursor on the cell
// of the line's cursor, never in the pending state after the last column
// (a line that ends there puts the cursor on the next row's first cell,
// which it blanks). Cursor moves within a row are backspaces, rewritten
// characters or CSI n C / n D, whichever is shorter; between rows CSI n A /
// n B. What is left of a longer line is blanked with a space, CSI K (the
// rest of the row) or CSI J (the rest of the screen). After a change of
// width the terminal is taken to rewrap the prompt's row and those that it
// wrapped onto, as most terminals do.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/key_decoder.h"

namespace torvak {

// The command lines typed so far in this run, oldest first. Empty lines and
// a line equal to the newest entry are not added; beyond `limit` entries the
// oldest goes.
class History {
public:
    static constexpr std::size_t limit = 1000;

    void add(std::string_view line);
    std::size_t size() const { return lines_.size(); }
    const std::string& operator[](std::size_t i) const { return lines_[i]; }

private:
    std::deque<std::string> lines_;
};

// The line being typed: its text, the cursor, and what each key changes on
// the screen.
class LineEditor {
public:
    enum class Outcome {
        goOn,        // keep reading keys
        done,        // Enter: line() is the typed line
        endOfInput,  // Ctrl-D on an empty line
        bell,        // the key was refused; the console may ring the bell
    };

    explicit LineEditor(std::size_t maxBytes = maxLineLength) : maxBytes_(maxBytes) {}

    // The columns of a screen when nothing says how wide it is.
    static constexpr std::size_t defaultWidth = 80;

    // Start a new, empty line. Up and Down walk through history when it is
    // given; it must outlive the line's editing and not change meanwhile.
    // The line begins after a prompt of promptColumns characters, written
    // from the start of a row of a screen width columns wide (0: the
    // default width).
    void begin(const History* history = nullptr, std::size_t promptColumns = 0, std::size_t width = defaultWidth);

    // Apply one key. The bytes that show its effect on the screen are
    // appended to screen (nothing for a key that changes nothing; a line end
    // for Enter; no bell character for a refused key).
    Outcome apply(const EditKey& key, std::string& screen);

    const std::string& line() const { return line_; }
    // The cursor as a byte offset into line(), always at a character's start.
    std::size_t cursor() const { return cursor_; }
    // The cursor as a column: the characters before it.
    std::size_t cursorColumn() const;

    // The bytes that draw prompt and line again from the start of the
    // cursor's row, which is cleared first, and put the cursor back in place.
    std::string redraw(std::string_view prompt);
    // The screen is now width columns wide (0: the default width): the
    // bytes that draw prompt and line again at that width, from the row
    // where the prompt now begins. Nothing when the width is the same.
    std::string resize(std::size_t width, std::string_view prompt);
    std::size_t width() const { return width_; }

private:
    // Show newLine with the cursor at newCursor, where the screen shows the
    // current line and cursor.
    void show(std::string newLine, std::size_t newCursor, std::string& screen);
    void recall(std::size_t index, std::string& screen);
    // Draw prompt and line from the start of the cursor's row, after clear.
    std::string drawAll(std::string_view prompt, std::string_view clear);
    // The screen cell (counted from the prompt's first) of column col.
    std::size_t cellOf(std::size_t col) const { return promptColumns_ + col; }
    // Move the cursor from cell `from` to cell `to` of a screen that shows
    // the prompt and the line `shown`.
    void moveCell(std::string_view shown, std::size_t from, std::size_t to, std::string& out) const;
    // Leave the pending state after the prompt, if the terminal is in it.
    void leavePending(std::string& out);
    // Text has just been written up to cell `end`: leave the pending state
    // that a terminal is in when that is the first cell of a row.
    void settle(std::size_t end, std::string& out) const;

    std::size_t maxBytes_;
    std::size_t promptColumns_ = 0;
    std::size_t width_ = defaultWidth;
    // The prompt ended on a row's last column and nothing was written since:
    // the terminal waits to wrap, its cursor still on the prompt's row.
    bool pending_ = false;
    std::string line_;
    std::size_t cursor_ = 0;
    const History* history_ = nullptr;
    std::size_t historyAt_ = 0;  // the entry shown; history size: the typed line
    std::string draft_;          // the typed line, while an entry is shown
};

// The number of characters (columns) in UTF-8 text: every byte that is not
// a continuation byte.
std::size_t columnsOf(std::string_view text);

}  // namespace torvak
