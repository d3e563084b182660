// The real program in a real terminal, with its real pauses: the welcome's
// key wait, a command, quitting, the replay question, and every way out
// leaving the terminal as it was, with the documented exit status.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "support/pty_child.h"
#include "support/world_lines.h"

namespace citadel {
namespace {

using testing::exitedWith;
using testing::killedBy;
using testing::PtyChild;
using testing::sameSettings;

// Runs the game in folder, on a terminal of its own.
PtyChild startGame(const std::string& folder) {
    return PtyChild([folder] {
        if (::chdir(folder.c_str()) != 0) return 97;
        ::setenv("TERM", "xterm", 1);
        ::execl(CITADEL_BINARY, CITADEL_BINARY, static_cast<char*>(nullptr));
        return 96;
    });
}

// A folder of its own with the given world file in it.
std::string folderWithWorld(const std::string& world) {
    char name[] = "/tmp/citadel-pty-XXXXXX";
    if (::mkdtemp(name) == nullptr) return "/nonexistent";
    std::ofstream(std::string(name) + "/zelkdata.txt") << world;
    return name;
}

const std::string prompt = "What do you want to do? ";
const std::string shipped = CITADEL_SOURCE_DATADIR;

// Through the welcome to the first prompt.
void toFirstPrompt(PtyChild& game) {
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(game.waitFor("(press any key)\r\n")) << game.screen();
    EXPECT_EQ(game.screen().find("While out walking"), std::string::npos) << "the welcome waits for a key";
    game.type("k");  // one key, no Enter
    ASSERT_TRUE(game.waitFor(prompt)) << game.screen();
    EXPECT_NE(game.screen().find("\x1b[H\x1b[2J"), std::string::npos) << "the screen is cleared";
}

TEST(Program, PlaysAdventuresAtTheKeyboardAndEndsCleanlyWhenInputEnds) {
    PtyChild game = startGame(shipped);
    toFirstPrompt(game);
    game.type("help\r");
    ASSERT_TRUE(game.waitFor("NO HELP FOR MORTALS IN THIS GAME!\r\n...although reading and drinking\r\nmay help...\r\n" +
                             prompt))
        << game.screen();
    game.type("quit\r");
    ASSERT_TRUE(game.waitFor("play again?(y/n)")) << game.screen();
    // The answers are single keys, without Enter; only a lower-case y counts.
    game.type("n");
    ASSERT_TRUE(game.waitFor("play again?(y/n)please?\r\n")) << game.screen();
    std::size_t second = game.screen().size();
    game.type("Y");
    game.type("y");
    ASSERT_TRUE(game.waitFor("please?\r\nThanks, I knew you would.\r\n")) << game.screen();
    ASSERT_TRUE(game.waitFor("Please stand by...", second)) << game.screen();
    ASSERT_TRUE(game.waitFor("(press any key)\r\n", second)) << game.screen();
    game.type("\x04");  // Ctrl-D: input has ended
    EXPECT_TRUE(exitedWith(game.finish(), 0)) << game.screen();
    EXPECT_TRUE(sameSettings(game.settings(), game.before()));
}

TEST(Program, EndOfInputAtThePromptEndsWithStatusZero) {
    PtyChild game = startGame(shipped);
    toFirstPrompt(game);
    game.type("\x04");
    EXPECT_TRUE(exitedWith(game.finish(), 0)) << game.screen();
    EXPECT_TRUE(game.screen().ends_with(prompt + "\r\n")) << game.screen();
    EXPECT_TRUE(sameSettings(game.settings(), game.before()));
}

TEST(Program, CtrlCAtThePromptEndsTheProgramAndGivesTheTerminalBack) {
    PtyChild game = startGame(shipped);
    toFirstPrompt(game);
    game.type("\x03");
    EXPECT_TRUE(killedBy(game.finish(), SIGINT)) << game.screen();
    EXPECT_TRUE(sameSettings(game.settings(), game.before()));
}

TEST(Program, TheEscapeEndsTheProgramWithStatusOne) {
    // A world whose way out lies right below the start.
    auto lines = testing::shippedLines();
    lines[testing::roomLine(27, 6) - 1] = "28";
    std::string folder = folderWithWorld(testing::joinLines(lines));
    PtyChild game = startGame(folder);
    toFirstPrompt(game);
    game.type("d\r");
    ASSERT_TRUE(game.waitFor("           BRAVO!\r\n")) << game.screen();
    EXPECT_TRUE(exitedWith(game.finish(), 1)) << game.screen();
    EXPECT_TRUE(sameSettings(game.settings(), game.before()));
    std::remove((folder + "/zelkdata.txt").c_str());
    ::rmdir(folder.c_str());
}

}  // namespace
}  // namespace citadel
