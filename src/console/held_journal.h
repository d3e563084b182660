// The journal of a game as it now stands, where it is held: the kept
// game's store (kept_game.h), or memory for a game that keeps none
// (move_journal.h: MemoryJournal). A move taken back or put back, or a
// saved place gone to, cuts it back and goes on from there, and the game
// as it now stands is played back from it; nothing else holds the whole
// journal, however long the game.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "console/journal.h"

namespace torvak {

class HeldJournal {
public:
    virtual ~HeldJournal() = default;

    // Its header: how its adventures are seeded.
    virtual const journal::Header& header() const = 0;
    // The journal as it stands, read from its start a piece at a time; the
    // source outlives no record kept and no cut.
    virtual std::unique_ptr<journal::TextSource> heldText() = 0;
    // From now on the journal is its first bytes, then more (whole records;
    // with bytes 0, a whole journal with its header): kept as a journal
    // written whole is.
    virtual void cutTo(std::uint64_t bytes, std::string_view more) = 0;
    // The journal as it stands since the last cut, read for a playback of
    // it; let go of at the next record kept.
    virtual journal::RecordSource& records() = 0;
};

// The journal held read to its end, whole (a saved place written, a
// recording made anew): for the moments that want it all at once.
std::string heldWhole(HeldJournal& held);

}  // namespace torvak
