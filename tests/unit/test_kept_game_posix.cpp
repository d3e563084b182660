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
#include <fstream>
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

const std::string world = "/games/zelkdata.txt";
const std::string header = journal::headerLine({5u});
const std::string seed = journal::recordLine(Record::ofSeed(5));
const std::string wait = journal::recordLine(Record::ofWait());
const std::string line = journal::recordLine(Record::ofLine("go north", LineUse::command));

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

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
    auto digits = [](const std::string& path) {
        char out[9];
        std::snprintf(out, sizeof out, "%08x", static_cast<unsigned>(journal::worldDigest(path) & 0xffffffffu));
        return std::string(out);
    };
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
    EXPECT_EQ(kept.game.reading().records, (std::vector<Record>{Record::ofSeed(5), Record::ofWait()}));
    EXPECT_EQ(kept.game.reading().header, journal::Header{5u}) << "the kept game's seeds, not this run's";
    EXPECT_EQ(kept.game.text(), header + seed + wait);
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

TEST_F(KeptGameTest, ARefusedJournalIsMovedAsideNeverOverAnother) {
    const std::string path = journalOf(world);
    for (const char* aside : {".damaged", ".damaged-2", ".damaged-3"}) {
        {
            Kept first(world, false, {});
            first.game.keep(seed, false);
        }
        std::ofstream(path, std::ios::binary | std::ios::app) << "garbage in the middle\n" << wait;
        Kept kept(world, false, {});
        ASSERT_EQ(kept.game.state(), State::refused);
        EXPECT_EQ(kept.game.fault(), "line 3 is damaged");
        EXPECT_TRUE(kept.game.setAside(kept.game.fault()));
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

TEST_F(KeptGameTest, AWriteThatFailsStopsTheKeepingAndSaysWhy) {
    const std::string path = journalOf(world);
    pid_t child = ::fork();
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit small{header.size() + seed.size() + 4, header.size() + seed.size() + 4};
        ::setrlimit(RLIMIT_FSIZE, &small);
        Kept kept(world, false, {5u});
        kept.game.keep(seed, false);
        const bool keptSeed = kept.game.holdsGame() && !kept.game.failed();
        kept.game.keep(wait, true);
        const bool stopped = kept.game.failed() && kept.game.fault() == "File too large" &&
                             kept.words() == "torvak: the game could not be kept: " + path + ": File too large\n";
        const std::size_t told = kept.news.size();
        kept.game.keep(line, true);
        ::_exit(keptSeed && stopped && kept.news.size() == told ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // What was written whole stays a game; the part of the record that did
    // not fit is its last line cut short.
    const journal::Reading reading = journal::read(fileText(path));
    EXPECT_FALSE(reading.refused()) << reading.fault;
    EXPECT_EQ(reading.records, std::vector<Record>{Record::ofSeed(5)});
}

// A sync that fails: of the new journal of --new under its temporary name.
int failingSync(int) {
    errno = EIO;
    return -1;
}

TEST_F(KeptGameTest, AJournalThatCannotBeWrittenWholeLeavesTheKeptOneAsItWasAndNothingBeside) {
    const std::string path = journalOf(world);
    const std::string before = keepAGame();
    Kept fresh(world, true, {8u});
    fresh.game.keep(journal::recordLine(Record::ofSeed(8)), false);
    sys::fileCalls().fdatasync = failingSync;
    fresh.game.keep(wait, true);
    EXPECT_TRUE(fresh.game.failed());
    EXPECT_EQ(fresh.words(), "torvak: the game could not be kept: " + path + ": Input/output error\n");
    EXPECT_EQ(fileText(path), before);
    EXPECT_FALSE(exists(path + ".new"));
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
