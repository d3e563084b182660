// fuzz_page_journal: the page's kept game (console/page_journal.h under the
// keeping policy of console/kept_game.h) over a storage that refuses a
// value, is edited by hand, and is cut at any write (the browser killed in
// the middle of an answer), with reloads between. A real game's records are
// kept one by one; at each reload the game found must be, where nothing was
// edited, the same game with at least every record whose keeping returned
// (never refused, never another game); where something was edited, anything
// the policy makes of it (set aside, a new game), but never a hang, a crash
// or a journal set aside that is not the one found.
//
// The input, a byte at a time:
//
// An edit can leave a journal whose every line is sound and which is
// another course of the game: a piece before the last cut at a line's end
// (the lines up to the next piece gone), or an index that counts a piece
// beyond its own (one set by a page killed before it set the index: records
// of an earlier course). Such a journal reads whole, as a file's journal
// with lines taken out or put in does, and goes on as the game it holds:
// it is checked to hold records of the game's only (an edit never makes a
// sound record of its own), and from there on it is kept as any is.
//
//   0 to 2   the game's next record kept
//   3        the game's next 64 records kept, one by one
//   4        the storage refuses the next value set (it is full)
//   5 N      the storage is cut after N values more (N: 0 to 7): the
//            records are kept on until it is, then the page loads again
//   6 K E P  an edit: of the K'th value (in the order of their keys), E
//            says what (a byte changed at P, the value removed, cut at P,
//            the index made a strange one, a line added), then a reload
//   7        the page loads again
#include <algorithm>
#include <cstddef>
#include <iterator>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/journal.h"
#include "console/kept_game.h"
#include "console/page_journal.h"
#include "console/session.h"
#include "play/turn.h"
#include "fuzz_console.h"
#include "support/scripted_console.h"
#include "support/shipped_world.h"
#include "support/world_lines.h"

namespace {

using namespace torvak;

const std::string key = "torvak-game /fuzz/";

// The records of a real game on the shipped world (the welcome, commands,
// a fight and its answer, a quit and the replay question, the next
// adventure), a line each, again and again: a journal of some 1,500
// records, in two pieces of the page's (the journal is never played here,
// only read).
const std::vector<std::string>& gameLines() {
    static const std::vector<std::string> lines = [] {
        struct Capture : JournalSink {
            std::vector<std::string> lines;
            void keep(std::string_view kept, bool) override {
                for (std::size_t at = 0; at < kept.size();) {
                    const std::size_t end = kept.find('\n', at) + 1;
                    lines.emplace_back(kept.substr(at, end - at));
                    at = end;
                }
            }
        } capture;
        ScriptedScreen screen(1);
        for (const char* line : {"x", "d", "e", "1 6", "e", "help", "w", "look", "get sword", "quit", "n", "y", "x",
                                 "d", "e", "1 6", "e", "e", "w", "help", "quit", "n", "y", "x"})
            screen.type(line);
        SessionSettings settings;
        settings.seed = 3;
        Session session(screen, settings, testing::worldOfText(shippedWorldText()));
        session.recordTo(capture);
        GameState game;
        try {
            playGame(game, session);
        } catch (const ProgramEnd&) {
        }
        std::vector<std::string> again;
        while (again.size() < 1500) again.insert(again.end(), capture.lines.begin(), capture.lines.end());
        return again;
    }();
    return lines;
}

const journal::Header header{3u};

// The game's records as a journal holds them (each one's kind says whether
// it is an answer), read once: the checks compare with them at every load.
const std::vector<journal::Record>& gameRecords() {
    static const std::vector<journal::Record> records = [] {
        std::string text = journal::headerLine(header);
        for (const std::string& line : gameLines()) text += line;
        return journal::read(text).records;
    }();
    return records;
}

// The records a kept game plays back.
std::vector<journal::Record> recordsOf(KeptGame& kept) {
    std::vector<journal::Record> records;
    while (journal::Record* r = kept.records().next()) records.push_back(*r);
    return records;
}

struct Storage : PageStorage {
    std::map<std::string, std::string> values;
    bool refuseNext = false;
    int cutAfter = -1;  // values still set before the cut; -1: none
    bool cut = false;   // the page is gone: nothing more is set

    bool get(const std::string& k, std::optional<std::string>& value, std::string&) override {
        auto at = values.find(k);
        value = at == values.end() ? std::nullopt : std::optional<std::string>(at->second);
        return true;
    }
    bool set(const std::string& k, std::string_view value, std::string& why) override {
        if (cut) return true;  // the page went with its answer: nothing more reaches the storage
        if (refuseNext) {
            refuseNext = false;
            why = "full (QuotaExceededError)";
            return false;
        }
        if (cutAfter == 0) {
            cut = true;
            return true;
        }
        if (cutAfter > 0) --cutAfter;
        values[k] = std::string(value);
        return true;
    }
    bool remove(const std::string& k, std::string&) override {
        if (!cut) values.erase(k);
        return true;
    }
};

const char* const strangeIndexes[] = {"1 18446744073709551615", "0 1", "x", "", "2 0", "99999999999999999999 1",
                                      "1 3"};

struct Page {
    Storage storage;
    std::unique_ptr<PageJournalStore> store;
    std::unique_ptr<KeptGame> kept;
    // The journal's records as they were given to be kept (after an edit,
    // those it was found with, then those given).
    std::vector<journal::Record> held;
    std::size_t keptFor = 0;  // the records of held whose keeping returned, not failing
    std::size_t next = 0;     // the game's record to keep next
    bool edited = false;

