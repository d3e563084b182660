/*
 * Runs the game as an endless round of turns, with an ending and a new start whenever a turn
 * leaves endCode at something other than playing. A turn goes from the room's description through
 * a possible attack, the wear of the attributes and the inventory to the player's command, and can
 * stop early at several of these steps. The steps share their results through GameState, above all
 * endCode.
 */
#include "core/turn.h"

#include <cstdint>

#include "actions/objects.h"
#include "combat/combat.h"
#include "console/shown_text.h"
#include "core/adventure.h"
#include "core/ending.h"
#include "input/commands.h"
#include "rooms/rooms.h"

namespace torvak {

void playGame(GameState& game, Session& con) {
    startAdventure(game, con);
    game.endCode = playing;
    // The loop has no exit of its own; the program leaves it from inside a call, as when
    // finishAdventure ends it after an escape.
    for (;;) {
        playTurn(game, con);
        if (game.endCode != playing) {
            finishAdventure(game, con);
            // startAdventure does not touch endCode, so this relies on finishAdventure having set
            // it back to playing.
            if (game.endCode == playing) startAdventure(game, con);
        }
    }
}

namespace {

// The monster in the room, if any, is announced; any but the dwarf may
// strike first. Returns whether it attacked.
bool monsterAttacks(GameState& game, Session& con) {
    int monster = game.room().monster;
    if (monster == 0) return false;
    const std::string name = shownText(game.monsterTable[monster]);
    con.write({"         Look out! There is a ", name, " here!\n"});
    // The dwarf is tested first, so no random number is drawn for him. For the others, remainders
    // 7, 8 and 9 mean an attack.
    if (monster == dwarf || con.random() % 10 < 7) return false;
    con.write({name, " attacks!\n"});
    fightCommand(game, con);
    return true;
}

// Every attribute may lose a point; one worn down below 1 comes back to 1.
void wearAttributes(GameState& game, Session& con) {
    for (int a = Strength; a <= Constitution; ++a) {
        int& value = game.attributes[a];
        // A value of 1 can drop to 0 below and stays there until a later wear brings it back to 1,
        // which lets exhausted see zeros in the same turn.
        if (value < 1) {
            value = 1;
        } else if (con.random() % 100 >= 84) {
            --value;
        }
    }
}

void showAttributes(const GameState& game, Session& con) {
    const Attributes& at = game.attributes;
    auto n = [](int v) { return std::to_string(v); };
    con.write("\n");
    con.write("Your combined attributes are:\n");
    con.write({"        Strength - ", n(at[Strength]), "  Charisma - ", n(at[Charisma]), "\n"});
    con.write({"        Dexterity - ", n(at[Dexterity]), "  Intelligence - ", n(at[Intelligence]), "\n"});
    con.write({"        Wisdom - ", n(at[Wisdom]), "  Constitution - ", n(at[Constitution]), "\n"});
}

bool exhausted(const GameState& game) {
    std::int64_t sum = 0;
    for (int a = Strength; a <= Constitution; ++a) sum += game.attributes[a];
    return sum == 0;
}

// What the player carries and what it is worth.
void showInventory(GameState& game, Session& con) {
    bool carrying = false;
    for (int slot = 1; slot <= inventorySlots; ++slot) carrying = carrying || game.inventory[slot] != 0;
    if (!carrying) return;
    std::int64_t total = 0;
    con.write("\n");
    con.write("You are carrying:\n");
    for (int slot = 1; slot <= inventorySlots; ++slot) {
        int object = game.inventory[slot];
        if (object == 0) continue;
        con.write({"    ", shownText(game.objectTable[object].name), "\n"});
        total += game.objectTable[object].value;
    }
    // Values come from the world file; a sum past the range wraps as 32-bit
    // arithmetic does.
    game.treasureTotal = static_cast<std::int32_t>(static_cast<std::uint32_t>(total));
    if (game.treasureTotal > 0) con.write({"Total value - $", std::to_string(game.treasureTotal), "\n"});
}

}  // namespace

void playTurn(GameState& game, Session& con) {
    con.pause(1000);
    con.clearScreen();
    describeRoom(game, con);
    // Describing the room can already end the adventure; nothing else of the turn may then run.
    if (game.endCode != playing) return;

    RoomRecord& room = game.room();
    if (room.object1 != 0 || room.object2 != 0 || room.object3 != 0) listRoomObjects(game, con);
    if (isDoorMarker(room.object1)) {
        con.write("One of the doors is locked preventing\n");
        con.write("you from exploring further\n");
    }
    // An attack uses up the turn: no wear, no inventory and no command prompt follow, and playGame
    // looks at endCode next.
    if (monsterAttacks(game, con)) return;

    wearAttributes(game, con);
    if (con.random() % 100 >= 84) {
        con.write("You here a whispered voice saying:\n");
        con.write("'You must do something about the dwarf'\n");
    }
    showAttributes(game, con);
    // This must come after the wear, whose lost points can bring the sum to 0.
    if (exhausted(game)) {
        con.write("You are exhausted...\n");
        con.write("so ");
        con.write("this adventure must end\n");
        game.endCode = perished;
        return;
    }
    showInventory(game, con);
    con.write("\n");
    // Cleared before the prompt so that the last command's mark does not carry into this one.
    game.commandHandled = 0;
    con.pause(1000);
    promptForCommand(game, con);
}

}  // namespace torvak
