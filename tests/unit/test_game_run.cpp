// A game played as a platform's entry asks for it (program/game_run.h), on
// scripted consoles and a kept game in a storage of the test's own: the
// kept game goes on from start to start and the escape takes it away; a
// kept game that is refused, does not fit or was played on another world,
// busy, a recording refused or that does not fit; each as the command line
// ends there (status 2, nothing more played) and as the page begins a new
// game.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "console/journal.h"
#include "console/page_journal.h"
#include "play/turn.h"
#include "program/game_run.h"
#include "support/scripted_console.h"
#include "support/world_lines.h"

namespace torvak {
namespace {

using journal::Record;
using What = KeepingNews::What;
using testing::worldOfText;

const std::string key = "torvak-game /test/";

struct MapStorage : PageStorage {
    std::map<std::string, std::string> values;
    bool get(const std::string& k, std::optional<std::string>& value, std::string&) override {
        auto it = values.find(k);
        value = it == values.end() ? std::nullopt : std::optional<std::string>(it->second);
        return true;
    }
    bool set(const std::string& k, std::string_view value, std::string&) override {
        values[k] = std::string(value);
        return true;
    }
    bool remove(const std::string& k, std::string&) override {
        values.erase(k);
        return true;
    }
};

// The journal kept under key, read as a new start reads it.
std::string keptJournal(MapStorage& storage) {
    PageJournalStore store(storage);
    return store.read(key, KeptGame::maxJournalBytes).text;
}

// A store whose lock another game holds.
struct BusyStore : PageJournalStore {
    using PageJournalStore::PageJournalStore;
    LockOutcome lock(const std::string&, std::string&) override { return LockOutcome::busy; }
};


const std::string shipped = shippedWorldText();
// A world whose way out is one step down from the start.
const std::string shortWay = testing::worldWithTheWayOutFromTheStart(6);

// A scripted console that hands its screen to the test when it goes.
struct WatchedScreen : ScriptedScreen {
    explicit WatchedScreen(std::string* shown) : shown_(shown) {}
    ~WatchedScreen() override { *shown_ = screen(); }

private:
    std::string* shown_;
};

// The platform of the tests: each console made takes its turn of the lines
// typed, and everything the run does is noted.
struct TestFront : GameFront {
    std::vector<std::vector<std::string>> typed;  // for each console made, in turn
    std::vector<KeepingNews> news;
    std::vector<std::string> journals;  // each game's recording: the header it began with, then its records
    std::vector<std::string> headers;   // what each game began with
    std::vector<std::string> screens;   // what each console showed
    std::vector<int> ends;
    bool refuse = false;

    void told(const KeepingNews& n) override { news.push_back(n); }
    bool begins(std::string_view journal) override {
        journals.emplace_back(journal);
        headers.emplace_back(journal);
        return !refuse;
    }
    // A recording of each game, as the command line's --record keeps one.
    struct Recording : JournalSink {
        explicit Recording(std::vector<std::string>& to) : journals(to) {}
        std::vector<std::string>& journals;
        void keep(std::string_view lines, bool) override { journals.back().append(lines); }
    } recording{journals};
    void joins(Session& session) override { session.recordTo(recording, true); }
    std::unique_ptr<Console> console() override {
        screens.emplace_back();
        auto screen = std::make_unique<WatchedScreen>(&screens.back());
        if (screens.size() <= typed.size())
            for (const std::string& line : typed[screens.size() - 1]) screen->type(line);
        return screen;
    }
    void ended(int status) override { ends.push_back(status); }

