// What the platform does around a whole run of the program, outside any
// game: it hands the entry the command line as UTF-8 text, and it ends the
// run.
//
// On POSIX the arguments are the bytes of argv and the run ends at once. On
// Windows they are read from the system in UTF-16, whatever the code page,
// and turned into UTF-8; and when the program owns its console window
// (double-clicked, or started from the Start menu: no shell shares the
// window), the window gets the title "Citadel Torvak" and, at the end, asks for a
// key before it closes, so that the last words can be read. A terminal
// window opened for the game alone (the desktop entry's) cannot be told
// from a shell's, so there the program asks when told to (--hold).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace torvak {

class ProgramSession {
public:
    // The program's arguments as main was given them.
    ProgramSession(int argc, char* argv[]);
    ProgramSession(const ProgramSession&) = delete;
    ProgramSession& operator=(const ProgramSession&) = delete;

    // The command line in UTF-8, the program's name first, in the shape of
    // main's (argv()[argc()] is null).
    int argc() const { return static_cast<int>(arguments_.size()); }
    char** argv() { return pointers_.data(); }

    // Ask before the window closes at the end of the run, as a window of
    // the program's own does.
    void holdAtEnd() { asksBeforeClosing_ = true; }

    // The end of the run, after its last words; gives back status.
    int end(int status);

private:
    std::vector<std::string> arguments_;
    std::vector<char*> pointers_;
    bool asksBeforeClosing_ = false;
};

// The closing question, on a line of its own.
inline constexpr std::string_view closingQuestion = "Press any key to close this window.";

// The platform's side, for ProgramSession: the arguments in UTF-8; whether
// this process owns its console window (and then names the window); the
// closing question, put to the player's terminal or console window itself,
// which waits for one key; and the signals of a write that can go no
// further (POSIX). A file at its size limit (SIGXFSZ) is ignored, so that
// the write fails (EFBIG) as on a full disk: a write fault, never the end
// of the game. A pipe that its reader closed (SIGPIPE) ends the program as
// it ends a filter, even when started with the signal held back; started
// with it ignored (by a caller that handles a closed pipe itself), the
// write fails (EPIPE) and the program ends with status 3 and its message.
std::vector<std::string> systemArguments(int argc, char* argv[]);
void setWriteSignals();
bool takeOwnWindow();
void askBeforeClosing();

// The last paragraphs of --help, in the platform's own words: where the
// game is kept, and the exit statuses as the platform's shells show them.
extern const std::string_view helpClosingText;

// Windows: a command line split by Windows' rules, each argument in UTF-8,
// with "/?" in first place taken as --help.
std::vector<std::string> argumentsOfCommandLine(const std::wstring& commandLine);

}  // namespace torvak
