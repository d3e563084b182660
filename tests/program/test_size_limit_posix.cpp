// A file size limit (ulimit -f) on the real program at a terminal: the kept
// game's journal grows past it, and that is a write fault like a full disk,
// said on standard error; it never ends the game by SIGXFSZ, which the
// program ignores even when sent.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>

#include <sys/resource.h>

#include "support/pty_child.h"

namespace torvak {
namespace {

using testing::PtyChild;
using testing::ScratchFolder;

const std::string prompt = "What do you want to do? ";

// The kept journals in a state folder, and the largest one's size.
std::uintmax_t largestJournal(const ScratchFolder& state) {
    std::uintmax_t largest = 0;
    const std::filesystem::path folder = state / "torvak";
    if (!std::filesystem::is_directory(folder)) return 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() == ".journal") largest = std::max(largest, entry.file_size());
    }
    return largest;
}

TEST(SizeLimit, AJournalThatGrowsPastTheLimitIsAWriteFaultAndTheGameGoesOn) {
    constexpr rlim_t limit = 256;
    ScratchFolder state;
    auto program = testing::theProgram(TORVAK_SOURCE_DATADIR, {"--seed", "1", "--pace", "0"}, "xterm", state.path());
    PtyChild game([program] {
        // As a shell's ulimit -f sets it, with SIGXFSZ at its default.
        const rlimit small{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &small);
        ::signal(SIGXFSZ, SIG_DFL);
        return program();
    });
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(game.waitFor("(press any key)\r\n")) << game.screen();
    game.type("k");
    ASSERT_TRUE(game.waitFor(prompt)) << game.screen();
    ::kill(game.pid(), SIGXFSZ);
    // Far more answers than the limit holds.
    for (int i = 0; i < 40; ++i) {
        const std::size_t at = game.screen().size();
        game.type("help\r");
        ASSERT_TRUE(game.waitFor("NO HELP FOR MORTALS IN THIS GAME!", at)) << "answer " << i << ": " << game.screen();
        ASSERT_TRUE(game.waitFor(prompt, game.screen().find("NO HELP FOR MORTALS", at))) << game.screen();
    }
    game.type("\x04");
    EXPECT_TRUE(testing::exitedWith(game.finish(), 0)) << game.screen();
    EXPECT_NE(game.screen().find("File too large"), std::string::npos) << "the journal's fault is said: "
                                                                       << game.screen();
    EXPECT_GT(largestJournal(state), 0u) << "the journal was begun";
    EXPECT_LE(largestJournal(state), limit);
}

}  // namespace
}  // namespace torvak
