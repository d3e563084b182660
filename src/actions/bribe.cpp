/*
 * Settles an attempt to pay the monster in the current room, which works only on the dwarf. He
 * takes the amulet if it is carried; otherwise a random draw decides between death and a gift from
 * the inventory. A payment empties the slot it came from and sets the room's monster to 0, while a
 * death is recorded in the game's fate and end code.
 */
#include "actions/bribe.h"

#include <string>

#include "console/shown_text.h"

namespace torvak {

namespace {

void dwarfKills(GameState& game, Session& session) {
    session.write("\n");
    session.write("but you have nothing\n");
    session.write("and so he kills you!\n");
    game.fate = killed;
    game.endCode = slain;
}

}  // namespace

void bribeCommand(GameState& game, Session& session) {
    RoomRecord& room = game.room();
    if (room.monster != dwarf) {
        // A room without a monster holds 0, which is out of range, so the table is not read and
        // the name stays blank.
        bool known = room.monster >= 1 && room.monster <= monsterCount;
        session.write("YOU SHOULDN'T TRY THAT\n");
        session.write({"WITH A ", known ? shownText(game.monsterTable[room.monster]) : std::string(), "\n"});
        return;
    }
    session.write("He demands the amulet!\n");
    int amuletSlot = 0;
    for (int slot = 1; slot <= inventorySlots; ++slot) {
        if (game.inventory[slot] == amulet) amuletSlot = slot;
    }
    if (amuletSlot != 0) {
        session.write("Lucky for you that you had it!\n");
        game.inventory[amuletSlot] = 0;
        room.monster = 0;
        return;
    }
    session.write("You do not have it...\n");
    session.pause(1000);
    // Remainders 5 to 9 kill: a draw of 17 gives 7 and death, 13 gives 3 and goes on to the gift.
    if (session.random() % 10 >= 5) {
        session.write("He would accept anything\n");
        session.write("that he");
        session.write("really wants\n");
        dwarfKills(game, session);
        return;
    }
    session.write("He decides,however,to accept\n");
    session.write("a 'gift' of ");
    // The gift is whatever lies in the highest filled slot.
    int giftSlot = 0;
    for (int slot = 1; slot <= inventorySlots; ++slot) {
        if (game.inventory[slot] != 0) giftSlot = slot;
    }
    // Empty hands are fatal even after a lucky draw.
    if (giftSlot == 0) {
        session.write("anything valuable\n");
        dwarfKills(game, session);
        return;
    }
    int gift = game.inventory[giftSlot];
    bool known = gift >= 1 && gift <= objectCount;
    session.write({"The ", known ? shownText(game.objectTable[gift].name) : std::string(), "\n"});
    game.inventory[giftSlot] = 0;
    room.monster = 0;
}

}  // namespace torvak
