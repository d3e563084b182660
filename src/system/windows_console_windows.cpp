#include "system/windows_console.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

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
    bool virtualTerminal = false;  // the screen draws the sequences: clearing, the line editor's echo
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
void noteLeaving(std::string_view bytes) {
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

// Whether the console draws the sequences it takes in the virtual-terminal
// mode: Windows before 10 and Wine's consoles accept the mode and then show
// them as they are. A sequence that moves the cursor to the column where it
// is moves nothing where it is drawn, and the cursor by its own length
// where it is shown; shown, the cells it covered get back what they held,
// and the cursor goes back.
bool drawsSequences(HANDLE output) {
    CONSOLE_SCREEN_BUFFER_INFO before;
    if (!::GetConsoleScreenBufferInfo(output, &before)) return false;
    const COORD at = before.dwCursorPosition;
    const std::string probe = "\x1b[" + std::to_string(at.X + 1) + "G";
    const DWORD cells = static_cast<DWORD>(probe.size());
    std::vector<wchar_t> characters(cells);
    std::vector<WORD> attributes(cells);
    DWORD characterCount = 0, attributeCount = 0, done = 0;
    ::ReadConsoleOutputCharacterW(output, characters.data(), cells, at, &characterCount);
    ::ReadConsoleOutputAttribute(output, attributes.data(), cells, at, &attributeCount);
    ::WriteConsoleA(output, probe.data(), cells, &done, nullptr);
    CONSOLE_SCREEN_BUFFER_INFO after;
    if (!::GetConsoleScreenBufferInfo(output, &after)) return false;
    if (after.dwCursorPosition.X == at.X && after.dwCursorPosition.Y == at.Y) return true;
    ::WriteConsoleOutputCharacterW(output, characters.data(), characterCount, at, &done);
    ::WriteConsoleOutputAttribute(output, attributes.data(), attributeCount, at, &done);
    ::SetConsoleCursorPosition(output, at);
    return false;
}

// Save the modes of the console handles given (INVALID_HANDLE_VALUE for one
// the game does not use), try the virtual-terminal mode on the screen (and
// go without it where it is not drawn), and arm the Ctrl handler.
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
            ::SetConsoleMode(output, outputMode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0 &&
            drawsSequences(output);
        if (!modes.virtualTerminal) ::SetConsoleMode(output, outputMode | ENABLE_PROCESSED_OUTPUT);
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

// Blank the screen buffer from the cursor: to the end of its row, or of
// the buffer.
void blankFromCursor(bool wholeRest) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!::GetConsoleScreenBufferInfo(modes.output, &info)) return;
    const COORD at = info.dwCursorPosition;
    DWORD cells = static_cast<DWORD>(info.dwSize.X - at.X);
    if (wholeRest) cells += static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y - 1 - at.Y);
    DWORD done = 0;
    ::FillConsoleOutputCharacterA(modes.output, ' ', cells, at, &done);
    ::FillConsoleOutputAttribute(modes.output, info.wAttributes, cells, at, &done);
}

// Fill the console's screen buffer with blanks and home the cursor.
void fillConsole() {
    if (!::SetConsoleCursorPosition(modes.output, COORD{0, 0})) return;
    blankFromCursor(true);
}

// The cursor moved by rows and columns, within the screen buffer.
void moveCursor(int rows, int columns) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!::GetConsoleScreenBufferInfo(modes.output, &info)) return;
    const int row = std::clamp(info.dwCursorPosition.Y + rows, 0, info.dwSize.Y - 1);
    const int column = std::clamp(info.dwCursorPosition.X + columns, 0, info.dwSize.X - 1);
    ::SetConsoleCursorPosition(modes.output, COORD{static_cast<SHORT>(column), static_cast<SHORT>(row)});
}

// What the game sends a console that does not draw the sequences, done with
// the console's own calls: the moves of the cursor and the blanking of the
// line editor (CSI n A, B, C, D, CSI K, CSI J) and the clear (CSI H, CSI 2 J).
// The rest of the text goes to the screen as it is, where the console's own
// output processing takes the line ends, the backspaces and the bell.
// Another sequence is dropped, never shown.
class OwnWayScreen {
public:
    // The text of bytes, to be written; the sequences in them are done on
    // the way, in their place.
    template <typename Write>
    void draw(std::string_view bytes, Write write) {
        std::size_t text = 0;
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            const char c = bytes[i];
            if (sequence_.empty()) {
                if (c != '\x1b') continue;
                write(bytes.substr(text, i - text));
                sequence_ = c;
                continue;
            }
            sequence_ += c;
            if (sequence_.size() == 2 && c != '[') {
                sequence_.clear();  // an ESC that begins no CSI sequence: dropped with the byte after it
            } else if (sequence_.size() > 2 && c >= 0x40 && c <= 0x7e) {
                perform(sequence_.substr(2, sequence_.size() - 3), c);
                sequence_.clear();
            } else if (sequence_.size() > 16) {
                sequence_.clear();  // no sequence of the game's: dropped
            }
            text = i + 1;
        }
        if (sequence_.empty()) write(bytes.substr(text));
    }

