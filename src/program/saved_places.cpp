/*
 * Keeps named journals in the kept game's store and learns what each one holds by playing it.
 * Listing and opening both end in opened, which reads the text, parses it and hands it to
 * playPlace. That runs the game itself against an unseen screen until it needs an answer the
 * journal lacks; the screen's text and the game state at that point become the place's facts.
 * Looking at a place can therefore change the store, since a journal that proves unusable is set
 * aside on the way.
 */
#include "program/saved_places.h"

#include <algorithm>
#include <ctime>
#include <memory>
#include <utility>

#include "console/kept_game.h"
#include "play/turn.h"

namespace torvak {

namespace {

// The screen of a game played back unseen: what it shows since its last
// clear once its playback has caught up; the first answer it asks for
// beyond its records ends it.
class PlaceScreen : public Console {
public:
    std::string shown;

    // Text still buffered has to reach shown before it is emptied, or it would land on the screen
    // that follows the clear.
    void clearScreen() override {
        flush();
        shown.clear();
    }
    void pause(long long) override {}
    bool keyPending() override { return false; }
    void flushKeys() override { flush(); }
    // This and the two reads below leave through ProgramEnd, which playPlace catches; they have no
    // value to return.
    void waitForKey() override { endProgram(0); }
    char readKey() override { endProgram(0); }
    std::string readLine(LineUse) override { endProgram(0); }
    std::int64_t calendarSeconds() override { return 0; }
    void reportError(std::string_view) override {}

protected:
    void emit(std::string_view text) override { shown.append(text); }
};

// The room's first line as a screen shows it: the first line that holds
// more than blanks, after the welcome where the screen shows it (the first
// room's text begins with it).
std::string roomLine(std::string_view screen) {
    // The last occurrence counts, so what follows it is the room's own text. Without one the whole
    // screen is searched.
    constexpr std::string_view welcomeEnd = "(press any key)\n";
    if (const std::size_t at = screen.rfind(welcomeEnd); at != std::string_view::npos)
        screen.remove_prefix(at + welcomeEnd.size());
    // For "\n   \nA hall\n" the empty line and the blank one are dropped and "A hall" is returned;
    // blanks before the text of a line are kept.
    while (!screen.empty()) {
        const std::size_t end = std::min(screen.find('\n'), screen.size());
        const std::string_view line = screen.substr(0, end);
        if (line.find_first_not_of(' ') != std::string_view::npos) return std::string(line);
        // A last line without a line feed ends at size, so end + 1 would lie past the view, where
        // remove_prefix must not go.
        screen.remove_prefix(std::min(end + 1, screen.size()));
    }
    return {};
}

// Lower case alone passes, so callers fold the byte with lower first.
bool nameByte(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_'; }

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

// The screen and the game stand outside the session's block because both are read after it. The
// facts are filled in even when the journal does not fit, so a caller must look at fault before
// using them.
PlaceGame playPlace(const journal::Reading& reading, const WorldSource& world) {
    PlaceGame place;
    PlaceScreen screen;
    auto game = std::make_unique<GameState>();
    {
        Session session(screen, {}, world);
        session.playBack(reading, Playback::resume);
        // ProgramEnd is the expected way out of a journal that plays to its end; whether the
        // records fitted is asked of the session afterwards.
        try {
            playGame(*game, session);
        } catch (const ProgramEnd&) {
        }
        place.fault = session.playbackFault();
        place.faultText = session.playbackFaultText();
    }
    for (const journal::Record& r : reading.records) place.facts.adventure += r.kind == journal::Kind::seed ? 1 : 0;
    place.facts.room = roomLine(screen.shown);
    place.facts.treasure = game->treasureTotal;
    return place;
}

SavedPlaces::SavedPlaces(JournalStore& store, std::string kept, WorldSource world)
    : store_(store), kept_(std::move(kept)), world_(std::move(world)) {}

// "Old-Cave" becomes "old-cave"; "old cave" is refused for its blank, and so is a letter outside
// ASCII, whose bytes all fail nameByte.
std::optional<std::string> SavedPlaces::nameOf(std::string_view typed) {
    if (typed.empty() || typed.size() > maxNameBytes) return std::nullopt;
    std::string name;
    for (char c : typed) {
        if (!nameByte(lower(c))) return std::nullopt;
        name += lower(c);
    }
    return name;
}

std::string SavedPlaces::nameAt(std::int64_t seconds) {
    const std::time_t when = static_cast<std::time_t>(seconds);
    char text[32] = "";
    // Where the time has no local form, text stays empty and the bare seconds serve as the name.
    // Both forms use only bytes that nameOf accepts.
    if (const std::tm* local = std::localtime(&when)) std::strftime(text, sizeof text, "%Y-%m-%d_%H-%M-%S", local);
    const std::string base = text[0] != '\0' ? text : std::to_string(seconds);
    std::vector<ListedJournal> taken;
    std::string why;
    store_.list(journalName(base), taken, why);
    // The listing goes by prefix and also brings longer names, so whole names are compared.
    auto free = [&](const std::string& name) {
        return std::none_of(taken.begin(), taken.end(),
                            [&](const ListedJournal& j) { return j.name == journalName(name); });
    };
    std::string name = base;
    // With base and base-2 taken, n reaches 3 and base-3 is returned.
    for (int n = 2; !free(name); ++n) name = base + "-" + std::to_string(n);
    return name;
}

// An empty name gives the bare prefix "KEPT@", by which list finds the places and cuts their names
// out.
std::string SavedPlaces::journalName(const std::string& name) const { return kept_ + "@" + name; }

std::string SavedPlaces::where(const std::string& name) const { return store_.where(journalName(name)); }

// The store holds nothing of the place open once it is written.
bool SavedPlaces::save(const std::string& name, std::string_view journal, std::string& why) {
    const bool saved = store_.write(journalName(name), journal, why);
    // Done after a failed write as well, which is why the result is held in saved first.
    store_.release(journalName(name));
    return saved;
}

bool SavedPlaces::list(std::vector<PlaceFacts>& places, std::vector<OpenedPlace>& faults, std::string& why) {
    places.clear();
    faults.clear();
    std::vector<ListedJournal> found;
    if (!store_.list(journalName(""), found, why)) return false;
    // Equal seconds fall back to nanoseconds, then to the name, so the order does not depend on
    // how the store lists.
    std::sort(found.begin(), found.end(), [](const ListedJournal& a, const ListedJournal& b) {
        if (a.written != b.written) return a.written < b.written;
        return a.writtenNanos != b.writtenNanos ? a.writtenNanos < b.writtenNanos : a.name < b.name;
    });
    for (const ListedJournal& journal : found) {
        const std::string name = journal.name.substr(journalName("").size());
        // A name must come back from nameOf unchanged: "cave.damaged" gives nothing and "Cave"
        // gives "cave", so both are passed over.
        if (nameOf(name) != name) continue;  // set aside, being written, or none of ours
        OpenedPlace place = opened(name, journal.written);
        if (place.status == OpenedPlace::Status::fits) {
            places.push_back(std::move(place.facts));
        } else if (place.status != OpenedPlace::Status::missing) {
            faults.push_back(std::move(place));
        }
    }
    return true;
}

// The listing serves only to find the time of writing; if it fails, the time stays 0 and the place
// is opened all the same.
OpenedPlace SavedPlaces::open(const std::string& name) {
    std::vector<ListedJournal> found;
    std::string why;
    std::int64_t written = 0;
    if (store_.list(journalName(name), found, why)) {
        for (const ListedJournal& j : found)
            if (j.name == journalName(name)) written = j.written;
    }
    return opened(name, written);
}

// Missing and unreadable places return early, as nothing was learned of their contents, and a
// changed world file returns before the end too. Every other failure falls through to the setting
// aside at the bottom, with its reason in why.
OpenedPlace SavedPlaces::opened(const std::string& name, std::int64_t written) {
    using Status = OpenedPlace::Status;
    OpenedPlace place;
    place.facts.name = name;
    place.facts.written = written;
    StoredJournal stored = store_.read(journalName(name), KeptGame::maxJournalBytes);
    journal::Reading reading;
    switch (stored.status) {
        case StoredJournal::Status::missing: return place;
        case StoredJournal::Status::unreadable:
            place.status = Status::unreadable;
            place.why = std::move(stored.why);
            return place;
        // The store's words go where a refusal by the parser also stands, so that one path below
        // handles both.
        case StoredJournal::Status::damaged: reading.fault = std::move(stored.why); break;
        case StoredJournal::Status::found:
            if (stored.text.size() > KeptGame::maxJournalBytes) {
                reading.fault = "it is too large to be a journal";
            } else {
                reading = journal::read(stored.text);
                if (!reading.refused() && !reading.header) reading.fault = "it is empty";
            }
            break;
    }
    std::string why = reading.fault;
    if (!reading.refused()) {
        PlaceGame game = playPlace(reading, world_);
        if (game.fault == PlaybackFault::worldChanged) {
            place.status = Status::otherWorld;
            place.why = std::move(game.faultText);
            return place;
        }
        why = std::move(game.faultText);
        // playPlace leaves name and written empty, so they are filled in again before its facts
        // replace those set above.
        if (game.fault == PlaybackFault::none) {
            place.status = Status::fits;
            game.facts.name = name;
            game.facts.written = written;
            place.facts = std::move(game.facts);
            // Cuts off an unfinished record at the end: of 120 bytes with 112 whole, 112 are kept,
            // so that records added later follow a complete one.
            stored.text.resize(reading.wholeBytes);
            place.journal = std::move(stored.text);
            return place;
        }
    }
    place.why = why;
    const std::string aside = setJournalAside(store_, journalName(name), place.fault);
    place.status = aside.empty() ? Status::notSetAside : Status::setAside;
    place.aside = store_.where(aside);
    return place;
}

// Reading first tells a missing place from one that cannot be removed: why is cleared, and stays
// empty when there was none. Damaged contents do not prevent removal.
bool SavedPlaces::remove(const std::string& name, std::string& why) {
    why.clear();
    StoredJournal stored = store_.read(journalName(name), KeptGame::maxJournalBytes);
    if (stored.status == StoredJournal::Status::missing) return false;
    if (stored.status == StoredJournal::Status::unreadable) {
        why = std::move(stored.why);
        return false;
    }
    return store_.remove(journalName(name), why);
}

}  // namespace torvak
