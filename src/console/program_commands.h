// The program's own commands at an interactive console: a line typed at the
// keyboard that begins with '/' (at a command prompt, at a fight's
// question, and after the '/' key at a key read, where the replay question
// takes no line) is the program's, not the game's. The game never sees it:
// it is no answer, it is not recorded, and a transcript holds nothing of
// it. Piped input has no such lines: every line reaches the game.
//
// The console hands such a line to the commands that the program gave it
// and shows their answer, short lines of the program's own, after which the
// game's prompt comes back. A command that takes the game to another place
// (a move taken back or put back, a saved place gone to) ends the game in
// progress instead, by throwing PlaceChanged; whoever made the game plays
// the new place back.
#pragma once

#include <string>
#include <string_view>

namespace torvak {

// Thrown out of the game in progress: the game is to go on from another
// place, which the commands that threw it hold.
struct PlaceChanged {};

class ProgramCommands {
public:
    virtual ~ProgramCommands() = default;
    // The answer to line (which begins with '/'), each of its lines with
    // its line end; or PlaceChanged thrown.
    virtual std::string answer(std::string_view line) = 0;
};

// Whether a typed line is the program's.
inline bool isProgramLine(std::string_view line) { return line.starts_with('/'); }

}  // namespace torvak
