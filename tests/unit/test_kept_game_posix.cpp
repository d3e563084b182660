// The kept game on POSIX, in the folder of kept games (system/file_store.h
// under console/kept_game.h): its name and folder, the journal made at the
// first record (or, replacing a kept game, at the first answer) and
// appended to, a game going on after a cut last line, the lock that keeps a
// second game off, goes with every journal written whole, holds until the
// journal is gone at the escape and dies with its process, the journal
// moved aside, the folder that cannot be used, writes that fail, and the
// escape.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "console/journal.h"
#include "console/kept_game.h"
#include "program/keeping_words.h"
#include "support/journal_games.h"
#include "support/run_program.h"
#include "system/file_calls.h"
#include "system/file_store.h"
#include "system/journal_file.h"

namespace torvak {
namespace {

using journal::Record;
using State = KeptGame::State;
using What = KeepingNews::What;
using testing::ScratchFolder;

// Runs KeptGame against real files and compares the journal's bytes with text put together from
// journal::headerLine and journal::recordLine. Each fixture test has a scratch state folder of its
// own, so no kept game passes from one test to the next. A test opens a KeptGame, feeds it with
// keep, often ends it by closing a block, then reads the file or opens the same world again. Locks
// and write limits are tried in forked children, which answer by exit status or through a pipe.
// The world path is only a name; no test creates that file.
const std::string world = "/games/zelkdata.txt";
// The header carries seed 5, so it matches only games opened with {5u}; tests that open with other
// seeds or none build their own header line.
const std::string header = journal::headerLine({5u});
const std::string seed = journal::recordLine(Record::ofSeed(5));
const std::string wait = journal::recordLine(Record::ofWait());
const std::string line = journal::recordLine(Record::ofLine("go north", LineUse::command));

// A file that cannot be opened also reads as empty text, so an empty result alone does not show
// that the file exists.
std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The mask drops the file type and keeps the permission bits. A path that is missing gives 0,
// which fails a comparison with 0700 or 0600.
mode_t modeOf(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

bool exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// A start of the game on the world file at worldPath, as the program makes
// one: the folder of kept games, the store of its files, and the kept game
// in it, with what it told.
struct Kept {
    std::string folderFault;
    std::string folder = stateFolder(folderFault);
    FileJournalStore store{folder, folderFault};
    std::vector<KeepingNews> news;
    KeptGame game;

    Kept(const std::string& worldPath, bool afresh, const journal::Header& journalHeader)
        : game(store, keptGameName(worldPath), journalHeader, afresh ? KeptGame::Start::afresh : KeptGame::Start::goOn,
               {}, [this](const KeepingNews& told) { news.push_back(told); }) {}

    bool told(What what) const {
        for (const KeepingNews& n : news)
            if (n.what == what) return true;
        return false;
    }
    // What the command line said last.
    std::string words() const { return news.empty() ? "" : commandLineWords(news.back(), "zelkdata.txt", ""); }
};

// A state folder of the test's own, as XDG_STATE_HOME names it, and the
// system's own file calls at the end of every test.
class KeptGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("XDG_STATE_HOME", (scratch / "state").c_str(), 1);
        ::umask(022);
    }
    void TearDown() override { sys::fileCalls() = sys::systemFileCalls(); }
    std::string journalOf(const std::string& worldPath) const {
        return scratch / ("state/torvak/" + keptGameName(worldPath));
    }
    // A game of a seed and a line, kept: its journal.
    std::string keepAGame() const {
        {
            Kept old(world, false, {5u});
            old.game.keep(seed, false);
            old.game.keep(line, true);
        }
        return fileText(journalOf(world));
    }
    ScratchFolder scratch;
};

TEST(KeptGameName, NamesTheWorldFileAndADigestOfItsFullPath) {
    // The low 32 bits of the digest as eight hex digits, padded with zeros: 0x1234 gives 00001234.
    // The ninth char is for the closing null.
    auto digits = [](const std::string& path) {
        char out[9];
        std::snprintf(out, sizeof out, "%08x", static_cast<unsigned>(journal::worldDigest(path) & 0xffffffffu));
        return std::string(out);
    };
    // The name keeps what follows the last slash or backslash, cut to 40 bytes (60 n's become 40),
    // and the digest is taken from the whole unchanged path. Replacement goes by bytes: in "my
    // castle é$.txt" the blank, the two bytes of é and the dollar sign make four underscores.
    struct Case {
        std::string path, name;
    } cases[] = {
        {"/home/ann/zelkdata.txt", "zelkdata.txt-" + digits("/home/ann/zelkdata.txt") + ".journal"},
        {"/home/bob/zelkdata.txt", "zelkdata.txt-" + digits("/home/bob/zelkdata.txt") + ".journal"},
        {"/w/my castle \xc3\xa9$.txt", "my_castle____.txt-" + digits("/w/my castle \xc3\xa9$.txt") + ".journal"},
        {"C:\\Games\\Castle-2_b.TXT", "Castle-2_b.TXT-" + digits("C:\\Games\\Castle-2_b.TXT") + ".journal"},
        {"/w/" + std::string(60, 'n'), std::string(40, 'n') + "-" + digits("/w/" + std::string(60, 'n')) + ".journal"},
    };
    for (const Case& c : cases) EXPECT_EQ(keptGameName(c.path), c.name) << c.path;
    EXPECT_NE(keptGameName(cases[0].path), keptGameName(cases[1].path)) << "two folders, two games";
}

TEST_F(KeptGameTest, TheFolderIsMadePrivateWhereXdgStateHomeOrHomeSays) {
    struct Case {
        const char* what;
        std::optional<std::string> state;  // XDG_STATE_HOME; none: unset
        std::string folder;
    } cases[] = {
        {"XDG_STATE_HOME", scratch / "state", "state/torvak"},
        {"no XDG_STATE_HOME", std::nullopt, "home/.local/state/torvak"},
        {"a relative XDG_STATE_HOME", "relative/state", "home/.local/state/torvak"},
        {"an empty XDG_STATE_HOME", "", "home/.local/state/torvak"},
    };
    ::setenv("HOME", (scratch / "home").c_str(), 1);
    ::mkdir((scratch / "home").c_str(), 0755);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.state) {
            ::setenv("XDG_STATE_HOME", c.state->c_str(), 1);
        } else {
            ::unsetenv("XDG_STATE_HOME");
        }
        Kept kept(world, false, {5u});
        EXPECT_EQ(kept.game.state(), State::fresh) << kept.game.fault();
        EXPECT_EQ(kept.game.where(), scratch / (c.folder + "/" + keptGameName(world)));
        EXPECT_EQ(modeOf(scratch / c.folder), 0700u);
    }
    EXPECT_EQ(modeOf(scratch / "home/.local"), 0700u) << "every folder made";
    ::unsetenv("XDG_STATE_HOME");
    ::unsetenv("HOME");
    Kept nowhere(world, false, {});
    EXPECT_EQ(nowhere.game.state(), State::cannotKeep);
    EXPECT_EQ(nowhere.game.fault(), "neither XDG_STATE_HOME nor HOME names a folder");
    EXPECT_EQ(nowhere.words(), "torvak: the game could not be kept: neither XDG_STATE_HOME nor HOME names a folder\n");
}

