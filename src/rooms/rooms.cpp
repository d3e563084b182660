// Telling the player where they stand: the room's steps run in order, then
// the room does what it does to the player.
#include "rooms/rooms.h"

#include <string>

#include "rooms/room_texts.h"

namespace torvak {

namespace {

void writeLine(Session& session, std::string_view text) { session.write({text, "\n"}); }

// The spider's poison takes ten seconds: the count stands one column further
// left at every number, with an empty line after each.
void spiderCountdown(Session& session) {
    for (int n = 10; n >= 1; --n) {
        session.write(std::string(static_cast<std::size_t>(n), ' '));
        session.write({std::to_string(n), "\n"});
        session.pause(300);
        session.write("\n");
    }
}

void runStep(const Step& step, Session& session) {
    switch (step.kind) {
        case StepKind::line:
            writeLine(session, step.text);
            break;
        case StepKind::blank:
            session.write("\n");
            break;
        case StepKind::pause:
            session.pause(step.ms);
            break;
        case StepKind::either:
            writeLine(session, session.random() % 10 < 5 ? step.text : step.other);
            break;
        case StepKind::waitKey:
            session.waitForKey();
            break;
        case StepKind::flushKeys:
            session.flushKeys();
            break;
        case StepKind::countdown:
            spiderCountdown(session);
            break;
        case StepKind::flames:
            writeLine(session, step.text);
            while (session.random() % 10 >= 7) writeLine(session, step.text);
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

void describeRoom(GameState& game, Session& session) {
    const RoomText* room = findRoomText(game.currentRoom);
    if (room == nullptr) return;
    for (const Step& step : room->steps) runStep(step, session);
    apply(room->outcome, game);
}

}  // namespace torvak
