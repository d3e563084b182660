// The command line: what the program is asked to do, and with which world,
// seed and pace.
#pragma once

#include <optional>
#include <string>

#include "console/session_settings.h"

namespace torvak {

enum class ProgramMode { play, help, version, check, map, saves };

struct Options {
    ProgramMode mode = ProgramMode::play;
    SessionSettings session;
    // The file given to --check or --map.
    std::optional<std::string> examined;
    // --plain: text alone, for screen readers and braille displays (see
    // makeSystemConsole).
    bool plain = false;
    // --hold: at the end, ask for a key before the window closes.
    bool hold = false;
    // Keeping the game at the terminal: --new starts a new one although one
    // is kept, --no-save keeps nothing.
    bool newGame = false;
    bool noSave = false;
    // --restore NAME: start from the saved place NAME (--saves lists them).
    std::optional<std::string> restore;
    // --record FILE, --replay FILE, --transcript FILE.
    std::optional<std::string> record, replay, transcript;
};

// Read the command line. An argument that is no option names the world file
// to play, as --world does (a story file to an interpreter, a file dropped on
// the program). On a fault (an unknown option, a missing or malformed value,
// a stray argument, a world file given twice) returns false with one line
// saying what was wrong in `error`. --help (-h, -?) and --version end the
// reading where they stand.
bool parseOptions(int argc, char* argv[], Options& options, std::string& error);

// The world file that --check or --map looks at: the one given to it, else
// the one given to --world, else none (zelkdata.txt where it is looked for).
std::optional<std::string> examinedWorld(const Options& options);

// The text of --help and of --version.
std::string usageText();
std::string versionText();

// The second line of every fault of the command line.
inline constexpr const char* tryHelp = "Try 'torvak --help'.\n";

// The exit status after a fault of the command line: the game cannot start,
// as without a world (exitNoWorld), so the two share their value.
inline constexpr int exitCommandLineFault = 2;

}  // namespace torvak
