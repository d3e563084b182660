// The game kept in the page's storage (console/page_journal.h, under the
// keeping policy of console/kept_game.h), over a storage of the test's own
// that can refuse to be read, fill up, count what is set and refuse to take
// a value away.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>
#include <memory>

#include "console/kept_game.h"
#include "console/page_journal.h"
#include "program/keeping_words.h"
#include "support/journal_games.h"
#include "support/program_end.h"

namespace torvak {
namespace {

using journal::Record;
using Start = KeptGame::Start;
using State = KeptGame::State;

// Runs PageJournal over an in-memory storage and checks which values it leaves there after
// opening, keeping, moving aside and removing a game. The index value under this key holds a
// generation and a piece count, and the pieces lie under the key followed by generation and piece
// number. Tests open a journal, pass record lines to keep, then read the result back through
// FakeStorage::journal() or by opening a second PageJournal on the same storage, as a later visit
// would. Reasons why a game cannot be kept are gathered in unkept.
const std::string key = "torvak-game /site/";

struct FakeStorage : PageStorage {
    std::map<std::string, std::string> values;
    bool unreadable = false;
    // The largest value of size_t by default, so nothing is refused until a test lowers it. Keys
    // are not counted against it.
    std::size_t room = std::string::npos;  // the bytes of all values together
    // Counts calls to set, the refused ones too, so an unchanged count proves that nothing was
    // even tried.
    int sets = 0;

    std::size_t used() const {
        std::size_t n = 0;
        for (const auto& [k, v] : values) n += v.size();
        return n;
    }
    bool get(const std::string& k, std::optional<std::string>& value, std::string& why) override {
        if (unreadable) {
            why = "refused (SecurityError)";
            return false;
        }
        auto it = values.find(k);
        value = it == values.end() ? std::nullopt : std::optional<std::string>(it->second);
        return true;
    }
    bool set(const std::string& k, std::string_view value, std::string& why) override {
        ++sets;
        const std::size_t before = values.count(k) ? values[k].size() : 0;
        if (used() - before + value.size() > room) {
            why = "full (QuotaExceededError)";
            return false;
        }
        values[k] = std::string(value);
        return true;
    }
    // Why a removal is refused; empty: it is not.
    std::string refusesRemoval;
    bool remove(const std::string& k, std::string& why) override {
        if (!refusesRemoval.empty()) {
            why = refusesRemoval;
            return false;
        }
        values.erase(k);
        return true;
    }
    bool keys(const std::string& prefix, std::vector<std::string>& found, std::string& why) override {
        if (unreadable) {
            why = "refused (SecurityError)";
            return false;
        }
        found.clear();
        for (const auto& [k, v] : values)
            if (k.starts_with(prefix)) found.push_back(k);
        return true;
    }

    // The journal as the index and its pieces hold it.
    std::string journal() const {
        auto index = values.find(key);
        if (index == values.end()) return {};
        // An index of "2 1" means generation 2 with one piece, so the text is read from the key
        // followed by " 2.0".
        const std::string& at = index->second;
        const std::string generation = at.substr(0, at.find(' '));
        const std::size_t pieces = std::stoul(at.substr(at.find(' ') + 1));
        std::string text;
        // at() throws when a counted piece is absent, so an index that promises too much fails the
        // test instead of giving a shorter text.
        for (std::size_t k = 0; k < pieces; ++k) text += values.at(key + " " + generation + "." + std::to_string(k));
        return text;
    }
};

struct PageJournalTest : ::testing::Test {
    FakeStorage storage;
    std::deque<PageJournalStore> stores;  // one for each load of the page
    std::vector<std::string> unkept;      // what was told of each fault
    std::vector<std::string> asides;      // the keys of the journals set aside, as told
    std::vector<KeepingNews> news;        // all that was told

