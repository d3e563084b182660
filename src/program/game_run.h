// A game played as a platform's entry asks for it (main.cpp, main_web.cpp),
// the same on every platform: kept in a store (console/kept_game.h) where
// one is given, going on with the kept game or a journal given, a
// recording shown, and what becomes of the kept game at the end (the
// escape takes it away; one that does not fit is set aside; one whose
// world file changed stays). At an interactive console the program's
// commands (place_commands.h) take moves back, put them back and go to
// saved places: the game in progress ends, and the game as it now stands
// is kept and played back, on the same console. The platform chooses the
// console, the store and the options, and words what it is told.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "console/journal_store.h"
#include "console/kept_game.h"
#include "console/session.h"
#include "core/adventure.h"

namespace torvak {

// The exit status of a game that cannot start or go on for its journal: a
// kept game that is refused, busy or does not fit, a recording that cannot
// be read, does not fit or cannot be written. It cannot start, as without a
// world.
inline constexpr int exitJournalFault = exitNoWorld;

struct GamePlan {
    SessionSettings settings;
    WorldSource world;
    // The kept game: its store and its name there. No store: the game is
    // not kept.
    JournalStore* store = nullptr;
    std::string name;
    KeptGame::Start start = KeptGame::Start::goOn;
    // A journal given: the kept game's (Start::given), or else a recording
    // played back as givenHow says (shown, or gone on with).
    std::optional<std::string> given;
    Playback givenHow = Playback::show;
    // Whether a world file that is not the one the kept game was played on
    // may come back (a file, which the player may put back: the kept game
    // stays), or never (the page's own, built in: it is set aside).
    bool worldComesBack = true;
    // After a kept game or a recording that cannot be used, a new game
    // begins (the page); otherwise the program ends (the command line,
    // where the next start begins anew).
    bool anewAfterMisfit = false;
    // The kept game's store and name hold its saved places (saved_places.h)
    // too. Where no game is kept there (piped input) they serve the saved
    // places alone.
    bool keepsGame = true;
    // The saved place that the game starts from: it becomes the kept game,
    // which is first saved as before-restore.
    std::optional<std::string> restore;
};

// What the platform does for a game.
class GameFront {
public:
    virtual ~GameFront() = default;
    // What became of the kept game, or of the recording given, to be said
    // in the platform's words.
    virtual void told(const KeepingNews& news) = 0;
    // The same while the game is played on session: keeping that fails,
    // that works again, a journal written anew, to be said at once (at a
    // terminal, between two screens: Session::reportBetweenScreens).
    virtual void toldDuringGame(const KeepingNews& news, Session& session) {
        (void)session;
        told(news);
    }
    // A game is about to begin with the header of its journal (a new
    // game's, the kept game's that goes on, the journal given's): the
    // platform's own files for it are made. False ends the program before
    // the game (status exitJournalFault); the platform has said why.
    virtual bool begins(std::string_view) { return true; }
    // The console of the game; it is destroyed (the terminal given back)
    // before anything more is told.
    virtual std::unique_ptr<Console> console() = 0;
    // The session made: the platform's own journals and transcript join it.
    // A recording of the game joins with playedBack (Session::recordTo), and
    // its journal begins with the header that begins tells (the kept game's
    // records follow as they are played back).
    virtual void joins(Session&) {}
    // The game goes on from another place (a move taken back or put back, a
    // saved place gone to) with this journal, on the same console: the
    // platform's own recording of it is the game as it now stands.
    virtual void goesOnFrom(std::string_view) {}
    // How many commands can be taken back now, and put back (a page's
    // Undo and Redo controls), whenever either changes.
    virtual void moves(std::size_t, std::size_t) {}
    // The game has ended with this status (the console is gone).
    virtual void ended(int) {}
    // Words of the program's commands for the player, outside a game (a
    // saved place that the game cannot start from), ending in a line end.
    virtual void says(std::string_view) {}
};

// Play as plan says; the exit status.
int playPlanned(const GamePlan& plan, GameFront& front);

}  // namespace torvak
