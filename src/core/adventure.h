// The start of an adventure, and the statuses with which the program ends.
// The turns are in play/turn.h, the end of an adventure in core/ending.h.
#pragma once

#include "console/session.h"
#include "core/game_state.h"

namespace torvak {

// A fresh adventure: new attributes, the world read anew from zelkdata.txt,
// objects and monsters scattered, the player in room 27. The inventory, the
// score and the last command carry over. A missing or faulty world file ends
// the program with status 2.
void startAdventure(GameState& game, Session& session);

// Exit statuses of the program.
inline constexpr int exitInputEnded = 0;
inline constexpr int exitEscaped = 1;
inline constexpr int exitNoWorld = 2;

}  // namespace torvak
