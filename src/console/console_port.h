// The mechanics under an interactive console: what a platform gives the one
// policy of interactive_console.h, and nothing of that policy. A terminal
// (system/terminal_console_posix.cpp), a Windows console window
// (system/windows_console_windows.cpp), the web page (browser_console.h)
// and the tests (support/scripted_port.h) each have one. The console
// decides what the keys mean, what the screen shows, when to wait and for
// how long; the port only carries bytes, keys and time.
//
// Every port provides the eight mechanics:
//
//   wait            sleep until input comes, or ms milliseconds pass (none:
//                   as long as it takes; 0: only look), and hand it over:
//                   bytes as a terminal sends them, or key events, or a
//                   wake (a new width, a continue, the end of the input)
//   send            put bytes on the screen at once
//   columns         the screen's width now
//   cursorColumn    after a new width, where the screen says its cursor is
//                   (optional: nothing where it cannot tell)
//   discardTyped    throw away what was typed and not yet taken
//   sleep           hold the program for ms milliseconds of its clock
//   calendarSeconds the calendar, which seeds an adventure without a seed
//   reportError     a message for the player's shell, not the screen
//
// and says what it is (PortFacts). What a platform truly needs besides has
// a member of its own that does nothing unless the port says otherwise: a
// screen that takes no cursor moves reads its lines its own way
// (readPlainLine: a dumb terminal, --plain, a Windows console window
// without virtual-terminal sequences); a console window that clears only
// with its own calls does so (clearOwnWay); a port whose signals end the
// program in the middle of a line keeps the bytes that leave the line
// (noteLeave) where its handlers find them; a terminal marks pastes while a
// line is read (markPastes); and a port hears what the
// console waits for (awaiting: the terminal holds its wakes back in
// between, the page shows what its input is for), the game's text as it
// wrote it, the line as it is edited and as Enter sends it (the page's log
// and its hidden input).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/key_decoder.h"

namespace torvak {

// A key event of a console that gives key events rather than a terminal's
// bytes (a Windows console window): what the line editor makes of it, and
// the key that a key read takes, 0 for an event that is no key to a key
// wait (an arrow, Shift alone).
struct PortKey {
    EditKey edit;
    char key = 0;
    bool operator==(const PortKey&) const = default;
};

// What a wait brings: one kind at a time; the console takes each in one
// place.
struct PortInput {
    enum class Kind {
        typed,      // bytes or keys, either of them empty when the port woke for nothing
        timedOut,   // the time given passed with nothing typed
        resized,    // the screen may have another width
        continued,  // the program was stopped and is continued, the screen its own again:
                    // what the screen showed of the line or question may be gone
        ended,      // nothing more will come: the end of the input
        command,    // a line of the program's (program_commands.h) that a control of the
                    // page sent, in bytes, whatever the game waits for
    };
    Kind kind = Kind::typed;
    std::string bytes;          // as a terminal sends them, for the key decoder
    std::vector<PortKey> keys;  // a console's key events

    static PortInput of(Kind kind) { return PortInput{kind, {}, {}}; }
    static PortInput typedBytes(std::string bytes) { return PortInput{Kind::typed, std::move(bytes), {}}; }
};

// What the console waits for, from the start of a key wait, a key read or a
// line read to its end (none).
enum class Awaited { none, command, answer, key };

// How the port's screen is cleared: with the clear sequence
// (clearScreenSequence), queued with the text before it; with a line of its
// own that says a new screen begins (plainScreenMark: --plain); not at all
// (a file, a dumb terminal); or with the port's own calls once the text
// before it is out (clearOwnWay).
enum class Clearing { sequence, mark, none, own };

// The line that stands where the screen would clear in a plain run
// (--plain), so that a listener knows that a new screen began.
inline constexpr std::string_view plainScreenMark = "-- new screen --\n";

// What a port is, which the console reads once.
struct PortFacts {
    // The key that ends the input at a key wait or a key read: a terminal's
    // end-of-file key, Ctrl-Z in a Windows console, Ctrl-D on the page;
    // none where no key does. (On a line being edited Ctrl-D on an empty
    // line ends it everywhere, as the line editor says.)
    std::optional<char> endOfFileKey;
    // The console's line editor draws on the screen (the screen takes its
    // cursor moves); otherwise a line is read with readPlainLine.
    bool editsLines = true;
    // How long the bytes of a key's sequence may lag behind its ESC before
    // the ESC is the Escape key alone; 0 where a key's bytes come together.
    long long escapeWaitMs = 0;
    Clearing clearing = Clearing::sequence;
    // The console lays the screen out itself (page_screen.h): the game's
    // lines wrapped at words, with CR LF line ends, and the whole screen
    // drawn again at a new width; send then takes the bytes as the
    // terminal draws them. Otherwise the terminal wraps and rewraps its
    // rows and makes a line feed a new row itself (a terminal's output
    // processing, a Windows console).
    bool laidOut = false;
};

class ConsolePort {
public:
    virtual ~ConsolePort() = default;

    virtual PortFacts facts() const = 0;

    // Wait for input (see above). line is the line being edited when a line
    // is read, for a port whose keys mean something else on an empty line
    // (Ctrl-Z in a Windows console).
    virtual PortInput wait(std::optional<long long> ms, std::string_view line) = 0;
    virtual void send(std::string_view bytes) = 0;
    // The screen's width in columns; 0 when nothing says.
    virtual std::size_t columns() = 0;
    // Where the screen says its cursor is after a new width (the column,
    // from 0; the width while it waits to wrap). What is typed meanwhile is
    // appended to typed.
    virtual std::optional<std::size_t> cursorColumn(std::string& typed) {
        (void)typed;
        return std::nullopt;
    }
    virtual void discardTyped() = 0;
    // 0 or less: no sleep, but a page still lets its screen be drawn.
    virtual void sleep(long long ms) = 0;
    virtual std::int64_t calendarSeconds() = 0;
    virtual void reportError(std::string_view message) = 0;

    // A line with the screen's own line input and echo, cut to
    // maxLineLength; nothing at the end of the input. For a port that does
    // not edit lines.
    virtual std::optional<std::string> readPlainLine() { return std::nullopt; }
    // Clear the screen with the port's own calls (Clearing::own).
    virtual void clearOwnWay() {}
    // What the bytes that take the cursor below the line being edited are
    // now (nothing: no line is edited), for a signal or a closing window
    // that ends the program in the middle of it.
    virtual void noteLeave(std::string_view bytes) { (void)bytes; }
    // The console now waits for this (none: it goes on by itself).
    virtual void awaiting(Awaited what) { (void)what; }
    // From now on the screen marks what is pasted into it (pasteMarksOn),
    // where it can, or marks it no more: on while a line is read. A port
    // whose signals give the screen back takes the marks away then, and
    // puts them back once the screen is its own again.
    virtual void markPastes(bool on) { (void)on; }

    // The game's text as it wrote it (with its line feeds and clears), apart
    // from the echo of typed lines; the line being typed and its cursor (a
    // byte offset) after every echo; the line that Enter sent.
    virtual void gameText(std::string_view text) { (void)text; }
    virtual void lineEdited(std::string_view line, std::size_t cursor) {
        (void)line;
        (void)cursor;
    }
    virtual void lineEntered(std::string_view line) { (void)line; }
};

}  // namespace torvak
