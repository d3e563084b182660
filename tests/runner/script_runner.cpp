// torvak_script: plays the real game on the scripted console, from a file
// of moves, and writes the transcript.
//
//   torvak_script MOVES.in            print the transcript
//   torvak_script MOVES.in --check    compare it with MOVES.out
//   torvak_script MOVES.in --write    write it to MOVES.out
//
// The moves file's lines are in support/moves.h.
// The transcript marks pauses, clears and keys in braces (see the scripted
// console) and ends with the program's exit status as {exit N}.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "support/moves.h"

namespace {

using torvak::testing::readWholeFile;

// Plays the moves and returns the transcript.
std::string play(const std::string& movesPath) {
    torvak::testing::PlayedMoves played = torvak::testing::playMoves(torvak::testing::readMoves(movesPath));
    std::string transcript = played.transcript;
    if (!played.errors.empty()) transcript += "{stderr " + played.errors + "}";
    transcript += "{exit " + std::to_string(played.status) + "}\n";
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
            std::string expected = readWholeFile(outPath, ok);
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
