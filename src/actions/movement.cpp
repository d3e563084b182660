#include "actions/movement.h"

#include <array>
#include <string_view>

namespace torvak {

namespace {

struct Direction {
    char letter;
    int RoomRecord::*exit;
    std::string_view noExit;  // the answer where the room has no such exit
};

constexpr std::array<Direction, 6> directions = {{
    {'n', &RoomRecord::north, "You cannot go that way\n"},
    {'s', &RoomRecord::south, "There is no exit south\n"},
    {'e', &RoomRecord::east, "I see no exit east\n"},
    {'w', &RoomRecord::west, "Even you cannot walk through walls\n"},
    {'u', &RoomRecord::up, "There is no way to move up\n"},
    {'d', &RoomRecord::down, "You cannot descend from here\n"},
}};

}  // namespace

void moveCommand(GameState& game, Session& session) {
    if (game.currentRoom == dwarfRoom && game.roomTable[dwarfRoom].monster == dwarf) {
        session.write("\n");
        session.write("The dwarf refuses to let you proceed...\n");
        session.pause(500);
        return;
    }
    // Only the character right after the first space counts.
    const std::string& line = game.commandLine;
    std::size_t space = line.find(' ');
    if (space == std::string::npos) return;
    if (space + 1 == line.size()) {
        // The line ends at its space: the noun is left empty.
        game.noun.clear();
        return;
    }
    char letter = line[space + 1];
    if (game.noun.empty()) game.noun.resize(1);
    game.noun[0] = letter;
    for (const Direction& d : directions) {
        if (d.letter != letter) continue;
        int to = game.room().*d.exit;
        if (to != 0) {
            game.currentRoom = to;
        } else {
            session.write(d.noExit);
        }
        return;
    }
}

}  // namespace torvak
