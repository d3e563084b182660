/*
 * Carries out the commands that put held objects or a room's door or chest to use. Each handler
 * tests its conditions in turn and returns with a refusal before anything has changed, so the game
 * state is altered only at the end of a successful path. Inventory slots count from 1, which
 * leaves 0 free to mean that nothing was found.
 */
#include "actions/using.h"

#include <array>
#include <string_view>

#include "console/shown_text.h"

namespace torvak {

namespace {

// What the scroll says, chosen at random each time it is read.
constexpr std::array<std::string_view, 3> scrollHints = {
    "It says 'THE LOCKS NEED SPECIAL KEYS'\n",
    "The scroll reads: 'CHESTS CAN CONTAIN AID'\n",
    "It says 'THE AMULET IS IMPORTANT'\n",
};

// The last inventory slot that holds the object, or 0.
int lastSlotHolding(const GameState& game, int object) {
    int found = 0;
    for (int slot = 1; slot <= inventorySlots; ++slot) {
        if (game.inventory[slot] == object) found = slot;
    }
    return found;
}

}  // namespace

void unlockCommand(GameState& game, Session& con) {
    const LockedDoor* door = lockedDoorOf(game.currentRoom);
    if (door == nullptr || !isDoorMarker(game.room().object1)) {
        con.write("There is no locked ");
        con.write("door in this room\n");
        return;
    }
    // The key in the highest slot is the one tried.
    int keySlot = 0;
    // With keys in slots 2 and 4 only the one in 4 is compared with the door; the one in 2 is not
    // tried while the other is held.
    for (int slot = 1; slot <= inventorySlots; ++slot) {
        if (isKey(game.inventory[slot])) keySlot = slot;
    }
    if (keySlot == 0) {
        con.write("You do not have a key!\n");
        return;
    }
    if (game.inventory[keySlot] != door->key) {
        con.write("That key does ");
        con.write("not fit this door\n");
        return;
    }
    con.write("There is a creak as the key turns\n");
    con.pause(1300);
    // The marker in object1 is what makes the door count as locked. Clearing it also frees that
    // place for an object dropped here later.
    game.room().object1 = 0;
    con.write(".....The door is now unlocked...\n");
    game.inventory[keySlot] = 0;
}

// One chestSearched flag serves all chests: once the message has been found, whichever chest is
// opened next is reported as empty. A chest without the hint leaves the flag alone, so opening it
// first does not lose the message.
void openCommand(GameState& game, Session& con) {
    if (game.noun != chestWord) {
        con.write("That would not be wise\n");
        return;
    }
    const Chest* chest = chestIn(game.currentRoom);
    if (chest == nullptr) {
        con.write("I cannot see anything to open here\n");
        return;
    }
    if (game.chestSearched == 1) {
        if (con.random() % 10 >= 6) {
            con.write("It holds nothing but ");
            con.write("dust...\n");
        } else {
            con.write("It is empty!\n");
        }
        return;
    }
    if (!chest->holdsHint) {
        con.write("It is empty!\n");
        return;
    }
    con.write("Inside you find a scroll, with the\n");
    con.write("following message:\n");
    con.write("A little man can be bound by gold\n");
    game.chestSearched = 1;
}

// The scroll is not used up and can be read again. The divisor of the draw has to match the number
// of entries in scrollHints.
void readCommand(GameState& game, Session& con) {
    if (lastSlotHolding(game, scroll) == 0) {
        con.write("You are not holding anything\n");
        con.write("which you can r");
        con.write("ead\n");
        return;
    }
    con.write(scrollHints[static_cast<std::size_t>(con.random() % 3)]);
}

void drinkCommand(GameState& game, Session& con) {
    int slot = lastSlotHolding(game, potion);
    if (slot == 0) {
        con.write({"YOU CAN'T DRINK ", shownCutText(game.noun), "\n"});
        return;
    }
    con.write("You are instantly filled with\n");
    con.write("healing,and your strength is");
    con.write(" restored\n");
    con.write("The bottle holding the potion\n");
    con.write("magically fades from view...\n");
    // Strength is set to 20, not raised by 20: a player at 7 and one at 19 both end at 20.
    game.attributes[Strength] = 20;
    game.inventory[slot] = 0;
}

}  // namespace torvak
