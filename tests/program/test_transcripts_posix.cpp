// The games of the transcript suite played on the real program, with piped
// input, their seed and no pauses: it shows what the scripted console shows
// of them, but for the echo of the typed lines, and ends the same way. The
// games that set the random numbers they draw can only be played on the
// scripted console.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/moves.h"
#include "support/run_program.h"

namespace torvak {
namespace {

using testing::Moves;
using testing::PlayedMoves;
using testing::ProgramCall;
using testing::ProgramRun;

const std::string transcripts = TORVAK_SOURCE_DIR "/tests/transcripts";

// The moves files whose games draw their own random numbers.
std::vector<std::string> unforcedGames() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(transcripts)) {
        if (entry.path().extension() != ".in") continue;
        if (!testing::readMoves(entry.path().string()).forcesRandom) names.push_back(entry.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

class RealProgram : public ::testing::TestWithParam<std::string> {};

// The game of moves on the real program, with more arguments.
ProgramRun played(const Moves& moves, std::vector<std::string> more = {}, std::string input = "") {
    ProgramCall call;
    call.args = {"--seed", std::to_string(moves.seed), "--pace", "0"};
    if (!moves.world.empty()) call.args.insert(call.args.end(), {"--world", moves.world});
    call.args.insert(call.args.end(), more.begin(), more.end());
    call.folder = transcripts;
    call.input = input;
    return testing::runProgram(call);
}

TEST_P(RealProgram, PlaysTheTranscriptsGame) {
    const Moves moves = testing::readMoves(transcripts + "/" + GetParam() + ".in");
    const PlayedMoves scripted = testing::playMoves(moves);
    ProgramRun real = played(moves, {}, moves.input());
    EXPECT_EQ(real.code(), scripted.status);
    EXPECT_EQ(real.err, scripted.errors);
    EXPECT_EQ(real.out, scripted.piped);
    EXPECT_GT(scripted.piped.size(), 500u) << "a game, not a message";
}

// The scripted console's transcript as a transcript file has it: each
// clear a form feed on a line of its own, the events' other marks left
// out, the last line finished; but the line end with which the console
// finishes its screen when the input ends is not the game's.
std::string asTranscriptFile(std::string marked, bool inputEnded) {
    if (inputEnded && marked.ends_with('\n')) marked.pop_back();
    std::string out;
    for (std::size_t i = 0; i < marked.size(); ++i) {
        if (marked.compare(i, 7, "{clear}") == 0) {
            if (!out.empty() && out.back() != '\n') out += '\n';
            out += "\f\n";
            i += 6;
        } else if (marked[i] == '{') {
            i = marked.find('}', i + (marked.compare(i, 7, "{key }}") == 0 ? 6 : 1));
        } else {
            out += marked[i];
        }
    }
    if (!out.empty() && out.back() != '\n') out += '\n';
    return out;
}

TEST_P(RealProgram, RecordsTheTranscriptsGamePlaysItBackAndWritesItsTranscript) {
    const Moves moves = testing::readMoves(transcripts + "/" + GetParam() + ".in");
    const PlayedMoves scripted = testing::playMoves(moves);
    testing::ScratchFolder files;
    ProgramRun real = played(moves, {"--record", files / "game.journal", "--transcript", files / "game.txt"},
                             moves.input());
    EXPECT_EQ(real.code(), scripted.status);
    EXPECT_EQ(real.out, scripted.piped);
    bool ok = false;
    EXPECT_EQ(testing::readWholeFile(files / "game.txt", ok), asTranscriptFile(scripted.transcript, scripted.status == 0));
    // Shown again with no input at all: the game as it was seen, the typed
    // lines with it, and its end.
    ProgramCall again;
    again.args = {"--replay", files / "game.journal", "--pace", "0"};
    if (!moves.world.empty()) again.args.insert(again.args.end(), {"--world", moves.world});
    again.folder = transcripts;
    ProgramRun shown = testing::runProgram(again);
    EXPECT_EQ(shown.code(), scripted.status);
    EXPECT_EQ(shown.err, scripted.errors);
    EXPECT_EQ(shown.out, scripted.screen);
}

INSTANTIATE_TEST_SUITE_P(Transcripts, RealProgram, ::testing::ValuesIn(unforcedGames()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

}  // namespace
}  // namespace torvak
