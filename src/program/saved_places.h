// Saved places: journals (console/journal.h) that the player keeps beside
// the kept game under names of their own, to go back to. Each is the
// journal of the game up to where it was saved, in the documented format
// (so that --replay shows one), in the same store as the kept game and
// named after it, so that it belongs to the same world file:
//
//   KEPT@NAME   the saved place NAME of the kept game KEPT
//
// A name is what the player typed, in lower case: letters, digits, '-' and
// '_', at most maxNameBytes of them. No kept game's name holds an '@', and
// no place's name a '.': the places of one kept game are never taken for
// another's, nor for a place set aside (KEPT@NAME.damaged) or a journal
// being written (.new).
//
// A place is written whole, in place of one of the same name, as the store
// writes a journal (a crash leaves the place before or the new one). A
// place that is refused, or whose game does not fit when it is played
// back, is set aside as a kept game is, never deleted; one played on a
// world file that is no longer the same stays as it is, for the file to
// come back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/journal_store.h"
#include "console/session.h"

namespace torvak {

// What a saved place is: its name, when it was written (calendar seconds,
// 0 where the store cannot tell), the adventure it stands in (the count of
// its seeds), the room's first line as the screen shows it then, and the
// treasure carried.
struct PlaceFacts {
    std::string name;
    std::int64_t written = 0;
    std::size_t adventure = 0;
    std::string room;
    std::int32_t treasure = 0;
};

// A saved place looked at: its journal and what it is, or what is wrong.
struct OpenedPlace {
    enum class Status {
        fits,         // journal, facts
        missing,      // there is none of that name
        otherWorld,   // its world file is not the same any more (why): it stays
        setAside,     // it cannot be used (why): it is set aside, at aside
        notSetAside,  // it cannot be used (why), nor set aside (fault): it stays
        unreadable,   // the store cannot be read (why)
    };
    Status status = Status::missing;
    std::string journal;
    PlaceFacts facts;
    std::string why;
    std::string aside;
    std::string fault;
};

class SavedPlaces {
public:
    static constexpr std::size_t maxNameBytes = 40;
    // The name that a restore saves the game it leaves under, so that the
    // restore can be taken back.
    static constexpr std::string_view beforeRestore = "before-restore";

    // The places of the kept game called kept in store; a place is played
    // back on the world files of world, with the settings' seeds where a
    // journal has none of its own.
    SavedPlaces(JournalStore& store, std::string kept, WorldSource world);

    // The name of a place as the player typed it: lower case; nothing when
    // it is no name.
    static std::optional<std::string> nameOf(std::string_view typed);
    // A name of the local date and time of seconds, on the calendar, that
    // no place has yet.
    std::string nameAt(std::int64_t seconds);

    // Where a place is, for the player.
    std::string where(const std::string& name) const;

    // journal (a header and whole records) saved under name; false, with
    // the store's words for why, when it is not.
    bool save(const std::string& name, std::string_view journal, std::string& why);
    // Every place, each played back: the ones that fit in the order in
    // which they were written, and the ones that do not (each as open tells
    // it; a damaged one set aside). False, with why, when the store cannot
    // be listed.
    bool list(std::vector<PlaceFacts>& places, std::vector<OpenedPlace>& faults, std::string& why);
    // The place called name, read and played back unseen.
    OpenedPlace open(const std::string& name);
    // The place called name taken away: false when there is none (why
    // empty) or it cannot be (why).
    bool remove(const std::string& name, std::string& why);

private:
    std::string journalName(const std::string& name) const;
    OpenedPlace opened(const std::string& name, std::int64_t written);

    JournalStore& store_;
    std::string kept_;
    WorldSource world_;
};

// The journal's game played back unseen on world, up to the first answer
// it asks for beyond its records: what it is then (the name and time left
// empty), or the fault of a journal that does not fit it.
struct PlaceGame {
    PlaceFacts facts;
    PlaybackFault fault = PlaybackFault::none;
    std::string faultText;
};
PlaceGame playPlace(const journal::Reading& reading, const WorldSource& world);

}  // namespace torvak
