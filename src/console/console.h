// The outside world as the game's session sees it: a screen to write to and
// clear, the keys and lines that the player types, the clock that paces the
// game, and a channel for messages to the player's shell. Each platform has
// one: piped input (system/piped_console.h), a terminal
// (system/terminal_console.h), a Windows console window
// (system/windows_console.h), the web page (browser_console.h), and the
// tests' scripted console. What every run shares beyond these (the random
// source and its seeds, the world file, the pace) is the session's
// (session.h), which is all the game talks to.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace torvak {

class ProgramCommands;

// Thrown to end the program: by endProgram, and by any read or key wait once
// input has ended (status 0). main turns it into the exit status.
struct ProgramEnd {
    int status;
};

// The statuses with which a console ends the program when the system fails
// it (the game's own are in core/adventure.h): the input cannot be read (a
// directory, an I/O error), or the screen cannot be written (a full disk, a
// closed output). Each says why on standard error first.
inline constexpr int exitInputFault = 2;
inline constexpr int exitWriteFault = 3;

// The longest typed line kept, in bytes (a text buffer of 200 with its
// terminating zero); the rest of a longer line is thrown away.
inline constexpr std::size_t maxLineLength = 199;

// The ANSI sequence that clears a screen: cursor home, then erase it all.
inline constexpr std::string_view clearScreenSequence = "\x1b[H\x1b[2J";

// A key as a key read gives it: Enter, which a keyboard sends as a carriage
// return, is a line feed, as a terminal in key mode makes it.
inline char enterAsLineFeed(char key) { return key == '\r' ? '\n' : key; }

// What a typed line is for: a command, which a console with a line history
// remembers, or the answer to a question (a fight's weapon or attributes),
// which it does not.
enum class LineUse { command, answer };

class Console {
public:
    virtual ~Console() = default;

    // Queue text for the screen. Queued text leaves in one piece before every
    // pause, read, key wait, screen clear and at the end of the program.
    void write(std::string_view text) { pending_.append(text); }
    void write(std::initializer_list<std::string_view> pieces) {
        for (std::string_view p : pieces) pending_.append(p);
    }
    // Send the queued text now.
    void flush();

    // Clear the screen (where the output is a screen that can be cleared).
    virtual void clearScreen() = 0;
    // Hold the game for ms milliseconds of the console's clock (0 or less:
    // only send the queued text).
    virtual void pause(long long ms) = 0;
    // Whether a key press is waiting, without taking it.
    virtual bool keyPending() = 0;
    // Throw away every key press that is waiting, and send the queued text.
    // A prompt among that text reaches the screen only once the keys before
    // it are gone, so that no key typed in answer to it is thrown away.
    virtual void flushKeys() = 0;
    // Block until a key press is waiting; it stays waiting.
    virtual void waitForKey() = 0;
    // Take one key press, without echo.
    virtual char readKey() = 0;
    // Read one typed line without its line end, cut to maxLineLength.
    virtual std::string readLine(LineUse use) = 0;
    std::string readLine() { return readLine(LineUse::command); }
    // A command line that an earlier run of the same game read, played back:
    // a console with a line history adds it there, as if it had been typed
    // now; the others have nothing to do.
    virtual void remember(std::string_view line) { (void)line; }
    // The program's own commands (program_commands.h): a console with a
    // player at the keyboard hands them the lines typed there that begin
    // with '/'; the others have none, and every line goes to the game.
    virtual void commandsTo(ProgramCommands* commands) { (void)commands; }

    // The calendar time in seconds, which seeds an adventure when no seed is
    // given.
    virtual std::int64_t calendarSeconds() = 0;
    // A message for the player's shell (standard error), not the game screen.
    virtual void reportError(std::string_view message) = 0;

    // End the program with this exit status.
    [[noreturn]] void endProgram(int status);
    // Input has ended: finish the screen's last line and end the program
    // with status 0.
    [[noreturn]] void inputEnded();

protected:
    // Deliver text to the screen.
    virtual void emit(std::string_view text) = 0;

private:
    std::string pending_;
};

}  // namespace torvak
