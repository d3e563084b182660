/*
 * Settles an attempt to buy off the monster in the current room, which only the dwarf can accept.
 * The amulet satisfies him at once; without it a random draw decides between death and a gift.
 * Being bought off empties one inventory slot and the room's monster field, and clearing that
 * field is also what makes moveCommand stop barring the way.
 */
#include "actions/bribe.h"

#include <string>

#include "console/shown_text.h"

namespace torvak {

namespace {

// Only marks the game as lost, so callers return straight after it, with the inventory untouched
// and the dwarf still in the room.
void dwarfKills(GameState& game, Session& con) {
    con.write("\n");
    con.write("but you have nothing\n");
    con.write("and so he kills you!\n");
    game.fate = killed;
    game.endCode = slain;
}

}  // namespace

void bribeCommand(GameState& game, Session& con) {
    RoomRecord& room = game.room();
    if (room.monster != dwarf) {
        // Keeps the table index in range; an empty room, monster 0, is answered without a name.
        bool known = room.monster >= 1 && room.monster <= monsterCount;
        con.write("YOU SHOULDN'T TRY THAT\n");
        con.write({"WITH A ", known ? shownText(game.monsterTable[room.monster]) : std::string(), "\n"});
        return;
    }
    con.write("He demands the amulet!\n");
    int amuletSlot = 0;
    for (int slot = 1; slot <= inventorySlots; ++slot) {
        if (game.inventory[slot] == amulet) amuletSlot = slot;
    }
    if (amuletSlot != 0) {
        con.write("Lucky for you that you had it!\n");
        game.inventory[amuletSlot] = 0;
        room.monster = 0;
        return;
    }
    con.write("You do not have it...\n");
    con.pause(1000);
    // Remainders 5 to 9 mean death, 0 to 4 a gift.
    if (con.random() % 10 >= 5) {
        con.write("He would accept anything\n");
        con.write("that he");
        con.write("really wants\n");
        dwarfKills(game, con);
        return;
    }
    con.write("He decides,however,to accept\n");
    con.write("a 'gift' of ");
    // The gift is whatever lies in the highest filled slot.
    int giftSlot = 0;
    for (int slot = 1; slot <= inventorySlots; ++slot) {
        if (game.inventory[slot] != 0) giftSlot = slot;
    }
    if (giftSlot == 0) {
        con.write("anything valuable\n");
        dwarfKills(game, con);
        return;
    }
    int gift = game.inventory[giftSlot];
    bool known = gift >= 1 && gift <= objectCount;
    con.write({"The ", known ? shownText(game.objectTable[gift].name) : std::string(), "\n"});
    game.inventory[giftSlot] = 0;
    room.monster = 0;
}

}  // namespace torvak
