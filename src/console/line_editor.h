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
//   text           insert the character at the cursor; refused (bell) when
//                  the line would grow past its limit in bytes, or when it
//                  is a mark that takes no column with no character before
//                  it to stand on
//   left, right    move one character
//   wordLeft       move to the start of the word before the cursor
//   wordRight      move to the end of the word after the cursor
//   home, end      move to the start, to the end of the line
//   backspace      remove the character before the cursor
//   del            remove the character under the cursor
//   killToStart    remove everything before the cursor
//   killToEnd      remove everything from the cursor on
//   killWord       remove the word before the cursor (and the blanks between
//                  it and the cursor)
//   killWordAfter  remove the word after the cursor (and the blanks before
//                  it)
//   yank           insert what the last kill removed (in this line or an
//                  earlier one); bell when nothing was, or when it does not
//                  fit
//   up, down       step back and forth through the history, oldest to newest;
//                  past the newest entry is the line that was being typed
//                  before the first Up. Bell at either end, and always when
//                  the line has no history (a question's answer)
//   redrawLine     draw the prompt and the line again, from the prompt's row
//                  (outcome redrawn: the line loop has a console that keeps
//                  its screen draw all of it again instead)
//   enter          the line is done
//   endOrDelete    on an empty line: the end of input; otherwise as del
//   ignored        nothing
//
// A word is a run of characters that are not blanks. A character is one
// that takes columns with the marks that follow it (char_width.h): a wide
// one takes two columns, and the cursor moves over it, and deletes it, as
// one.
//
// The screen is a terminal of a given width (80 columns unless told) that
// wraps at its last column, and puts a wide character that would not fit
// on a row's last column at the start of the next row; the editor blanks
// that column (CSI K) before it. The prompt begins a row, and prompt and
// line take as many rows as they need; the editor keeps the cursor on the
// cell of the line's cursor, never in the pending state after the last
// column (a line that ends there puts the cursor on the next row's first
// cell, which it blanks). Cursor moves within a row are backspaces,
// rewritten characters or CSI n C / n D, whichever is shorter; between rows
// CSI n A / n B. What is left of a longer line is blanked with a space, CSI
// K (the rest of the row) or CSI J (the rest of the screen).
//
// After a change of width the prompt's row is where the terminal has put
// it: a terminal that rewraps its rows takes the prompt and line with
// them, one that does not leaves them at the old width; the cursor's column
// as the terminal reports it tells the two apart, and what a report showed
// once holds for the rest of the run.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "console/char_width.h"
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

// A cell of the screen, counted from the prompt's first: its row below the
// prompt's first row, and its column. A column equal to the width is the
// state after a character on the last column, before the terminal wraps.
struct Spot {
    std::size_t row = 0, col = 0;
    bool operator==(const Spot&) const = default;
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
        redrawn,     // Ctrl-L: prompt and line drawn again; a console that keeps its
                     // screen may draw all of it again instead
    };

    explicit LineEditor(std::size_t maxBytes = maxLineLength) : maxBytes_(maxBytes) {}

    // The columns of a screen when nothing says how wide it is.
    static constexpr std::size_t defaultWidth = 80;

    // Start a new, empty line. Up and Down walk through history when it is
    // given; it must outlive the line's editing and not change meanwhile.
    // The line begins after prompt, written from the start of a row of a
    // screen width columns wide (0: the default width). What the last kill
    // removed stays for yank.
    void begin(const History* history = nullptr, std::string_view prompt = {}, std::size_t width = defaultWidth);

    // Apply one key. The bytes that show its effect on the screen are
    // appended to screen (nothing for a key that changes nothing; a line end
    // for Enter; no bell character for a refused key).
    Outcome apply(const EditKey& key, std::string& screen);

    const std::string& line() const { return line_; }
    // The cursor as a byte offset into line(), always at a character's start.
    std::size_t cursor() const { return cursor_; }
    // The columns of the line before the cursor.
    std::size_t cursorColumn() const;
    // Where the cursor is on the screen.
    Spot cursorSpot() const { return spotOf(cursor_); }

    // The bytes that draw prompt and line again from the start of the
    // cursor's row, which is cleared first, and put the cursor back in place.
    std::string redraw();
    // The screen is now width columns wide (0: the default width): the
    // bytes that draw prompt and line again at that width, from the row
    // where the prompt now begins. reportedColumn is the cursor's column as
    // the terminal reports it now (from 0; the width while it waits to
    // wrap), when it said. Nothing when the width is the same.
    std::string resize(std::size_t width, std::optional<std::size_t> reportedColumn = std::nullopt);
    std::size_t width() const { return width_; }
    // The bytes that take the cursor to the start of the row below the
    // line, as Enter does, without ending the line: for a console that
    // gives the terminal back in the middle of a line.
    std::string leave() const;

private:
    // Show newLine with the cursor at newCursor, where the screen shows the
    // current line and cursor.
    void show(std::string newLine, std::size_t newCursor, std::string& screen);
    void recall(std::size_t index, std::string& screen);
    // Remove line_[from, to) into the kill buffer, the cursor at from.
    void kill(std::size_t from, std::size_t to, std::string& screen);
    // Draw prompt and line from the start of the cursor's row, after clear.
    std::string drawAll(std::string_view clear);

    // The spot after text written from `from`, on this screen.
    Spot after(Spot from, std::string_view text) const;
    // The spot where the prompt ends.
    Spot promptEnd() const { return after({}, prompt_); }
    // Where the cursor shows when it is at byte offset `at` of text.
    Spot spotIn(std::string_view text, std::size_t at) const;
    Spot spotOf(std::size_t at) const { return spotIn(line_, at); }
    // Write text from spot `at` (which is moved along), blanking a row's
    // last column that a wide character skips.
    void draw(std::string_view text, Spot& at, std::string& out) const;
    // Move the cursor between two spots of a screen that shows the prompt
    // and the line `shown`.
    void moveSpot(std::string_view shown, Spot from, Spot to, std::string& out) const;
    // Leave the pending state after the prompt, if the terminal is in it.
    void leavePending(std::string& out);
    // Text has just been written up to spot `end`: leave the pending state
    // that a terminal is in when that is past a row's last column.
    void settle(Spot& end, std::string& out) const;

    std::size_t maxBytes_;
    std::string prompt_;
    std::size_t width_ = defaultWidth;
    // The prompt ended on a row's last column and nothing was written since:
    // the terminal waits to wrap, its cursor still on the prompt's row.
    bool pending_ = false;
    // What the terminal was seen to do at a change of width: rewrap its
    // rows (true) or leave them (false); nothing until a report told.
    std::optional<bool> rewraps_;
    std::string line_;
    std::size_t cursor_ = 0;
    std::string killed_;  // what the last kill removed, for yank
    const History* history_ = nullptr;
    std::size_t historyAt_ = 0;  // the entry shown; history size: the typed line
    std::string draft_;          // the typed line, while an entry is shown
};

}  // namespace torvak