TEST_F(KeptGameTest, ANewGamesJournalIsMadeWholeWithItsFirstRecordAndAppendedTo) {
    const std::string path = journalOf(world);
    {
        Kept kept(world, false, {5u});
        ASSERT_EQ(kept.game.state(), State::fresh) << kept.game.fault();
        EXPECT_EQ(fileText(path), "") << "an empty file holds the lock";
        EXPECT_FALSE(kept.game.holdsGame());
        EXPECT_FALSE(kept.told(What::kept));
        kept.game.keep(seed, false);
        EXPECT_TRUE(kept.game.holdsGame());
        EXPECT_EQ(kept.words(), "torvak: the game is kept in " + path +
                                    "\ntorvak: start torvak on the same world file to go on, or with --new to start "
                                    "afresh\n");
        EXPECT_EQ(fileText(path), header + seed);
        EXPECT_EQ(modeOf(path), 0600u);
        kept.game.keep(wait, true);
        kept.game.keep(line, true);
        EXPECT_EQ(fileText(path), header + seed + wait + line);
        EXPECT_FALSE(kept.game.failed());
        EXPECT_FALSE(exists(path + ".new"));
    }
    EXPECT_EQ(fileText(path), header + seed + wait + line) << "kept when the game ends";
    // A run that records nothing takes its empty file away again.
    ::unlink(path.c_str());
    { Kept idle(world, false, {5u}); }
    EXPECT_FALSE(exists(path));
}

