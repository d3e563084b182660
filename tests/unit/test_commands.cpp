// The command reader: abbreviations, padding, the two-word test, help, quit,
// the locked-door rule and the refusal replies.
#include <gtest/gtest.h>

#include "support/scripted_console.h"
#include "support/program_end.h"
#include "core/adventure.h"
#include "input/commands.h"

namespace torvak {
namespace {

const std::string prompt = "What do you want to do? ";

// A small castle: room 1 with exits north and west, room 8 locked with a way
// west, room 2 beside them. No monsters, nothing lying about.
GameState castle(int room = 1) {
    // Built anew for a case, because a command moves the player and leaves its line, verb and noun
    // in the state.
    GameState game;
    game.roomTable[1].north = 2;
    game.roomTable[1].west = 3;
    game.roomTable[8].west = 7;
    game.roomTable[8].object1 = doorMarkerRoom8;
    game.roomTable[34].object1 = doorMarkerRoom34;
    game.currentRoom = room;
    game.fate = alive;
    return game;
}

// Reads commands until one is accepted (or the player quits).
std::string command(GameState& game, ScriptedConsole& con, std::initializer_list<std::string> lines) {
    // The reader stops at the first line it accepts and leaves the rest unread. A list that starts
    // with refused lines must therefore end with an accepted one, or the input runs out.
    con.type(lines);
    promptForCommand(game, con);
    return con.transcript();
}

TEST(CommandReader, OneLetterDirectionsStandForGoCommands) {
    struct Case {
        const char* typed;
        const char* line;
        const char* noun;
    } cases[] = {
        {"n", "go north", "nor"}, {"s", "go south", "sou"}, {"e", "go east", "eas"},
        {"w", "go west", "wes"},  {"u", "go up  ", "up "},  {"d", "go down", "dow"},
    };
    // The letter becomes a full command before it is split into the three characters of the verb
    // and the three after the first space. "go up" is padded to seven characters, which gives the
    // noun "up " its third.
    for (const Case& c : cases) {
        GameState game = castle();
        ScriptedConsole con;
        command(game, con, {c.typed});
        EXPECT_EQ(game.commandLine, c.line) << c.typed;
        EXPECT_EQ(game.verb, "go ") << c.typed;
        EXPECT_EQ(game.noun, c.noun) << c.typed;
    }
    GameState game = castle();
    ScriptedConsole con;
    command(game, con, {"n"});
    EXPECT_EQ(game.currentRoom, 2) << "n moves north like go north";
}

// A line is padded to seven characters before it is judged and shown, so look carries three blanks
// into both replies. The "n" after it is needed because a refusal asks again.
TEST(CommandReader, WordsAloneGetOneOfTwoRepliesShowingThePaddedLine) {
    // Remainders 0..5 give the first reply, 6..9 the second.
    for (int draw : {0, 5, 15}) {
        GameState game = castle();
        ScriptedConsole con;
        con.forceRandom({draw});
        EXPECT_EQ(command(game, con, {"look", "n"}), prompt + "look\nlook    IS JUST ONE WORD\nI NEED TWO\n" + prompt +
                                                         "n\n{pause 500}")
            << draw;
    }
    // The draw is taken modulo 10, so 19 counts as 9, as 15 counted as 5 above.
    for (int draw : {6, 9, 19}) {
        GameState game = castle();
        ScriptedConsole con;
        con.forceRandom({draw});
        EXPECT_EQ(command(game, con, {"look", "n"}),
                  prompt + "look\n      BY ITSELF, look   \n      CAN'T BE ACHIEVED\n" + prompt + "n\n{pause 500}")
            << draw;
    }
}

// The rows fit one rule: after padding to seven characters, the first space must not be followed
// by another. "attack" gains a single space and passes, "xyzzy" gains two and fails, "attacks" has
// none and fails, and "take   sword" fails although it holds two words.
TEST(CommandReader, TheTwoWordTestDecidesWhichLinesAreAccepted) {
    struct Case {
        const char* line;
        bool accepted;
    } cases[] = {
        {"take sword", true},   {"go south", true},     {"Go north", true},   {" go north", true},
        {"get x", true},        {"attack", true},       {"attack ", true},    {"xyzzy", false},
        {"attacks", false},     {"go  north", false},   {"N", false},         {"n ", false},
        {"take ", false},       {"take   sword", false}, {"look around", true}, {"abcdefgh ijk", true},
        {"a b", true},          {"ab", false},          {"       ", false},   {"pickup ", true},
    };
    for (const Case& c : cases) {
        GameState game = castle();
        ScriptedConsole con;
        con.forceRandom({0, 0});
        con.type({c.line, "n"});
        promptForCommand(game, con);
        // An accepted line stays in commandLine, while a refused one gives way to the "n" after
        // it, stored as "go north". No row may be exactly that text, or it would look refused.
        bool acceptedFirst = game.commandLine != "go north";
        EXPECT_EQ(acceptedFirst, c.accepted) << '"' << c.line << '"';
    }
}

TEST(CommandReader, TheNounIsTheThreeCharactersAfterTheFirstSpace) {
    struct Case {
        const char* line;
        const char* noun;
    } cases[] = {
        {"take sword", "swo"}, {"get x", "x  "}, {"drop axe now", "axe"}, {"abcdefgh ij", "ij"},
        {"a b", "b  "},
    };
    // Padding fills up short lines, so "get x" yields "x  ". "abcdefgh ij" is already longer than
    // seven characters and gets none, which leaves a noun of two.
    for (const Case& c : cases) {
        GameState game = castle();
        ScriptedConsole con;
        con.forceRandom({0});
        command(game, con, {c.line});
        EXPECT_EQ(game.noun, c.noun) << c.line;
    }
}

// The padded line is "attack " with its space at the very end. It passes the two-word test, but
// nothing follows the space, so the noun is not written and the old one remains.
TEST(CommandReader, ASixLetterWordKeepsTheNounOfAnEarlierLine) {
    GameState game = castle();
    game.noun = "rat";  // left by a line of an earlier turn, or adventure
    ScriptedConsole con;
    con.forceRandom({0});
    command(game, con, {"attack"});
    EXPECT_EQ(game.verb, "att");
    EXPECT_EQ(game.noun, "rat");
    EXPECT_EQ(con.screen(), prompt + "attack\nThere is nothing to fight here\n") << "dispatched to the fight";
}

// Help is recognised before the two-word test, or the lone word would get the one-word reply. It
// does not count as a command, so the reader goes on until "n".
TEST(CommandReader, HelpAnswersAndAsksAgain) {
    GameState game = castle();
    ScriptedConsole con;
    EXPECT_EQ(command(game, con, {"help", "helpless me", "n"}),
              prompt + "help\nNO HELP FOR MORTALS IN THIS GAME!\n...although reading and drinking\nmay help...\n" +
                  prompt + "helpless me\nNO HELP FOR MORTALS IN THIS GAME!\n...although reading and drinking\nmay help...\n" +
                  prompt + "n\n{pause 500}");
}

// An empty line gets no reply at all, not even the one for a single word.
TEST(CommandReader, AnEmptyLineBringsThePromptAgain) {
    GameState game = castle();
    ScriptedConsole con;
    EXPECT_EQ(command(game, con, {"", "", "n"}), prompt + "\n" + prompt + "\n" + prompt + "n\n{pause 500}");
}

// Three letters are enough, and the lone word passes because quit, like help, is looked for before
// the two-word test. The reader returns normally and reports the end through endCode and fate.
TEST(CommandReader, QuitEndsTheAdventureAtOnceWithoutAPause) {
    for (const char* line : {"quit", "qui", "quitting is for wimps"}) {
        GameState game = castle();
        ScriptedConsole con;
        EXPECT_EQ(command(game, con, {line}), prompt + line + "\n");
        EXPECT_EQ(game.endCode, quitGame);
        EXPECT_EQ(game.fate, quitter);
    }
}

TEST(CommandReader, LinesBeyondTheLimitAreCutAndTheRestIsNotReadAsALine) {
    GameState game = castle();
    ScriptedConsole con;
    con.forceRandom({2});
    command(game, con, {"sing " + std::string(300, 'a')});
    // The limit is 199 characters: "sing " takes 5 and leaves 194 of the 300 letters. The rest is
    // dropped with its line, so it cannot turn up as the next command.
    EXPECT_EQ(game.commandLine, "sing " + std::string(194, 'a'));
    EXPECT_EQ(con.inputLeft(), 0u);
}

TEST(CommandReader, UnknownVerbsGetOneOfThreeRefusals) {
    const char* replies[] = {"IT WOULD NOT BE WISE TO ", "ONLY A FOOL WOULD TRY TO ", "I DON'T UNDERSTAND "};
    // The reply is chosen by the draw modulo 3, so two rounds of three show that it repeats. It
    // quotes the whole line and not just verb and noun.
    for (int draw = 0; draw < 6; ++draw) {
        GameState game = castle();
        ScriptedConsole con;
        con.forceRandom({draw});
        command(game, con, {"sing a song"});
        EXPECT_EQ(con.screen(), prompt + "sing a song\n" + replies[draw % 3] + "sing a song\n") << draw;
        EXPECT_EQ(con.pauses(), std::vector<int>{500});
        EXPECT_EQ(game.commandHandled, 0);
    }
    // Capitals match no verb.
    GameState game = castle();
    ScriptedConsole con;
    con.forceRandom({2});
    command(game, con, {"Go north"});
    EXPECT_EQ(con.screen(), prompt + "Go north\nI DON'T UNDERSTAND Go north\n");
    EXPECT_EQ(game.currentRoom, 1);
}

// A typed line may hold control characters (from a pipe or a file): the
// replies show them in caret form, and the line itself keeps them.
TEST(CommandReader, RepliesShowTypedControlCharactersInCaretForm) {
    struct Case {
        const char* what;
        std::string typed;
        int draw;
        std::string reply;
    } cases[] = {
        {"the first one-word reply", "lo\x01k", 0, "lo^Ak    IS JUST ONE WORD\nI NEED TWO\n"},
        {"the second one-word reply", "lo\x01k", 9, "      BY ITSELF, lo^Ak   \n      CAN'T BE ACHIEVED\n"},
        {"a refusal", "zap \x1b[2J", 2, "I DON'T UNDERSTAND zap ^[[2J\n"},
        {"a refusal with a line end inside", "zap a\rb\x7f", 0, "IT WOULD NOT BE WISE TO zap a^Mb^?\n"},
    };
    // Padding counts the characters typed, not those shown: "lo\x01k" is four long and gets three
    // blanks, though its caret form takes five places.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameState game = castle();
        ScriptedConsole con;
        con.forceRandom({c.draw});
        // "qui" ends the reading whether the first line was refused, and a second one is needed,
        // or accepted.
        con.type({c.typed, "qui"});
        promptForCommand(game, con);
        std::string shown = con.screen();
        std::size_t echo = shown.find(c.typed + "\n");
        // The typed text is echoed raw, and the reply is looked for right after it. Without the
        // echo the offset below would mean nothing, so the case stops here.
        ASSERT_NE(echo, std::string::npos) << shown;
        EXPECT_EQ(shown.substr(echo + c.typed.size() + 1, c.reply.size()), c.reply);
    }
    // The command keeps what was typed: only the showing changes.
    GameState game = castle();
    ScriptedConsole con;
    con.forceRandom({0});
    command(game, con, {"zap \x1b[2J"});
    EXPECT_EQ(game.commandLine, "zap \x1b[2J");
    EXPECT_EQ(game.verb, "zap");
    EXPECT_EQ(game.noun, "\x1b[2");
}

TEST(LockedDoor, AnswersEveryVerbButUnlockAndTheKicksAndStabs) {
    struct Case {
        const char* line;
        std::string reply;  // after the echoed line
        int room;           // where the player then stands
    } cases[] = {
        {"go west", "    ** The doors are locked **\n", 7},
        {"sing song", "    ** The doors are locked **\n", 8},
        {"unlock door", "There is no locked door in this room\n", 8},
        {"punch rat", "    ** The doors are locked **\nThere is nothing to fight here\n", 8},
        {"kill rat", "There is nothing to fight here\n", 8},
        {"stab rat", "There is nothing to fight here\n", 8},
        {"fight rat", "There is nothing to fight here\n", 8},
        {"kick rat", "There is nothing to fight here\n", 8},
    };
    // The notice does not hold the player back: "go west" prints it and still leads to room 7. It
    // also counts as an answer, so "sing song" gets no refusal after it, while "punch rat" gets
    // both the notice and the fight's reply.
    for (const Case& c : cases) {
        GameState game = castle(8);
        ScriptedConsole con;
        // The fight draws once in an empty room, and 0 picks "There is nothing to fight here".
        con.forceRandom({0, 0});
        // The unlock answer below is for a room without its door marker.
        if (std::string(c.line) == "unlock door") game.roomTable[8].object1 = 0;
        command(game, con, {c.line});
        EXPECT_EQ(con.screen(), prompt + c.line + "\n" + c.reply) << c.line;
        EXPECT_EQ(game.currentRoom, c.room) << c.line;
        EXPECT_EQ(game.commandHandled, 1) << c.line;
    }
}

TEST(LockedDoor, IsSilentOnceTheDoorIsOpenAndInOtherRooms) {
    // With the marker gone, room 8 and room 34 treat an unknown verb like other rooms, and a draw
    // of 2 picks the third refusal.
    for (int room : {8, 34}) {
        GameState game = castle(room);
        game.room().object1 = 0;
        ScriptedConsole con;
        con.forceRandom({2});
        command(game, con, {"sing song"});
        EXPECT_EQ(con.screen(), prompt + "sing song\nI DON'T UNDERSTAND sing song\n") << room;
    }
    GameState game = castle(34);
    ScriptedConsole con;
    // The notice takes the place of the random refusal, so no draw is forced here.
    command(game, con, {"dance tango"});
    EXPECT_EQ(con.screen(), prompt + "dance tango\n    ** The doors are locked **\n");

    // A door marker elsewhere is no locked door to the reader.
    GameState other = castle(2);
    other.room().object1 = doorMarkerRoom8;
    ScriptedConsole con2;
    // Both the room and its marker count: in room 2 the marker of room 8 brings the ordinary
    // refusal, the second one for a draw of 1.
    con2.forceRandom({1});
    command(other, con2, {"sing song"});
    EXPECT_EQ(con2.screen(), prompt + "sing song\nONLY A FOOL WOULD TRY TO sing song\n");
}

TEST(CommandReader, EndOfInputAtThePromptEndsTheProgramCleanly) {
    GameState game = castle();
    ScriptedConsole con;
    // One empty line is read first and brings the prompt again; the input then ends at the second
    // prompt. The last line break on the screen closes that prompt before the program ends.
    con.type("");
    EXPECT_EQ(testing::endStatus([&] { promptForCommand(game, con); }), exitInputEnded);
    EXPECT_EQ(con.screen(), prompt + "\n" + prompt + "\n");
}

TEST(CommandReader, KeysPressedBeforeThePromptAreDiscarded) {
    GameState game = castle();
    ScriptedConsole con;
    con.type({"x", "n"});
    con.waitForKey();  // "x" is pending, as if typed during a pause
    promptForCommand(game, con);
    // The waiting key is dropped after the prompt appears and before the line is read, so "n"
    // alone forms the command.
    EXPECT_EQ(con.transcript(), "{wait}" + prompt + "{discard x}n\n{pause 500}");
}

}  // namespace
}  // namespace torvak
