// The console of a player at the keyboard, on any platform: a terminal, a
// Windows console window, the web page. Its policy is written here once;
// each platform gives only the mechanics, a ConsolePort (console_port.h).
//
//  - The screen: what the cursor's row shows (the prompt of a line read)
//    and what the screen shows since its last clear, the typed lines
//    included, so that Ctrl-L can draw it again; a screen the console lays
//    out (the page's) is drawn again whole at a new width.
//  - The keys: what the port brings and the game has not taken waits in the
//    console's queue. A key wait leaves its key there; a key read takes one
//    (Enter as a line feed); flushKeys empties the queue and the port's
//    input, and only then sends the queued text, so that no key typed once
//    a prompt is on the screen is thrown away. The port's end-of-file key
//    ends the input at a key wait or read, and so does the end of the
//    port's input at any read (a key wait counts it as a pending key).
//  - The lines: read with the line editor (edited_line.h) on a screen that
//    takes its cursor moves, with the history of the run's commands;
//    the bytes typed after the Enter that ends a line stay for what
//    follows. The port is asked to have its screen mark pastes while a line
//    is read (a marked paste is typed text alone), and the refused keys of
//    one burst or paste ring one bell. After an ESC the console waits the
//    port's escape wait for the rest of a key's sequence. A continue draws
//    the line again, and at a key wait the question (the cursor's row, or
//    the line before it when the row is empty); a new width draws prompt
//    and line again where the screen says its cursor now is. On a screen
//    that takes no cursor moves the port reads the line, after what was
//    typed ahead of it.
//  - The clock, the calendar and the shell's error channel are the port's.
//
//  - The program's commands (program_commands.h): a line that begins with
//    '/', and a line begun with the '/' key at a key read, goes to them and
//    not to the game; their answer is shown, and the row that the line was
//    typed on (the game's prompt, its question) again. So does a line of
//    the program's that the port brings (a control of the page), whatever
//    the console waits for: a line being typed stays on the screen as it
//    stands, and a new one begins after the prompt.
//
// Every line typed leaves the console through one place, and every key
// read through another, where the program's commands take theirs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/console_port.h"
#include "console/edited_line.h"
#include "console/page_screen.h"

namespace torvak {

class InteractiveConsole : public Console, private KeySource {
public:
    // The console on port, which outlives it.
    explicit InteractiveConsole(ConsolePort& port);
    // The console on a port of its own, given up after the console's last
    // text has gone out.
    explicit InteractiveConsole(std::unique_ptr<ConsolePort> port);
    // What is still queued goes out; a write that fails now ends nothing.
    ~InteractiveConsole() override;
    InteractiveConsole(const InteractiveConsole&) = delete;
    InteractiveConsole& operator=(const InteractiveConsole&) = delete;

    void clearScreen() override;
    void pause(long long ms) override {
        flush();
        port_.sleep(ms);
    }
    bool keyPending() override;
    void flushKeys() override;
    void waitForKey() override;
    char readKey() override;
    std::string readLine(LineUse use) override;
    using Console::readLine;
    void remember(std::string_view line) override { reading_.remember(line); }
    void commandsTo(ProgramCommands* commands) override { commands_ = commands; }
    std::int64_t calendarSeconds() override { return port_.calendarSeconds(); }
    void reportError(std::string_view message) override {
        flush();
        port_.reportError(message);
    }

protected:
    void emit(std::string_view text) override;

private:
    // One line typed after the cursor's row, which row is set to.
    std::string typedLine(LineUse use, std::string& row);
    // The one place where a typed line leaves the console, and the one where
    // a key read does: whether the game has it (the program's commands have
    // taken theirs, and shown their answer and the row again).
    bool lineGoes(std::string_view line, std::string_view row);
    bool keyGoes(char key);
    void commandAtKey(const std::string& line);

    // The next thing the port brings, after the screen has followed a new
    // width (a laid-out screen is drawn again).
    PortInput next(std::optional<long long> ms, std::string_view line = {});
    // Into the queue, or the end of the input noted.
    void take(PortInput& input);
    // Whether a key waits in the queue; key events that are no keys before
    // it are dropped, as a key wait skips them.
    bool haveKey();
    // The first key waiting, and taking it.
    char frontKey() const;
    char popKey();
    // Wait until a key waits in the queue; the end of the input ends the
    // program. With showAgain, a continue shows the question again.
    void awaitKey(bool showAgain);
    // A line with the port's own line input, after what was typed ahead.
    std::string plainLine();

    // The line editor's loop's side (KeySource).
    KeyBatch awaitKeys(KeyWait wait, std::string_view line) override;
    std::size_t columns() override { return port_.columns(); }
    void show(std::string_view bytes) override;
    void keep(std::string_view rest) override { typed_.insert(0, rest); }
    std::optional<std::string> screenAbove() override;

    // Bytes of the line editor or of the question shown again: with CR LF
    // line ends on a screen the console lays out.
    void sendDrawn(std::string_view bytes);
    // A laid-out screen that is no longer as wide as the terminal is drawn
    // again at its width, and the line being read after it.
    void followWidth();
    // The screen after a line read: the line end took the cursor to a new row.
    void lineEnded(std::string_view line);

    std::unique_ptr<ConsolePort> owned_;
    ConsolePort& port_;
    const PortFacts facts_;

    // Typed and not yet taken: a terminal's bytes or a console's key events.
    std::string typed_;
    std::deque<PortKey> keys_;
    bool ended_ = false;  // the port's input has ended

    EditedLineInput reading_;
    bool inLine_ = false;  // a line is being read
    ProgramCommands* commands_ = nullptr;

    // What the screen shows on the cursor's row, since its last clear
    // (screenAfter), the typed lines included; the last line that went out
    // whole, with its line end; whether the last byte of the game's text
    // ended a line.
    std::string prompt_;
    std::string shown_;
    std::string lastLine_;
    bool atRowStart_ = true;
    // The screen the console lays out, where it does.
    std::optional<PageScreen> laidOut_;
};

}  // namespace torvak
