/*
 * Turns typed text into one carried-out command. The line is expanded if it is a one-letter
 * direction, padded in place in commandLine, and cut into a three-character verb and a noun; the
 * verb then picks a handler from a table. GameState carries the pieces from step to step, and
 * commandHandled must be cleared before a command is asked for.
 */
#include "input/commands.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "actions/bribe.h"
#include "actions/movement.h"
#include "actions/objects.h"
#include "actions/using.h"
#include "combat/combat.h"
#include "console/shown_text.h"

namespace torvak {

namespace {

using Handler = void (*)(GameState&, Session&);

// Rows with fewer than four verbs end in empty views, which match nothing: promptForCommand takes
// the verb from a padded line, so it has three characters.
struct DispatchRow {
    std::array<std::string_view, 4> verbs;
    Handler handler;
};

// Each verb is the first three characters of a command; "go " ends in its
// space. No verb stands in two rows.
const std::array<DispatchRow, 11> dispatchTable = {{
    {{"pun", "sla", "att"}, fightCommand},
    {{"sta", "kil", "fig", "kic"}, fightCommand},
    {{"go ", "mov", "cli"}, moveCommand},
    {{"run", "wal"}, moveCommand},
    {{"tak", "get", "ste", "lif"}, takeCommand},
    {{"dro", "put", "thr", "bre"}, dropCommand},
    {{"unl"}, unlockCommand},
    {{"ope"}, openCommand},
    {{"rea"}, readCommand},
    {{"dri", "swa"}, drinkCommand},
    {{"bri", "pay"}, bribeCommand},
}};

// The verbs that a locked door does not answer with its message.
constexpr std::array<std::string_view, 5> doorVerbs = {"unl", "sta", "kil", "fig", "kic"};

struct Abbreviation {
    std::string_view typed;
    std::string_view command;
};
constexpr std::array<Abbreviation, 6> abbreviations = {{
    {"n", "go north"},
    {"s", "go south"},
    {"e", "go east"},
    {"w", "go west"},
    {"u", "go up"},
    {"d", "go down"},
}};

// A command is padded to at least this many characters.
constexpr std::size_t paddedLength = 7;

template <std::size_t N>
bool holds(const std::array<std::string_view, N>& verbs, std::string_view verb) {
    return std::find(verbs.begin(), verbs.end(), verb) != verbs.end();
}

// Whether the padded line is a usable two-word command; sets the noun from
// the word after the first space.
bool twoWords(GameState& game) {
    const std::string& line = game.commandLine;
    std::size_t space = line.find(' ');
    // For "get lamp" the space is at 3 and the noun becomes "lam". The size test keeps noun[0]
    // within the string.
    if (space != std::string::npos && space + 1 < line.size()) {
        game.noun = line.substr(space + 1, 3);
        return game.noun[0] != ' ';
    }
    // No space but perhaps the last character: a six-letter word and its
    // padding.
    return line.substr(0, paddedLength).find(' ') != std::string::npos;
}

void oneWordReply(GameState& game, Session& session) {
    // Remainders 0 to 5 pick the first wording, 6 to 9 the second.
    if (session.random() % 10 <= 5) {
        session.write({shownText(game.commandLine), " IS JUST ONE WORD\n"});
        session.write("I NEED TWO\n");
    } else {
        session.write({"      BY ITSELF, ", shownText(game.commandLine), "\n"});
        session.write("      CAN'T BE ACHIEVED\n");
    }
}

}  // namespace

void getCommandLine(GameState& game, Session& session) {
    game.commandLine.clear();
    // A line of spaces is not empty and ends the loop; twoWords turns it down later.
    while (game.commandLine.empty()) {
        session.write("What do you want to do? ");
        session.flushKeys();
        game.commandLine = session.readLine();
    }
}

void promptForCommand(GameState& game, Session& session) {
    for (;;) {
        getCommandLine(game, session);
        std::string& line = game.commandLine;
        for (const Abbreviation& a : abbreviations) {
            if (line == a.typed) {
                line = a.command;
                break;
            }
        }
        // Padding waits until the abbreviations are compared, since "n" would not match once
        // padded. It also makes the cuts that follow safe for short lines.
        if (line.size() < paddedLength) line.resize(paddedLength, ' ');
        game.verb = line.substr(0, 3);

        if (game.verb == "hel") {
            session.write("NO HELP FOR MORTALS IN THIS GAME!\n");
            session.write("...although reading and drinking\n");
            session.write("may help...\n");
            continue;
        }
        // Tested before twoWords, so that a bare "quit" is enough.
        if (game.verb == "qui") {
            game.fate = quitter;
            game.endCode = quitGame;
            return;
        }
        if (!twoWords(game)) {
            oneWordReply(game, session);
            continue;
        }
        dispatchCommand(game, session);
        return;
    }
}

void dispatchCommand(GameState& game, Session& session) {
    // The message does not stop the command: a verb in the table still reaches its handler. An
    // unknown verb gets this message instead of a refusal, because commandHandled is already 1.
    if (lockedDoorOf(game.currentRoom) != nullptr && isDoorMarker(game.room().object1) &&
        !holds(doorVerbs, game.verb)) {
        game.commandHandled = 1;
        session.write("    ** The doors are locked **\n");
    }
    for (const DispatchRow& row : dispatchTable) {
        if (holds(row.verbs, game.verb)) {
            game.commandHandled = 1;
            row.handler(game, session);
            break;
        }
    }
    if (game.commandHandled != 1) {
        static constexpr std::array<std::string_view, 3> refusals = {
            "IT WOULD NOT BE WISE TO ", "ONLY A FOOL WOULD TRY TO ", "I DON'T UNDERSTAND "};
        session.write({refusals[static_cast<std::size_t>(session.random() % 3)], shownText(game.commandLine), "\n"});
    }
    session.pause(500);
}

}  // namespace torvak