private:
    static void perform(std::string_view parameter, char final) {
        int n = 0;
        for (char d : parameter) n = d >= '0' && d <= '9' ? n * 10 + (d - '0') : n;
        const int count = std::max(n, 1);
        switch (final) {
        case 'A': moveCursor(-count, 0); return;
        case 'B': moveCursor(count, 0); return;
        case 'C': moveCursor(0, count); return;
        case 'D': moveCursor(0, -count); return;
        case 'H': ::SetConsoleCursorPosition(modes.output, COORD{0, 0}); return;
        case 'K': blankFromCursor(false); return;
        case 'J':
            if (n == 2) {
                fillConsole();
            } else {
                blankFromCursor(true);
            }
            return;
        default: return;
        }
    }

    std::string sequence_;  // a sequence begun and not yet ended
};

// How a console screen is cleared: the sequence, queued with the text
// before it, or the screen-buffer functions once that text is out. A
// screen that is not a console is left alone.
Clearing consoleClearing() {
    if (modes.output == INVALID_HANDLE_VALUE) return Clearing::none;
    return modes.virtualTerminal ? Clearing::sequence : Clearing::own;
}

constexpr char endOfFileKey = 0x1a;  // Ctrl-Z

// The byte that a key read takes for a key event's character, as the
// console's own byte functions give it: the character in the console's
// input code page, 0 for an event without one.
char keyByte(wchar_t unit) {
    if (unit == 0) return 0;
    if (unit < 0x80) return static_cast<char>(unit);
    char c = 0;
    if (::WideCharToMultiByte(::GetConsoleCP(), 0, &unit, 1, &c, 1, nullptr, nullptr) != 1 || c == 0) return '?';
    return c;
}

// The console window's mechanics: its modes and the Ctrl handler (above),
// its key events, the width of its screen buffer and its cursor, its input
// buffer flushed, its own line input and its own clearing where the screen
// takes no virtual-terminal sequences.
class WindowsPort : public SystemPort {
public:
    WindowsPort(int inFd, int outFd, bool plain)
        : SystemPort(outFd), input_(handleOf(inFd)), plain_(plain), lines_(inFd) {
        takeOver(input_, handleOf(outFd));
    }
    ~WindowsPort() override { giveBack(); }
    WindowsPort(const WindowsPort&) = delete;
    WindowsPort& operator=(const WindowsPort&) = delete;

    // The game's line editor draws on every console screen, with the
    // sequences or with the console's own calls.
    PortFacts facts() const override {
        PortFacts facts;
        facts.endOfFileKey = endOfFileKey;
        facts.editsLines = modes.output != INVALID_HANDLE_VALUE && !plain_;
        facts.clearing = plain_ ? Clearing::mark : consoleClearing();
        return facts;
    }
    void send(std::string_view bytes) override {
        if (modes.virtualTerminal || modes.output == INVALID_HANDLE_VALUE) {
            SystemPort::send(bytes);
            return;
        }
        ownWay_.draw(bytes, [this](std::string_view text) { SystemPort::send(text); });
    }
    PortInput wait(std::optional<long long> ms, std::string_view line) override;
    // The screen buffer's width: where the console wraps its lines.
    std::size_t columns() override { return sys::screenColumns(outFd()); }
    // The window's cursor, after a change of the screen buffer's size.
    std::optional<std::size_t> cursorColumn(std::string&) override {
        CONSOLE_SCREEN_BUFFER_INFO info;
        if (modes.output == INVALID_HANDLE_VALUE || !::GetConsoleScreenBufferInfo(modes.output, &info))
            return std::nullopt;
        return static_cast<std::size_t>(info.dwCursorPosition.X);
    }
    void discardTyped() override { ::FlushConsoleInputBuffer(input_); }
    std::optional<std::string> readPlainLine() override;
    void clearOwnWay() override { fillConsole(); }
    void noteLeave(std::string_view bytes) override { noteLeaving(bytes); }
    // A line read begins with no ^Z shown; Ctrl-Z is the end of a line only
    // while one is read.
    void awaiting(Awaited what) override {
        readingLine_ = what == Awaited::command || what == Awaited::answer;
        if (readingLine_) endOfFileShown_ = false;
    }

private:
    // The keys of a key event going down, with its repeats, into input.
    void take(const KEY_EVENT_RECORD& event, std::string_view line, PortInput& input);

