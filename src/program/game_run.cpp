#include "program/game_run.h"

#include "play/turn.h"

namespace torvak {

namespace {

using What = KeepingNews::What;

// How the game on a console came to its end.
struct Played {
    int status = exitInputEnded;
    PlaybackFault fault = PlaybackFault::none;
    std::string faultText;
};

}  // namespace

int playPlanned(const GamePlan& plan, GameFront& front) {
    const journal::Header header{plan.settings.seed};
    KeptGame::Start start = plan.start;
    // A recording given is played back as it is, or not at all.
    std::optional<journal::Reading> given;
    if (plan.given) {
        given = journal::read(*plan.given);
        if (!given->refused() && !given->header) given->fault = "it is empty";
        if (given->refused()) {
            front.told({What::recordingRefused, {}, given->fault, {}, {}});
            if (!plan.anewAfterMisfit) return exitJournalFault;
            given.reset();
            if (start == KeptGame::Start::given) start = KeptGame::Start::afresh;
        }
    }
    std::optional<KeptGame> kept;
    if (plan.store != nullptr) {
        kept.emplace(*plan.store, plan.name, header, start, given ? std::string_view(*plan.given) : std::string_view(),
                     [&front](const KeepingNews& news) { front.told(news); });
        if (kept->state() == KeptGame::State::busy) return exitJournalFault;
        if (kept->state() == KeptGame::State::refused) {
            kept->setAside(kept->fault());
            if (!plan.anewAfterMisfit) return exitJournalFault;
        }
        // The kept game has taken the journal given, where it can.
        if (start == KeptGame::Start::given && kept->state() == KeptGame::State::goesOn) given.reset();
    }

    for (;;) {
        const bool goesOn = kept && kept->state() == KeptGame::State::goesOn;
        // The journal so far, which a recording of the game begins with.
        const std::string headerLine = journal::headerLine(header);
        std::string_view soFar = headerLine;
        if (goesOn) {
            soFar = kept->text();
        } else if (given && plan.givenHow == Playback::goOn) {
            soFar = std::string_view(*plan.given).substr(0, given->wholeBytes);
        }
        if (!front.begins(soFar)) return exitJournalFault;

        Played played;
        {
            std::unique_ptr<Console> console = front.console();
            Session session(*console, plan.settings, plan.world);
            if (kept) session.recordTo(*kept);
            front.joins(session);
            if (goesOn) session.playBack(kept->reading(), Playback::goOn);
            if (given) session.playBack(*given, plan.givenHow);
            auto game = std::make_unique<GameState>();
            try {
                playGame(*game, session);
            } catch (const ProgramEnd& end) {
                played.status = end.status;
            }
            console.reset();
            played.fault = session.playbackFault();
            played.faultText = session.playbackFaultText();
        }

        if (played.fault == PlaybackFault::none) {
            if (played.status == exitEscaped && kept) kept->remove();
            front.ended(played.status);
            return played.status;
        }
        if (goesOn) {
            // The kept game does not fit this game: another version's castle,
            // another world file.
            if (played.fault == PlaybackFault::worldChanged && plan.worldComesBack) {
                front.told({What::stays, kept->where(), played.faultText, {}, {}});
                return exitJournalFault;
            }
            kept->setAside(played.faultText);
        } else {
            front.told({What::recordingRefused, {}, played.faultText, {}, {}});
            given.reset();
        }
        if (!plan.anewAfterMisfit) return exitJournalFault;
    }
}

}  // namespace torvak