    // A load of the page: the game found, checked, and gone on with.
    void load() {
        kept.reset();
        store = std::make_unique<PageJournalStore>(storage);
        storage.cut = false;
        storage.cutAfter = -1;
        kept = std::make_unique<KeptGame>(*store, key, header, KeptGame::Start::goOn, std::string_view(),
                                          [](const KeepingNews&) {});
        std::vector<journal::Record> found;
        bool refused = kept->state() == KeptGame::State::refused;
        if (kept->state() == KeptGame::State::goesOn) {
            found = recordsOf(*kept);
            refused = kept->records().stop() != journal::RecordSource::Stop::end;
        }
        if (!edited) {
            if (refused || kept->state() == KeptGame::State::cannotKeep) fuzz::fail("an unedited journal is refused");
            if (found.size() < keptFor) fuzz::fail("a record kept is lost");
            if (found.size() > held.size()) fuzz::fail("more records than were kept");
            for (std::size_t i = 0; i < found.size(); ++i)
                if (!(found[i] == held[i])) fuzz::fail("another game is found");
            // The records lost with a cut are the game's next ones again.
            next -= held.size() - found.size();
            held.resize(found.size());
            keptFor = found.size();
            return;
        }
        if (refused) {
            // The journal as found, whole, is what is set aside.
            const StoredJournal before = store->read(key, KeptGame::maxJournalBytes);
            const std::size_t values = storage.values.size();
            if (kept->setAside("edited")) {
                bool aside = false;
                for (const auto& [k, v] : storage.values)
                    if (k.starts_with(key + " set aside ") && v == before.text) aside = true;
                if (!aside) fuzz::fail("the journal set aside is not the one found");
                // A new game, kept from its first record.
                edited = false;
            } else if (storage.values.size() != values) {
                fuzz::fail("a journal that cannot be set aside is changed");
            }
            held.clear();
            keptFor = next = 0;
            return;
        }
        // Edited, yet read whole (a last line cut short, a value that is no
        // part of it, a piece cut at a line's end, a piece counted beyond
        // the index's): it goes on as the game it holds, made of the game's
        // records, and from here on it is kept as any is.
        for (const journal::Record& record : found)
            if (std::find(gameRecords().begin(), gameRecords().end(), record) == gameRecords().end())
                fuzz::fail("an edit made a record that the game has not");
        held = std::move(found);
        keptFor = held.size();
        edited = false;
    }

    void keepNext() {
        if (next >= gameLines().size() || !kept) return;
        kept->keep(gameLines()[next], journal::isAnswer(gameRecords()[next].kind));
        held.push_back(gameRecords()[next++]);
        if (!storage.cut && !kept->failed()) keptFor = held.size();
    }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (gameLines().size() < 20 || gameRecords().size() != gameLines().size())
        fuzz::fail("the game's records could not be made");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Page page;
    page.load();
    for (std::size_t at = 0; at < size; ++at) {
        const unsigned op = data[at] % 8;
        if (op <= 2) {
            page.keepNext();
        } else if (op == 3) {
            for (int k = 0; k < 64; ++k) page.keepNext();
        } else if (op == 4) {
            page.storage.refuseNext = true;
        } else if (op == 5) {
            page.storage.cutAfter = at + 1 < size ? data[++at] % 8 : 0;
            while (!page.storage.cut && page.next < gameLines().size()) page.keepNext();
            page.load();
        } else if (op == 6) {
            if (at + 3 >= size) break;
            const std::uint8_t which = data[++at], what = data[++at], where = data[++at];
            if (page.storage.values.empty()) continue;
            auto value = page.storage.values.begin();
            std::advance(value, which % page.storage.values.size());
            std::string& text = value->second;
            switch (what % 5) {
                case 0:
                    if (!text.empty()) text[where % text.size()] ^= static_cast<char>(1 + (what >> 3));
                    break;
                case 1: page.storage.values.erase(value); break;
                case 2: text.resize(text.empty() ? 0 : where % text.size()); break;
                case 3: page.storage.values[key] = strangeIndexes[where % std::size(strangeIndexes)]; break;
                case 4: text += "line command x 00000000\n"; break;
            }
            page.edited = true;
            page.load();
        } else {
            page.load();
        }
    }
    return 0;
}