    HANDLE input_;  // the console's input handle
    bool plain_;
    // Lines with the console's own line input.
    DescriptorLines lines_;
    bool readingLine_ = false;
    // Ctrl-Z was typed on an empty line and shows as ^Z, at this width.
    bool endOfFileShown_ = false;
    std::size_t endOfFileWidth_ = 0;
    // The first half of a character beyond U+FFFF, whose second half is the
    // next key event's.
    wchar_t highSurrogate_ = 0;
    // Where the console draws no sequences.
    OwnWayScreen ownWay_;
};

// The key events of one key (with its repeats), or a change of the screen
// buffer's size; a console that cannot be read is the end of the input.
// Every other event is skipped.
PortInput WindowsPort::wait(std::optional<long long> ms, std::string_view line) {
    using Kind = PortInput::Kind;
    const std::int64_t deadline = ms ? sys::monotonicNs() + *ms * 1000000 : 0;
    PortInput input;
    for (;;) {
        INPUT_RECORD r;
        DWORD n = 0;
        if (!::PeekConsoleInputW(input_, &r, 1, &n)) return PortInput::of(Kind::ended);
        if (n == 0) {
            DWORD timeout = INFINITE;
            if (ms) {
                const std::int64_t left = deadline - sys::monotonicNs();
                if (left <= 0) return PortInput::of(Kind::timedOut);
                timeout = static_cast<DWORD>((left + 999999) / 1000000);
            }
            const DWORD woke = ::WaitForSingleObject(input_, timeout);
            if (woke != WAIT_OBJECT_0 && woke != WAIT_TIMEOUT) return PortInput::of(Kind::ended);
            continue;
        }
        if (!::ReadConsoleInputW(input_, &r, 1, &n) || n == 0) return PortInput::of(Kind::ended);
        if (r.EventType == WINDOW_BUFFER_SIZE_EVENT) {
            // A new width draws prompt and line again, without the ^Z.
            endOfFileShown_ = endOfFileShown_ && columns() == endOfFileWidth_;
            return PortInput::of(Kind::resized);
        }
        if (r.EventType != KEY_EVENT || !r.Event.KeyEvent.bKeyDown) continue;
        take(r.Event.KeyEvent, line, input);
        if (input.kind == Kind::ended || !input.keys.empty()) return input;
    }
}

// Ctrl-Z at the start of an empty line shows as ^Z: Enter after it is the
// end of the input, Backspace takes it back, and every other key is ignored
// until one of the two.
void WindowsPort::take(const KEY_EVENT_RECORD& event, std::string_view line, PortInput& input) {
    // A character beyond U+FFFF comes in two events, a surrogate each.
    const wchar_t unit = event.uChar.UnicodeChar;
    if (unit >= 0xd800 && unit <= 0xdbff) {
        highSurrogate_ = unit;
        return;
    }
    char32_t character = unit;
    if (unit >= 0xdc00 && unit <= 0xdfff && highSurrogate_ != 0)
        character = 0x10000 + ((static_cast<char32_t>(highSurrogate_) - 0xd800) << 10) + (unit - 0xdc00);
    highSurrogate_ = 0;
    const PortKey key{editKeyOf(event.wVirtualKeyCode, character, event.dwControlKeyState), keyByte(unit)};
    const WORD repeats = event.wRepeatCount > 0 ? event.wRepeatCount : 1;
    for (WORD i = 0; i < repeats; ++i) {
        if (readingLine_ && endOfFileShown_) {
            if (key.edit.kind == EditKey::Kind::enter) {
                input.kind = PortInput::Kind::ended;
                return;
            }
            if (key.edit.kind == EditKey::Kind::backspace) {
                send("\b\b  \b\b");
                endOfFileShown_ = false;
            }
            continue;
        }
        if (readingLine_ && unit == endOfFileKey && line.empty() && input.keys.empty()) {
            send("^Z");
            endOfFileShown_ = true;
            endOfFileWidth_ = columns();
            continue;
        }
        input.keys.push_back(key);
    }
}

// One line with the console's own line input and echo, then back to key
// mode. In line mode a read returns at most one line, so nothing typed after
// it is taken early; the line reader cuts it and drops its CR LF. A line
// that begins with Ctrl-Z (Enter after it) is the end of the input, and so
// is a console that went away.
std::optional<std::string> WindowsPort::readPlainLine() {
    ::SetConsoleMode(input_, modes.lines);
    std::string line;
    const bool got = lines_.next(line);
    ::SetConsoleMode(input_, modes.keys);
    if (!got || (!line.empty() && line[0] == endOfFileKey)) return std::nullopt;
    return line;
}

}  // namespace

WindowsConsole::WindowsConsole(int inFd, int outFd, bool plain)
    : InteractiveConsole(std::make_unique<WindowsPort>(inFd, outFd, plain)) {}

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
        return;
    }
    switch (consoleClearing()) {
    case Clearing::sequence:
        write(clearScreenSequence);
        return;
    case Clearing::own:
        flush();
        fillConsole();
        return;
    default:
        return;
    }
}

}  // namespace torvak
