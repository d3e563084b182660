// torvak_script: plays the real game on the scripted console, from a file
// of moves, and writes the transcript.
//
//   torvak_script MOVES.in            print the transcript
//   torvak_script MOVES.in --check    compare it with MOVES.out
//   torvak_script MOVES.in --write    write it to MOVES.out
//
// A moves file holds one input line per line (a typed line, or a key press:
// its first character), with a description on its first line, "## ...".
// Other lines beginning with '#' are directions to the runner:
//   #seed N          the fixed seed (1 unless given)
//   #random N N ...  numbers for the random source to return once the input
//                    line before has been read (at the start, before setup)
//   #world FILE      play on this world file, named from the moves file's folder
//   ## ...           a comment
// The transcript marks pauses, clears and keys in braces (see the scripted
// console) and ends with the program's exit status as {exit N}.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "console/scripted_console.h"
#include "core/turn.h"

namespace {

using torvak::ScriptedConsole;

std::string readFile(const std::string& path, bool& ok) {
    std::ifstream in(path, std::ios::binary);
    ok = static_cast<bool>(in);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<int> numbersOf(const std::string& text) {
    std::istringstream in(text);
    std::vector<int> numbers;
    for (int n; in >> n;) numbers.push_back(n);
    return numbers;
}

struct Script {
    std::uint32_t seed = 1;
    std::string world;  // a path, or empty for the shipped world
    std::vector<std::string> lines;
};

// Plays the moves and returns the transcript.
std::string play(const std::string& movesPath) {
    bool ok = false;
    std::string moves = readFile(movesPath, ok);
    if (!ok) throw std::runtime_error("cannot read " + movesPath);
    std::string folder = movesPath.substr(0, movesPath.find_last_of('/') + 1);

    std::istringstream in(moves);
    std::string line;
    Script script;
    std::vector<std::pair<bool, std::string>> steps;  // (is random, text)
    while (std::getline(in, line)) {
        if (line.rfind("##", 0) == 0) continue;
        if (line.rfind("#seed ", 0) == 0) {
            script.seed = static_cast<std::uint32_t>(std::stoul(line.substr(6)));
        } else if (line.rfind("#world ", 0) == 0) {
            script.world = folder + line.substr(7);
        } else if (line.rfind("#random ", 0) == 0) {
            steps.emplace_back(true, line.substr(8));
        } else {
            steps.emplace_back(false, line);
        }
    }

    ScriptedConsole con(script.seed);
    if (!script.world.empty()) {
        std::string world = readFile(script.world, ok);
        if (!ok) throw std::runtime_error("cannot read " + script.world);
        con.setWorld(world, script.world.substr(folder.size()));
    }
    for (const auto& [random, text] : steps) {
        if (random) {
            con.forceRandomAfterLastLine(numbersOf(text));
        } else {
            con.type(text);
        }
    }

    torvak::GameState game;
    int status = -1;
    try {
        torvak::playGame(game, con);
    } catch (const torvak::ProgramEnd& end) {
        status = end.status;
    }
    std::string transcript = con.transcript();
    if (!con.errors().empty()) transcript += "{stderr " + con.errors() + "}";
    transcript += "{exit " + std::to_string(status) + "}\n";
    return transcript;
}

// The first line where two texts differ, for the failure message.
void showDifference(const std::string& expected, const std::string& actual) {
    std::istringstream e(expected), a(actual);
    std::string el, al;
    for (int n = 1;; ++n) {
        bool more_e = static_cast<bool>(std::getline(e, el));
        bool more_a = static_cast<bool>(std::getline(a, al));
        if (!more_e && !more_a) return;
        if (!more_e || !more_a || el != al) {
            std::cerr << "first difference at line " << n << ":\n  expected: " << (more_e ? el : "(end)")
                      << "\n  actual:   " << (more_a ? al : "(end)") << "\n";
            return;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::cerr << "usage: torvak_script MOVES.in [--check|--write]\n";
        return 2;
    }
    std::string moves = argv[1];
    std::string mode = argc == 3 ? argv[2] : "";
    std::string outPath = moves.substr(0, moves.size() - (moves.ends_with(".in") ? 3 : 0)) + ".out";
    try {
        std::string transcript = play(moves);
        if (mode.empty()) {
            std::cout << transcript;
        } else if (mode == "--write") {
            std::ofstream(outPath, std::ios::binary) << transcript;
        } else if (mode == "--check") {
            bool ok = false;
            std::string expected = readFile(outPath, ok);
            if (!ok) {
                std::cerr << "no expected transcript " << outPath << "\n";
                return 1;
            }
            if (expected != transcript) {
                std::cerr << moves << ": the transcript differs from " << outPath << "\n";
                showDifference(expected, transcript);
                return 1;
            }
        } else {
            std::cerr << "unknown mode " << mode << "\n";
            return 2;
        }
    } catch (const std::exception& e) {
        std::cerr << "torvak_script: " << e.what() << "\n";
        return 2;
    }
    return 0;
}
