#include "program/game_run.h"

#include "console/move_journal.h"
#include "play/turn.h"
#include "program/place_commands.h"
#include "program/saved_places.h"

namespace torvak {

namespace {

using What = KeepingNews::What;

// How the game on a console came to its end.
struct Played {
    int status = exitInputEnded;
    PlaybackFault fault = PlaybackFault::none;
    std::string faultText;
    bool fromPlace = false;  // it went on from a place of its own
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
    // Told while a game is played: on its session.
    Session* playing = nullptr;
    if (plan.store != nullptr && plan.keepsGame) {
        kept.emplace(*plan.store, plan.name, header, start, given ? std::string_view(*plan.given) : std::string_view(),
                     [&front, &playing](const KeepingNews& news) {
                         if (playing != nullptr) {
                             front.toldDuringGame(news, *playing);
                         } else {
                             front.told(news);
                         }
                     });
        if (kept->state() == KeptGame::State::busy) return exitJournalFault;
        if (kept->state() == KeptGame::State::refused) {
            kept->setAside(kept->fault());
            if (!plan.anewAfterMisfit) return exitJournalFault;
        }
        // The kept game has taken the journal given, where it can.
        if (start == KeptGame::Start::given && kept->state() == KeptGame::State::goesOn) given.reset();
    }
    std::optional<SavedPlaces> places;
    if (plan.store != nullptr) places.emplace(*plan.store, plan.name, plan.world);

    // The place the game goes on from, when it is not the kept game's nor
    // a journal given: a saved place at the start, then wherever the
    // program's commands take it.
    std::optional<std::string> placed;
    if (plan.restore) {
        OpenedPlace place = places ? places->open(*plan.restore) : OpenedPlace{};
        if (place.status != OpenedPlace::Status::fits) {
            place.facts.name = *plan.restore;
            front.says(placeFault(place));
            return exitJournalFault;
        }
        if (kept && kept->state() == KeptGame::State::goesOn) {
            std::string why;
            if (!places->save(std::string(SavedPlaces::beforeRestore), kept->text(), why)) {
                front.says(leavingFault(why));
                return exitJournalFault;
            }
        }
        placed = std::move(place.journal);
        if (kept) kept->goesOnFrom(*placed);
    }

    for (;;) {
        const bool goesOn = !placed && kept && kept->state() == KeptGame::State::goesOn;
        // The journal as the game begins: the kept game that goes on holds
        // it; a place gone to at the start, a journal given or a new game's
        // header is held in memory where no game is kept.
        std::optional<MemoryJournal> memory;
        HeldJournal* held = nullptr;
        if (kept) {
            held = &*kept;
        } else if (placed) {
            held = &memory.emplace(std::move(*placed));
        } else if (given && plan.givenHow == Playback::goOn) {
            held = &memory.emplace(plan.given->substr(0, given->wholeBytes));
        } else {
            held = &memory.emplace(journal::headerLine(header));
        }
        const bool fromPlaced = placed.has_value();
        placed.reset();
        // The header of the journal, which a recording of the game begins
        // with; the records played back follow it as they come.
        journal::Header begins = header;
        if (goesOn || fromPlaced) {
            begins = held->header();
        } else if (given && plan.givenHow == Playback::goOn) {
            begins = *given->header;
        }
        if (!front.begins(journal::headerLine(begins))) return exitJournalFault;

        Played played;
        {
            std::unique_ptr<Console> console = front.console();
            MoveJournal moves(*held);
            PlaceCommands commands(moves, places ? &*places : nullptr, plan.world,
                                   [&console] { return console->calendarSeconds(); });
            console->commandsTo(&commands);
            moves.onChange([&front](std::size_t made, std::size_t takenBack) { front.moves(made, takenBack); });
            // The first game plays back what it was given; each game after
            // it the place the commands took it to, on the same console.
            bool fromHeld = fromPlaced;
            for (Playback placeHow = Playback::goOn;; placeHow = Playback::resume) {
                bool changed = false;
                {
                    Session session(*console, plan.settings, plan.world);
                    if (kept) session.recordTo(*kept);
                    if (memory) session.recordTo(*memory);
                    session.recordTo(moves, true);
                    front.joins(session);
                    if (fromHeld) {
                        session.playBack(held->header(), held->records(), placeHow);
                        fromHeld = false;
                        played.fromPlace = true;
                    } else {
                        if (goesOn) session.playBack(kept->header(), kept->records(), Playback::goOn);
                        if (given) session.playBack(*given, plan.givenHow);
                    }
                    auto game = std::make_unique<GameState>();
                    playing = &session;
                    try {
                        playGame(*game, session);
                    } catch (const ProgramEnd& end) {
                        played.status = end.status;
                    } catch (const PlaceChanged&) {
                        changed = true;
                    }
                    playing = nullptr;
                    played.fault = session.playbackFault();
                    played.faultText = session.playbackFaultText();
                }
                if (!changed) break;
                // The journal held is the game as it now stands (a cut
                // writes the kept game whole): it is played back from its
                // start, and a recording and a transcript begin anew with it,
                // once the session left has passed on the last of its own.
                moves.playsAgain();
                front.goesOnFrom(journal::headerLine(held->header()));
                fromHeld = true;
            }
            console->commandsTo(nullptr);
            console.reset();
        }

        if (played.fault == PlaybackFault::none) {
            if (played.status == exitEscaped && kept) kept->remove();
            front.ended(played.status);
            return played.status;
        }
        if ((goesOn || played.fromPlace) && kept) {
            // The kept game does not fit this game (another version's
            // castle, another world file), is damaged further on, or cannot
            // be read to its end. A world file may come back, and a disk
            // may be read again: the kept game stays; the page's own world
            // never comes back, and the page sets aside what it cannot read.
            const bool mayComeBack = (played.fault == PlaybackFault::worldChanged && plan.worldComesBack) ||
                                     (played.fault == PlaybackFault::unreadable && !plan.anewAfterMisfit);
            if (mayComeBack) {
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
