// The kept game on POSIX: its name and folder, the journal made at the
// first record (or, replacing a kept game, at the first answer) and
// appended to, a game going on after a cut last line, the lock that keeps a
// second game off and dies with its process, the journal moved aside, the
// folder that cannot be used, a write that fails, and the escape.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "console/journal.h"
#include "support/run_program.h"
#include "system/kept_game.h"

namespace torvak {
namespace {

using journal::Record;
using State = KeptGame::State;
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

// A state folder of the test's own, as XDG_STATE_HOME names it.
class KeptGameTest : public ::testing::Test {
protected:
    // The umask is fixed so that the mode checks do not depend on the caller's: under 022 a folder
    // made with 0777 would come out as 0755 and fail the test for 0700.
    void SetUp() override {
        ::setenv("XDG_STATE_HOME", (scratch / "state").c_str(), 1);
        ::umask(022);
    }
    // Right only while XDG_STATE_HOME names scratch/state, as SetUp leaves it; the test that
    // changes the variable builds its paths itself.
    std::string journalOf(const std::string& worldPath) const {
        return scratch / ("state/torvak/" + keptGameName(worldPath));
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
        // Optional, because unset and empty are different inputs, though both must lead to the
        // folder under HOME.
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
        // Nothing is recorded, so the empty journal goes away at the end of each pass and the
        // cases that share the home folder each start fresh.
        KeptGame kept(world, false, {5u});
        EXPECT_EQ(kept.state(), State::fresh) << kept.fault();
        EXPECT_EQ(kept.path(), scratch / (c.folder + "/" + keptGameName(world)));
        EXPECT_EQ(modeOf(scratch / c.folder), 0700u);
    }
    EXPECT_EQ(modeOf(scratch / "home/.local"), 0700u) << "every folder made";
    ::unsetenv("XDG_STATE_HOME");
    ::unsetenv("HOME");
    KeptGame nowhere(world, false, {});
    EXPECT_EQ(nowhere.state(), State::cannotKeep);
    EXPECT_EQ(nowhere.fault(), "neither XDG_STATE_HOME nor HOME names a folder");
}

TEST_F(KeptGameTest, ANewGamesJournalIsMadeWholeWithItsFirstRecordAndAppendedTo) {
    const std::string path = journalOf(world);
    {
        KeptGame kept(world, false, {5u});
        ASSERT_EQ(kept.state(), State::fresh) << kept.fault();
        EXPECT_EQ(fileText(path), "") << "an empty file holds the lock";
        EXPECT_FALSE(kept.holdsGame());
        // The second argument tells whether the record is an answer of the player's. With no older
        // game to protect, even a seed is written at once, together with the header.
        kept.keep(seed, false);
        EXPECT_TRUE(kept.holdsGame());
        EXPECT_EQ(fileText(path), header + seed);
        EXPECT_EQ(modeOf(path), 0600u);
        kept.keep(wait, true);
        kept.keep(line, true);
        EXPECT_EQ(fileText(path), header + seed + wait + line);
        EXPECT_FALSE(kept.failed());
        EXPECT_FALSE(fileExists(path + ".new"));
    }
    EXPECT_EQ(fileText(path), header + seed + wait + line) << "kept when the game ends";
    // A run that records nothing takes its empty file away again.
    ::unlink(path.c_str());
    { KeptGame idle(world, false, {5u}); }
    EXPECT_FALSE(fileExists(path));
}

TEST_F(KeptGameTest, AKeptGameGoesOnAndItsLastLineCutShortIsCutAwayBeforeTheNextRecord) {
    const std::string path = journalOf(world);
    { KeptGame first(world, false, {5u}); first.keep(seed, false); first.keep(wait, true); }
    // The temporary stream closes at the end of this statement, so the seven bytes, which have no
    // line end, are in the file before the next KeptGame reads it.
    std::ofstream(path, std::ios::binary | std::ios::app) << line.substr(0, 7);  // a crash in the middle of a write
    KeptGame kept(world, false, {9u});
    ASSERT_EQ(kept.state(), State::goesOn) << kept.fault();
    EXPECT_TRUE(kept.holdsGame());
    EXPECT_EQ(kept.reading().records, (std::vector<Record>{Record::ofSeed(5), Record::ofWait()}));
    EXPECT_EQ(kept.reading().header, journal::Header{5u}) << "the kept game's seeds, not this run's";
    EXPECT_EQ(kept.keptText(), header + seed + wait);
    kept.keep(line, true);
    // Had the seven bytes stayed, the new record would have run on from them and made one damaged
    // line.
    EXPECT_EQ(fileText(path), header + seed + wait + line);
}

// What a second process makes of the lock: its state as an exit status.
int stateInAnotherProcess(const std::string& worldPath) {
    pid_t child = ::fork();
    if (child == 0) {
        // The child opens the journal for itself and leaves by _exit, which runs no destructors,
        // so its copies of the parent's objects, the scratch folder among them, clean nothing up.
        KeptGame kept(worldPath, false, {});
        ::_exit(static_cast<int>(kept.state()));
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child ended by a signal gives -1, which no exit status can be.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(KeptGameTest, ASecondGameIsRefusedWhileTheFirstRunsAndTheLockDiesWithItsProcess) {
    {
        KeptGame kept(world, false, {5u});
        ASSERT_EQ(kept.state(), State::fresh);
        EXPECT_EQ(stateInAnotherProcess(world), static_cast<int>(State::busy)) << "before the first record";
        kept.keep(seed, false);
        EXPECT_EQ(stateInAnotherProcess(world), static_cast<int>(State::busy)) << "after the journal took its place";
        EXPECT_EQ(stateInAnotherProcess("/games/other.txt"), static_cast<int>(State::fresh)) << "another world";
    }
    EXPECT_EQ(stateInAnotherProcess(world), static_cast<int>(State::goesOn));
    // A process killed while it holds the game leaves no lock behind.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t holder = ::fork();
    // The holder reports through the pipe once it has opened the game, so the parent does not test
    // the lock too early. It then sleeps until killed, and no destructor gets to release the lock.
    if (holder == 0) {
        KeptGame kept(world, false, {});
        char c = kept.state() == State::goesOn ? 'y' : 'n';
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
    // The waitpid before this matters: once the holder is reaped its files are closed, so the
    // result does not hang on timing.
    EXPECT_EQ(stateInAnotherProcess(world), static_cast<int>(State::goesOn));
    ::close(ready[0]);
    ::close(ready[1]);
}

TEST_F(KeptGameTest, ANewGameReplacesTheKeptOneOnlyAtItsFirstAnswer) {
    const std::string path = journalOf(world);
    { KeptGame old(world, false, {5u}); old.keep(seed, false); old.keep(line, true); }
    const std::string before = fileText(path);
    // The true asks for a new game although one is kept; with false the old one would go on.
    KeptGame fresh(world, true, {8u});
    ASSERT_EQ(fresh.state(), State::fresh) << fresh.fault();
    EXPECT_TRUE(fresh.holdsGame()) << "the old game is still kept";
    const std::string newSeed = journal::recordLine(Record::ofSeed(8));
    fresh.keep(newSeed, false);
    EXPECT_EQ(fileText(path), before) << "a seed is no answer";
    EXPECT_EQ(stateInAnotherProcess(world), static_cast<int>(State::busy));
    // The first answer brings the held-back header and seed into the file along with itself, in
    // place of the old game.
    fresh.keep(wait, true);
    EXPECT_EQ(fileText(path), journal::headerLine({8u}) + newSeed + wait);
    EXPECT_EQ(stateInAnotherProcess(world), static_cast<int>(State::busy)) << "the lock went with the new journal";
    fresh.keep(line, true);
    EXPECT_EQ(fileText(path), journal::headerLine({8u}) + newSeed + wait + line);
}

TEST_F(KeptGameTest, ARefusedJournalIsMovedAsideNeverOverAnother) {
    const std::string path = journalOf(world);
    // Each round leaves its moved file behind, so the next finds that name taken and must go on to
    // the following number.
    for (const char* aside : {".damaged", ".damaged-2", ".damaged-3"}) {
        { KeptGame first(world, false, {}); first.keep(seed, false); }
        std::ofstream(path, std::ios::binary | std::ios::app) << "garbage in the middle\n" << wait;
        KeptGame kept(world, false, {});
        ASSERT_EQ(kept.state(), State::refused);
        EXPECT_EQ(kept.fault(), "line 3 is damaged");
        EXPECT_EQ(kept.moveAside(), path + aside);
        EXPECT_FALSE(fileExists(path));
        EXPECT_EQ(fileText(path + aside), journal::headerLine({}) + seed + "garbage in the middle\n" + wait);
    }
    KeptGame next(world, false, {});
    EXPECT_EQ(next.state(), State::fresh) << "the next start begins a new game";
}

TEST_F(KeptGameTest, AFolderThatCannotBeUsedLetsTheGamePlayUnkept) {
    // A plain file in the folder's place fails for root as well, which a folder without
    // permissions would not.
    testing::writeFile(scratch / "state", "a file, not a folder");
    KeptGame kept(world, false, {});
    EXPECT_EQ(kept.state(), State::cannotKeep);
    EXPECT_TRUE(kept.failed());
    EXPECT_EQ(kept.fault(), scratch / "state" + " is not a folder");
    // Calls to keep must stay harmless in this state, since the game plays on without a journal.
    kept.keep(seed, false);
    kept.keep(wait, true);
    EXPECT_FALSE(kept.holdsGame());
    // A journal that is no regular file is not opened.
    ::unlink((scratch / "state").c_str());
    ::mkdir((scratch / "state").c_str(), 0700);
    ::mkdir((scratch / "state/torvak").c_str(), 0700);
    ::mkfifo(journalOf(world).c_str(), 0600);
    KeptGame fifo(world, false, {});
    EXPECT_EQ(fifo.state(), State::cannotKeep);
    EXPECT_EQ(fifo.fault(), journalOf(world) + ": it is not a regular file");
}

TEST_F(KeptGameTest, AWriteThatFailsStopsTheKeepingAndSaysWhy) {
    const std::string path = journalOf(world);
    pid_t child = ::fork();
    // The limit is set in a child because it would otherwise bind the whole test program, and a
    // lowered hard limit cannot be raised again without privilege.
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        // Room for the header, the seed and four bytes more, so the seed fits and the wait record
        // breaks off. With SIGXFSZ ignored, the write returns an error instead of killing the
        // child.
        rlimit small{header.size() + seed.size() + 4, header.size() + seed.size() + 4};
        ::setrlimit(RLIMIT_FSIZE, &small);
        KeptGame kept(world, false, {5u});
        kept.keep(seed, false);
        // Expectations that fail in the child would not reach the parent's results, so the
        // findings are gathered in flags and sent as the exit status.
        const bool keptSeed = kept.holdsGame() && !kept.failed();
        kept.keep(wait, true);
        const bool stopped = kept.failed() && kept.fault() == path + ": File too large";
        kept.keep(line, true);
        ::_exit(keptSeed && stopped ? 0 : 1);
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

TEST_F(KeptGameTest, TheEscapeTakesTheGameAway) {
    const std::string path = journalOf(world);
    KeptGame kept(world, false, {});
    kept.keep(seed, false);
    kept.keep(line, true);
    // The file must go while the object still lives, not only when it is destroyed.
    EXPECT_TRUE(kept.remove());
    EXPECT_FALSE(kept.holdsGame());
    EXPECT_FALSE(fileExists(path));
}

}  // namespace
}  // namespace torvak
