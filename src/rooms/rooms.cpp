// Telling the player where they stand: the room's steps run in order, then
// the room does what it does to the player.
#include "rooms/rooms.h"

#include <string>

#include "rooms/room_texts.h"

namespace torvak {

namespace {

void writeLine(Session& con, std::string_view text) { con.write({text, "\n"}); }

// The spider's poison takes ten seconds: the count stands one column further
// left at every number, with an empty line after each.
void spiderCountdown(Session& con) {
    for (int n = 10; n >= 1; --n) {
        con.write(std::string(static_cast<std::size_t>(n), ' '));
        con.write({std::to_string(n), "\n"});
        con.pause(300);
        con.write("\n");
    }
}

void runStep(const Step& step, Session& con) {
    switch (step.kind) {
        case StepKind::line:
            writeLine(con, step.text);
            break;
        case StepKind::blank:
            con.write("\n");
            break;
        case StepKind::pause:
            con.pause(step.ms);
            break;
        case StepKind::either:
            writeLine(con, con.random() % 10 < 5 ? step.text : step.other);
            break;
        case StepKind::waitKey:
            con.waitForKey();
            break;
        case StepKind::flushKeys:
            con.flushKeys();
            break;
        case StepKind::countdown:
            spiderCountdown(con);
            break;
        case StepKind::flames:
            writeLine(con, step.text);
            while (con.random() % 10 >= 7) writeLine(con, step.text);
            break;
    }
}

void apply(const RoomOutcome& outcome, GameState& game) {
    game.attributes[Charisma] += outcome.charismaChange;
    if (outcome.score) game.score = *outcome.score;
    if (outcome.fate) game.fate = *outcome.fate;
    if (outcome.endCode) game.endCode = *outcome.endCode;
}

}  // namespace

void describeRoom(GameState& game, Session& con) {
    const RoomText* room = findRoomText(game.currentRoom);
    if (room == nullptr) return;
    for (const Step& step : room->steps) runStep(step, con);
    apply(room->outcome, game);
}

}  // namespace torvak
