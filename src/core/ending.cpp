/*
 * Closes an adventure by its endCode and fate. An escape ends the program at once, with no score
 * or question. Other endings settle the bonus in score first, since the final score is computed
 * from it and then replaces it, and return only after the player answers y.
 */
#include "core/ending.h"

#include <cstdint>

#include "core/adventure.h"

namespace torvak {

int finalScore(const GameState& game) {
    const Attributes& at = game.attributes;
    // The 64-bit terms keep the sum itself from overflowing. With treasure 100, score 0, two kills
    // and every attribute 10 it is 2268.
    std::int64_t sum = 20 * std::int64_t{game.treasureTotal} + game.score + 47 * std::int64_t{game.monstersKilled} +
                       at[Intelligence] + 2 * std::int64_t{at[Charisma]} + 3 * std::int64_t{at[Dexterity]} + 4 +
                       5 * std::int64_t{at[Wisdom]} + 6 * std::int64_t{at[Constitution]};
    // The sum is a 32-bit one: a sum beyond its range wraps round before the
    // division, as it would in 32-bit arithmetic.
    auto wrapped = static_cast<std::int32_t>(static_cast<std::uint32_t>(sum));
    // Fate must not be 0. The division drops the fraction: 2268 stays whole for alive and becomes
    // 756 for killed.
    return wrapped / game.fate;
}

void finishAdventure(GameState& game, Session& session) {
    if (game.endCode == quitGame) {
        game.score = 0;
        if (game.fate == quitter) {
            session.write("I did not imagine you would turn out to\n");
            session.write("be a quitter!\n");
        }
    }
    if (game.endCode == escaped) {
        session.write("You have now completed a very hard game\n");
        session.write("and I must reward you.\n");
        session.write("           BRAVO!\n");
        session.endProgram(exitEscaped);
    }
    if (game.endCode == slain) {
        // Replaces any earlier bonus and enters the sum below, so it too is divided by fate.
        game.score = 100;
        session.write("\n");
        session.write("\n");
    }
    if (game.fate != alive && game.fate != quitter) {
        session.write("You shall not return...\n");
        session.write("The Citadel has claimed another\n");
        session.write("victim...\n");
    }
    game.score = finalScore(game);
    if (game.monstersKilled > 0) session.write({"You killed ", std::to_string(game.monstersKilled), " monsters\n"});
    if (game.monstersKilled > 0 && game.treasureTotal > 0) session.write("and ");
    session.write("\n");
    session.write({"You found $", std::to_string(game.treasureTotal), " worth\n"});
    session.write("        of treasure\n");
    session.write("\n");
    session.write({"Your score for this adventure is ", std::to_string(game.score), "\n"});
    session.write("play again?(y/n)");

    if (game.answerLine.empty()) game.answerLine.resize(1);
    // The answer outlives the adventure, so a y left from the last one would skip the question.
    game.answerLine[0] = '\0';
    while (game.answerLine[0] != 'y') {
        session.waitForKey();
        game.answerLine[0] = session.readKey();
        // Only y leaves the loop; n gets this plea, and other keys are passed over silently.
        if (game.answerLine[0] == 'n') session.write("please?\n");
    }
    session.write("Thanks, I knew you would.\n");
    session.flushKeys();
    // startAdventure leaves endCode alone, so it is cleared here.
    game.endCode = playing;
}

}  // namespace torvak
