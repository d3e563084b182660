// The end of an adventure: its lines, its score and the replay question.
#pragma once

#include "console/session.h"
#include "core/game_state.h"

namespace torvak {

// The end of an adventure: its lines, the score and the replay question, or
// the reward and the end of the program after an escape.
void finishAdventure(GameState& game, Session& session);

// The final score of an adventure, from the bonus in `score`, the treasure,
// the monsters killed and the attributes, divided by `fate`.
int finalScore(const GameState& game);

}  // namespace torvak
