#include "system/windows_console.h"

#include <windows.h>

#include <cstdlib>
#include <stdexcept>

#include "console/utf8.h"
#include "system/leaving_notice.h"
#include "system/sys_calls.h"
#include "system/windows_text.h"

namespace torvak {

using sys::handleOf;

namespace {

#ifndef ENABLE_VIRTUAL_TERMINAL_PROCESSING
#define ENABLE_VIRTUAL_TERMINAL_PROCESSING 0x0004
#endif
#ifndef ENABLE_VIRTUAL_TERMINAL_INPUT
#define ENABLE_VIRTUAL_TERMINAL_INPUT 0x0200
#endif

// The console's modes as the Ctrl handler needs them. There is one console
// of this file at a time, so one set, filled in before the handler is
// installed and not changed while it may run.
struct ConsoleModes {
    HANDLE input = INVALID_HANDLE_VALUE;   // the console input, when the game reads it
    HANDLE output = INVALID_HANDLE_VALUE;  // the console screen, when the game writes to one
    DWORD inputOriginal = 0;               // as the player had them
    DWORD outputOriginal = 0;
    DWORD keys = 0;   // key mode: no line input, no echo
    DWORD lines = 0;  // a line read: line input and echo
    bool virtualTerminal = false;  // the screen takes the sequences: clearing, the line editor's echo
    volatile LONG active = 0;
    // The bytes that take the cursor below the line being edited, for Ctrl-C
    // in the middle of it: two buffers, the one in use named by leaveIn.
    char leave[2][32] = {};
    volatile LONG leaveLength[2] = {0, 0};
    volatile LONG leaveIn = 0;
};

ConsoleModes modes;
bool exitHookRegistered = false;

// Put the player's modes back. Safe to call from the Ctrl handler's thread
// and more than once.
void restoreModes() {
    if (!modes.active) return;
    if (modes.input != INVALID_HANDLE_VALUE) ::SetConsoleMode(modes.input, modes.inputOriginal);
    if (modes.output != INVALID_HANDLE_VALUE) ::SetConsoleMode(modes.output, modes.outputOriginal);
}

// What onControl writes before the process ends (nothing: no line is edited).
void noteLeave(std::string_view bytes) {
    const LONG next = 1 - modes.leaveIn;
    const std::size_t n = bytes.size() < sizeof modes.leave[0] ? bytes.size() : 0;
    for (std::size_t i = 0; i < n; ++i) modes.leave[next][i] = bytes[i];
    modes.leaveLength[next] = static_cast<LONG>(n);
    modes.leaveIn = next;
}

// Ctrl-C, Ctrl-Break, the window closing: the player's modes come back,
// standard error says what became of the game (leaving_notice.h), then the
// process ends; a kept game is on the disk already. Ctrl-C and Ctrl-Break
// end it with the status Windows gives a program that Ctrl-C stopped
// (STATUS_CONTROL_C_EXIT, as its own handler would; Wine's would give 0, the
// status of an ended input); the closing window is the end of the input,
// status 0.
BOOL WINAPI onControl(DWORD event) {
    const LONG in = modes.leaveIn;
    DWORD written = 0;
    const bool leftTheLine = modes.active && modes.output != INVALID_HANDLE_VALUE && modes.leaveLength[in] > 0;
    if (leftTheLine)
        ::WriteConsoleA(modes.output, modes.leave[in], static_cast<DWORD>(modes.leaveLength[in]), &written, nullptr);
    restoreModes();
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
        writeLeavingNotice(!leftTheLine);
        ::ExitProcess(STATUS_CONTROL_C_EXIT);
    case CTRL_CLOSE_EVENT:
        writeLeavingNotice(!leftTheLine);
        ::ExitProcess(0);
    default:
        return FALSE;
    }
}

extern "C" void restoreAtExit() { restoreModes(); }

// Save the modes of the console handles given (INVALID_HANDLE_VALUE for one
// the game does not use), try the virtual-terminal mode on the screen, and
// arm the Ctrl handler.
void takeOver(HANDLE input, HANDLE output) {
    if (modes.active) throw std::runtime_error("the console is already in use by a console");
    modes = ConsoleModes{};
    if (input != INVALID_HANDLE_VALUE) {
        if (!::GetConsoleMode(input, &modes.inputOriginal)) throw std::runtime_error("standard input is not a console");
        modes.input = input;
        const DWORD common = modes.inputOriginal & ~static_cast<DWORD>(ENABLE_VIRTUAL_TERMINAL_INPUT);
        modes.keys = (common | ENABLE_PROCESSED_INPUT) & ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT);
        modes.lines = common | ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT;
    }
    DWORD outputMode = 0;
    if (output != INVALID_HANDLE_VALUE && ::GetConsoleMode(output, &outputMode)) {
        modes.output = output;
        modes.outputOriginal = outputMode;
        modes.virtualTerminal =
            ::SetConsoleMode(output, outputMode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
    }
    if (!exitHookRegistered) exitHookRegistered = std::atexit(restoreAtExit) == 0;
    ::SetConsoleCtrlHandler(onControl, TRUE);
    modes.active = 1;
    if (modes.input != INVALID_HANDLE_VALUE) ::SetConsoleMode(modes.input, modes.keys);
}

// The player's modes, and the Ctrl handler taken away again.
void giveBack() {
    restoreModes();
    ::SetConsoleCtrlHandler(onControl, FALSE);
    modes.active = 0;
}

// Clear a console screen: the sequence, queued with the text before it, or
// the screen-buffer functions once that text is out. A screen that is not a
// console is left alone.
void clearConsole(Console& con) {
    if (modes.output == INVALID_HANDLE_VALUE) return;
    if (modes.virtualTerminal) {
        con.write(clearScreenSequence);
        return;
    }
    con.flush();
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!::GetConsoleScreenBufferInfo(modes.output, &info)) return;
    const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
    const COORD home{0, 0};
    DWORD done = 0;
    ::FillConsoleOutputCharacterA(modes.output, ' ', cells, home, &done);
    ::FillConsoleOutputAttribute(modes.output, info.wAttributes, cells, home, &done);
    ::SetConsoleCursorPosition(modes.output, home);
}

