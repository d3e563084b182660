/*
 * Runs adventures one after another, turn by turn. A turn describes the room, lets a monster
 * strike, wears the attributes, shows the player's state and takes one command, but it can stop
 * early on the way. The turn and the outer loop communicate through endCode: any value but playing
 * sends the adventure to its finish.
 */
#include "play/turn.h"

#include <cstdint>

#include "actions/objects.h"
#include "combat/combat.h"
#include "console/shown_text.h"
#include "core/adventure.h"
#include "core/ending.h"
#include "input/commands.h"
#include "rooms/rooms.h"

namespace torvak {

// Leaves only by an exception, such as the ProgramEnd and PlaceChanged that playPlanned catches.
void playGame(GameState& game, Session& session) {
    startAdventure(game, session);
    game.endCode = playing;
    for (;;) {
        playTurn(game, session);
        if (game.endCode != playing) {
            finishAdventure(game, session);
            // A new adventure starts only if endCode is playing again after the finish.
            if (game.endCode == playing) startAdventure(game, session);
        }
    }
}

namespace {

// The monster in the room, if any, is announced; any but the dwarf may
// strike first. Returns whether it attacked.
bool monsterAttacks(GameState& game, Session& session) {
    int monster = game.room().monster;
    if (monster == 0) return false;
    const std::string name = shownText(game.monsterTable[monster]);
    session.write({"         Look out! There is a ", name, " here!\n"});
    // The dwarf is tested first and so uses up no random number. For other monsters remainders 7
    // to 9, three in ten, mean an attack.
    if (monster == dwarf || session.random() % 10 < 7) return false;
    session.write({name, " attacks!\n"});
    fightCommand(game, session);
    return true;
}

// Every attribute may lose a point; one worn down below 1 comes back to 1.
void wearAttributes(GameState& game, Session& session) {
    for (int a = Strength; a <= Constitution; ++a) {
        int& value = game.attributes[a];
        // A value of 1 can drop to 0 and is shown so this turn; the next wear lifts it to 1
        // without a draw. Other values lose a point on remainders 84 to 99, 16 in 100.
        if (value < 1) {
            value = 1;
        } else if (session.random() % 100 >= 84) {
            --value;
        }
    }
}

void showAttributes(const GameState& game, Session& session) {
    const Attributes& at = game.attributes;
    auto n = [](int v) { return std::to_string(v); };
    session.write("\n");
    session.write("Your combined attributes are:\n");
    session.write({"        Strength - ", n(at[Strength]), "  Charisma - ", n(at[Charisma]), "\n"});
    session.write({"        Dexterity - ", n(at[Dexterity]), "  Intelligence - ", n(at[Intelligence]), "\n"});
    session.write({"        Wisdom - ", n(at[Wisdom]), "  Constitution - ", n(at[Constitution]), "\n"});
}

// Right after wearAttributes no value is negative, so a sum of 0 means that all are 0: each stood
// at 1 and lost its point in the same turn.
bool exhausted(const GameState& game) {
    std::int64_t sum = 0;
    for (int a = Strength; a <= Constitution; ++a) sum += game.attributes[a];
    return sum == 0;
}

// What the player carries and what it is worth.
void showInventory(GameState& game, Session& session) {
    bool carrying = false;
    for (int slot = 1; slot <= inventorySlots; ++slot) carrying = carrying || game.inventory[slot] != 0;
    if (!carrying) return;
    std::int64_t total = 0;
    session.write("\n");
    session.write("You are carrying:\n");
    for (int slot = 1; slot <= inventorySlots; ++slot) {
        int object = game.inventory[slot];
        if (object == 0) continue;
        session.write({"    ", shownText(game.objectTable[object].name), "\n"});
        total += game.objectTable[object].value;
    }
    // Values come from the world file; a sum past the range wraps as 32-bit
    // arithmetic does.
    game.treasureTotal = static_cast<std::int32_t>(static_cast<std::uint32_t>(total));
    // A sum of 2147483648 wraps to -2147483648, and then, as for 0, no total is shown.
    if (game.treasureTotal > 0) session.write({"Total value - $", std::to_string(game.treasureTotal), "\n"});
}

}  // namespace

void playTurn(GameState& game, Session& session) {
    session.pause(1000);
    session.clearScreen();
    describeRoom(game, session);
    if (game.endCode != playing) return;

    RoomRecord& room = game.room();
    if (room.object1 != 0 || room.object2 != 0 || room.object3 != 0) listRoomObjects(game, session);
    if (isDoorMarker(room.object1)) {
        session.write("One of the doors is locked preventing\n");
        session.write("you from exploring further\n");
    }
    // An attack takes the place of the player's command: the turn ends without wear or prompt.
    if (monsterAttacks(game, session)) return;

    wearAttributes(game, session);
    if (session.random() % 100 >= 84) {
        session.write("You here a whispered voice saying:\n");
        session.write("'You must do something about the dwarf'\n");
    }
    showAttributes(game, session);
    if (exhausted(game)) {
        session.write("You are exhausted...\n");
        session.write("so ");
        session.write("this adventure must end\n");
        game.endCode = perished;
        return;
    }
    showInventory(game, session);
    session.write("\n");
    // dispatchCommand sets this to 1 and does not clear it, so a 1 left from an earlier turn would
    // silence the refusal of an unknown verb.
    game.commandHandled = 0;
    session.pause(1000);
    promptForCommand(game, session);
}

}  // namespace torvak
