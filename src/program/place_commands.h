// The program's commands of a game at an interactive console
// (console/program_commands.h), and their words, in one table:
//
//   /undo [N]      take back the last command (the last N), with every
//                  answer the game asked for after it
//   /redo [N]      put back the commands taken back, until a new answer
//   /save [NAME]   save the game as it is now as a place (saved_places.h),
//                  under NAME or the date and time
//   /saves         list the saved places
//   /restore NAME  go to a saved place; the game left is saved first as
//                  before-restore
//   /delete NAME   delete a saved place
//   /help          list these
//
// Taking back, putting back and restoring end the game in progress
// (PlaceChanged); the run of the game (game_run.h) then plays back the
// move journal's text, the game as it now stands.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/move_journal.h"
#include "console/program_commands.h"
#include "program/saved_places.h"

namespace torvak {

class PlaceCommands : public ProgramCommands {
public:
    // The commands of the game whose journal is moves; places where they
    // are kept (none: the game keeps nothing); world, whose file must still
    // be the one the game was played on for a move to be taken back or
    // put back; clock, the calendar's seconds, for a place's name.
    PlaceCommands(MoveJournal& moves, SavedPlaces* places, WorldSource world, std::function<std::int64_t()> clock);

    std::string answer(std::string_view line) override;

private:
    std::string undo(std::string_view count);
    std::string redo(std::string_view count);
    std::string save(std::string_view name);
    std::string list(std::string_view);
    std::string restore(std::string_view name);
    std::string remove(std::string_view name);
    // Why the journal, as it now stands, cannot be played back on the world
    // file found now; empty when it can.
    std::string worldFault() const;
    [[noreturn]] void goTo();

    MoveJournal& moves_;
    SavedPlaces* places_;
    WorldSource world_;
    std::function<std::int64_t()> clock_;
};

// The lines of a listing of saved places, as /saves and --saves give it:
// those that fit, then what became of those that do not.
std::string placesListing(const std::vector<PlaceFacts>& places, const std::vector<OpenedPlace>& faults);
// The answer of /saves (--saves too): the listing of places, or why they
// cannot be listed (false).
bool listedPlaces(SavedPlaces& places, std::string& answer);
// What became of a saved place that cannot be gone to, as /restore and
// --restore say it.
std::string placeFault(const OpenedPlace& place);
// Why nothing is restored: the game left cannot be saved (why).
std::string leavingFault(std::string_view why);
// One of these answers as the command line words a fault, on standard
// error: "torvak: ", then the sentence without its capital and its stop.
std::string commandLineForm(std::string_view answer);

}  // namespace torvak
