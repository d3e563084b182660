/*
 * Carries out the commands a player types after a slash to take back or replay moves and to save,
 * list, restore or delete places, and words their answers. PlaceCommands::answer splits the line
 * and calls the member for its first word; the members work on the shared journal moves_ and the
 * store places_, which may be null. Most outcomes are a returned text, put together by say. A
 * successful undo, redo or restore instead changes the journal and then throws PlaceChanged
 * through goTo, so it gives no answer. The free functions word faults and listings for use outside
 * the class too.
 */
#include "program/place_commands.h"

#include <algorithm>
#include <array>
#include <ctime>
#include <initializer_list>
#include <utility>

#include "console/journal.h"
#include "console/shown_text.h"

namespace torvak {

namespace {

// --- the words ---------------------------------------------------------------

// Every answer of the program's commands. A "{}" stands for a value, in
// the order given; a value is put in as it is, never read for marks.
enum class Said {
    // The values serve as indexes into sayings, so both lists must keep the same order.
    help,
    unknown,
    badCount,
    nothingToUndo,
    fewerToUndo,
    nothingToRedo,
    fewerToRedo,
    cannotUndo,
    cannotRedo,
    saved,
    cannotSave,
    notKept,
    badName,
    needsName,
    noPlaces,
    place,
    cannotList,
    noSuchPlace,
    placeOtherWorld,
    placeSetAside,
    placeNotSetAside,
    placeUnreadable,
    cannotLeave,
    deleted,
    cannotDelete,
};

constexpr std::array<std::string_view, 25> sayings = {
    "/undo [N]      take back the last command (or the last N)\n"
    "/redo [N]      play again a command taken back (or N of them)\n"
    "/save [NAME]   save this place as NAME (or as the date and time)\n"
    "/saves         list the saved places\n"
    "/restore NAME  go to a saved place (this one is saved as before-restore)\n"
    "/delete NAME   delete a saved place\n"
    "/help          this list\n",
    "There is no command /{}; /help lists them.\n",
    "/{} takes a number of commands from 1 on, such as /{} 2.\n",
    "There is no command to take back.\n",
    "Only {} can be taken back.\n",
    "There is no command to play again.\n",
    "Only {} can be played again.\n",
    "It cannot be taken back: {}.\n",
    "It cannot be played again: {}.\n",
    "Saved as {}.\n",
    "The place cannot be saved: {}.\n",
    "Places are not saved in a game that is not kept.\n",
    "A saved place's name is letters, digits, '-' and '_', at most 40 of them.\n",
    "/{} needs the name of a saved place; /saves lists them.\n",
    "No place is saved.\n",
    "{} ({}): adventure {}, treasure ${}\n"
    "  {}\n",
    "The saved places cannot be listed: {}.\n",
    "There is no saved place {}; /saves lists them.\n",
    "The saved place {} cannot be used: {}.\n",
    "The saved place {} cannot be used: {}; it is moved aside to {}.\n",
    "The saved place {} cannot be used: {}; nor can it be moved aside: {}.\n",
    "The saved place {} cannot be read: {}.\n",
    "Nothing is restored: this game cannot be saved as before-restore: {}.\n",
    "Deleted {}.\n",
    "The saved place {} cannot be deleted: {}.\n",
};
// Compares the counts only: two texts in the wrong order still compile, and a text left out leaves
// an empty one at the end of the array.
static_assert(sayings.size() == static_cast<std::size_t>(Said::cannotDelete) + 1);

// Fills the marks from left to right: badCount with "undo" twice gives "/undo takes a number of
// commands from 1 on, such as /undo 2." A mark without a value vanishes and a value without a mark
// is ignored. The values are views, so temporary strings may be passed: they live until the call
// is over.
std::string say(Said what, std::initializer_list<std::string_view> values = {}) {
    std::string_view text = sayings[static_cast<std::size_t>(what)];
    std::string out;
    const std::string_view* value = values.begin();
    // The search goes on behind the mark in the template, not in out, so a "{}" inside a value is
    // left as it is.
    for (std::size_t at; (at = text.find("{}")) != std::string_view::npos; text.remove_prefix(at + 2)) {
        out.append(text.substr(0, at));
        if (value != values.end()) out.append(*value++);
    }
    out.append(text);
    return out;
}

std::string commands(std::size_t n) { return std::to_string(n) + (n == 1 ? " command" : " commands"); }

// The local date and time of seconds on the calendar, to the minute.
std::string localTime(std::int64_t seconds) {
    // Zero or less is taken as a time not known.
    if (seconds <= 0) return "when, unknown";
    const std::time_t when = static_cast<std::time_t>(seconds);
    char text[32] = "";
    // localtime may give null for a time it cannot convert; the text then stays empty. Its result
    // is shared by the whole program, so it is used at once.
    if (const std::tm* local = std::localtime(&when)) std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", local);
    return text;
}

// A number of commands as typed: digits alone, from 1 on; 1 when none is
// typed.
std::optional<std::size_t> countOf(std::string_view typed) {
    if (typed.empty()) return 1;
    // Nine digits reach 999999999 at most, which fits even a 32-bit size_t, so the sum below
    // cannot overflow. Leading zeros count towards the nine.
    if (typed.size() > 9) return std::nullopt;
    std::size_t n = 0;
    for (char c : typed) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + static_cast<std::size_t>(c - '0');
    }
    // Refuses "0" and "000", which pass the test for digits.
    if (n == 0) return std::nullopt;
    return n;
}

// Takes off spaces only, not tabs; a text of nothing but spaces becomes empty, which the commands
// read as no value given.
std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Changes ASCII letters alone, whatever the locale, so the bytes of other UTF-8 characters pass
// unharmed.
std::string lowerCase(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

}  // namespace

// The result is empty for a place that fits, else whole lines with their '\n', so that
// placesListing can append one after another.
std::string placeFault(const OpenedPlace& place) {
    const std::string name = shownText(place.facts.name);
    switch (place.status) {
        case OpenedPlace::Status::fits: return {};
        case OpenedPlace::Status::missing: return say(Said::noSuchPlace, {name});
        case OpenedPlace::Status::otherWorld: return say(Said::placeOtherWorld, {name, place.why});
        case OpenedPlace::Status::setAside:
            return say(Said::placeSetAside, {name, place.why, shownName(place.aside)});
        case OpenedPlace::Status::notSetAside:
            return say(Said::placeNotSetAside,
                       {name, place.why, place.fault.empty() ? "every name for it is taken" : place.fault});
        case OpenedPlace::Status::unreadable: return say(Said::placeUnreadable, {name, place.why});
    }
    // Reached only by a status outside the enumerators; without it the function would end with no
    // value.
    return {};
}

// False means that the listing itself failed. Places that cannot be used do not make it false:
// their faults are lines of the answer.
bool listedPlaces(SavedPlaces& places, std::string& answer) {
    std::vector<PlaceFacts> fitting;
    std::vector<OpenedPlace> faults;
    std::string why;
    if (!places.list(fitting, faults, why)) {
        answer = say(Said::cannotList, {why});
        return false;
    }
    answer = placesListing(fitting, faults);
    return true;
}

std::string leavingFault(std::string_view why) { return say(Said::cannotLeave, {why}); }

// Gives each line the prefix, drops one closing full stop and lowers a first ASCII capital: "No
// place is saved.\n" becomes "torvak: no place is saved\n".
std::string commandLineForm(std::string_view answer) {
    std::string out = "torvak: ";
    for (std::size_t end; !answer.empty(); answer.remove_prefix(end + 1)) {
        // Without a '\n' find gives npos, and min brings end to the last character, which the next
        // line then keeps. Either way end + 1 is at most the size, as remove_prefix requires.
        end = std::min(answer.find('\n'), answer.size() - 1);
        std::string line(answer.substr(0, answer[end] == '\n' ? end : end + 1));
        if (line.ends_with('.')) line.pop_back();
        if (!line.empty() && line[0] >= 'A' && line[0] <= 'Z') line[0] = static_cast<char>(line[0] - 'A' + 'a');
        out += line + "\n";
        // Written only when more text follows, so the result does not close with a bare prefix.
        if (end + 1 < answer.size()) out += "torvak: ";
    }
    return out;
}

std::string placesListing(const std::vector<PlaceFacts>& places, const std::vector<OpenedPlace>& faults) {
    std::string out;
    for (const PlaceFacts& p : places) {
        out += say(Said::place, {shownText(p.name), localTime(p.written), std::to_string(p.adventure),
                                 std::to_string(p.treasure), p.room});
    }
    for (const OpenedPlace& fault : faults) out += placeFault(fault);
    // Said only when there are no faults either: a store holding nothing but unusable places still
    // lists those.
    if (places.empty() && faults.empty()) out = say(Said::noPlaces);
    return out;
}

// --- the commands ------------------------------------------------------------

PlaceCommands::PlaceCommands(MoveJournal& moves, SavedPlaces* places, WorldSource world,
                             std::function<std::int64_t()> clock)
    : moves_(moves), places_(places), world_(std::move(world)), clock_(std::move(clock)) {}

// "/Undo 3" calls undo with "3". The member pointers let every command share one form, text in and
// answer out, so list takes an argument that it ignores.
std::string PlaceCommands::answer(std::string_view line) {
    using Command = std::string (PlaceCommands::*)(std::string_view);
    struct Row {
        std::string_view word;
        Command command;
    };
    static constexpr std::array<Row, 6> table = {{
        {"undo", &PlaceCommands::undo},
        {"redo", &PlaceCommands::redo},
        {"save", &PlaceCommands::save},
        {"saves", &PlaceCommands::list},
        {"restore", &PlaceCommands::restore},
        {"delete", &PlaceCommands::remove},
    }};
    // Drops the first character without looking at it; the caller must pass a line that is not
    // empty.
    line.remove_prefix(1);
    const std::size_t space = line.find(' ');
    const std::string word = lowerCase(line.substr(0, space));
    const std::string_view rest = trimmed(space == std::string_view::npos ? std::string_view() : line.substr(space));
    // A lone "/", or a space right after it, gets an empty answer.
    if (word.empty()) return {};
    if (word == "help") return say(Said::help);
    for (const Row& row : table)
        if (row.word == word) return (this->*row.command)(rest);
    // Shows the word as it was typed, not in lower case, and in its safe form.
    return say(Said::unknown, {shownText(line.substr(0, space))});
}

// The checks run from the typed number to the journal to the world file, and the journal is
// changed last, so a refusal leaves the game where it was. With two commands made, "/undo 3"
// answers "Only 2 commands can be taken back."
std::string PlaceCommands::undo(std::string_view count) {
    const std::optional<std::size_t> n = countOf(count);
    if (!n) return say(Said::badCount, {"undo", "undo"});
    if (moves_.commands() == 0) return say(Said::nothingToUndo);
    if (*n > moves_.commands()) return say(Said::fewerToUndo, {commands(moves_.commands())});
    const std::string fault = worldFault();
    if (!fault.empty()) return say(Said::cannotUndo, {fault});
    if (!moves_.undo(*n)) return say(Said::cannotUndo, {"the journal cannot be read"});
    // Throws, so no return follows.
    goTo();
}

std::string PlaceCommands::redo(std::string_view count) {
    const std::optional<std::size_t> n = countOf(count);
    if (!n) return say(Said::badCount, {"redo", "redo"});
    if (moves_.takenBack() == 0) return say(Said::nothingToRedo);
    if (*n > moves_.takenBack()) return say(Said::fewerToRedo, {commands(moves_.takenBack())});
    // Done before the check of the world, unlike in undo: worldFault reads the journal as it now
    // stands, and the commands played again must be part of it. On a fault the same number is
    // taken back.
    moves_.redo(*n);
    const std::string fault = worldFault();
    if (!fault.empty()) {
        moves_.undo(*n);
        return say(Said::cannotRedo, {fault});
    }
    goTo();
}

std::string PlaceCommands::save(std::string_view typed) {
    // Without a store, the commands on saved places end here; undo and redo need only the journal.
    if (places_ == nullptr) return say(Said::notKept);
    // The clock is read only when no name was typed.
    std::optional<std::string> name = typed.empty() ? places_->nameAt(clock_()) : SavedPlaces::nameOf(typed);
    if (!name) return say(Said::badName);
    std::string why;
    if (!places_->save(*name, moves_.text(), why)) return say(Said::cannotSave, {why});
    return say(Said::saved, {*name});
}

std::string PlaceCommands::list(std::string_view) {
    if (places_ == nullptr) return say(Said::notKept);
    std::string answer;
    // The result is not needed: on failure too, answer holds the text for the player.
    listedPlaces(*places_, answer);
    return answer;
}

std::string PlaceCommands::restore(std::string_view typed) {
    if (places_ == nullptr) return say(Said::notKept);
    if (typed.empty()) return say(Said::needsName, {"restore"});
    const std::optional<std::string> name = SavedPlaces::nameOf(typed);
    // A text that cannot be a place's name cannot name a saved one, so it gets the same answer as
    // a missing place, shown in its safe form.
    if (!name) return say(Said::noSuchPlace, {shownText(typed)});
    // Opened before the save below, which writes under the name before-restore: that may be the
    // very place asked for.
    OpenedPlace place = places_->open(*name);
    if (place.status != OpenedPlace::Status::fits) return placeFault(place);
    std::string why;
    // The journal is replaced only once the present game is saved; if that fails, the player stays
    // in it.
    if (!places_->save(std::string(SavedPlaces::beforeRestore), moves_.text(), why))
        return leavingFault(why);
    moves_.replace(std::move(place.journal));
    goTo();
}

std::string PlaceCommands::remove(std::string_view typed) {
    if (places_ == nullptr) return say(Said::notKept);
    if (typed.empty()) return say(Said::needsName, {"delete"});
    const std::optional<std::string> name = SavedPlaces::nameOf(typed);
    if (!name) return say(Said::noSuchPlace, {shownText(typed)});
    std::string why;
    if (places_->remove(*name, why)) return say(Said::deleted, {*name});
    // A false result with no reason means that there was nothing by that name; a reason means that
    // the deletion failed.
    if (why.empty()) return say(Said::noSuchPlace, {*name});
    return say(Said::cannotDelete, {*name, why});
}

// Every adventure of the journal reads the world file anew when it is
// played back: each of them must find the one it was played on. The
// journal is read as it is held, a piece at a time.
std::string PlaceCommands::worldFault() const {
    // The world file is fetched once and compared with each world record of the journal; the first
    // that does not match decides the answer.
    const WorldFile file = world_();
    // Declared before the reader that is built on it, so it is destroyed after the reader.
    std::unique_ptr<journal::TextSource> text = moves_.pieces();
    journal::Reader reader(*text);
    while (const journal::Record* world = reader.next()) {
        // A world file not found is a fault only when a world record comes up; a journal without
        // one gives an empty answer.
        if (world->kind != journal::Kind::world) continue;
        if (!file.found) return "the world file " + shownName(world->text) + " cannot be read";
        if (!journal::sameWorld(world->digest, file.contents))
            return "the world file " + shownName(file.name) + " is not the one the game was played on";
    }
    return {};
}

// Leaves the command by an exception instead of an answer, so the journal must be in its final
// state before the call.
void PlaceCommands::goTo() { throw PlaceChanged{}; }

}  // namespace torvak
