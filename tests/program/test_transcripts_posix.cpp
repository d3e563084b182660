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

TEST_P(RealProgram, PlaysTheTranscriptsGame) {
    const Moves moves = testing::readMoves(transcripts + "/" + GetParam() + ".in");
    const PlayedMoves scripted = testing::playMoves(moves);
    ProgramCall call;
    call.args = {"--seed", std::to_string(moves.seed), "--pace", "0"};
    if (!moves.world.empty()) call.args.insert(call.args.end(), {"--world", moves.world});
    call.folder = transcripts;
    call.input = moves.input();
    ProgramRun real = testing::runProgram(call);
    EXPECT_EQ(real.code(), scripted.status);
    EXPECT_EQ(real.err, scripted.errors);
    EXPECT_EQ(real.out, scripted.piped);
    EXPECT_GT(scripted.piped.size(), 500u) << "a game, not a message";
}

INSTANTIATE_TEST_SUITE_P(Transcripts, RealProgram, ::testing::ValuesIn(unforcedGames()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

}  // namespace
}  // namespace torvak
