// The rooms of the castle: the shape of every text as the player sees it,
// the random lines, the key wait of the welcome, the traps and the exit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/scripted_console.h"
#include "core/game_state.h"
#include "core/world_parser.h"
#include "rooms/rooms.h"

namespace torvak {
namespace {

// A player somewhere in the castle, with values an event would change.
GameState playerIn(int room) {
    GameState game;
    game.currentRoom = room;
    game.fate = alive;
    game.score = 7;
    game.endCode = playing;
    // The seven values differ, so a change to one entry or a swap of two shows when the whole
    // array is compared. Score 7 and these attributes are also the defaults of Outcome below, so
    // the two must be changed together.
    game.attributes = {0, 11, 12, 13, 14, 15, 16};
    return game;
}

// The console lives only as long as the visit, so everything a test may want to look at afterwards
// is copied in here.
struct Visit {
    GameState game;
    std::string transcript;
    std::string screen;
    int draws = 0;
    std::size_t inputLeft = 0;
};

// Describe the room once, with these draws first and these keys typed.
Visit visit(int room, const std::vector<int>& draws = {}, std::initializer_list<std::string> keys = {}) {
    Visit v;
    v.game = playerIn(room);
    ScriptedConsole con;
    // The draws and keys must be in place before the room is described. Once the forced draws are
    // used up, the console goes on with its seeded sequence, so a test that depends on a number
    // has to force it. Room 27 also needs a key, or its wait throws ProgramEnd out of this helper.
    con.forceRandom(draws);
    con.type(keys);
    describeRoom(v.game, con);
    v.transcript = con.transcript();
    v.screen = con.screen();
    v.draws = con.randomDraws();
    v.inputLeft = con.inputLeft();
    return v;
}

// Splits at each line end, and the last one adds no empty line after it. Text left without a line
// end gets a marker, so it can't pass for a finished line: "a\n\nb" becomes "a", "" and "b<no line
// end>".
std::vector<std::string> linesOf(const std::string& screen) {
    std::vector<std::string> lines;
    std::string current;
    for (char c : screen) {
        if (c == '\n') {
            lines.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) lines.push_back(current + "<no line end>");
    return lines;
}

// The layout of a transcript, one token per step: L a text line, B an empty
// line, P<ms> a pause, W a key wait, D a discarded key; "?" marks a pause or
// wait in the middle of a line and "!" text left without a line end.
std::vector<std::string> layoutOf(const std::string& transcript) {
    std::vector<std::string> tokens;
    std::string partial;
    for (std::size_t i = 0; i < transcript.size(); ++i) {
        char c = transcript[i];
        if (c == '{') {
            // Each '{' is taken as the start of a mark, so a mark must be closed and a room's own
            // text can't contain braces.
            std::size_t close = transcript.find('}', i);
            std::string mark = transcript.substr(i + 1, close - i - 1);
            // The partial line is kept, not cleared, so the text on both sides of a mark counts as
            // one line: "ab{pause 5}cd\n" gives "? P5 L".
            if (!partial.empty()) tokens.push_back("?");
            if (mark.rfind("pause ", 0) == 0) {
                tokens.push_back("P" + mark.substr(6));
            } else if (mark == "wait") {
                tokens.push_back("W");
            } else if (mark.rfind("discard", 0) == 0) {
                // Only the start is compared because the mark also carries the text thrown away,
                // as in "{discard k}".
                tokens.push_back("D");
            } else {
                // A mark with no short token is kept whole, so an unexpected event makes the
                // layouts differ instead of vanishing.
                tokens.push_back("{" + mark + "}");
            }
            // Jumps to the closing brace, and the loop's own step then moves past it, so the
            // mark's words never reach the partial line.
            i = close;
        } else if (c == '\n') {
            // Marks don't count as text, so a line end straight after one is a blank line: "(press
            // any key)\n{wait}\n" gives "L W B", as in the layout of room 27.
            tokens.push_back(partial.empty() ? "B" : "L");
            partial.clear();
        } else {
            partial += c;
        }
    }
    if (!partial.empty()) tokens.push_back("!");
    return tokens;
}

// A layout written the short way: "3L B 2L P1000" is three lines, a blank,
// two lines and a pause of a second; C is the spider's countdown.
std::vector<std::string> expand(const std::string& shortLayout) {
    std::vector<std::string> tokens;
    std::istringstream in(shortLayout);
    std::string word;
    while (in >> word) {
        if (word == "C") {
            // The countdown stands for 30 tokens: ten numbers, each a line, a pause of 300 and a
            // blank.
            for (int n = 0; n < 10; ++n) tokens.insert(tokens.end(), {"L", "P300", "B"});
            continue;
        }
        std::size_t digits = 0;
        while (digits < word.size() && std::isdigit(static_cast<unsigned char>(word[digits]))) ++digits;
        // A leading number is a repeat count, so "13L" becomes thirteen "L" tokens. "P1000" starts
        // with a letter, has no leading digits and goes through as it is.
        if (digits > 0 && digits < word.size() && word[0] != 'P') {
            int count = std::stoi(word.substr(0, digits));
            for (int k = 0; k < count; ++k) tokens.push_back(word.substr(digits));
        } else {
            tokens.push_back(word);
        }
    }
    return tokens;
}

// Layouts are compared as single strings, so a failure prints both in full on one line each.
std::string joined(const std::vector<std::string>& tokens) {
    std::string s;
    for (const std::string& t : tokens) s += (s.empty() ? "" : " ") + t;
    return s;
}

// Every room's layout. Room 4 and room 30 are given one draw below 5, room
// 27 a key press.
const std::map<int, std::string> layouts = {
    {1, "2L"},
    {2, "5L"},
    {3, "6L"},
    {4, "2L L 4L"},
    {5, "5L"},
    {6, "5L"},
    {7, "3L"},
    {8, "3L B 2L"},
    {9, "3L B 3L"},
    {10, "5L"},
    {11, "2L B 4L"},
    {12, "2L B 3L"},
    {13, "3L B 3L"},
    {14, "4L"},
    {15, "3L B 2L"},
    {16, "2L B 3L"},
    {17, "6L"},
    {18, "8L"},
    {19, "L P1000 L"},
    {20, "4L B 5L B L P1000"},
    {21, "5L P2000"},
    {22, "4L"},
    {23, "2L B L"},
    {24, "3L"},
    {25, "5L"},
    {26, "3L"},
    {27, "13L L W B 5L D"},
    {28, "L P1000 B 2L B B"},
    {29, "2L P1000 2L"},
    {30, "L"},
    {31, "L P3000 3L"},
    {32, "2L P2000 4L B C"},
    {33, "3L 4B"},
    {34, "3L"},
    {35, "4L"},
    {36, "2L P1000 2L"},
    {37, "L P1000 2L P1000 L P1000 L P1000 L"},
    {38, "4L P1000"},
    {39, "3L"},
    {40, "5L"},
    {41, "L P1300 4L"},
    {42, "3L"},
    {43, "2L"},
    {44, "3L"},
};

TEST(RoomText, EveryRoomHasItsLayout) {
    // Without this count, a room left out of the table would simply not be visited and the test
    // would still pass.
    ASSERT_EQ(layouts.size(), 44u);
    for (const auto& [room, layout] : layouts) {
        // A draw of 0 picks the bat in room 4 and stops the flames of room 30 after one line, so
        // both layouts are fixed. The key is typed for every room, which lets the test see whether
        // a room takes it.
        Visit v = visit(room, {0}, {"k"});
        // Both sides are spelled out token by token, so the grouping in the table is free: "2L L
        // 4L" for room 4 equals "7L" and just sets the random line apart.
        EXPECT_EQ(joined(layoutOf(v.transcript)), joined(expand(layout))) << "room " << room << ":\n" << v.transcript;
        // Only the ambience of room 4 and the flames of room 30 draw, and only
        // the welcome takes a key.
        EXPECT_EQ(v.draws, room == 4 || room == 30 ? 1 : 0) << "room " << room;
        // A wait by itself leaves the typed line in the script. The count drops to 0 in room 27
        // only because the key is also discarded.
        EXPECT_EQ(v.inputLeft, room == 27 ? 0u : 1u) << "room " << room;
    }
}

TEST(RoomText, LinesFitTheScreenAndOnlyThreeKindsAreIndented) {
    for (int room = 1; room <= roomCount; ++room) {
        Visit v = visit(room, {0}, {"k"});
        std::vector<std::string> lines = linesOf(v.screen);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const std::string& l = lines[i];
            SCOPED_TRACE("room " + std::to_string(room) + " line " + std::to_string(i + 1) + ": '" + l + "'");
            EXPECT_LE(l.size(), 40u);
            EXPECT_EQ(l.find('\t'), std::string::npos);
            // Blank lines stop here, since back() below needs at least one character.
            if (l.empty()) continue;
            EXPECT_NE(l.back(), ' ') << "no trailing spaces";
            std::size_t indent = l.find_first_not_of(' ');
            // The index counts from zero, so this is the twelfth line of the welcome. Adding or
            // removing a line above it moves the exception, and the test that looks for "wood" in
            // the same line.
            if (room == 27 && i == 11) {
                EXPECT_EQ(indent, 2u) << "the start in the wood is indented by two";
            } else if (room == 37 && i == 4) {
                EXPECT_EQ(l, "            and...");
            } else if (room == 32 && indent > 0) {
                // Each number stands behind as many spaces as its value, so an indent of 3 must be
                // followed by "3" and nothing else. Unindented lines of this room fall through to
                // the last branch.
                EXPECT_EQ(l, std::string(indent, ' ') + std::to_string(indent)) << "a number of the countdown";
            } else {
                EXPECT_EQ(indent, 0u) << "not indented";
            }
        }
    }
}

// Rooms whose text prints nothing special still show some narrative: no two
// rooms share a text, and each text ends with a line end.
TEST(RoomText, EveryRoomHasATextOfItsOwn) {
    std::map<std::string, int> seen;
    for (int room = 1; room <= roomCount; ++room) {
        Visit v = visit(room, {0}, {"k"});
        // This has to stop the test on failure, because back() must not be called on an empty
        // string.
        ASSERT_FALSE(v.screen.empty()) << "room " << room;
        EXPECT_EQ(v.screen.back(), '\n') << "room " << room;
        // When the text is already in the map, emplace adds nothing and returns the existing
        // entry, so the message can name the earlier room with the same text.
        auto [it, fresh] = seen.emplace(v.screen, room);
        EXPECT_TRUE(fresh) << "room " << room << " repeats room " << it->second;
    }
}

TEST(RoomText, NumbersOutsideTheCastlePrintNothingAndChangeNothing) {
    // 0 and 45 are the nearest numbers on either side of the 44 rooms; -1 and 1000 lie further
    // out.
    for (int room : {0, 45, -1, 1000}) {
        Visit v = visit(room, {}, {"k"});
        GameState before = playerIn(room);
        EXPECT_EQ(v.transcript, "") << "room " << room;
        EXPECT_EQ(v.draws, 0);
        EXPECT_EQ(v.inputLeft, 1u);
        EXPECT_EQ(v.game.currentRoom, room);
        EXPECT_EQ(v.game.score, before.score);
        EXPECT_EQ(v.game.fate, before.fate);
        EXPECT_EQ(v.game.endCode, before.endCode);
        EXPECT_EQ(v.game.attributes, before.attributes);
    }
}

// What each room leaves behind: endCode, fate, score and Charisma, from a
// player who is alive with a score of 7 and Charisma 12.
struct Outcome {
    // The defaults repeat what playerIn sets, so a default Outcome means that the room changed
    // nothing.
    int endCode = playing;
    int fate = alive;
    int score = 7;
    int charisma = 12;
};

TEST(RoomEvent, TrapsTheExitAndTheMirrorSetTheirValues) {
    // Rows that leave out the last value keep Charisma at 12; only room 13 gives one, 12 - 1 = 11.
    // A room missing from this map is expected to leave the player untouched.
    const std::map<int, Outcome> events = {
        {5, {perished, turnedToStone, 50}},  {13, {playing, alive, 7, 11}}, {28, {escaped, alive, 7}},
        {29, {slain, killed, 7}},            {30, {perished, killed, 10}},  {31, {perished, killed, 20}},
        {32, {perished, poisoned, 3}},       {37, {perished, killed, 0}},
    };
    for (int room = 1; room <= roomCount; ++room) {
        Visit v = visit(room, {0}, {"k"});
        auto found = events.find(room);
        Outcome want = found == events.end() ? Outcome{} : found->second;
        SCOPED_TRACE("room " + std::to_string(room));
        EXPECT_EQ(v.game.endCode, want.endCode);
        EXPECT_EQ(v.game.fate, want.fate);
        EXPECT_EQ(v.game.score, want.score);
        // Starts from the untouched attributes and replaces just Charisma, so a room that changes
        // another attribute fails too.
        Attributes attributes = playerIn(room).attributes;
        attributes[Charisma] = want.charisma;
        EXPECT_EQ(v.game.attributes, attributes);
        EXPECT_EQ(v.game.currentRoom, room);
    }
}

// The world check and the map know the rooms that end an adventure from the
// castle's table, play knows them from the rooms' events: both must name the
// same rooms.
TEST(RoomEvent, TheRoomsThatEndAnAdventureAreTheDeadlyRoomsAndTheWayOut) {
    for (int room = 1; room <= roomCount; ++room) {
        Visit v = visit(room, {0}, {"k"});
        SCOPED_TRACE("room " + std::to_string(room));
        EXPECT_EQ(v.game.endCode == escaped, room == wayOutRoom);
        // Comparing two truth values checks both directions: a deadly room that lets the player
        // live fails, and so does a room that kills without being listed as deadly.
        EXPECT_EQ(v.game.endCode == slain || v.game.endCode == perished, isDeadlyRoom(room));
    }
}

TEST(RoomEvent, TheMirrorTakesCharismaOnEveryTurnWithoutALimit) {
    GameState game = playerIn(13);
    // Starting at 1, three turns give 0, -1 and -2, which shows that the loss does not stop at
    // zero.
    game.attributes[Charisma] = 1;
    ScriptedConsole con;
    std::string first;
    for (int turn = 1; turn <= 3; ++turn) {
        describeRoom(game, con);
        if (turn == 1) first = con.transcript();
        EXPECT_EQ(game.attributes[Charisma], 1 - turn);
    }
    // The console keeps recording across turns, so three identical visits must give the first
    // transcript three times over.
    EXPECT_EQ(con.transcript(), first + first + first);
    EXPECT_EQ(game.endCode, playing);
}

TEST(RoomEvent, DampRoomShowsTheBatOrTheMouseByTheRemainder) {
    std::string bat = linesOf(visit(4, {0}).screen).at(2);
    std::string mouse = linesOf(visit(4, {9}).screen).at(2);
    EXPECT_NE(bat.find("bat"), std::string::npos) << bat;
    EXPECT_NE(mouse.find("mouse"), std::string::npos) << mouse;
    std::vector<std::string> batRoom = linesOf(visit(4, {0}).screen);
    for (int remainder = 0; remainder <= 9; ++remainder) {
        // 32750 is a multiple of 10, so both draws leave the same remainder: 4 and 32754 show the
        // bat, 5 and 32755 the mouse. The large draws show that the remainder decides, not the
        // size of the number.
        for (int draw : {remainder, 32750 + remainder}) {
            Visit v = visit(4, {draw});
            // The whole room is compared with only its third line exchanged, so the draw may not
            // alter any other line.
            std::vector<std::string> expected = batRoom;
            expected[2] = remainder < 5 ? bat : mouse;
            EXPECT_EQ(linesOf(v.screen), expected) << "draw " << draw;
            EXPECT_EQ(v.draws, 1);
        }
    }
}

TEST(RoomEvent, FlamesRepeatForEveryDrawOfSevenOrMoreInARow) {
    // A draw of 3 ends the run at once, so this transcript is exactly one line of flames and
    // serves as the unit for the longer runs below.
    const std::string flames = visit(30, {3}).transcript;
    ASSERT_EQ(layoutOf(flames), std::vector<std::string>{"L"});
    struct Case {
        std::vector<int> draws;
        int lines;
    };
    // Each line costs one draw, and a remainder of 7 or more asks for another. In {8, 9, 3} the 8
    // and 9 go on and the 3 stops, giving three lines; in {9, 4, 9} the last 9 is never drawn.
    for (const Case& c : std::vector<Case>{
             {{3}, 1},
             {{0}, 1},
             {{6}, 1},
             {{8, 9, 3}, 3},
             {{7, 7, 7, 7, 0}, 5},
             {{17, 28, 32766}, 3},  // remainders 7, 8, 6
             {{9, 4, 9}, 2},        // the run ends at the first low draw
         }) {
        Visit v = visit(30, c.draws);
        std::string expected;
        for (int i = 0; i < c.lines; ++i) expected += flames;
        EXPECT_EQ(v.transcript, expected) << "draws starting " << c.draws.front();
        EXPECT_EQ(v.draws, c.lines);
        // The score is the same after one line or five, so repeating the flames must not repeat
        // its change.
        EXPECT_EQ(v.game.score, 10);
    }
}

TEST(RoomEvent, SpiderCountsDownTenSecondsToTheEnd) {
    ScriptedConsole con;
    GameState game = playerIn(32);
    describeRoom(game, con);
    std::string countdown = "\n";
    // The pause falls between a number's line end and the blank line after it, so the number is
    // complete on the screen while the player waits. The first round gives ten spaces, "10", a
    // line end, the pause and a blank.
    for (int n = 10; n >= 1; --n) countdown += std::string(n, ' ') + std::to_string(n) + "\n{pause 300}\n";
    const std::string& t = con.transcript();
    // Guards the subtraction below, which would wrap round to a huge position if the transcript
    // were shorter than the countdown.
    ASSERT_GE(t.size(), countdown.size());
    EXPECT_EQ(t.substr(t.size() - countdown.size()), countdown);
    EXPECT_NE(t.find("          10\n"), std::string::npos);
    EXPECT_NE(t.find("\n 1\n"), std::string::npos);
    EXPECT_EQ(con.pauses(), (std::vector<int>{2000, 300, 300, 300, 300, 300, 300, 300, 300, 300, 300}));
    std::vector<std::string> lines = linesOf(con.screen());
    // One blank comes before the count and one after each of the ten numbers.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), ""), 11);
    // The warning of ten seconds comes just before the blank and the count.
    EXPECT_NE(lines.at(5).find("ten seconds"), std::string::npos) << lines.at(5);
}

TEST(RoomEvent, GargoyleHoldsFourSecondsBeforeTheEnd) {
    ScriptedConsole con;
    GameState game = playerIn(37);
    describeRoom(game, con);
    // Four pauses of 1000 add up on the virtual clock, so the test itself doesn't have to wait.
    EXPECT_EQ(con.clockMs(), 4000);
    EXPECT_NE(con.transcript().find("{pause 1000}            and...\n{pause 1000}"), std::string::npos)
        << con.transcript();
    EXPECT_NE(linesOf(con.screen()).back().find("neck"), std::string::npos);
}

TEST(Welcome, WaitsForAKeyAfterThePromptAndDiscardsItAtTheEnd) {
    Visit v = visit(27, {}, {"k"});
    std::size_t wait = v.transcript.find("(press any key)\n{wait}\n");
    ASSERT_NE(wait, std::string::npos) << v.transcript;
    std::vector<std::string> lines = linesOf(v.screen);
    // Thirteen lines of introduction, the prompt, the blank after the wait and five lines of the
    // shed make 20. The indexes 13 and 14 below follow from this.
    ASSERT_EQ(lines.size(), 20u);
    EXPECT_EQ(lines[13], "(press any key)");
    EXPECT_EQ(lines[14], "");
    // After the wait come the shed, then the key press is thrown away.
    std::string after = v.transcript.substr(wait + std::string("(press any key)\n{wait}\n").size());
    EXPECT_EQ(joined(layoutOf(after)), "L L L L L D");
    EXPECT_EQ(after.substr(after.size() - std::string("{discard k}").size()), "{discard k}");
    EXPECT_EQ(v.inputLeft, 0u);
    EXPECT_EQ(v.game.endCode, playing);
}

TEST(Welcome, NamesTheCastleTheNarratorAndTheExampleCommand) {
    std::string screen = visit(27, {}, {"k"}).screen;
    for (const char* name : {"CITADEL TORVAK", "Adventure Master", "WALK NORTH"}) {
        EXPECT_NE(screen.find(name), std::string::npos) << name;
    }
    std::vector<std::string> lines = linesOf(screen);
    EXPECT_NE(lines.at(11).find("wood"), std::string::npos) << lines.at(11);
    std::string shed;
    // Index 15 is the first line after the blank. The space added to each line keeps its last word
    // apart from the first word of the next.
    for (std::size_t i = 15; i < lines.size(); ++i) shed += lines[i] + " ";
    for (const char* thing : {"shed", "hole", "ladder"}) EXPECT_NE(shed.find(thing), std::string::npos) << thing;
}

TEST(Welcome, RepeatsWithItsWaitOnEveryTurnInTheRoom) {
    GameState game = playerIn(27);
    ScriptedConsole con;
    con.type({"a", "b"});
    describeRoom(game, con);
    std::string first = con.transcript();
    describeRoom(game, con);
    // The two turns differ only in the key thrown away, so the second is the first with its
    // closing mark exchanged. It also shows that "a" does not satisfy the second wait, which needs
    // "b".
    EXPECT_EQ(con.transcript(), first + first.substr(0, first.size() - std::string("{discard a}").size()) + "{discard b}");
    EXPECT_FALSE(con.keyPending());
    EXPECT_EQ(con.inputLeft(), 0u);
}

TEST(Welcome, WithNoKeyToComeTheWaitEndsTheProgram) {
    GameState game = playerIn(27);
    ScriptedConsole con;
    // The exception leaves describeRoom in the middle of the text, but the console belongs to the
    // test and still holds what was recorded until then.
    EXPECT_THROW(describeRoom(game, con), ProgramEnd);
    const std::string& t = con.transcript();
    std::string tail = "(press any key)\n{wait}";
    EXPECT_NE(t.find(tail), std::string::npos) << t;
    // "ladder" belongs to the shed text, which is printed after the wait.
    EXPECT_EQ(t.find("ladder"), std::string::npos) << "nothing after the wait";
}

// The directions each text names. Room 3's north is the window, not an exit;
// WALK NORTH in the welcome is the example command.
const std::map<int, std::string> namedDirections = {
    {2, "sew"}, {3, "nsew"}, {6, "e"},  {7, "ew"},  {8, "nw"},  {9, "n"},   {10, "nd"}, {11, "nseu"}, {15, "e"},
    {17, "e"},  {18, "e"},   {24, "n"}, {26, "u"},  {27, "d"},  {38, "new"}, {39, "e"}, {44, "w"},
};

std::set<char> directionsIn(std::string text) {
    // The 10 is the length of "WALK NORTH". The text is taken by value because the example command
    // is cut out of it here.
    for (std::size_t at; (at = text.find("WALK NORTH")) != std::string::npos;) text.erase(at, 10);
    static const std::map<std::string, char> words = {
        {"north", 'n'},     {"northern", 'n'},  {"northward", 'n'},  {"northwards", 'n'}, {"south", 's'},
        {"southern", 's'},  {"southward", 's'}, {"southwards", 's'}, {"east", 'e'},       {"eastern", 'e'},
        {"eastward", 'e'},  {"eastwards", 'e'}, {"west", 'w'},       {"western", 'w'},    {"westward", 'w'},
        {"westwards", 'w'}, {"up", 'u'},        {"upward", 'u'},     {"upwards", 'u'},    {"upstairs", 'u'},
        {"down", 'd'},      {"downward", 'd'},  {"downwards", 'd'},  {"downstairs", 'd'},
    };
    std::set<char> found;
    std::string word;
    // A word is looked up only when a character that is not a letter follows it, so this space
    // makes sure the last word is counted.
    text += ' ';
    for (char c : text) {
        if (std::isalpha(static_cast<unsigned char>(c))) {
            word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        } else if (!word.empty()) {
            // Only whole words count, so "downfall" names nothing, while "north-east" splits at
            // the hyphen and names both north and east.
            if (auto w = words.find(word); w != words.end()) found.insert(w->second);
            word.clear();
        }
    }
    return found;
}

TEST(RoomText, DirectionsNamedAreExitsOfTheShippedCastle) {
    World world;
    std::string fault;
    ASSERT_TRUE(parseWorld(shippedWorldText(), world, fault)) << fault;
    for (int room = 1; room <= roomCount; ++room) {
        SCOPED_TRACE("room " + std::to_string(room));
        // Both ambience lines of room 4.
        std::string text = visit(room, {0}, {"k"}).screen + visit(room, {9}, {"k"}).screen;
        std::set<char> found = directionsIn(text);
        auto named = namedDirections.find(room);
        std::string want = named == namedDirections.end() ? "" : named->second;
        // Sets are compared, so the order of letters in the table doesn't matter. A room without
        // an entry must name no direction at all.
        EXPECT_EQ(found, std::set<char>(want.begin(), want.end()));
        const RoomRecord& exits = world.roomTable[room];
        // An exit of 0 means there is no way in that direction. The check runs from text to map
        // only: a named direction must be an exit, but an exit need not be named.
        const std::map<char, int> exitOf = {{'n', exits.north}, {'s', exits.south}, {'e', exits.east},
                                            {'w', exits.west},  {'u', exits.up},    {'d', exits.down}};
        for (char d : found) {
            if (room == 3 && d == 'n') continue;  // the window
            EXPECT_NE(exitOf.at(d), 0) << "the text names " << d;
        }
    }
}

}  // namespace
}  // namespace torvak
