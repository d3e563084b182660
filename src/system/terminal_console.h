// The console of a run at a terminal. The terminal is in key mode: no line
// editing and no echo by the terminal (Ctrl-C and the other signal keys
// still work), so a key pressed during a pause waits, unseen, until the game
// takes it or throws it away. A line is read with the game's own line editor
// (see line_editor.h for its keys), which echoes what is typed; command
// lines go into a history that Up and Down walk through. A terminal that
// says it is dumb (TERM=dumb) knows no cursor movement, and a screen that is
// not a terminal must not get the echo: there a line read switches to the
// terminal's own line editing with echo for the length of the read.
//
// Keys pressed before a line prompt are thrown away before the prompt is
// shown, so nothing typed once it is on the screen is lost.
//
// The terminal's settings are put back on every way out: the console's
// destruction, the end of input, and every signal that ends the process
// (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGALRM, SIGXCPU, SIGABRT
// from std::terminate, and all the others), which then ends it as it
// would have. Ctrl-Z puts them back while
// the game is stopped, and `fg` brings key mode back; continued in the middle
// of a line, the game draws the prompt and the line so far again.
#pragma once

#include <string>

#include "console/edited_line.h"
#include "system/piped_console.h"
#include "system/system_console.h"

namespace torvak {

class TerminalConsole : public SystemConsole, private KeySource {
public:
    // Takes over the terminal on fd (the game's standard input), with the
    // screen on outFd; a plain console (--plain) reads lines as on a dumb
    // terminal and marks where the screen would clear. Only one may exist
    // at a time; throws std::runtime_error when fd is not a terminal or
    // another one exists.
    explicit TerminalConsole(int fd = 0, int outFd = 1, bool plain = false);
    ~TerminalConsole() override;

    bool keyPending() override;
    void flushKeys() override;
    void waitForKey() override;
    char readKey() override;
    std::string readLine(LineUse use) override;
    using Console::readLine;
    void remember(std::string_view line) override { reading_.remember(line); }

protected:
    // Notes the text since the last line end: the prompt to draw again.
    void emit(std::string_view text) override;

private:
    // Ends the input when the key is the terminal's end-of-file key.
    void checkEndOfFile(unsigned char key);
    // A line with the terminal's own editing (a dumb terminal).
    std::string readPlainLine();
    // The terminal's side of the line editor's loop: bytes read in key
    // mode, the window's width, the echo written at once.
    KeyBatch awaitKeys(bool escapeWait, std::string_view line) override;
    std::size_t columns() override;
    // The echo, with what takes the cursor below the line noted first: a
    // signal that comes once the echo is on the screen finds the line as
    // it shows.
    void show(std::string_view bytes) override;
    void keep(std::string_view rest) override { unread_.assign(rest); }
    std::optional<std::string> screenAbove() override { return shown_.substr(0, shown_.size() - prompt_.size()); }
    // Where the terminal says its cursor is, after a change of width.
    std::optional<std::size_t> askCursorColumn(std::string& typed);

    int fd_;
    bool editing_;
    // Lines with the terminal's own editing.
    DescriptorLines lines_;
    // Bytes taken from the terminal and not used yet: a key that a key wait
    // took to see it, or what came after the Enter of an edited line. They
    // count as pending keys.
    std::string unread_;
    EditedLineInput reading_;
    // What the screen shows on the cursor's row before a line is typed.
    std::string prompt_;
    // What the screen shows since its last clear (screenAfter), the typed
    // lines included, for Ctrl-L.
    std::string shown_;
    // The last line that went out whole, with its line end.
    std::string lastLine_;
};

}  // namespace torvak
