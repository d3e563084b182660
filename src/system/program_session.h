// What the platform does around a whole run of the program, outside any
// game: it hands the entry the command line as UTF-8 text, and it ends the
// run.
//
// On POSIX the arguments are the bytes of argv and the run ends at once. On
// Windows they are read from the system in UTF-16, whatever the code page,
// and turned into UTF-8; and when the program owns its console window
// (double-clicked, or started from the Start menu: no shell shares the
// window), the window gets the title "Citadel Torvak" and, at the end, asks for a
// key before it closes, so that the last words can be read.
#pragma once

#include <string>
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

    // The end of the run, after its last words; gives back status.
    int end(int status);

private:
    std::vector<std::string> arguments_;
    std::vector<char*> pointers_;
    bool ownsWindow_ = false;
};

// The platform's side, for ProgramSession: the arguments in UTF-8; whether
// this process owns its console window (and then names the window); the
// closing question of such a window; and the signals of a write that can
// go no further (POSIX: a pipe that its reader closed, SIGPIPE, and a file
// at its size limit, SIGXFSZ) set to end the program, as they end a filter,
// even when the program was started with them ignored or held back.
std::vector<std::string> systemArguments(int argc, char* argv[]);
void endByWriteSignals();
bool takeOwnWindow();
void askBeforeClosing();

// Windows: a command line split by Windows' rules, each argument in UTF-8,
// with "/?" in first place taken as --help.
std::vector<std::string> argumentsOfCommandLine(const std::wstring& commandLine);

}  // namespace torvak