// A key press the game counts: a key going down that carries a character.
bool isKey(const INPUT_RECORD& r) {
    return r.EventType == KEY_EVENT && r.Event.KeyEvent.bKeyDown && r.Event.KeyEvent.uChar.AsciiChar != 0;
}

constexpr char endOfFileKey = 0x1a;  // Ctrl-Z

enum : int { noKey = -1, consoleGone = -2 };

// The first pending key, left pending; the events before it that are not
// keys are taken away. noKey when none waits, consoleGone when the console
// cannot be read.
int peekKey(HANDLE input) {
    for (;;) {
        INPUT_RECORD r;
        DWORD n = 0;
        if (!::PeekConsoleInputA(input, &r, 1, &n)) return consoleGone;
        if (n == 0) return noKey;
        if (isKey(r)) return static_cast<unsigned char>(r.Event.KeyEvent.uChar.AsciiChar);
        if (!::ReadConsoleInputA(input, &r, 1, &n) || n == 0) return consoleGone;
    }
}

}  // namespace

WindowsConsole::WindowsConsole(int inFd, int outFd, bool plain)
    : SystemConsole(outFd, plain), input_(handleOf(inFd)), lines_(inFd) {
    takeOver(static_cast<HANDLE>(input_), handleOf(outFd));
}

// The last output, then the player's modes.
WindowsConsole::~WindowsConsole() {
    flushAtEnd();
    giveBack();
}

void WindowsConsole::clearScreen() {
    if (plain()) {
        markScreen();
    } else {
        clearConsole(*this);
    }
}

// A console that cannot be read counts as a pending key: the read that
// follows ends the game.
bool WindowsConsole::keyPending() {
    flush();
    return peekKey(static_cast<HANDLE>(input_)) != noKey;
}

// The keys go before the queued text (a prompt) goes out, so that no key
// typed after the player sees it is lost.
void WindowsConsole::flushKeys() {
    ::FlushConsoleInputBuffer(static_cast<HANDLE>(input_));
    flush();
}

