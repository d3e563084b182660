// The life of the game: setting up an adventure, the turns, and the end of
// an adventure with its score.
#pragma once

#include "console/session.h"
#include "core/game_state.h"

namespace torvak {

// A fresh adventure: new attributes, the world read anew from zelkdata.txt,
// objects and monsters scattered, the player in room 27. The inventory, the
// score and the last command carry over. A missing or faulty world file ends
// the program with status 2.
void startAdventure(GameState& game, Session& con);

// The program: adventures and their turns, for as long as it runs. Never
// returns; the console ends the program (after the escape, or when input ends).
[[noreturn]] void playGame(GameState& game, Session& con);

// One turn: the room, what lies and lurks there, the wear of the attributes,
// the status display, and one command.
void playTurn(GameState& game, Session& con);

// The end of an adventure: its lines, the score and the replay question, or
// the reward and the end of the program after an escape.
void finishAdventure(GameState& game, Session& con);

// The final score of an adventure, from the bonus in `score`, the treasure,
// the monsters killed and the attributes, divided by `fate`.
int finalScore(const GameState& game);

// Exit statuses of the program.
inline constexpr int exitInputEnded = 0;
inline constexpr int exitEscaped = 1;
inline constexpr int exitNoWorld = 2;

}  // namespace torvak
