// The 44 rooms of Citadel Torvak, in order. Each text line holds at most 40
// characters; the line end is added when it is printed.
#include "rooms/room_texts.h"

#include "core/game_state.h"

namespace torvak {

namespace {

// Builds a step that refers to its text without owning it. The table outlives the calls that fill
// it, so the argument must be a string literal or something that lasts as long; a temporary
// std::string would leave a dangling view. Nothing here measures the text: "Fresh air blows in
// from some stairs that" is exactly 40 characters, and one more would pass unnoticed. Leading
// spaces count towards the width and are kept, as in the indented "and..." of room 37.
Step line(std::string_view text) { return {StepKind::line, text}; }
// Carries its kind alone; text and other stay empty and ms stays 0. Empty lines add up: room 28
// ends with two of them and room 33 with four, so removing one changes the layout of the screen.
Step blank() { return {StepKind::blank}; }
// The two empty braces fill text and other, so that ms lands in the fourth member. The figure is
// kept as written, in milliseconds: pause(1300) stores 1300, with no pace applied and no check for
// a negative number. Its place among the steps matters: in room 19 it holds back the line about
// the footsteps, while in room 20 it comes after the whole text.
Step pause(int ms) { return {StepKind::pause, {}, {}, ms}; }
// The first text for a remainder of 0 to 4, the second for 5 to 9.
Step either(std::string_view low, std::string_view high) { return {StepKind::either, low, high}; }
// Since the key is left waiting, this step needs a flushKeys later in the same room. Room 27 has
// the pair: the wait follows "(press any key)", then come an empty line and five lines of story,
// and the flush ends the room.
Step waitKey() { return {StepKind::waitKey}; }
// Belongs at the end of a text that used waitKey. In room 27 it drops the key that answered the
// prompt along with whatever was pressed during the lines after it. Without it those keys would
// still be waiting for the next reader of the keyboard. Placed directly after waitKey, it would
// miss the keys pressed later.
Step flushKeys() { return {StepKind::flushKeys}; }
// Takes no arguments, so neither the length of the count nor its speed can be set from the table.
// Room 32 announces "ten seconds to live" just before it; that wording and the count from ten to
// one have to be changed together.
Step countdown() { return {StepKind::countdown}; }
// The same text is used for the first showing and for the repeats, so it must read well several
// times over. With draws of 8, 9 and 3 it appears three times: once at first, then for the 8 and
// for the 9, and the 3 stops it. A first draw below 7 leaves it at one. Room 30 consists of this
// single step.
Step flames(std::string_view text) { return {StepKind::flames, text}; }

// Builds the outcome of a room that ends the adventure. Charisma is left unchanged, and endCode is
// a plain int, so an ending cannot be made without one. An empty score or fate means "leave
// alone", which is not the same as 0: room 37 sets the score to 0, while room 29 passes {} and
// keeps the score as it was. ending(50, turnedToStone, perished) becomes {0, 50, turnedToStone,
// perished}, and ending({}, {}, escaped) sets the end code and nothing else.
RoomOutcome ending(std::optional<int> score, std::optional<int> fate, int endCode) {
    return {0, score, fate, endCode};
}

// Gives access to the one table of rooms. An entry is a number, its steps in the order they are
// told, and an optional outcome; where that is left out, the defaults apply and the room does
// nothing to the player. Rooms 5, 28, 29, 30, 31, 32 and 37 are endings. Exits appear in the prose
// alone: no field holds them, so rewording a door here moves no one. Some texts lean on each
// other, such as the tarnished mirrors of room 18 and the acid pool of room 31, and should be
// changed together.
const std::vector<RoomText>& castle() {
    // Static, so the vectors are built once, on the first call, and last until the program ends;
    // C++ guards that first construction against simultaneous callers. This also makes the table
    // usable from another static object's constructor, whatever the order of initialisation. The
    // outcome's braces fill RoomOutcome from its first member: {-1} in room 13 lowers Charisma by
    // one and leaves score, fate and endCode empty. The numbers are written out because the lookup
    // goes by them, not by position; a repeated number would hide the later entry.
    static const std::vector<RoomText> rooms = {
        {1,
         {
             line("You stand on the windswept battlements"),
             line("of the castle. Only one way leads back."),
         }},
        {2,
         {
             line("You are in an eerie room where, long"),
             line("ago, magicians kept company with evil"),
             line("sprites and werebeasts. Exits lead"),
             line("south, east and west, and an evil smell"),
             line("drifts in from the south."),
         }},
        {3,
         {
             line("A straw mattress lies in one corner,"),
             line("ripped apart by someone who was looking"),
             line("for hidden treasure. Light comes"),
             line("fitfully from a window to the north and"),
             line("from around the doors to the south, east"),
             line("and west."),
         }},
        {4,
         {
             line("You are in a damp, uncomfortable room,"),
             line("panelled from floor to ceiling in wood."),
             either("A bat flits across the ceiling.", "A mouse scampers across the floor."),
             line("There are three doors, and one of them"),
             line("is made of iron. Your sixth sense warns"),
             line("you to choose your way with great care,"),
             line("for not every door leads anywhere good."),
         }},
        {5,
         {
             line("You have ignored your intuition! A spell"),
             line("of living stone, primed for the first"),
             line("intruder, takes hold of you. Your limbs"),
             line("grow cold and grey, and you have only"),
             line("the last few seconds of your life left."),
         },
         ending(50, turnedToStone, perished)},
        {6,
         {
             line("You are in an L-shaped room whose walls"),
             line("are lined with heavy parchment, brittle"),
             line("and yellow with age. An archway leads"),
             line("east, but it is not the only way out of"),
             line("this room."),
         }},
        {7,
         {
             line("An archway to the west leads through to"),
             line("an L-shaped room, and a door leads the"),
             line("opposite way, to the east."),
         }},
        {8,
         {
             line("This was once the citadel's main"),
             line("kitchen. Whatever food was stored here"),
             line("has long since rotted away."),
             blank(),
             line("Doors lead out to the north and to the"),
             line("west."),
         }},
        {9,
         {
             line("You are in a small room, and the walls"),
             line("seem to press in on you until you feel"),
             line("quite shut in."),
             blank(),
             line("A black dragon has been painted on the"),
             line("north wall, just above the door, its"),
             line("eyes following your every move."),
         }},
        {10,
         {
             line("You are on a small landing at the end"),
             line("of a stairwell that winds down into the"),
             line("dark. The iron door to the north has"),
             line("rusted over the centuries, and its"),
             line("hinges are thick with orange scale."),
         }},
        {11,
         {
             line("You are in a very long room with a stone"),
             line("archway at its northern end."),
             blank(),
             line("Fresh air blows in from some stairs that"),
             line("lead up, and red drapes cover the walls."),
             line("There are doors to the south and to the"),
             line("east."),
         }},
        {12,
         {
             line("This room is full of swirling, choking"),
             line("smoke that stings your eyes and throat."),
             blank(),
             line("You must leave quickly if you are to"),
             line("stay healthy enough to carry on with"),
             line("your quest."),
         }},
        {13,
         {
             line("A tall mirror hangs in the corner of"),
             line("this room. You cannot resist a glance"),
             line("at your reflection..."),
             blank(),
             line("At once you feel very ill. The glass"),
             line("carries a spell of Charisma reduction,"),
             line("and you feel your charm drain away."),
         },
         {-1}},
        {14,
         {
             line("This room is richly furnished, and its"),
             line("floor is of white marble. Strange"),
             line("footprints lead across it to its two"),
             line("doors. Do you dare to follow them?"),
         }},
        {15,
         {
             line("You are in a long hallway, lined on both"),
             line("sides with heavy red drapes that hang"),
             line("from the ceiling to the floor."),
             blank(),
             line("Halfway along the east wall the drapes"),
             line("part, and there you see a door."),
         }},
        {16,
         {
             line("Every wall of this room is painted a"),
             line("bright, glaring yellow."),
             blank(),
             line("You remember that yellow was an ancient"),
             line("oracle's colour of warning, and you"),
             line("shiver."),
         }},
        {17,
         {
             line("You stumble on the ladder's rotten rungs"),
             line("and fall headlong into the room beneath."),
             line("With a crash the ladder comes after you,"),
             line("and now there is no way back. The room"),
             line("is cramped and bare; a small door leads"),
             line("out to the east."),
         }},
        {18,
         {
             line("You are in a hall of mirrors. Wherever"),
             line("you turn, a hundred of you turn too, and"),
             line("a hundred faces stare back at you."),
             line("Doors lead out in every direction, each"),
             line("one framed by the glittering glass."),
             line("The mirrors around the east door are"),
             line("heavily tarnished, their silver eaten"),
             line("away to a dull and blotchy grey."),
         }},
        {19,
         {
             line("You are in a long, empty corridor."),
             pause(1000),
             line("Your footsteps echo all around you..."),
         }},
        {20,
         {
             line("You begin to despair of ever escaping"),
             line("from this castle, but you know that you"),
             line("must struggle on, whatever may lie in"),
             line("wait for you."),
             blank(),
             line("The room you are in has a heavy"),
             line("timbered ceiling and rough white walls."),
             line("Cobwebs hang from the beams, and the"),
             line("air is as still and cold as the grave,"),
             line("thick with the dust of centuries."),
             blank(),
             line("There are two doors."),
             pause(1000),
         }},
        {21,
         {
             line("You are in a small alcove. It is far"),
             line("too dark in here to see anything at"),
             line("all. Perhaps your eyes will adjust to"),
             line("the gloom if you stand still for a"),
             line("while..."),
             pause(2000),
         }},
        {22,
         {
             line("You are standing in a courtyard where"),
             line("the flowers died long ago. In its midst"),
             line("stands a fountain, its basin long dry"),
             line("and choked with dead leaves."),
         }},
        {23,
         {
             line("This room is brightly lit and filled"),
             line("with the scent of dying flowers."),
             blank(),
             line("There are two exits."),
         }},
        {24,
         {
             line("You are in a circular stone cavern that"),
             line("opens off the side of the alcove to the"),
             line("north."),
         }},
        {25,
         {
             line("You are in an enormous circular room"),
             line("where, long ago, games were played"),
             line("before cheering crowds. Now rubble lies"),
             line("everywhere, and it partly covers the"),
             line("only exit."),
         }},
        {26,
         {
             line("You are in a small, musty potting shed."),
             line("Through the gloom you can make out a"),
             line("stairwell leading up."),
         }},
        {27,
         {
             line("Welcome to CITADEL TORVAK! I am the"),
             line("Adventure Master, and I shall be your"),
             line("guide. Give me your commands in two"),
             line("words, such as WALK NORTH. From time to"),
             line("time I will look in to see how you are"),
             line("faring. Now and then I will help you,"),
             line("and then you may call me your sixth"),
             line("sense. I will tell you what you see,"),
             line("sometimes give you an edge in battle,"),
             line("and resurrect you after death, if you"),
             line("wish. Good luck... you will need it!"),
             line("  This adventure starts in a small wood"),
             line("outside the castle."),
             line("(press any key)"),
             waitKey(),
             blank(),
             line("While out walking one day, you come"),
             line("across a small, ramshackle shed in the"),
             line("woods. Inside it you find a hole in one"),
             line("corner, and an old ladder leading down"),
             line("from it into the darkness below."),
             flushKeys(),
         }},
        {28,
         {
             line("You smell fresh air and see sunlight!"),
             pause(1000),
             blank(),
             line("Birds are singing in the trees. You are"),
             line("free at last!"),
             blank(),
             blank(),
         },
         ending({}, {}, escaped)},
        {29,
         {
             line("The evil smell came from bodies rotting"),
             line("in huge traps all around this room..."),
             pause(1000),
             line("One springs shut on you with a clang,"),
             line("and you are trapped in it forever!"),
         },
         ending({}, killed, slain)},
        {30,
         {
             flames("You fall headlong into a pit of flames!"),
         },
         ending(10, killed, perished)},
        {31,
         {
             line("With a cry you fall into a pool of acid!"),
             pause(3000),
             line("Too late, you learn why the mirrors by"),
             line("the door were so badly tarnished. The"),
             line("acid closes over your head..."),
         },
         ending(20, killed, perished)},
        {32,
         {
             line("That exit from the alcove was a bad"),
             line("choice..."),
             pause(2000),
             line("A giant funnel-web spider leaps on you"),
             line("from the darkness and sinks its fangs"),
             line("into your neck. Its venom burns like"),
             line("fire. You have ten seconds to live!"),
             blank(),
             countdown(),
         },
         ending(3, poisoned, perished)},
        {33,
         {
             line("A stairwell leads into a poor, common"),
             line("hovel. There are many doors and exits"),
             line("here."),
             blank(),
             blank(),
             blank(),
             blank(),
         }},
        {34,
         {
             line("It is hard to see in this room, and you"),
             line("lose your footing on the uneven, rocky"),
             line("floor."),
         }},
        {35,
         {
             line("This was once the castle's torture"),
             line("chamber. Skeletons lie on the floor,"),
             line("still held fast in their rusted chains,"),
             line("where their torturers left them."),
         }},
        {36,
         {
             line("Here is another room with unpleasant"),
             line("memories..."),
             pause(1000),
             line("This was the castle's dungeon, and its"),
             line("stones still seem to weep."),
         }},
        {37,
         {
             line("You have entered a gargoyle's lair!"),
             pause(1000),
             line("Imprisoned here for three hundred years,"),
             line("it flies at you in a mad frenzy."),
             pause(1000),
             line("It lashes out with its stony claws..."),
             pause(1000),
             line("            and..."),
             pause(1000),
             line("breaks your neck with a single blow!"),
         },
         ending(0, killed, perished)},
        {38,
         {
             line("You are in the tower's dancing hall."),
             line("Doors lead north, east and west, so you"),
             line("could flee through any of them should"),
             line("danger threaten."),
             pause(1000),
         }},
        {39,
         {
             line("You are in a dingy pit at the foot of"),
             line("some very dubious stairs. A door leads"),
             line("east."),
         }},
        {40,
         {
             line("This is the castle's trophy room. There"),
             line("are doors at every point of the compass,"),
             line("and high on each wall are mounted the"),
             line("heads of strange creatures, glaring at"),
             line("you with cold and glassy eyes."),
         }},
        {41,
         {
             line("You have stumbled upon a hidden room!"),
             pause(1300),
             line("Ages ago, necromancers plied their"),
             line("evil craft here, and the remnants of"),
             line("their spells still hang heavy in the"),
             line("air."),
         }},
        {42,
         {
             line("This is a room of shadows. As you feel"),
             line("your way forward, cobwebs brush softly"),
             line("against your face."),
         }},
        {43,
         {
             line("You are in a gloomy passage where three"),
             line("rooms meet."),
         }},
        {44,
         {
             line("You are in the rear turret room, set"),
             line("below the far west wall of the ancient"),
             line("castle."),
         }},
    };
    // Returned by reference, and it has to stay so: findRoomText hands out addresses of the
    // elements, which would dangle if this gave back a copy.
    return rooms;
}

}  // namespace

// Searches the table by the number stored in each entry. The pointer refers into the table, which
// keeps ownership: the caller must not delete it, may keep it for the rest of the program, and
// must test it for nullptr before use.
const RoomText* findRoomText(int room) {
    // Turns away 0, negative numbers and those past the last room before the table is touched, so
    // such a call does not even build it. It also means that a new entry numbered above roomCount
    // would not be found until that constant is raised.
    if (room < 1 || room > roomCount) return nullptr;
    // The loop variable must be a reference. A copy would duplicate the steps of each entry passed
    // over, and the address returned below would be that of a local that is gone after the return.
    // The scan stops at the first match; room 44 is found after 43 entries have been passed, which
    // is little work for a table of this size.
    for (const RoomText& r : castle()) {
        // The vector is const and is not resized after it is built, so the element's address stays
        // valid.
        if (r.number == room) return &r;
    }
    // Reached for a number within the range that has no entry, for instance if roomCount were
    // raised without adding the room's text. The caller gets the same answer as for a number
    // outside the castle and cannot tell the two apart.
    return nullptr;
}

}  // namespace torvak