// Sleep on the console handle until a key waits; it stays pending for
// readKey or flushKeys. Ctrl-Z is taken and ends the input here as at a key
// read; so does a console that went away.
void WindowsConsole::waitForKey() {
    flush();
    HANDLE input = static_cast<HANDLE>(input_);
    for (;;) {
        int key = peekKey(input);
        if (key == consoleGone) inputEnded();
        if (key == endOfFileKey) {
            INPUT_RECORD r;
            DWORD n = 0;
            ::ReadConsoleInputA(input, &r, 1, &n);
            inputEnded();
        }
        if (key != noKey) return;
        if (::WaitForSingleObject(input, INFINITE) != WAIT_OBJECT_0) inputEnded();
    }
}

// One key, no Enter needed. Enter is a line end, as a terminal gives it.
// Ctrl-Z and a console that went away end the input.
char WindowsConsole::readKey() {
    flush();
    HANDLE input = static_cast<HANDLE>(input_);
    for (;;) {
        INPUT_RECORD r;
        DWORD n = 0;
        if (!::ReadConsoleInputA(input, &r, 1, &n) || n == 0) inputEnded();
        if (!isKey(r)) continue;
        char key = r.Event.KeyEvent.uChar.AsciiChar;
        if (key == endOfFileKey) inputEnded();
        return enterAsLineFeed(key);
    }
}

// The line editor where the screen takes its sequences, the console's own
// line input otherwise.
std::string WindowsConsole::readLine(LineUse use) {
    if (!modes.virtualTerminal || plain()) return readPlainLine();
    flush();
    endOfFileShown_ = false;
    std::optional<std::string> line = reading_.read(use, prompt_, *this);
    noteLeave({});
    prompt_.clear();  // the line end of the line leaves the cursor on a new row
    if (!line) inputEnded();
    shown_ = screenAfter(shown_, *line + "\n");
    return std::move(*line);
}

void WindowsConsole::emit(std::string_view text) {
    prompt_ = rowAfter(prompt_, text);
    shown_ = screenAfter(shown_, text);
    SystemConsole::emit(text);
}

namespace {

// The keys that move and delete, by their virtual key codes.
struct VirtualKey {
    WORD code;
    EditKey::Kind kind;
};
constexpr VirtualKey movingKeys[] = {
    {VK_LEFT, EditKey::Kind::left}, {VK_RIGHT, EditKey::Kind::right}, {VK_UP, EditKey::Kind::up},
    {VK_DOWN, EditKey::Kind::down}, {VK_HOME, EditKey::Kind::home},   {VK_END, EditKey::Kind::end},
    {VK_DELETE, EditKey::Kind::del},
};

}  // namespace

EditKey editKeyOf(unsigned short virtualKey, char32_t character, unsigned long controlKeys) {
    using Kind = EditKey::Kind;
    const bool ctrl = (controlKeys & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) != 0;
    const bool alt = (controlKeys & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) != 0;
    if (ctrl && !alt && (virtualKey == VK_LEFT || virtualKey == VK_RIGHT))
        return EditKey::of(virtualKey == VK_LEFT ? Kind::wordLeft : Kind::wordRight);
    for (const VirtualKey& k : movingKeys)
        if (k.code == virtualKey) return EditKey::of(ctrl || alt ? Kind::ignored : k.kind);
    // Alt alone with a letter (AltGr, Ctrl and right Alt, types characters).
    if (alt && !ctrl && character < 0x80 && altKeyKind(static_cast<unsigned char>(character)) != Kind::ignored)
        return EditKey::of(altKeyKind(static_cast<unsigned char>(character)));
    if (character < 0x20 || character == 0x7f) return EditKey::of(controlKeyKind(static_cast<unsigned char>(character)));
    // The C1 controls and the halves of a pair are no characters to type.
    if ((character >= 0x80 && character < 0xa0) || (character >= 0xd800 && character <= 0xdfff) || character > 0x10ffff)
        return EditKey::of(Kind::ignored);
    return EditKey::character(utf8::encode(character));
}

void WindowsConsole::show(std::string_view bytes) {
    noteLeave(reading_.leave());
    send(bytes);
}

