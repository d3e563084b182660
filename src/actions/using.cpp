/*
 * Handles the commands that work on a locked door, a chest, the scroll and the potion. Each checks
 * its conditions first and, if one fails, answers with a message and leaves the game state as it
 * was. Lasting effects are kept in the game state: the door marker in the room, the chest flag,
 * the strength attribute and the inventory slots.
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

void unlockCommand(GameState& game, Session& session) {
    const LockedDoor* door = lockedDoorOf(game.currentRoom);
    // The door table alone is not enough: the marker in object1 is what keeps the door locked, and
    // clearing it below makes a second unlock end here.
    if (door == nullptr || !isDoorMarker(game.room().object1)) {
        session.write("There is no locked ");
        session.write("door in this room\n");
        return;
    }
    // The key in the highest slot is the one tried.
    int keySlot = 0;
    for (int slot = 1; slot <= inventorySlots; ++slot) {
        if (isKey(game.inventory[slot])) keySlot = slot;
    }
    if (keySlot == 0) {
        session.write("You do not have a key!\n");
        return;
    }
    // Other keys are not tried. With the fitting key in slot 2 and another key in slot 4, slot 4
    // is compared and the door stays locked.
    if (game.inventory[keySlot] != door->key) {
        session.write("That key does ");
        session.write("not fit this door\n");
        return;
    }
    session.write("There is a creak as the key turns\n");
    session.pause(1300);
    game.room().object1 = 0;
    session.write(".....The door is now unlocked...\n");
    game.inventory[keySlot] = 0;
}

void openCommand(GameState& game, Session& session) {
    if (game.noun != chestWord) {
        session.write("That would not be wise\n");
        return;
    }
    const Chest* chest = chestIn(game.currentRoom);
    if (chest == nullptr) {
        session.write("I cannot see anything to open here\n");
        return;
    }
    // One flag serves the whole game, so once the hint has been found every chest answers as
    // searched. It is tested before holdsHint for that reason.
    if (game.chestSearched == 1) {
        if (session.random() % 10 >= 6) {
            session.write("It holds nothing but ");
            session.write("dust...\n");
        } else {
            session.write("It is empty!\n");
        }
        return;
    }
    // A chest without the hint leaves the flag unset, so the hint can still be found elsewhere.
    if (!chest->holdsHint) {
        session.write("It is empty!\n");
        return;
    }
    session.write("Inside you find a scroll, with the\n");
    session.write("following message:\n");
    session.write("A little man can be bound by gold\n");
    game.chestSearched = 1;
}

void readCommand(GameState& game, Session& session) {
    if (lastSlotHolding(game, scroll) == 0) {
        session.write("You are not holding anything\n");
        session.write("which you can r");
        session.write("ead\n");
        return;
    }
    // The remainder indexes scrollHints, so the 3 must match its size. The scroll stays in the
    // inventory and can be read again.
    session.write(scrollHints[static_cast<std::size_t>(session.random() % 3)]);
}

void drinkCommand(GameState& game, Session& session) {
    int slot = lastSlotHolding(game, potion);
    if (slot == 0) {
        session.write({"YOU CAN'T DRINK ", shownCutText(game.noun), "\n"});
        return;
    }
    session.write("You are instantly filled with\n");
    session.write("healing,and your strength is");
    session.write(" restored\n");
    session.write("The bottle holding the potion\n");
    session.write("magically fades from view...\n");
    // Strength is set, not added to: 4 becomes 20, and so would any other value.
    game.attributes[Strength] = 20;
    game.inventory[slot] = 0;
}

}  // namespace torvak
