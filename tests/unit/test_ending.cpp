// The end of an adventure: its lines, the score and the replay question.
#include <gtest/gtest.h>

#include "support/scripted_console.h"
#include "support/program_end.h"
#include "core/adventure.h"
#include "core/ending.h"

namespace torvak {
namespace {

// Runs finishAdventure and finalScore on game states built by hand and compares the exact text and
// score. endedWith sets the state in which an adventure stops, finish answers the replay question
// and gives back the screen, and scoreLines builds the tail that the screen must end with. The
// score field has two roles: it carries the bonus in and holds the final score afterwards. Endings
// that leave the program instead of returning run inside testing::endStatus, which gives their
// exit status.
GameState endedWith(int endCode, int fate, int bonus) {
    GameState game;
    game.endCode = endCode;
    game.fate = fate;
    game.score = bonus;
    for (int a = Strength; a <= Constitution; ++a) game.attributes[a] = 10;
    return game;
}

// Finishes the adventure, answering the replay question with "y".
std::string finish(GameState& game) {
    // One "y" is enough to get past the replay question; by the time finishAdventure returns it
    // has set endCode back to playing.
    ScriptedConsole con;
    con.type("y");
    finishAdventure(game, con);
    EXPECT_EQ(game.endCode, playing);
    return con.screen();
}

const std::string deathLines = "You shall not return...\nThe Citadel has claimed another\nvictim...\n";
const std::string quitterLines = "I did not imagine you would turn out to\nbe a quitter!\n";

// Goes on past the score to the replay question and the reply to "y", so it fits only a screen
// where the first key is "y".
std::string scoreLines(int treasure, int score) {
    return "\nYou found $" + std::to_string(treasure) + " worth\n        of treasure\n\nYour score for this adventure is " +
           std::to_string(score) + "\nplay again?(y/n)Thanks, I knew you would.\n";
}

// The end code chooses the bonus and the fate the divisor: quitting drops the bonus and divides by
// 4, slain puts 100 in place of whatever score held, perished keeps score. The dwarf's 7 is thus
// ignored: (100 + 174) / 3 = 91.
TEST(Ending, EachEndingPrintsItsLinesAndItsScore) {
    // Attributes all 10 give 1 + 2 + 3 + 5 + 6 = 17 tens, 170, plus 4: 174.
    struct Case {
        const char* ending;
        int endCode, fate, bonus;
        std::string before;
        int score;
    } cases[] = {
        {"quit", quitGame, quitter, 55, quitterLines, 174 / 4},
        {"traps of room 29", slain, killed, 0, "\n\n" + deathLines, (100 + 174) / 3},
        {"killed by the dwarf", slain, killed, 7, "\n\n" + deathLines, (100 + 174) / 3},
        {"living stone", perished, turnedToStone, 50, deathLines, (50 + 174) / 2},
        {"pit of flames", perished, killed, 10, deathLines, (10 + 174) / 3},
        {"acid pool", perished, killed, 20, deathLines, (20 + 174) / 3},
        {"spider", perished, poisoned, 3, deathLines, (3 + 174) / 5},
        {"gargoyle", perished, killed, 0, deathLines, 174 / 3},
        {"exhaustion", perished, alive, 322, "", 322 + 174},
    };
    for (const Case& c : cases) {
        GameState game = endedWith(c.endCode, c.fate, c.bonus);
        EXPECT_EQ(finish(game), c.before + scoreLines(0, c.score)) << c.ending;
        EXPECT_EQ(game.score, c.score) << c.ending;
    }
}

// Treasure weighs 20 and a kill 47: 30 * 20 + 2 * 47 + 100 for slain + 174 = 968, and a third of
// that is 322.
TEST(Ending, TheScoreCountsTreasureKillsAndAttributesAsWeighted) {
    GameState game = endedWith(slain, killed, 0);
    game.treasureTotal = 30;
    game.monstersKilled = 2;
    EXPECT_EQ(finish(game),
              "\n\n" + deathLines + "You killed 2 monsters\nand " + scoreLines(30, 322));
    EXPECT_EQ(game.score, 968 / 3);

    // Strength never counts; each other attribute has its own weight.
    GameState weights = endedWith(perished, alive, 0);
    // Powers of ten keep the weights apart in the sum, 65136; a swapped pair of weights would show
    // in the digits.
    weights.attributes = {0, 1000, 1, 10, 100, 1000, 10000};
    EXPECT_EQ(finalScore(weights), 2 * 1 + 3 * 10 + 100 + 5 * 1000 + 6 * 10000 + 4);

    // A quit counts no bonus; treasure alone prints no "and ".
    GameState quit = endedWith(quitGame, quitter, 900);
    quit.treasureTotal = 5;
    EXPECT_EQ(finish(quit), quitterLines + scoreLines(5, (100 + 174) / 4));

    GameState kills = endedWith(quitGame, quitter, 0);
    kills.monstersKilled = 1;
    EXPECT_EQ(finish(kills), quitterLines + "You killed 1 monsters\n" + scoreLines(0, (47 + 174) / 4));
}

TEST(Ending, ExhaustionAddsThePreviousScoreAsItsBonus) {
    GameState game = endedWith(perished, alive, 322);
    game.attributes = {};
    EXPECT_EQ(finish(game), scoreLines(0, 326));
}

// -337 / 3 is -112 in C++; rounding down would give -113.
TEST(Ending, TheScoreIsSignedAndRoundsTowardZero) {
    GameState game = endedWith(perished, killed, 0);
    game.attributes = {0, 5, -20, -20, -20, -20, -20};  // 4 - 20 * 17 = -336
    EXPECT_EQ(finalScore(game), -112);
    game.attributes[Intelligence] = -21;
    EXPECT_EQ(finalScore(game), -337 / 3);
}

// 20 * (2^31 - 1) is 10 * 2^32 - 20, so 32 bits keep only the -20.
TEST(Ending, AHugeTreasureWrapsRoundLikeA32BitSum) {
    GameState game = endedWith(perished, alive, 0);
    game.treasureTotal = 2147483647;
    game.attributes = {};
    // 20 * (2^31 - 1) + 4 wraps round to -16.
    EXPECT_EQ(finalScore(game), -16);
}

// Only "n" brings "please?"; other keys and the empty one are passed over in silence.
TEST(Ending, TheReplayQuestionWaitsForALowerCaseY) {
    GameState game = endedWith(quitGame, quitter, 0);
    ScriptedConsole con;
    con.type({"n", "n", "Y", "N", "", "x", "y", "y"});
    finishAdventure(game, con);
    EXPECT_EQ(con.transcript(), quitterLines + "\nYou found $0 worth\n        of treasure\n\n"
                                "Your score for this adventure is 43\nplay again?(y/n)"
                                "{wait}{key n}please?\n{wait}{key n}please?\n{wait}{key Y}{wait}{key N}"
                                "{wait}{key}{wait}{key x}{wait}{key y}Thanks, I knew you would.\n");
    EXPECT_EQ(game.answerLine[0], 'y');
    EXPECT_EQ(con.inputLeft(), 1u) << "a key pressed after the y is not read by the question";
}

// The "y" stays unread because this ending asks no replay question and prints no score.
TEST(Ending, TheEscapeRewardsThePlayerAndEndsTheProgramWithStatusOne) {
    GameState game = endedWith(escaped, alive, 0);
    ScriptedConsole con;
    con.type("y");
    EXPECT_EQ(testing::endStatus([&] { finishAdventure(game, con); }), exitEscaped);
    EXPECT_EQ(con.transcript(), "You have now completed a very hard game\nand I must reward you.\n           BRAVO!\n");
    EXPECT_EQ(con.inputLeft(), 1u);
}

// The last newline closes the open line before the program ends.
TEST(Ending, EndOfInputAtTheReplayQuestionEndsTheProgramCleanly) {
    GameState game = endedWith(quitGame, quitter, 0);
    ScriptedConsole con;
    con.type("n");
    EXPECT_EQ(testing::endStatus([&] { finishAdventure(game, con); }), exitInputEnded);
    EXPECT_TRUE(con.screen().ends_with("play again?(y/n)please?\n\n")) << con.screen();
}

}  // namespace
}  // namespace torvak