// The key events of one key (with its repeats), or a change of the screen
// buffer's size. Ctrl-Z at the start of an empty line shows as ^Z: Enter
// after it is the end of the input, Backspace takes it back, and every
// other key is ignored until one of the two.
KeyBatch WindowsConsole::awaitKeys(bool, std::string_view line) {
    HANDLE input = static_cast<HANDLE>(input_);
    KeyBatch batch;
    noteLeave(reading_.leave());
    for (;;) {
        INPUT_RECORD r;
        DWORD n = 0;
        if (!::ReadConsoleInputW(input, &r, 1, &n) || n == 0) {
            batch.ended = true;
            return batch;
        }
        if (r.EventType == WINDOW_BUFFER_SIZE_EVENT) {
            // A new width draws prompt and line again, without the ^Z, from
            // the row where the window's cursor now is.
            endOfFileShown_ = endOfFileShown_ && columns() == reading_.width();
            CONSOLE_SCREEN_BUFFER_INFO info;
            if (modes.output != INVALID_HANDLE_VALUE && ::GetConsoleScreenBufferInfo(modes.output, &info))
                batch.cursorColumn = static_cast<std::size_t>(info.dwCursorPosition.X);
            return batch;
        }
        if (r.EventType != KEY_EVENT || !r.Event.KeyEvent.bKeyDown) continue;
        const KEY_EVENT_RECORD& event = r.Event.KeyEvent;
        // A character beyond U+FFFF comes in two events, a surrogate each.
        const wchar_t unit = event.uChar.UnicodeChar;
        if (unit >= 0xd800 && unit <= 0xdbff) {
            highSurrogate_ = unit;
            continue;
        }
        char32_t character = unit;
        if (unit >= 0xdc00 && unit <= 0xdfff && highSurrogate_ != 0)
            character = 0x10000 + ((static_cast<char32_t>(highSurrogate_) - 0xd800) << 10) + (unit - 0xdc00);
        highSurrogate_ = 0;
        const EditKey key = editKeyOf(event.wVirtualKeyCode, character, event.dwControlKeyState);
        const WORD repeats = event.wRepeatCount > 0 ? event.wRepeatCount : 1;
        for (WORD i = 0; i < repeats; ++i) {
            if (endOfFileShown_) {
                if (key.kind == EditKey::Kind::enter) {
                    batch.ended = true;
                    return batch;
                }
                if (key.kind == EditKey::Kind::backspace) {
                    send("\b\b  \b\b");
                    endOfFileShown_ = false;
                }
                continue;
            }
            if (event.uChar.UnicodeChar == endOfFileKey && line.empty() && batch.keys.empty()) {
                send("^Z");
                endOfFileShown_ = true;
                continue;
            }
            batch.keys.push_back(key);
        }
        if (!batch.keys.empty()) return batch;
    }
}

std::size_t WindowsConsole::columns() { return sys::screenColumns(outFd()); }

// One line with the console's own line input and echo, then back to key
// mode. In line mode a read returns at most one line, so nothing typed after
// it is taken early; the line reader cuts it and drops its CR LF. A line
// that begins with Ctrl-Z (Enter after it) is the end of the input, and so
// is a console that went away.
std::string WindowsConsole::readPlainLine() {
    flush();
    HANDLE input = static_cast<HANDLE>(input_);
    ::SetConsoleMode(input, modes.lines);
    std::string line;
    bool got = lines_.next(line);
    ::SetConsoleMode(input, modes.keys);
    if (!got || (!line.empty() && line[0] == endOfFileKey)) inputEnded();
    return line;
}

PipedWindowsConsole::PipedWindowsConsole(int inFd, int outFd, bool plain) : PipedConsole(inFd, outFd, plain) {
    takeOver(INVALID_HANDLE_VALUE, handleOf(outFd));
}

PipedWindowsConsole::~PipedWindowsConsole() {
    flush();
    giveBack();
}

void PipedWindowsConsole::clearScreen() {
    if (plain()) {
        markScreen();
    } else {
        clearConsole(*this);
    }
}

}  // namespace torvak
