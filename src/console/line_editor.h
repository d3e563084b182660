// The line editor of the interactive consoles: what each key does to the
// line being typed and what must be written to the screen to show it. It
// does no input or output of its own, so a terminal, a browser terminal
// (which sends the same byte sequences) and a console that gets key events
// can all drive it.
//
// Two layers:
//   KeyDecoder  bytes from a terminal in, EditKey events out;
//   LineEditor  EditKey events in; the line, the cursor, the bytes to write
//               to the screen and the outcome of the key out.
// A History of the command lines typed so far is a separate object that is
// handed to the editor for each line read. A LineReading holds the three
// for a console and does what each console does with them alike.
//
// The keys (bytes as a VT100/xterm terminal sends them):
//
//   key                      bytes                     EditKey::Kind
//   printable character      0x20-0x7e, or one whole   text
//                            UTF-8 character (U+00A0
//                            and above)
//   Left / Right             ESC [ D / ESC [ C,        left / right
//                            ESC O D / ESC O C
//   Up / Down                ESC [ A / ESC [ B,        up / down
//                            ESC O A / ESC O B
//   Home, Ctrl-A             ESC [ H, ESC O H,         home
//                            ESC [ 1 ~, ESC [ 7 ~, 0x01
//   End, Ctrl-E              ESC [ F, ESC O F,         end
//                            ESC [ 4 ~, ESC [ 8 ~, 0x05
//   Backspace                0x7f, 0x08 (Ctrl-H)       backspace
//   Delete                   ESC [ 3 ~                 del
//   Enter                    0x0d, 0x0a (a 0x0a right  enter
//                            after a 0x0d belongs to
//                            the same Enter)
//   Ctrl-U                   0x15                      killToStart
//   Ctrl-K                   0x0b                      killToEnd
//   Ctrl-W                   0x17                      killWord
//   Ctrl-D                   0x04                      endOrDelete
//   anything else            other control bytes,      ignored
//                            every other CSI (ESC [ ...
//                            final byte) and SS3
//                            (ESC O x) sequence:
//                            function keys, Page Up,
//                            Insert; ESC and a key
//                            (Alt combinations); a
//                            lone ESC; bytes that are
//                            not valid UTF-8; the C1
//                            controls U+0080-U+009F
//
// The same keys with Shift, Alt or Ctrl held send parameters (ESC [ 1 ; 5 C
// is Ctrl-Right, ESC [ 3 ; 3 ~ Alt-Delete): they are ignored like every
// other combination.
//
// What the editor does with them:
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
// The screen is assumed to show the line on one row after a prompt, with the
// cursor where the editor left it; cursor moves are backspaces or CSI
// sequences, whichever is shorter.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "console/console.h"

namespace citadel {

struct EditKey {
    enum class Kind {
        text,
        left,
        right,
        home,
        end,
        up,
        down,
        backspace,
        del,
        enter,
        killToStart,
        killToEnd,
        killWord,
        endOrDelete,
        ignored,
    };
    Kind kind = Kind::ignored;
    std::string text;  // for text: the bytes of one whole character

    static EditKey of(Kind k) { return EditKey{k, {}}; }
    static EditKey character(std::string bytes) { return EditKey{Kind::text, std::move(bytes)}; }
    bool operator==(const EditKey&) const = default;
};

// Turns the bytes a terminal sends into keys, one byte at a time; a key
// whose bytes arrive in several reads comes out with its last byte.
class KeyDecoder {
public:
    // The key that this byte completes, if any. Bytes inside a sequence or a
    // character give nothing.
    std::optional<EditKey> feed(unsigned char byte);

    // Whether the last byte was an ESC that may still begin a sequence. A
    // lone Escape key sends just that byte, so a console that sees no more
    // bytes shortly after it calls escapeAlone().
    bool afterEscape() const { return state_ == State::escape; }
    // No byte followed the ESC: it was the Escape key alone (ignored). Does
    // nothing when the decoder is not afterEscape().
    void escapeAlone();

    // Forget any partly read key (the bytes after it were thrown away).
    void reset();

private:
    enum class State { ground, escape, csi, ss3, utf8 };

    std::optional<EditKey> ground(unsigned char byte);
    std::optional<EditKey> finishCsi(unsigned char final);
    std::optional<EditKey> finished(EditKey key);

    State state_ = State::ground;
    bool alt_ = false;        // the key being read follows an ESC: swallow it
    bool afterCr_ = false;    // the last key was an Enter sent as 0x0d
    std::string params_;      // parameter bytes of a CSI or SS3 sequence
    std::string utf8_;        // bytes so far of a multi-byte character
    std::size_t utf8Need_ = 0;  // how many bytes that character has
};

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

    // Start a new, empty line. Up and Down walk through history when it is
    // given; it must outlive the line's editing and not change meanwhile.
    void begin(const History* history = nullptr);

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
    std::string redraw(std::string_view prompt) const;

private:
    // Show newLine with the cursor at newCursor, where the screen shows the
    // current line and cursor.
    void show(std::string newLine, std::size_t newCursor, std::string& screen);
    void recall(std::size_t index, std::string& screen);

    std::size_t maxBytes_;
    std::string line_;
    std::size_t cursor_ = 0;
    const History* history_ = nullptr;
    std::size_t historyAt_ = 0;  // the entry shown; history size: the typed line
    std::string draft_;          // the typed line, while an entry is shown
};

// One line read at a time by an interactive console, whatever its keys come
// from: the decoder for a console that gets a terminal's bytes, the editor,
// and the history of the run's command lines. The console does the reading,
// the waiting and the writing; this does what the keys mean.
class LineReading {
public:
    // Start a new, empty line for use: a command line's Up and Down walk the
    // history, an answer has none.
    void begin(LineUse use);

    // One byte from a terminal: the outcome of the key that it completes
    // (goOn while it completes none). The bytes that show the key's effect
    // are appended to screen, with a bell character for a refused key.
    LineEditor::Outcome feed(unsigned char byte, std::string& screen);
    // One key, as feed above.
    LineEditor::Outcome feed(const EditKey& key, std::string& screen);

    // The line is done (an outcome of done): it goes into the history when
    // it is a command.
    const std::string& finish();

    // The line so far.
    const std::string& line() const { return editor_.line(); }
    // The bytes that draw prompt and line again (see LineEditor::redraw).
    std::string redraw(std::string_view prompt) const { return editor_.redraw(prompt); }

    // The decoder's lone-Escape handling (see KeyDecoder).
    bool afterEscape() const { return decoder_.afterEscape(); }
    void escapeAlone() { decoder_.escapeAlone(); }
    // Forget any partly read key: the bytes after it were thrown away.
    void forgetPartialKey() { decoder_.reset(); }

private:
    KeyDecoder decoder_;
    LineEditor editor_;
    History history_;
    LineUse use_ = LineUse::command;
};

// The number of characters (columns) in UTF-8 text: every byte that is not
// a continuation byte.
std::size_t columnsOf(std::string_view text);

}  // namespace citadel