// What a second process makes of the lock: its state as an exit status.
int stateInAnotherProcess(const std::string& worldPath) {
    pid_t child = ::fork();
    if (child == 0) {
        sys::fileCalls() = sys::systemFileCalls();
        int state = -1;
        {
            Kept kept(worldPath, false, {});
            state = static_cast<int>(kept.game.state());
        }
        ::_exit(state);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(KeptGameTest, AKeptGameGoesOnAndItsLastLineCutShortIsCutAwayWithTheNextRecord) {
    const std::string path = journalOf(world);
    {
        Kept first(world, false, {5u});
        first.game.keep(seed, false);
        first.game.keep(wait, true);
    }
    std::ofstream(path, std::ios::binary | std::ios::app) << line.substr(0, 7);  // a crash in the middle of a write
    Kept kept(world, false, {9u});
    ASSERT_EQ(kept.game.state(), State::goesOn) << kept.game.fault();
    EXPECT_TRUE(kept.game.holdsGame());
    EXPECT_TRUE(kept.told(What::kept));
    EXPECT_EQ(kept.game.header(), journal::Header{5u}) << "the kept game's seeds, not this run's";
    EXPECT_EQ(testing::recordsOf(kept.game), (std::vector<Record>{Record::ofSeed(5), Record::ofWait()}));
    EXPECT_EQ(fileText(path), header + seed + wait + line.substr(0, 7)) << "as found, until the game goes on";
    kept.game.keep(line, true);
    EXPECT_EQ(fileText(path), header + seed + wait + line);
    EXPECT_EQ(stateInAnotherProcess(world), static_cast<int>(State::busy)) << "the lock went with the journal cut";
    kept.game.keep(wait, true);
    EXPECT_EQ(fileText(path), header + seed + wait + line + wait);
}

TEST_F(KeptGameTest, ASecondGameIsRefusedWhileTheFirstRunsAndTheLockDiesWithItsProcess) {
    {
        Kept kept(world, false, {5u});
        ASSERT_EQ(kept.game.state(), State::fresh);
        EXPECT_EQ(stateInAnotherProcess(world), static_cast<int>(State::busy)) << "before the first record";
        kept.game.keep(seed, false);
        EXPECT_EQ(stateInAnotherProcess(world), static_cast<int>(State::busy)) << "after the journal took its place";
        EXPECT_EQ(stateInAnotherProcess("/games/other.txt"), static_cast<int>(State::fresh)) << "another world";
    }
    EXPECT_EQ(stateInAnotherProcess(world), static_cast<int>(State::goesOn));
    {
        Kept again(world, false, {5u});
        ASSERT_EQ(again.game.state(), State::goesOn);
        EXPECT_EQ(stateInAnotherProcess(world), static_cast<int>(State::busy)) << "a game that goes on";
    }
    // A process killed while it holds the game leaves no lock behind.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t holder = ::fork();
    if (holder == 0) {
        Kept kept(world, false, {});
        char c = kept.game.state() == State::goesOn ? 'y' : 'n';
        if (::write(ready[1], &c, 1) != 1) ::_exit(1);
        ::pause();
        ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    EXPECT_EQ(c, 'y');
    EXPECT_EQ(stateInAnotherProcess(world), static_cast<int>(State::busy));
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    EXPECT_EQ(stateInAnotherProcess(world), static_cast<int>(State::goesOn));
    ::close(ready[0]);
    ::close(ready[1]);
}

TEST_F(KeptGameTest, ANewGameReplacesTheKeptOneOnlyAtItsFirstAnswer) {
    const std::string path = journalOf(world);
    const std::string before = keepAGame();
    Kept fresh(world, true, {8u});
    ASSERT_EQ(fresh.game.state(), State::fresh) << fresh.game.fault();
    EXPECT_TRUE(fresh.game.holdsGame()) << "the old game is still kept";
    EXPECT_TRUE(fresh.told(What::kept));
    const std::string newSeed = journal::recordLine(Record::ofSeed(8));
    fresh.game.keep(newSeed, false);
    EXPECT_EQ(fileText(path), before) << "a seed is no answer";
    EXPECT_EQ(stateInAnotherProcess(world), static_cast<int>(State::busy));
    fresh.game.keep(wait, true);
    EXPECT_EQ(fileText(path), journal::headerLine({8u}) + newSeed + wait);
    EXPECT_EQ(stateInAnotherProcess(world), static_cast<int>(State::busy)) << "the lock went with the new journal";
    fresh.game.keep(line, true);
    EXPECT_EQ(fileText(path), journal::headerLine({8u}) + newSeed + wait + line);
}

// A damaged line is met as the journal is played back.
TEST_F(KeptGameTest, ARefusedJournalIsMovedAsideNeverOverAnother) {
    const std::string path = journalOf(world);
    for (const char* aside : {".damaged", ".damaged-2", ".damaged-3"}) {
        {
            Kept first(world, false, {});
            first.game.keep(seed, false);
        }
        std::ofstream(path, std::ios::binary | std::ios::app) << "garbage in the middle\n" << wait;
        Kept kept(world, false, {});
        ASSERT_EQ(kept.game.state(), State::goesOn);
        EXPECT_EQ(testing::recordsOf(kept.game), std::vector<Record>{Record::ofSeed(5)});
        EXPECT_EQ(kept.game.records().stop(), journal::RecordSource::Stop::refused);
        EXPECT_EQ(kept.game.records().fault(), "line 3 is damaged");
        EXPECT_TRUE(kept.game.setAside(kept.game.records().fault()));
        EXPECT_EQ(kept.words(), "torvak: the kept game " + path + " cannot be used: line 3 is damaged; it is moved "
                                "aside to " + path + aside + ", and the next start begins a new game\n");
        EXPECT_EQ(kept.game.state(), State::fresh);
        EXPECT_EQ(fileText(path + aside), journal::headerLine({}) + seed + "garbage in the middle\n" + wait);
    }
    EXPECT_FALSE(exists(path)) << "the journal at its name is only made with a new game's first record";
    Kept next(world, false, {});
    EXPECT_EQ(next.game.state(), State::fresh) << "the next start begins a new game";
}

// A game that does not fit its playback is set aside as it was found, its
// last line cut short with it: the journal is cut only once it fits.
TEST_F(KeptGameTest, AGameSetAsideIsTheFileAsItWasFound) {
    const std::string path = journalOf(world);
    {
        Kept first(world, false, {5u});
        first.game.keep(seed, false);
    }
    std::ofstream(path, std::ios::binary | std::ios::app) << wait.substr(0, 3);
    Kept kept(world, false, {});
    ASSERT_EQ(kept.game.state(), State::goesOn);
    EXPECT_TRUE(kept.game.setAside("its line 3 holds a key where the game asks for a key wait"));
    EXPECT_EQ(fileText(path + ".damaged"), header + seed + wait.substr(0, 3));
}

TEST_F(KeptGameTest, AFolderThatCannotBeUsedLetsTheGamePlayUnkept) {
    testing::writeFile(scratch / "state", "a file, not a folder");
    Kept kept(world, false, {});
    EXPECT_EQ(kept.game.state(), State::cannotKeep);
    EXPECT_TRUE(kept.game.failed());
    EXPECT_EQ(kept.game.fault(), scratch / "state" + " is not a folder");
    kept.game.keep(seed, false);
    kept.game.keep(wait, true);
    EXPECT_FALSE(kept.game.holdsGame());
    // A journal that is no regular file is not opened.
    ::unlink((scratch / "state").c_str());
    ::mkdir((scratch / "state").c_str(), 0700);
    ::mkdir((scratch / "state/torvak").c_str(), 0700);
    ::mkfifo(journalOf(world).c_str(), 0600);
    Kept fifo(world, false, {});
    EXPECT_EQ(fifo.game.state(), State::cannotKeep);
    EXPECT_EQ(fifo.game.fault(), "it is not a regular file");
    EXPECT_EQ(fifo.words(), "torvak: the game could not be kept: " + journalOf(world) + ": it is not a regular file\n");
}

// What a child process finds, as text: what it found wrong, empty when
// nothing.
std::string inAChild(const std::function<std::string()>& look) {
    int report[2];
    if (::pipe(report) != 0) return "no pipe";
    pid_t child = ::fork();
    if (child == 0) {
        ::close(report[0]);
        const std::string found = look();
        std::size_t at = 0;
        while (at < found.size()) {
            const ssize_t put = ::write(report[1], found.data() + at, found.size() - at);
            if (put <= 0) break;
            at += static_cast<std::size_t>(put);
        }
        ::_exit(0);
    }
    ::close(report[1]);
    std::string found;
    char buffer[4096];
    for (ssize_t got; (got = ::read(report[0], buffer, sizeof buffer)) > 0;) found.append(buffer, static_cast<std::size_t>(got));
    ::close(report[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) found += "the child did not end well\n";
    return found;
}

// A write over the file size limit fails as a full disk does, part way
// through its line: it is said at once and once, the game plays on with its
// records held, each record tries again with the journal written whole,
// and once the limit is raised the journal holds every record, whole.
TEST_F(KeptGameTest, AWriteThatFailsIsSaidAtOnceAndTheJournalIsWrittenWholeOnceItCanBe) {
    const std::string path = journalOf(world);
    const std::string found = inAChild([&] {
        std::string wrong;
        auto expect = [&wrong](bool holds, const std::string& what) {
            if (!holds) wrong += what + "\n";
        };
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit small{header.size() + seed.size() + 4, RLIM_INFINITY};
        ::setrlimit(RLIMIT_FSIZE, &small);
        Kept kept(world, false, {5u});
        kept.game.keep(seed, false);
        expect(kept.game.holdsGame() && !kept.game.failed(), "the seed is kept");
        kept.game.keep(wait, true);
        expect(kept.game.failed() && kept.game.fault() == "File too large", "failing: " + kept.game.fault());
        expect(!kept.news.empty() && kept.news.back().what == What::failing, "failing is told");
        expect(kept.words() == "torvak: the game cannot be kept in " + path +
                                   " now: File too large; it plays on, and is kept again once the journal can be "
                                   "written\n",
               "the words: " + kept.words());
        const std::size_t told = kept.news.size();
        kept.game.keep(line, true);
        expect(kept.news.size() == told, "told once");
        expect(fileText(path) == header + seed + wait.substr(0, 4), "the journal as the fault left it: " + fileText(path));
        expect(!exists(path + ".new"), "nothing beside it");
        rlimit large{RLIM_INFINITY, RLIM_INFINITY};
        ::setrlimit(RLIMIT_FSIZE, &large);
        kept.game.keep(wait, true);
        expect(!kept.game.failed(), "kept again: " + kept.game.fault());
        expect(kept.news.size() == told + 1 && kept.news.back().what == What::keptAgain, "kept again is told");
        expect(kept.words() == "torvak: the game is kept in " + path + " again, whole\n", "the words: " + kept.words());
        expect(fileText(path) == header + seed + wait + line + wait, "every record, whole: " + fileText(path));
        expect(stateInAnotherProcess(world) == static_cast<int>(State::busy), "the lock went with it");
        kept.game.keep(line, true);
        expect(fileText(path) == header + seed + wait + line + wait + line, "appended to: " + fileText(path));
        return wrong;
    });
    EXPECT_EQ(found, "");
}

// The journal removed, its folder removed, or another file put at its name
// while the game goes on: the next record writes it whole anew at its
// name, from what the game wrote, and that is told once; then it is added
// to as before, its lock held.
TEST_F(KeptGameTest, AJournalRemovedOrReplacedDuringTheGameIsWrittenAnewAtItsName) {
    const std::string path = journalOf(world);
    const std::string folder = scratch / "state/torvak";
    const std::string more = journal::recordLine(Record::ofLine("look", LineUse::command));
    struct Case {
        const char* what;
        std::function<void()> spoil;
    } cases[] = {
        {"the journal removed", [&] { ::unlink(path.c_str()); }},
        {"the folder removed", [&] { std::filesystem::remove_all(scratch / "state"); }},
        {"another file in its place", [&] {
             const std::string other = scratch / "other";
             testing::writeFile(other, "a file of the player's\n");
             ::rename(other.c_str(), path.c_str());
         }},
        {"its name moved", [&] { ::rename(path.c_str(), (scratch / "moved").c_str()); }},
    };
    for (const Case& c : cases) {
        for (bool goesOn : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (goesOn ? ", a game that went on" : ", a game of this run"));
            std::filesystem::remove_all(scratch / "state");
            std::string kept;
            std::optional<Kept> first;
            if (goesOn) {
                kept = keepAGame();
                first.emplace(world, false, journal::Header{5u});
                ASSERT_EQ(first->game.state(), State::goesOn);
                testing::recordsOf(first->game);
            } else {
                first.emplace(world, false, journal::Header{5u});
                first->game.keep(seed, false);
                first->game.keep(line, true);
                kept = header + seed + line;
            }
            ASSERT_EQ(fileText(path), kept);
            first->game.keep(wait, true);
            c.spoil();
            first->game.keep(more, true);
            EXPECT_FALSE(first->game.failed()) << first->game.fault();
            EXPECT_EQ(fileText(path), kept + wait + more);
            EXPECT_EQ(first->words(), "torvak: the kept game " + path +
                                          " was removed or replaced during the game; it is written there anew\n");
            EXPECT_EQ(modeOf(folder), 0700u);
            const std::size_t told = first->news.size();
            first->game.keep(line, true);
            EXPECT_EQ(fileText(path), kept + wait + more + line);
            EXPECT_EQ(first->news.size(), told) << "told once";
            EXPECT_EQ(stateInAnotherProcess(world), static_cast<int>(State::busy)) << "the lock went with it";
            first.reset();
            EXPECT_EQ(fileText(path), kept + wait + more + line);
        }
    }
}

// Another game that took the journal's name meanwhile (after it was
// removed) holds its own lock there: this game's keeping stops, and the
// other one's journal is left alone.
TEST_F(KeptGameTest, AJournalWhoseNameAnotherGameHoldsNowIsLeftToIt) {
    const std::string path = journalOf(world);
    Kept first(world, false, {5u});
    first.game.keep(seed, false);
    ::unlink(path.c_str());
    int ready[2], done[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(done), 0);
    pid_t other = ::fork();
    if (other == 0) {
        Kept second(world, false, {6u});
        second.game.keep(journal::recordLine(Record::ofSeed(6)), false);
        char c = second.game.state() == State::fresh ? 'y' : 'n';
        if (::write(ready[1], &c, 1) != 1 || ::read(done[0], &c, 1) != 1) ::_exit(1);
        ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    EXPECT_EQ(c, 'y');
    const std::string theirs = fileText(path);
    first.game.keep(wait, true);
    EXPECT_TRUE(first.game.failed());
    EXPECT_EQ(first.words(), "torvak: the game could not be kept: " + path + ": another game is kept there now\n");
    EXPECT_EQ(fileText(path), theirs);
    first.game.keep(line, true);
    EXPECT_EQ(fileText(path), theirs);
    EXPECT_EQ(::write(done[1], "x", 1), 1);
    ::waitpid(other, nullptr, 0);
    for (int fd : {ready[0], ready[1], done[0], done[1]}) ::close(fd);
}

// What a run that stopped in the middle of a journal's writing whole left
// beside it (a kill, a power cut before the rename) goes with the next
// start; the kept game is untouched.
TEST_F(KeptGameTest, ATemporaryJournalLeftBehindGoesWithTheNextStart) {
    const std::string path = journalOf(world);
    const std::string before = keepAGame();
    testing::writeFile(path + ".new", header + seed + "line comm");
    Kept kept(world, false, {5u});
    EXPECT_EQ(kept.game.state(), State::goesOn);
    EXPECT_FALSE(exists(path + ".new"));
    EXPECT_EQ(fileText(path), before);
}

// A journal that is a symbolic link is left alone, and so is what it
// points to: the game plays on, not kept, and says why.
TEST_F(KeptGameTest, AJournalThatIsASymbolicLinkIsLeftAlone) {
    const std::string path = journalOf(world);
    const std::string elsewhere = scratch / "elsewhere.journal";
    testing::writeFile(elsewhere, header + seed);
    ::mkdir((scratch / "state").c_str(), 0700);
    ::mkdir((scratch / "state/torvak").c_str(), 0700);
    ASSERT_EQ(::symlink(elsewhere.c_str(), path.c_str()), 0);
    Kept kept(world, false, {5u});
    EXPECT_EQ(kept.game.state(), State::cannotKeep);
    EXPECT_EQ(kept.words(), "torvak: the game could not be kept: " + path +
                                ": it is a symbolic link, which the game leaves alone\n");
    kept.game.keep(wait, true);
    struct stat info {};
    ASSERT_EQ(::lstat(path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(fileText(elsewhere), header + seed);
}

// The new journal of --new under its temporary name, on a disk that fails
// its sync or is full.
int failingSync(int) {
    errno = EIO;
    return -1;
}
ssize_t fullDisk(int fd, const void* data, std::size_t size) {
    const ssize_t put = sys::systemFileCalls().write(fd, data, size < 10 ? size : 10);
    if (put < static_cast<ssize_t>(size)) {
        errno = ENOSPC;
        return -1;
    }
    return put;
}

TEST_F(KeptGameTest, AJournalThatCannotBeWrittenWholeLeavesTheKeptOneAsItWasAndNothingBeside) {
    struct Case {
        const char* what;
        std::function<void()> fault;
        std::string words;
    } cases[] = {
        {"a sync that fails", [] { sys::fileCalls().fdatasync = failingSync; }, "Input/output error"},
        {"a full disk", [] { sys::fileCalls().write = fullDisk; }, "No space left on device"},
    };
    const std::string path = journalOf(world);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(scratch / "state");
        const std::string before = keepAGame();
        Kept fresh(world, true, {8u});
        fresh.game.keep(journal::recordLine(Record::ofSeed(8)), false);
        c.fault();
        fresh.game.keep(wait, true);
        EXPECT_TRUE(fresh.game.failed());
        EXPECT_EQ(fresh.words(), "torvak: the game cannot be kept in " + path + " now: " + c.words +
                                     "; it plays on, and is kept again once the journal can be written\n");
        EXPECT_EQ(fileText(path), before);
        EXPECT_FALSE(exists(path + ".new"));
        // The disk works again: the new game replaces the kept one, whole.
        sys::fileCalls() = sys::systemFileCalls();
        fresh.game.keep(line, true);
        EXPECT_FALSE(fresh.game.failed());
        EXPECT_EQ(fresh.news.back().what, What::keptAgain);
        EXPECT_EQ(fileText(path), journal::headerLine({8u}) + journal::recordLine(Record::ofSeed(8)) + wait + line);
    }
}

// The journal at the moment the escape takes it away: a second start then
// finds the game busy, never the game that was won; once it is gone, a new
// one. Both for a journal of this run and for one that went on.
std::string watchedPath;
int seenAtUnlink = -1;
int unlinkAndLook(const char* path) {
    if (path == watchedPath) seenAtUnlink = stateInAnotherProcess(world);
    return sys::systemFileCalls().unlink(path);
}

TEST_F(KeptGameTest, TheEscapeTakesTheGameAwayWhileItHoldsTheLock) {
    const std::string path = journalOf(world);
    watchedPath = path;
    for (bool goesOn : {false, true}) {
        SCOPED_TRACE(goesOn ? "a game that went on" : "a game made in this run");
        {
            Kept kept(world, false, {});
            ASSERT_EQ(kept.game.state(), goesOn ? State::goesOn : State::fresh);
            if (!goesOn) kept.game.keep(seed, false);
            kept.game.keep(line, true);
            seenAtUnlink = -1;
            sys::fileCalls().unlink = unlinkAndLook;
            kept.game.remove();
            sys::fileCalls() = sys::systemFileCalls();
            EXPECT_EQ(seenAtUnlink, static_cast<int>(State::busy));
            EXPECT_FALSE(kept.game.holdsGame());
            EXPECT_FALSE(kept.told(What::notRemoved)) << kept.words();
            EXPECT_TRUE(kept.told(What::gone));
            EXPECT_FALSE(exists(path));
            EXPECT_EQ(stateInAnotherProcess(world), static_cast<int>(State::fresh)) << "gone, still locked";
            kept.game.keep(line, true);
            EXPECT_FALSE(exists(path)) << "nothing is kept after the escape";
        }
        EXPECT_FALSE(exists(path));
        EXPECT_EQ(stateInAnotherProcess(world), static_cast<int>(State::fresh));
        // The next round goes on with a kept game.
        Kept made(world, false, {});
        made.game.keep(seed, false);
    }
}

// A removal that fails: of the journal, as a folder that became read-only
// refuses it.
int refusedUnlink(const char* path) {
    if (path != watchedPath) return sys::systemFileCalls().unlink(path);
    errno = EACCES;
    return -1;
}

TEST_F(KeptGameTest, AJournalThatCannotBeRemovedIsSaid) {
    const std::string path = journalOf(world);
    watchedPath = path;
    Kept kept(world, false, {});
    kept.game.keep(seed, false);
    sys::fileCalls().unlink = refusedUnlink;
    kept.game.remove();
    EXPECT_EQ(kept.words(), "torvak: the game kept in " + path + " cannot be removed: " + path +
                                ": Permission denied\n");
    EXPECT_TRUE(exists(path));
}

}  // namespace
}  // namespace torvak
