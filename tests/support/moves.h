// A moves file of the transcript suite (tests/transcripts/NAME.in), read and
// played on the scripted console. One input line per line (a typed line, or
// a key press: its first character), with a description on its first line,
// "## ...". Other lines beginning with '#' are directions:
//   #seed N          the fixed seed (1 unless given)
//   #random N N ...  numbers for the random source to return once the input
//                    line before has been read (at the start, before setup)
//   #world FILE      play on this world file, named from the moves file's folder
//   ## ...           a comment
#pragma once

#include <cstdint>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "play/turn.h"
#include "support/scripted_console.h"

namespace torvak::testing {

struct Moves {
    std::uint32_t seed = 1;
    std::string folder;     // the moves file's folder, with its '/'
    std::string world;      // the world file's name in that folder, or empty for the shipped world
    bool forcesRandom = false;  // some #random line
    std::vector<std::pair<bool, std::string>> steps;  // (is #random, text), in order

    // The input lines alone, as a program's piped input.
    std::string input() const {
        std::string text;
        for (const auto& [random, line] : steps)
            if (!random) text += line + "\n";
        return text;
    }
};

inline std::string readWholeFile(const std::string& path, bool& ok) {
    std::ifstream in(path, std::ios::binary);
    ok = static_cast<bool>(in);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline Moves readMoves(const std::string& path) {
    bool ok = false;
    std::string text = readWholeFile(path, ok);
    if (!ok) throw std::runtime_error("cannot read " + path);
    Moves moves;
    moves.folder = path.substr(0, path.find_last_of('/') + 1);
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("##", 0) == 0) continue;
        if (line.rfind("#seed ", 0) == 0) {
            moves.seed = static_cast<std::uint32_t>(std::stoul(line.substr(6)));
        } else if (line.rfind("#world ", 0) == 0) {
            moves.world = line.substr(7);
        } else if (line.rfind("#random ", 0) == 0) {
            moves.steps.emplace_back(true, line.substr(8));
            moves.forcesRandom = true;
        } else {
            moves.steps.emplace_back(false, line);
        }
    }
    return moves;
}

// What a game of moves did on the scripted console.
struct PlayedMoves {
    std::string transcript;  // the screen with its event marks
    std::string piped;       // what a program with piped input shows
    std::string screen;      // and with the typed lines echoed
    std::string errors;      // standard error
    int status = -1;         // the exit status
};

inline PlayedMoves playMoves(const Moves& moves) {
    ScriptedConsole con(moves.seed);
    if (!moves.world.empty()) {
        bool ok = false;
        std::string world = readWholeFile(moves.folder + moves.world, ok);
        if (!ok) throw std::runtime_error("cannot read " + moves.folder + moves.world);
        con.setWorld(world, moves.world);
    }
    for (const auto& [random, text] : moves.steps) {
        if (random) {
            std::istringstream numbers(text);
            std::vector<int> drawn;
            for (int n; numbers >> n;) drawn.push_back(n);
            con.forceRandomAfterLastLine(drawn);
        } else {
            con.type(text);
        }
    }
    GameState game;
    PlayedMoves played;
    try {
        playGame(game, con);
    } catch (const ProgramEnd& end) {
        played.status = end.status;
    }
    played.transcript = con.transcript();
    played.piped = con.piped();
    played.screen = con.screen();
    played.errors = con.errors();
    return played;
}

}  // namespace torvak::testing
