// Saved places in the folder of kept games are the player's data: a process
// that stops at any call of the file system while a place is written (a
// place saved over an older one of the same name, the game left saved as
// before-restore) or while the kept game is written whole after a move
// taken back leaves the old journal whole or the new one whole, never a
// part; and the name of a place never reaches outside the folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "console/journal.h"
#include "console/kept_game.h"
#include "program/saved_places.h"
#include "support/run_program.h"
#include "system/file_calls.h"
#include "system/file_store.h"
#include "system/journal_file.h"

namespace torvak {
namespace {

using journal::Record;
using testing::ScratchFolder;

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A journal of a few commands.
std::string journalOf(std::initializer_list<const char*> commands) {
    std::string text = journal::headerLine({5u}) + journal::recordLine(Record::ofSeed(5)) +
                       journal::recordLine(Record::ofWait());
    for (const char* c : commands) text += journal::recordLine(Record::ofLine(c, LineUse::command));
    return text;
}

// The calls of the file system, counted: the one numbered stopAt ends the
// process before it is made.
int counted = 0;
int stopAt = 0;
void step() {
    if (++counted == stopAt) ::_exit(0);
}
const sys::FileCalls stoppingCalls = {
    [](const char* p, int f, mode_t m) { return step(), sys::systemFileCalls().open(p, f, m); },
    [](int fd, const void* d, std::size_t n) { return step(), sys::systemFileCalls().write(fd, d, n); },
    [](int fd) { return step(), sys::systemFileCalls().fdatasync(fd); },
    [](int fd) { return step(), sys::systemFileCalls().fsync(fd); },
    [](int fd, off_t n) { return step(), sys::systemFileCalls().ftruncate(fd, n); },
    [](const char* a, const char* b) { return step(), sys::systemFileCalls().rename(a, b); },
    [](const char* p) { return step(), sys::systemFileCalls().unlink(p); },
    [](const char* p, mode_t m) { return step(), sys::systemFileCalls().mkdir(p, m); },
    [](int fd, int op) { return step(), sys::systemFileCalls().flock(fd, op); },
    [](int fd) { return step(), sys::systemFileCalls().close(fd); },
};

class SavedPlacesOnDisk : public ::testing::Test {
protected:
    void SetUp() override { ::setenv("XDG_STATE_HOME", (scratch / "state").c_str(), 1); }
    void TearDown() override { sys::fileCalls() = sys::systemFileCalls(); }

    // write, run in a child stopped at each call of the file system in
    // turn: after each, what the file at path holds is before or after,
    // whole; the last child runs to its end.
    void stopAtEveryCall(const std::function<void()>& prepare, const std::function<void()>& write,
                         const std::string& path, const std::string& before, const std::string& after) {
        for (int at = 1;; ++at) {
            SCOPED_TRACE("stopped at call " + std::to_string(at));
            prepare();
            ASSERT_EQ(fileText(path), before);
            const pid_t child = ::fork();
            if (child == 0) {
                counted = 0;
                stopAt = at;
                sys::fileCalls() = stoppingCalls;
                write();
                ::_exit(1);  // the write ran to its end
            }
            int status = 0;
            ::waitpid(child, &status, 0);
            ASSERT_TRUE(WIFEXITED(status));
            const std::string now = fileText(path);
            EXPECT_TRUE(now == before || now == after) << now;
            if (WEXITSTATUS(status) == 1) {
                EXPECT_EQ(now, after) << "a write that returned is on the disk";
                EXPECT_GT(at, 4) << "the write makes its calls";
                return;
            }
            if (at > 200) FAIL() << "the write never ends";
        }
    }

    ScratchFolder scratch;
    std::string folderFault;
};

TEST_F(SavedPlacesOnDisk, APlaceSavedOverAnOlderOneIsTheOldOrTheNewWhole) {
    const std::string old = journalOf({"d"});
    const std::string made = journalOf({"d", "e", "take sword"});
    const std::string folder = stateFolder(folderFault);
    const std::string name = keptGameName("/games/zelkdata.txt");
    const std::string path = folder + "/" + name + "@one";
    stopAtEveryCall([&] { testing::writeFile(path, old); },
                    [&] {
                        FileJournalStore store(folder, "");
                        SavedPlaces places(store, name, [] { return WorldFile{}; });
                        std::string why;
                        places.save("one", made, why);
                    },
                    path, old, made);
}

TEST_F(SavedPlacesOnDisk, TheKeptGameAfterAMoveTakenBackIsTheOldOrTheNewWhole) {
    const std::string whole = journalOf({"d", "e", "take sword"});
    const std::string cut = journalOf({"d"});
    const std::string folder = stateFolder(folderFault);
    const std::string name = keptGameName("/games/zelkdata.txt");
    const std::string path = folder + "/" + name;
    stopAtEveryCall([&] { testing::writeFile(path, whole); },
                    [&] {
                        FileJournalStore store(folder, "");
                        KeptGame kept(store, name, {5u}, KeptGame::Start::goOn, {}, [](const KeepingNews&) {});
                        kept.goesOnFrom(cut);
                    },
                    path, whole, cut);
}

// A name that would reach outside the folder, or be taken for another
// file, is no name.
TEST(SavedPlaceNames, AreLettersDigitsDashesAndUnderscoresInLowerCase) {
    for (const char* typed : {"", "../up", "a/b", "a\\b", "c:", "a.b", "two words", "tab\tx", "\xc3\xa9t\xc3\xa9"})
        EXPECT_EQ(SavedPlaces::nameOf(typed), std::nullopt) << typed;
    EXPECT_EQ(SavedPlaces::nameOf(std::string(41, 'x')), std::nullopt);
    EXPECT_EQ(SavedPlaces::nameOf(std::string(40, 'x')), std::string(40, 'x'));
    EXPECT_EQ(SavedPlaces::nameOf("Before-The_Trap2"), "before-the_trap2");
}

}  // namespace
}  // namespace torvak