    std::vector<What> told() const {
        std::vector<What> whats;
        for (const KeepingNews& n : news) whats.push_back(n.what);
        return whats;
    }
};

// The plan of a kept game on the storage; the command line's unless the
// page's is asked for.
GamePlan planOf(PageJournalStore& store, const std::string& world, bool page = false) {
    GamePlan plan;
    plan.settings.seed = 3;
    plan.world = worldOfText(world);
    plan.store = &store;
    plan.name = key;
    plan.worldComesBack = !page;
    plan.anewAfterMisfit = page;
    return plan;
}

// A kept game of the welcome's key and a look, its input ended there.
void keepAGame(MapStorage& storage, const std::string& world = shipped) {
    PageJournalStore store(storage);
    TestFront front;
    front.typed = {{"k", "look"}};
    ASSERT_EQ(playPlanned(planOf(store, world), front), exitInputEnded);
}

TEST(GameRun, TheKeptGameGoesOnFromStartToStartAndTheEscapeTakesItAway) {
    MapStorage storage;
    {
        PageJournalStore store(storage);
        TestFront front;
        front.typed = {{"k", "look"}};
        EXPECT_EQ(playPlanned(planOf(store, shortWay), front), exitInputEnded);
        EXPECT_EQ(front.headers, std::vector<std::string>{journal::headerLine({3u})});
        EXPECT_EQ(front.ends, std::vector<int>{exitInputEnded});
        EXPECT_EQ(front.told(), std::vector<What>{What::kept});
        EXPECT_EQ(front.journals, std::vector<std::string>{keptJournal(storage)}) << "recorded as it was kept";
    }
    const std::string kept = keptJournal(storage);
    const journal::Reading reading = journal::read(kept);
    ASSERT_EQ(reading.records.size(), 4u) << kept;
    EXPECT_EQ(reading.records.back(), Record::ofLine("look", LineUse::command));

    PageJournalStore store(storage);
    TestFront front;
    front.typed = {{"d"}};
    EXPECT_EQ(playPlanned(planOf(store, shortWay), front), exitEscaped);
    EXPECT_EQ(front.headers, std::vector<std::string>{journal::headerLine({3u})}) << "the kept game's header";
    ASSERT_EQ(front.journals.size(), 1u);
    EXPECT_TRUE(front.journals[0].starts_with(kept)) << "a recording holds the kept game, played back";
    EXPECT_EQ(front.journals[0].size(), kept.size() + journal::recordLine(Record::ofLine("d", LineUse::command)).size())
        << front.journals[0];
    ASSERT_EQ(front.screens.size(), 1u);
    EXPECT_NE(front.screens[0].find("look\n"), std::string::npos) << "the screen since its last clear, drawn";
    EXPECT_EQ(front.ends, std::vector<int>{exitEscaped});
    EXPECT_EQ(front.told(), (std::vector<What>{What::kept, What::gone}));
    EXPECT_TRUE(storage.values.empty()) << "nothing is kept after the escape";
}

// The kept game's journal spoilt in three ways, and what each platform
// makes of it: the command line says it and ends, the page plays a new
// game. Each is met as the journal is played back: the game's console is
// made, and nothing of the playback is drawn.
TEST(GameRun, AKeptGameThatCannotBeUsedIsSetAsideOrStaysAndTheCommandLineEndsWhereThePageBeginsAnew) {
    struct Case {
        const char* what;
        std::string world;   // played on
        bool spoil;          // a key where the welcome's key wait was
        bool damage;         // a line that does not check
        What page, commandLine;
        std::string why;
    } cases[] = {
        {"another world", testing::worldWithTheWayOutFromTheStart(3), false, false, What::setAside, What::stays,
         "the world file zelkdata.txt is not the one the game was played on"},
        {"a record that does not fit", shipped, true, false, What::setAside, What::setAside,
         "its line 4 holds a key where the game asks for a key wait"},
        {"a damaged line", shipped, false, true, What::setAside, What::setAside, "line 4 is damaged"},
    };
    for (const Case& c : cases) {
        for (bool page : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (page ? ", the page" : ", the command line"));
            MapStorage storage;
            keepAGame(storage);
            std::string kept = keptJournal(storage);
            const std::string wait = journal::recordLine(Record::ofWait());
            if (c.spoil) kept.replace(kept.find(wait), wait.size(), journal::recordLine(Record::ofKey('k')));
            if (c.damage) kept.replace(kept.find(wait), 2, "xx");
            storage.values = {{key, "1 1"}, {key + " 1.0", kept}};

            PageJournalStore store(storage);
            TestFront front;
            front.typed = {{}, {"k", "help"}};
            const int status = playPlanned(planOf(store, c.world, page), front);
            const What expected = page ? c.page : c.commandLine;
            ASSERT_FALSE(front.news.empty());
            EXPECT_EQ(front.news[front.news.size() - (page ? 2 : 1)].what, expected);
            EXPECT_EQ(front.news[front.news.size() - (page ? 2 : 1)].why, c.why);
            ASSERT_FALSE(front.screens.empty());
            EXPECT_EQ(front.screens[0], "") << "nothing of the playback is drawn";
            if (expected == What::setAside) {
                EXPECT_EQ(storage.values.at(key + " set aside 1"), kept) << "whole, as it was";
            } else {
                EXPECT_EQ(keptJournal(storage), kept) << "it stays as it was";
            }
            if (!page) {
                EXPECT_EQ(status, exitJournalFault);
                EXPECT_EQ(front.screens.size(), 1u);
                EXPECT_TRUE(front.ends.empty());
                continue;
            }
            // A new game, kept from its first record.
            EXPECT_EQ(status, exitInputEnded);
            EXPECT_EQ(front.news.back().what, What::kept);
            EXPECT_EQ(front.ends, std::vector<int>{exitInputEnded});
            EXPECT_EQ(front.headers.back(), journal::headerLine({3u}));
            EXPECT_NE(front.screens.back().find("NO HELP FOR MORTALS"), std::string::npos);
            const journal::Reading now = journal::read(keptJournal(storage));
            ASSERT_FALSE(now.records.empty());
            EXPECT_EQ(now.records.back(), Record::ofLine("help", LineUse::command));
        }
    }
}

TEST(GameRun, AKeptGameThatAnotherGamePlaysIsLeftAlone) {
    MapStorage storage;
    keepAGame(storage);
    const auto before = storage.values;
    BusyStore store(storage);
    TestFront front;
    EXPECT_EQ(playPlanned(planOf(store, shipped), front), exitJournalFault);
    EXPECT_EQ(front.told(), std::vector<What>{What::busy});
    EXPECT_TRUE(front.screens.empty());
    EXPECT_EQ(storage.values, before);
}

TEST(GameRun, AGameWhoseFilesCannotBeMadeDoesNotBegin) {
    MapStorage storage;
    PageJournalStore store(storage);
    TestFront front;
    front.refuse = true;
    EXPECT_EQ(playPlanned(planOf(store, shipped), front), exitJournalFault);
    EXPECT_TRUE(front.screens.empty());
    EXPECT_TRUE(storage.values.empty());
}

// A recording given, not kept: shown (--replay), or gone on with (a page
// that keeps no game); one that is refused or does not fit is said, and
// the page begins a new game.
TEST(GameRun, ARecordingGivenIsPlayedOrRefused) {
    std::string recording = journal::headerLine({3u});
    {
        ScriptedScreen screen;
        screen.type("k");
        screen.type("look");
        struct Capture : JournalSink {
            std::string* text;
            void keep(std::string_view lines, bool) override { text->append(lines); }
        } capture;
        capture.text = &recording;
        SessionSettings settings;
        settings.seed = 3;
        Session session(screen, settings, worldOfText(shipped));
        session.recordTo(capture);
        GameState game;
        EXPECT_THROW(playGame(game, session), ProgramEnd);
    }
    std::string misfit = recording;
    const std::string look = journal::recordLine(Record::ofLine("look", LineUse::command));
    misfit.replace(misfit.find(look), look.size(), journal::recordLine(Record::ofKey('l')));
    struct Case {
        const char* what;
        std::string given;
        Playback how;
        bool page;
        std::string refused;  // why, or empty where it plays
    } cases[] = {
        {"shown", recording, Playback::show, false, ""},
        {"gone on with", recording, Playback::goOn, true, ""},
        {"empty", "", Playback::show, false, "it is empty"},
        {"damaged", "torvak\n", Playback::show, false, "its header is damaged"},
        {"not fitting, shown", misfit, Playback::show, false,
         "its line 5 holds a key where the game asks for a command line"},
        {"not fitting, on the page", misfit, Playback::goOn, true,
         "its line 5 holds a key where the game asks for a command line"},
        {"empty, on the page", "", Playback::goOn, true, "it is empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GamePlan plan;
        plan.settings.seed = 3;
        plan.world = worldOfText(shipped);
        plan.given = c.given;
        plan.givenHow = c.how;
        plan.anewAfterMisfit = c.page;
        TestFront front;
        front.typed = {{"k", "help"}, {"k", "help"}};
        const int status = playPlanned(plan, front);
        if (c.refused.empty()) {
            EXPECT_TRUE(front.news.empty());
            ASSERT_EQ(front.screens.size(), 1u);
            EXPECT_NE(front.screens[0].find("look\n"), std::string::npos);
            if (c.how == Playback::show) {
                EXPECT_EQ(status, exitInputEnded) << "the first answer after the recording ends the input";
                EXPECT_EQ(front.screens[0].find("NO HELP"), std::string::npos);
                EXPECT_EQ(front.journals, std::vector<std::string>{journal::headerLine({3u})});
            } else {
                EXPECT_NE(front.screens[0].find("NO HELP FOR MORTALS"), std::string::npos) << "it goes on";
                EXPECT_EQ(front.headers, std::vector<std::string>{journal::headerLine({3u})});
                ASSERT_EQ(front.journals.size(), 1u);
                EXPECT_TRUE(front.journals[0].starts_with(recording)) << "recorded as it is played back";
                EXPECT_TRUE(front.journals[0].ends_with(journal::recordLine(Record::ofLine("help", LineUse::command))));
            }
            continue;
        }
        ASSERT_FALSE(front.news.empty());
        EXPECT_EQ(front.news[0].what, What::recordingRefused);
        EXPECT_EQ(front.news[0].why, c.refused);
        if (!c.page) {
            EXPECT_EQ(status, exitJournalFault);
            EXPECT_TRUE(front.ends.empty());
            continue;
        }
        EXPECT_EQ(status, exitInputEnded);
        EXPECT_EQ(front.headers.back(), journal::headerLine({3u})) << "a new game";
        EXPECT_NE(front.screens.back().find("NO HELP FOR MORTALS"), std::string::npos);
    }
}

// The page's recording loaded replaces the kept game at once, and goes on;
// one that does not fit is set aside in its turn, and a new game begins.
TEST(GameRun, ARecordingLoadedIntoThePageBecomesItsKeptGame) {
    MapStorage storage, other;
    keepAGame(storage, shortWay);
    keepAGame(other);
    const std::string given = keptJournal(other);
    PageJournalStore store(storage);
    GamePlan plan = planOf(store, shipped, true);
    plan.start = KeptGame::Start::given;
    plan.given = given;
    plan.givenHow = Playback::goOn;
    TestFront front;
    front.typed = {{"help"}};
    EXPECT_EQ(playPlanned(plan, front), exitInputEnded);
    EXPECT_EQ(front.headers, std::vector<std::string>{given.substr(0, given.find('\n') + 1)});
    ASSERT_EQ(front.journals.size(), 1u);
    EXPECT_TRUE(front.journals[0].starts_with(given));
    EXPECT_TRUE(keptJournal(storage).starts_with(given));
    EXPECT_TRUE(keptJournal(storage).ends_with(journal::recordLine(Record::ofLine("help", LineUse::command))));
}

}  // namespace
}  // namespace torvak
