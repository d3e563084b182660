// The consoles of a run in a Windows console window.
//
// WindowsConsole: standard input is the console. Between line reads the
// console is in key mode: no line input and no echo (Ctrl-C and Ctrl-Break
// still work), so a key pressed during a pause waits, unseen, until the game
// takes it or throws it away. A key is a key-down event that carries a
// character; every other event (a key without one, the mouse, a resize) is
// skipped. A line is read with the game's own line editor (see
// line_editor.h for its keys), driven by the console's key events and
// echoing with virtual-terminal sequences; command lines go into a history
// that Up and Down walk through. Where the window cannot take those
// sequences, a line read switches to the console's own line input with echo
// for the length of the read. Ctrl-Z ends the input: at a key, or at the
// start of a line followed by Enter; Ctrl-D on an empty line ends it too, as
// at a terminal.
//
// PipedWindowsConsole: standard input is a pipe or a file and the screen is
// a console window; the piped console's rules hold, and the window's output
// mode is kept and restored as with the other.
//
// The console's input and output modes are saved when either is made and
// put back on every way out: its destruction, the end of input, Ctrl-C,
// Ctrl-Break and the closing of the window. The screen is cleared with the
// virtual-terminal sequence where the window can be switched to it, and
// with the screen-buffer functions otherwise.
#pragma once

#include <string>

#include "console/edited_line.h"
#include "system/piped_console.h"
#include "system/system_console.h"

namespace torvak {

class WindowsConsole : public SystemConsole, private KeySource {
public:
    // Takes over the console on inFd (the game's standard input), with the
    // screen on outFd; a plain console (--plain) reads lines with the
    // console's own line input and marks where the screen would clear. Only
    // one of the consoles of this file may exist at a time; throws
    // std::runtime_error when inFd is not a console or another one exists.
    explicit WindowsConsole(int inFd = 0, int outFd = 1, bool plain = false);
    ~WindowsConsole() override;

    void clearScreen() override;
    bool keyPending() override;
    void flushKeys() override;
    void waitForKey() override;
    char readKey() override;
    std::string readLine(LineUse use) override;
    using Console::readLine;
    void remember(std::string_view line) override { reading_.remember(line); }

protected:
    // Notes the text since the last line end: the prompt of a line read.
    void emit(std::string_view text) override;

private:
    // A line with the console's own line input.
    std::string readPlainLine();

    // The console's side of the line editor's loop: its key events, the
    // width of its screen buffer, the echo written at once.
    KeyBatch awaitKeys(bool escapeWait, std::string_view line) override;
    std::size_t columns() override;
    // The echo, with what takes the cursor below the line noted first: a
    // signal that comes once the echo is on the screen finds the line as
    // it shows.
    void show(std::string_view bytes) override;
    void keep(std::string_view) override {}
    std::optional<std::string> screenAbove() override { return shown_.substr(0, shown_.size() - prompt_.size()); }

    void* input_;  // the console's input handle
    // Lines with the console's own line input.
    DescriptorLines lines_;
    EditedLineInput reading_;
    // What the screen shows on the cursor's row before a line is typed.
    std::string prompt_;
    // What the screen shows since its last clear (screenAfter), the typed
    // lines included, for Ctrl-L.
    std::string shown_;
    // Ctrl-Z was typed on an empty line and shows as ^Z.
    bool endOfFileShown_ = false;
    // The first half of a character beyond U+FFFF, whose second half is the
    // next key event's.
    wchar_t highSurrogate_ = 0;
};

// What a console key event is to the line editor, from the event's virtual
// key code, its character (the code point that its UTF-16 gives, a pair of
// surrogates joined) and its control-key state: the keys that move and
// delete by their key codes (alone, and Left and Right with Ctrl held, which
// move by words; with Alt held, and the others with Ctrl, they are
// combinations, which the editor ignores, as at a terminal), Alt-B, Alt-F
// and Alt-D as at a terminal, the rest by the character they carry, which
// is typed into the line in UTF-8 (a world's names may be in any script).
EditKey editKeyOf(unsigned short virtualKey, char32_t character, unsigned long controlKeys);

class PipedWindowsConsole : public PipedConsole {
public:
    // Piped input on inFd; outFd is a console window. Throws
    // std::runtime_error when another console of this file exists.
    explicit PipedWindowsConsole(int inFd = 0, int outFd = 1, bool plain = false);
    ~PipedWindowsConsole() override;

    void clearScreen() override;
};

}  // namespace torvak