    std::unique_ptr<KeptGame> open(Start how = Start::goOn, std::string_view given = {},
                                   journal::Header header = {7}) {
        stores.emplace_back(storage);
        return std::make_unique<KeptGame>(stores.back(), key, header, how, given, [this](const KeepingNews& told) {
            if (told.what == KeepingNews::What::unkept) unkept.push_back(told.why);
            if (told.what == KeepingNews::What::setAside) asides.push_back(told.aside);
            news.push_back(told);
        });
    }
};

const std::string header7 = journal::headerLine({7});
std::string lineOf(const Record& r) { return journal::recordLine(r); }
std::string command(const std::string& text) { return lineOf(Record::ofLine(text, LineUse::command)); }

TEST_F(PageJournalTest, ANewGamesJournalIsMadeWithItsFirstRecordAndEachRecordIsKeptWhenKeepReturns) {
    auto page = open();
    EXPECT_EQ(page->state(), State::fresh);
    EXPECT_EQ(page->header(), journal::Header{7});
    EXPECT_TRUE(storage.values.empty()) << "nothing before the first record";
    page->keep(lineOf(Record::ofSeed(7)), false);
    EXPECT_EQ(storage.journal(), header7 + lineOf(Record::ofSeed(7)));
    page->keep(lineOf(Record::ofWait()), true);
    page->keep(command("take rope"), true);
    EXPECT_EQ(storage.journal(), header7 + lineOf(Record::ofSeed(7)) + lineOf(Record::ofWait()) + command("take rope"));
    EXPECT_TRUE(unkept.empty());

    auto again = open();
    ASSERT_EQ(again->state(), State::goesOn);
    EXPECT_EQ(again->header(), (journal::Header{7}));
    EXPECT_EQ(testing::recordsOf(*again).size(), 3u);
}

TEST_F(PageJournalTest, ALongGameIsKeptInPiecesAndAnAnswerSetsOneValueOrTwo) {
    auto page = open();
    page->keep(lineOf(Record::ofSeed(7)), false);
    std::string whole = header7 + lineOf(Record::ofSeed(7));
    for (int i = 0; i < 3000; ++i) {
        const std::string line = command("go north " + std::to_string(i));
        const int before = storage.sets;
        page->keep(line, true);
        whole += line;
        ASSERT_LE(storage.sets - before, 2) << "answer " << i;
    }
    EXPECT_EQ(storage.journal(), whole);
    std::size_t pieces = 0;
    for (const auto& [k, v] : storage.values) {
        if (k == key) continue;
        ++pieces;
        EXPECT_LE(v.size(), PageJournalStore::pieceBytes) << k;
        EXPECT_EQ(v.back(), '\n') << k << ": a piece holds whole lines";
    }
    EXPECT_GT(pieces, 4u);
    EXPECT_EQ(storage.values.at(key), "1 " + std::to_string(pieces));
    auto again = open();
    EXPECT_EQ(again->state(), State::goesOn);
    EXPECT_EQ(testing::recordsOf(*again).size(), 3001u);
}

TEST_F(PageJournalTest, ANewGameReplacesTheKeptOneAtItsFirstAnswerAndLeavesNoPieceOfIt) {
    open()->keep(lineOf(Record::ofSeed(7)) + lineOf(Record::ofWait()), true);
    auto page = open(Start::afresh, {}, {});
    EXPECT_EQ(page->state(), State::fresh);
    EXPECT_EQ(page->header(), journal::Header{});
    page->keep(lineOf(Record::ofSeed(1700000000)), false);
    page->keep(lineOf(Record::ofWorld(5, "zelkdata.txt")) + lineOf(Record::ofWait()), true);
    EXPECT_EQ(storage.journal(), journal::headerLine({}) + lineOf(Record::ofSeed(1700000000)) +
                                     lineOf(Record::ofWorld(5, "zelkdata.txt")) + lineOf(Record::ofWait()));
    EXPECT_EQ(storage.values.at(key), "2 1");
    EXPECT_EQ(storage.values.size(), 2u) << "the kept game's pieces are gone";
}

TEST_F(PageJournalTest, UntilTheNewGamesFirstAnswerTheKeptGameStaysAsItWas) {
    auto first = open();
    first->keep(lineOf(Record::ofSeed(7)), false);
    first->keep(lineOf(Record::ofWait()), true);
    // A copy of the whole map, so the comparison covers the index and the pieces byte for byte.
    const auto before = storage.values;
    auto page = open(Start::afresh);
    page->keep(lineOf(Record::ofSeed(7)), false);
    EXPECT_EQ(storage.values, before);
}

TEST_F(PageJournalTest, AJournalGivenReplacesTheKeptGameAtOnceAndGoesOn) {
    auto first = open();
    first->keep(lineOf(Record::ofSeed(7)), false);
    const std::string given = journal::headerLine({3}) + lineOf(Record::ofSeed(3)) + lineOf(Record::ofWait()) + "key";
    auto page = open(Start::given, given);
    ASSERT_EQ(page->state(), State::goesOn);
    EXPECT_EQ(page->header(), journal::Header{3});
    EXPECT_EQ(storage.journal(), given.substr(0, given.size() - 3)) << "its last line, cut short, is no record";
    EXPECT_EQ(testing::recordsOf(*page), (std::vector<Record>{Record::ofSeed(3), Record::ofWait()}));
    page->keep(command("d"), true);
    EXPECT_EQ(storage.journal(), given.substr(0, given.size() - 3) + command("d"));
}

// The journal in storage cut at some bytes: the game up to its last whole
// record, kept from there on; or refused.
TEST_F(PageJournalTest, AJournalCutShortGoesOnUpToItsLastWholeRecordOrIsRefused) {
    const std::string whole = header7 + lineOf(Record::ofSeed(7)) + lineOf(Record::ofWait()) + command("take rope");
    const std::size_t lastStart = whole.size() - command("take rope").size();
    struct Case {
        const char* what;
        std::size_t cut;
        std::size_t records;  // of a journal that goes on
        bool refused;
    } cases[] = {
        {"whole", whole.size(), 3, false},
        {"inside the last record", lastStart + 5, 2, false},
        {"at the last record's line end", whole.size() - 1, 2, false},
        {"after the header: its seeds hold", header7.size(), 0, false},
        {"inside the header", 10, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        storage.values = {{key, "4 1"}, {key + " 4.0", whole.substr(0, c.cut)}};
        unkept.clear();
        auto page = open();
        if (c.refused) {
            EXPECT_EQ(page->state(), State::refused);
            EXPECT_FALSE(page->fault().empty());
            continue;
        }
        EXPECT_EQ(testing::recordsOf(*page).size(), c.records);
        ASSERT_EQ(page->state(), State::goesOn);
        page->keep(command("n"), true);
        const journal::Reading read = journal::read(storage.journal());
        EXPECT_FALSE(read.refused()) << read.fault;
        EXPECT_EQ(read.records.size(), c.records + 1);
        EXPECT_EQ(read.records.back(), Record::ofLine("n", LineUse::command));
    }
    EXPECT_TRUE(unkept.empty());
}

// Refused at once (its header, its index), or as it is played back (a
// piece missing after the header; an index that counts more pieces than
// there are, which are set aside and taken away as far as they are there).
TEST_F(PageJournalTest, ARefusedJournalIsMovedAsideWholeNeverOverAnotherAndANewGameBegins) {
    struct Case {
        const char* what;
        std::map<std::string, std::string> values;
        std::string aside;
        bool atOnce;
        std::string why;
    } cases[] = {
        {"another format", {{key, "1 1"}, {key + " 1.0", "hello\n"}}, "hello\n", true, "its header is damaged"},
        {"a piece missing", {{key, "1 2"}, {key + " 1.0", header7}}, header7, false, "its piece 2 of 2 is missing"},
        {"an index the page never writes", {{key, "one"}}, "one", true, "its index is not one that the page writes"},
        {"an index of more pieces than there are",
         {{key, "3 18446744073709551615"}, {key + " 3.0", header7}, {key + " 3.1", command("look")}},
         header7 + command("look"), false, "its piece 3 of 18446744073709551615 is missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        storage.values = c.values;
        storage.values[key + " set aside 1"] = "an earlier one";
        auto page = open();
        if (c.atOnce) {
            ASSERT_EQ(page->state(), State::refused);
            EXPECT_EQ(page->fault(), c.why);
        } else {
            ASSERT_EQ(page->state(), State::goesOn);
            testing::recordsOf(*page);
            EXPECT_EQ(page->records().fault(), c.why);
        }
        EXPECT_TRUE(page->setAside(c.why));
        EXPECT_EQ(asides.back(), key + " set aside 2");
        EXPECT_EQ(page->state(), State::fresh);
        EXPECT_EQ(storage.values.at(key + " set aside 1"), "an earlier one");
        EXPECT_EQ(storage.values.at(key + " set aside 2"), c.aside);
        EXPECT_EQ(storage.values.size(), 2u) << "nothing else of it is left";
        page->keep(lineOf(Record::ofSeed(7)), false);
        EXPECT_EQ(storage.journal(), header7 + lineOf(Record::ofSeed(7)));
    }
}

// A game whose playback does not fit (another world) is moved aside too,
// and a new game begins; a journal given goes on after a refused one.
TEST_F(PageJournalTest, AGameThatDoesNotFitIsMovedAsideAndANewGameBegins) {
    auto first = open();
    first->keep(lineOf(Record::ofSeed(7)), false);
    const std::string kept = storage.journal();
    auto page = open();
    ASSERT_EQ(page->state(), State::goesOn);
    EXPECT_TRUE(page->setAside("another castle"));
    EXPECT_EQ(asides, std::vector<std::string>{key + " set aside 1"});
    EXPECT_EQ(storage.values.at(key + " set aside 1"), kept);
    EXPECT_EQ(page->state(), State::fresh);
    EXPECT_EQ(page->header(), journal::Header{7});
    EXPECT_EQ(storage.values.size(), 1u);
}

TEST_F(PageJournalTest, AJournalGivenGoesOnOnceTheRefusedOneIsMovedAside) {
    storage.values = {{key, "1 1"}, {key + " 1.0", "hello\n"}};
    const std::string given = journal::headerLine({3}) + lineOf(Record::ofSeed(3));
    auto page = open(Start::given, given);
    ASSERT_EQ(page->state(), State::refused);
    EXPECT_TRUE(page->setAside(page->fault()));
    EXPECT_EQ(asides, std::vector<std::string>{key + " set aside 1"});
    EXPECT_EQ(storage.values.at(key + " set aside 1"), "hello\n");
    EXPECT_EQ(page->state(), State::goesOn);
    EXPECT_EQ(storage.journal(), given);
}

// A game that does not fit is set aside as it was found, its last line cut
// short with it: the journal is cut only once the game has caught up.
TEST_F(PageJournalTest, AGameSetAsideIsTheJournalAsItWasFound) {
    const std::string found = header7 + lineOf(Record::ofSeed(7)) + lineOf(Record::ofWait()).substr(0, 3);
    storage.values = {{key, "1 1"}, {key + " 1.0", found}};
    auto page = open();
    ASSERT_EQ(page->state(), State::goesOn);
    EXPECT_EQ(storage.values.at(key + " 1.0"), found) << "as found, until the game goes on";
    EXPECT_TRUE(page->setAside("another castle"));
    EXPECT_EQ(storage.values.at(key + " set aside 1"), found);
}

// A journal that the storage will not let be set aside stays as it was,
// and the game plays on, not kept.
TEST_F(PageJournalTest, AJournalThatCannotBeSetAsideStaysAndTheGameIsNotKept) {
    storage.values = {{key, "1 1"}, {key + " 1.0", "hello\n"}};
    const auto before = storage.values;
    storage.room = storage.used();
    auto page = open();
    ASSERT_EQ(page->state(), State::refused);
    EXPECT_FALSE(page->setAside(page->fault()));
    EXPECT_EQ(page->state(), State::cannotKeep);
    ASSERT_FALSE(news.empty());
    EXPECT_EQ(news.back().what, KeepingNews::What::notSetAside);
    EXPECT_EQ(news.back().fault, "full (QuotaExceededError)");
    page->keep(lineOf(Record::ofSeed(7)), false);
    page->keep(lineOf(Record::ofWait()), true);
    EXPECT_EQ(storage.values, before);
}

TEST_F(PageJournalTest, AStorageThatCannotBeReadIsSaidOnceAndTheGamePlaysUnkept) {
    storage.unreadable = true;
    auto page = open();
    EXPECT_EQ(page->state(), State::cannotKeep);
    page->keep(lineOf(Record::ofSeed(7)), false);
    page->keep(lineOf(Record::ofWait()), true);
    EXPECT_EQ(unkept, std::vector<std::string>{"refused (SecurityError)"});
    EXPECT_EQ(page->header(), journal::Header{7});
}

// A storage that fills: said once, the game plays on with its records held,
// each record tries again, and once there is room the journal holds every
// record, whole.
TEST_F(PageJournalTest, AFullStorageIsSaidOnceAndTheGameIsKeptWholeOnceThereIsRoom) {
    auto page = open();
    page->keep(lineOf(Record::ofSeed(7)), false);
    storage.room = storage.used() + 3 * PageJournalStore::pieceBytes / 2;
    std::string whole = header7 + lineOf(Record::ofSeed(7));
    std::string kept;
    int answers = 0;
    auto failing = [this] {
        return std::count_if(news.begin(), news.end(),
                             [](const KeepingNews& n) { return n.what == KeepingNews::What::failing; });
    };
    while (failing() == 0) {
        kept = storage.journal();
        const std::string line = command("go east " + std::to_string(answers++));
        page->keep(line, true);
        whole += line;
    }
    EXPECT_GT(answers, 100);
    EXPECT_EQ(news.back().why, "full (QuotaExceededError)");
    EXPECT_TRUE(page->failed());
    EXPECT_EQ(storage.journal(), kept);
    for (const std::string& line : {command("go west"), command("go up")}) {
        page->keep(line, true);
        whole += line;
    }
    EXPECT_EQ(failing(), 1) << "said once";
    EXPECT_EQ(storage.journal(), kept);
    for (const auto& [k, v] : storage.values) {
        EXPECT_TRUE(k == key || k == key + " 1.0" || k == key + " 1.1") << k << ": a piece that no index counts";
    }
    storage.room = std::string::npos;
    page->keep(command("go down"), true);
    whole += command("go down");
    EXPECT_FALSE(page->failed());
    EXPECT_EQ(news.back().what, KeepingNews::What::keptAgain);
    EXPECT_EQ(storage.journal(), whole);
    EXPECT_TRUE(unkept.empty());
}

TEST_F(PageJournalTest, TheEscapeTakesTheGameAway) {
    auto page = open();
    page->keep(lineOf(Record::ofSeed(7)), false);
    storage.values[key + " set aside 1"] = "kept apart";
    page->remove();
    page->keep(lineOf(Record::ofWait()), true);
    EXPECT_EQ(storage.values.size(), 1u);
    EXPECT_EQ(storage.values.count(key + " set aside 1"), 1u);
    ASSERT_FALSE(news.empty());
    EXPECT_EQ(news.back().what, KeepingNews::What::gone);
}

// A storage that keeps the index when it is to go (a database closed under
// the page): the game is not gone, the page says so and why, and the next
// load finds the game whole.
TEST_F(PageJournalTest, AnEscapeThatTheStorageDoesNotTakeAwayIsToldAndTheGameStaysWhole) {
    auto page = open();
    page->keep(lineOf(Record::ofSeed(7)) + lineOf(Record::ofWait()), true);
    const std::string kept = storage.journal();
    storage.refusesRemoval = "the browser does not let the page use its storage (InvalidStateError)";
    page->remove();
    ASSERT_FALSE(news.empty());
    EXPECT_EQ(news.back().what, KeepingNews::What::notRemoved);
    EXPECT_EQ(news.back().fault, storage.refusesRemoval);
    EXPECT_EQ(pageWords(news.back()),
              "The game is over, but it cannot be taken out of the page's storage: the browser does not let the "
              "page use its storage (InvalidStateError). Until it can, the game kept here plays to this end again; "
              "New game starts another.");
    EXPECT_EQ(storage.journal(), kept);
    storage.refusesRemoval.clear();
    auto again = open();
    EXPECT_EQ(again->state(), State::goesOn);
    EXPECT_EQ(again->text(), kept);
}

// A game played with the page's journal goes on from it, in a new session,
// as the same game.
TEST_F(PageJournalTest, AGameKeptInTheStorageGoesOnAsTheSameGame) {
    const testing::Moves moves = testing::readMoves(testing::transcriptsFolder + "win.in");
    testing::RecordedGame full(1);
    testing::playRecorded(full, moves);
    {
        ScriptedScreen screen(1);
        auto page = open(Start::goOn, {}, {});
        const auto input = testing::inputOf(moves);
        for (std::size_t i = 0; i < 12; ++i) screen.type(input[i]);
        Session session(screen, {}, testing::worldOf(moves));
        session.recordTo(*page);
        GameState game;
        testing::endStatus([&] { playGame(game, session); });
    }
    auto page = open();
    ASSERT_EQ(page->state(), State::goesOn);
    const std::vector<Record> kept = testing::recordsOf(*page);
    const journal::Reading all = journal::read(full.journal.text);
    ASSERT_GT(kept.size(), 10u);
    EXPECT_TRUE(std::equal(kept.begin(), kept.end(), all.records.begin()));
}

// Saved places beside the kept game: a place's index holds the time it was
// written, a kept game's stays as every version of the page reads it; the
// listing names the journals alone (not their pieces, not one set aside),
// with their times; a storage that cannot be read says so.
TEST(PageJournalPlaces, AreListedWithTheTimeTheyWereWritten) {
    FakeStorage storage;
    std::int64_t now = 1'800'000'000;
    PageJournalStore store(storage, [&now] { return now; });
    std::string why;
    const std::string journal = journal::headerLine({1u}) + journal::recordLine(Record::ofSeed(1));
    ASSERT_TRUE(store.write(key, journal, why));
    ASSERT_TRUE(store.write(key + "@one", journal, why));
    now += 60;
    ASSERT_TRUE(store.write(key + "@two", journal + std::string(PageJournalStore::pieceBytes, 'x'), why));
    storage.values[key + "@old set aside 1"] = journal;
    EXPECT_EQ(storage.values.at(key), "1 1");
    EXPECT_EQ(storage.values.at(key + "@one"), "1 1 1800000000");
    EXPECT_EQ(storage.values.at(key + "@two"), "1 2 1800000060");
    std::vector<ListedJournal> found;
    ASSERT_TRUE(store.list(key + "@", found, why));
    std::sort(found.begin(), found.end(), [](const ListedJournal& a, const ListedJournal& b) { return a.name < b.name; });
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].name, key + "@one");
    EXPECT_EQ(found[0].written, 1'800'000'000);
    EXPECT_EQ(found[1].name, key + "@two");
    EXPECT_EQ(found[1].written, 1'800'000'060);
    EXPECT_EQ(store.read(key + "@two", KeptGame::maxJournalBytes).text, journal + std::string(PageJournalStore::pieceBytes, 'x'));
    storage.unreadable = true;
    EXPECT_FALSE(store.list(key + "@", found, why));
    EXPECT_EQ(why, "refused (SecurityError)");
}

// A page served from an address with an '@' in its path (a package's
// version in a CDN's path: /torvak@1.2.0/web/) names its kept game with
// it: that game is no saved place, and its index stays "G N", as every
// version of the page reads it, written whole or grown piece by piece.
TEST(PageJournalPlaces, AKeptGameWhoseAddressHoldsAnAtIsStampedAsNoPlace) {
    FakeStorage storage;
    PageJournalStore store(storage, [] { return std::int64_t{1'800'000'000}; });
    const std::string kept = "torvak-game /torvak@1.2.0/web/";
    const std::string journal = journal::headerLine({1u}) + journal::recordLine(Record::ofSeed(1));
    std::string why;
    ASSERT_TRUE(store.write(kept, journal, why));
    EXPECT_EQ(storage.values.at(kept), "1 1");
    ASSERT_TRUE(store.append(kept, std::string(PageJournalStore::pieceBytes, 'x'), why));
    EXPECT_EQ(storage.values.at(kept), "1 2");
    ASSERT_TRUE(store.write(kept + "@spot", journal, why));
    EXPECT_EQ(storage.values.at(kept + "@spot"), "1 1 1800000000") << "its saved place is stamped";
}

}  // namespace
}  // namespace torvak
