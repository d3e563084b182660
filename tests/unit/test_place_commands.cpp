// The program's commands of a game, as the run of a game plays them at an
// interactive console on a scripted port, kept in a store of the test's
// own: a move taken back from every state the game waits in (a prompt, a
// fight's question, the replay question after a death, an adventure begun
// after a replay) and the same answers after it give the screen, byte for
// byte, and the game of an unbroken game that never made the move; moves
// put back, and put back no more once the game has gone another way; the
// kept game after a move taken back; saved places saved, listed, gone to
// across adventures and a new start, deleted; and every fault: a name that
// is not there or is no name, a place of another world, a damaged place
// (set aside, never deleted).
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "console/interactive_console.h"
#include "console/journal.h"
#include "console/kept_game.h"
#include "program/game_run.h"
#include "program/saved_places.h"
#include "support/journal_games.h"
#include "support/model_screen.h"
#include "support/scripted_port.h"
#include "support/world_lines.h"

namespace torvak {
namespace {

using testing::worldOfText;

using testing::ScriptedPort;

// A store in memory that knows when each journal was written (a clock of
// its own, a second a write) and lists them.
struct MemoryStore : JournalStore {
    struct Kept {
        std::string text;
        std::int64_t written = 0;
    };
    std::map<std::string, Kept> journals;
    std::int64_t clock = 1'700'000'000;
    bool refuseWrites = false;

    std::string where(const std::string& name) const override { return "/kept/" + name; }
    LockOutcome lock(const std::string&, std::string&) override { return LockOutcome::taken; }
    void release(const std::string&) override {}
    StoredJournal read(const std::string& name, std::size_t) override {
        auto at = journals.find(name);
        if (at == journals.end()) return {};
        return {StoredJournal::Status::found, at->second.text, {}};
    }
    bool write(const std::string& name, std::string_view text, std::string& why) override {
        if (refuseWrites) {
            why = "the disk is full";
            return false;
        }
        journals[name] = {std::string(text), ++clock};
        return true;
    }
    bool append(const std::string& name, std::string_view text, std::string&) override {
        journals[name].text.append(text);
        journals[name].written = ++clock;
        return true;
    }
    std::string asideName(const std::string& name, int attempt) const override {
        return name + ".damaged" + (attempt > 1 ? "-" + std::to_string(attempt) : "");
    }
    RenameOutcome rename(const std::string& name, const std::string& to, std::string&) override {
        if (journals.count(to) != 0) return RenameOutcome::taken;
        journals[to] = journals[name];
        journals.erase(name);
        return RenameOutcome::renamed;
    }
    bool remove(const std::string& name, std::string&) override { return journals.erase(name) == 1; }
    bool list(const std::string& prefix, std::vector<ListedJournal>& found, std::string&) override {
        found.clear();
        for (const auto& [name, kept] : journals)
            if (name.starts_with(prefix)) found.push_back({name, kept.written});
        return true;
    }
};

const std::string kept = "game";
const std::string shipped = shippedWorldText();
const std::string shortcuts = [] {
    bool ok = false;
    return testing::readWholeFile(testing::transcriptsFolder + "shortcuts.txt", ok);
}();

// A scripted port that notes how much had gone to the screen when the
// console first waited with a given number of steps left.
struct MarkedPort : ScriptedPort {
    std::size_t markWithLeft = std::string::npos;
    std::size_t marked = std::string::npos;
    PortInput wait(std::optional<long long> ms, std::string_view line) override {
        if (marked == std::string::npos && steps.size() == markWithLeft && typedAlready.empty()) marked = screen.size();
        return ScriptedPort::wait(ms, line);
    }
};

struct PortFront : GameFront {
    explicit PortFront(ConsolePort& port) : port_(port) {}
    std::vector<KeepingNews> news;
    std::string said;
    std::vector<std::string> recordings;  // what the game began with, and each place it went on from
    void told(const KeepingNews& n) override { news.push_back(n); }
    bool begins(std::string_view journal) override {
        recordings.emplace_back(journal);
        return true;
    }
    void goesOnFrom(std::string_view journal) override { recordings.emplace_back(journal); }
    void says(std::string_view words) override { said += words; }
    std::unique_ptr<Console> console() override { return std::make_unique<InteractiveConsole>(port_); }

private:
    ConsolePort& port_;
};

// A game played at a scripted keyboard, each step typed in one go, and what
// came of it.
struct Played {
    int status = -1;
    std::string bytes;      // everything sent to the screen
    std::string fromMark;   // what was sent once the console waited for the last `marked` steps
    std::string screen;     // what the screen shows at the end
    std::string kept;       // the kept game's journal then
    std::string said;       // outside the game
    std::vector<KeepingNews> news;
    std::vector<std::string> recordings;
};

struct Game {
    MemoryStore& store;
    std::string world = shipped;
    std::optional<std::string> restore = std::nullopt;
    bool keeps = true;   // a store at all
    WorldSource worlds = nullptr;  // in place of world, where given

    Played play(const std::vector<std::string>& steps, std::size_t marked = 0) const {
        MarkedPort port;
        for (const std::string& s : steps) port.type(s);
        port.markWithLeft = marked;
        GamePlan plan;
        plan.settings.seed = 1;
        plan.world = worlds ? worlds : worldOfText(world);
        plan.store = keeps ? &store : nullptr;
        plan.name = kept;
        plan.restore = restore;
        PortFront front(port);
        Played played;
        played.status = playPlanned(plan, front);
        played.bytes = port.screen;
        if (port.marked != std::string::npos) played.fromMark = port.screen.substr(port.marked);
        testing::ModelScreen model(80);
        played.screen = model.play(port.screen) ? model.text() : "(the model fails: " + model.why() + ")";
        played.kept = store.read(kept, KeptGame::maxJournalBytes).text;
        played.said = front.said;
        played.news = front.news;
        played.recordings = front.recordings;
        return played;
    }
};

std::vector<std::string> joined(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// What the screen showed last, from its last clear on.
std::string lastScreen(const std::string& screen) {
    const std::size_t clear = screen.rfind("\x1b[2J");
    return clear == std::string::npos ? screen : screen.substr(clear + 4);
}

// ---------------------------------------------------------------------------
// Taking back.

struct Undo {
    const char* state;
    const std::string& world;
    std::vector<std::string> before;  // to the place taken back to
    std::vector<std::string> move;    // the move taken back, to the state it leaves
    const char* waits;                // the screen's last text in that state
    int adventures;                   // begun by then
    std::vector<std::string> after;   // the same answers from that place on
};

void PrintTo(const Undo& u, std::ostream* out) { *out << u.state; }

class TakingBack : public ::testing::TestWithParam<Undo> {};

TEST_P(TakingBack, ThenTheSameAnswersGiveTheScreenAndTheGameOfAnUnbrokenGame) {
    const Undo& c = GetParam();
    MemoryStore movedStore;
    const Played moved = Game{movedStore, c.world}.play(joined({c.before, c.move}));
    EXPECT_TRUE(moved.bytes.ends_with(std::string(c.waits) + "\n")) << moved.bytes;
    std::size_t adventures = 0;
    for (std::size_t at = 0; (at = moved.bytes.find("Please stand by", at)) != std::string::npos; ++at) ++adventures;
    EXPECT_EQ(adventures, static_cast<std::size_t>(c.adventures));

    MemoryStore unbrokenStore;
    const Played unbroken =
        Game{unbrokenStore, c.world}.play(joined({c.before, c.after}), c.after.size());
    MemoryStore store;
    const Played undone =
        Game{store, c.world}.play(joined({c.before, c.move, {"/undo\r"}, c.after}), c.after.size());
    EXPECT_EQ(undone.status, unbroken.status);
    ASSERT_FALSE(unbroken.fromMark.empty());
    EXPECT_EQ(undone.fromMark, unbroken.fromMark) << "what the same answers show, byte for byte";
    EXPECT_EQ(undone.screen, unbroken.screen);
    EXPECT_EQ(undone.kept, unbroken.kept) << "the same game";
    EXPECT_GT(undone.bytes.size(), unbroken.bytes.size()) << "the move was made";

    // Taken back there and the input ended: the kept game is the place taken
    // back to, and a new start goes on there with the same screen.
    MemoryStore cutStore;
    Game{cutStore, c.world}.play(joined({c.before, c.move, {"/undo\r"}}));
    MemoryStore beforeStore;
    const Played there = Game{beforeStore, c.world}.play(c.before);
    EXPECT_EQ(cutStore.read(kept, KeptGame::maxJournalBytes).text, there.kept);
    const Played next = Game{cutStore, c.world}.play({});
    EXPECT_EQ(lastScreen(next.screen), lastScreen(there.screen));
}

INSTANTIATE_TEST_SUITE_P(
    EveryState, TakingBack,
    ::testing::Values(
        // On the shipped world with seed 1 the troll of the corridor east
        // of the first room attacks.
        Undo{"APrompt", shipped, {"k", "d\r"}, {"e\r", "1 6\r"}, "What do you want to do? ", 1,
             {"e\r", "1 6\r", "quit\r", "n", "y"}},
        Undo{"AFightsQuestion", shipped, {"k", "d\r"}, {"e\r"}, "with (2)? ", 1, {"e\r", "1 6\r", "quit\r"}},
        // On the shortcuts world two steps down lead into the gargoyle's
        // lair, which kills.
        Undo{"TheReplayQuestionAfterADeath", shortcuts, {"x", "d\r"}, {"d\r"}, "play again?(y/n)", 1,
             {"d\r", "n", "y", "x"}},
        Undo{"AnAdventureBegunAfterAReplay", shortcuts, {"x", "d\r"}, {"d\r", "n", "y", "x"},
             "What do you want to do? ", 2, {"d\r", "n", "y", "x", "help\r"}}),
    [](const ::testing::TestParamInfo<Undo>& info) { return std::string(info.param.state); });

// Several moves taken back at once, put back one by one: the same game as
// one never taken back; and put back no more once another answer is given.
TEST(TakingBack, MovesPutBackAreTheGameAsItWasUntilTheGameGoesAnotherWay) {
    const std::vector<std::string> moves = {"k", "d\r", "e\r", "1 6\r", "help\r"};
    const std::vector<std::string> after = {"look\r", "quit\r"};
    MemoryStore unbrokenStore;
    const Played unbroken = Game{unbrokenStore}.play(joined({moves, after}), after.size());
    MemoryStore store;
    const Played redone =
        Game{store}.play(joined({moves, {"/undo 3\r", "/redo\r", "/redo 2\r"}, after}), after.size());
    EXPECT_EQ(redone.fromMark, unbroken.fromMark);
    EXPECT_EQ(redone.kept, unbroken.kept);

    MemoryStore otherStore;
    const Played other = Game{otherStore}.play(joined({moves, {"/undo 2\r", "look\r", "/redo\r"}}));
    EXPECT_NE(other.bytes.find("look\n"), std::string::npos);
    EXPECT_NE(other.screen.find("/redo\nThere is no command to play again.\nWhat do you want to do?"),
              std::string::npos)
        << other.screen;
    MemoryStore fewerStore;
    const Played fewer = Game{fewerStore}.play(joined({moves, {"/undo\r", "/redo 2\r"}}));
    EXPECT_NE(fewer.screen.find("/redo 2\nOnly 1 command can be played again.\n"), std::string::npos) << fewer.screen;
}

// The moves of a kept game that went on are taken back as this run's are:
// its commands are found as its records are played back, and the journal
// as the game now stands is the kept game's, read back from its store.
TEST(TakingBack, TheMovesOfAKeptGameThatWentOnAreTakenBackAsThisRunsAre) {
    const std::vector<std::string> after = {"e\r", "1 6\r", "quit\r", "n", "y"};
    MemoryStore unbrokenStore;
    const Played unbroken = Game{unbrokenStore}.play(joined({{"k", "d\r"}, after}), after.size());
    MemoryStore store;
    Game{store}.play({"k", "d\r", "e\r", "1 6\r"});
    const Played wentOn = Game{store}.play(joined({{"help\r", "/undo 2\r"}, after}), after.size());
    EXPECT_EQ(wentOn.fromMark, unbroken.fromMark);
    EXPECT_EQ(wentOn.kept, unbroken.kept);
    MemoryStore tooFarStore;
    Game{tooFarStore}.play({"k", "d\r", "e\r", "1 6\r"});
    const Played tooFar = Game{tooFarStore}.play({"/undo 3\r"});
    EXPECT_NE(tooFar.screen.find("/undo 3\nOnly 2 commands can be taken back.\n"), std::string::npos) << tooFar.screen;
}

// What the commands say where nothing changes: the game goes on as if they
// had not been typed, and the journal holds nothing of them.
TEST(TakingBack, WhereThereIsNothingToDoTheCommandsSaySoAndTheGameGoesOn) {
    struct Case {
        std::vector<std::string> typed;
        const char* answer;
    } cases[] = {
        {{"/undo\r"}, "There is no command to take back."},
        {{"d\r", "/undo 2\r"}, "Only 1 command can be taken back."},
        {{"d\r", "e\r", "1 6\r", "/undo 3\r"}, "Only 2 commands can be taken back."},
        {{"d\r", "/undo 0\r"}, "/undo takes a number of commands from 1 on, such as /undo 2."},
        {{"/redo x\r"}, "/redo takes a number of commands from 1 on, such as /redo 2."},
        {{"/redo\r"}, "There is no command to play again."},
        {{"/xyzzy 2\r"}, "There is no command /xyzzy; /help lists them."},
        {{"/w\xc3\xa9rd\r"}, "There is no command /w\xc3\xa9rd; /help lists them."},
        {{"/HELP\r"}, "/undo [N]      take back the last command (or the last N)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.back());
        const std::vector<std::string> after = {"help\r"};
        MemoryStore store;
        std::vector<std::string> typed = joined({{"k"}, c.typed, after});
        std::erase_if(typed, [](const std::string& s) { return s.starts_with('/'); });
        const Played unbroken = Game{store}.play(typed, after.size());
        MemoryStore commandStore;
        const Played commanded = Game{commandStore}.play(joined({{"k"}, c.typed, after}), after.size());
        EXPECT_NE(commanded.screen.find(c.typed.back().substr(0, c.typed.back().size() - 1) + "\n" + c.answer),
                  std::string::npos)
            << commanded.screen;
        EXPECT_EQ(commanded.kept, unbroken.kept) << "nothing of the commands in the journal";
        EXPECT_EQ(commanded.fromMark, unbroken.fromMark) << "the game goes on from the prompt";
    }
}

// ---------------------------------------------------------------------------
// Saved places.

// The answer that follows the first command typed so at the prompt, up to
// the prompt again.
std::string answerTo(const Played& played, const std::string& command, std::size_t after = 0) {
    const std::string echo = "? " + command + "\n";
    const std::size_t at = played.bytes.find(echo, after);
    if (at == std::string::npos) return "(not typed)";
    const std::size_t from = at + echo.size();
    const std::size_t end = played.bytes.find("What do you want to do? ", from);
    return played.bytes.substr(from, end == std::string::npos ? std::string::npos : end - from);
}

// A game recorded on a world, for a place put in the store by hand.
std::string recordedOn(const std::string& world, const std::vector<std::string>& steps) {
    MemoryStore store;
    return Game{store, world}.play(steps).kept;
}

TEST(SavedPlaces, SavedListedAndGoneToAcrossAdventuresAndANewStart) {
    MemoryStore store;
    MemoryStore unbrokenStore;
    const Played atSave = Game{unbrokenStore}.play({"k", "d\r"});
    const Played played = Game{store}.play(
        {"k", "d\r", "/save one\r", "e\r", "1 6\r", "quit\r", "n", "y", "k", "/save\r", "/saves\r", "/restore one\r"});
    EXPECT_EQ(answerTo(played, "/save one"), "Saved as one.\n");
    ASSERT_EQ(store.journals.count(kept + "@one"), 1u);
    EXPECT_EQ(store.journals.at(kept + "@one").text, atSave.kept) << "the journal up to the place";
    EXPECT_EQ(journal::read(store.journals.at(kept + "@one").text).fault, "");
    // A place without a name is named after the date and time.
    std::string named;
    for (const auto& [name, journal] : store.journals)
        if (name != kept && name != kept + "@one" && name != kept + "@before-restore") named = name;
    ASSERT_FALSE(named.empty());
    EXPECT_TRUE(std::regex_match(named, std::regex("game@\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d"))) << named;
    EXPECT_EQ(answerTo(played, "/save"), "Saved as " + named.substr(5) + ".\n");
    // The listing, in the order in which they were saved: the adventure
    // each stands in, the room's first line, the treasure.
    const std::string listed = answerTo(played, "/saves");
    EXPECT_TRUE(std::regex_match(
        listed, std::regex("one \\(\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d\\): adventure 1, treasure \\$0\\n"
                           "  You stumble on the ladder's rotten rungs\\n" +
                           named.substr(5) +
                           " \\(.*\\): adventure 2, treasure \\$0\\n"
                           "  While out walking one day, you come\\n")))
        << listed;
    // Gone to: the screen of the place, the game left saved as
    // before-restore, the place the kept game.
    EXPECT_EQ(lastScreen(played.screen), lastScreen(atSave.screen));
    EXPECT_EQ(played.kept, atSave.kept);
    ASSERT_EQ(store.journals.count(kept + "@before-restore"), 1u);
    const std::string left = store.journals.at(kept + "@before-restore").text;
    EXPECT_EQ(left, store.journals.at(named).text) << "the game as it stood when it left";

    // A new start on the same store goes to the place the restore left.
    const Played back = Game{store}.play({"/restore before-restore\r", "help\r"}, 1);
    MemoryStore againStore;
    const Played unbroken = Game{againStore}.play({"k", "d\r", "e\r", "1 6\r", "quit\r", "n", "y", "k", "help\r"}, 1);
    EXPECT_EQ(back.fromMark, unbroken.fromMark);
    EXPECT_EQ(back.kept, unbroken.kept);
    // ... and the place before it is before-restore now.
    EXPECT_EQ(store.journals.at(kept + "@before-restore").text, atSave.kept);
}

// A place saved at the replay question with the '/' key: gone to, the game
// asks the question again, and its answers go on as they did.
TEST(SavedPlaces, APlaceSavedAtTheReplayQuestionAsksItAgain) {
    const std::vector<std::string> toQuestion = {"x", "d\r", "d\r"};
    const std::vector<std::string> after = {"y", "x", "help\r"};
    MemoryStore unbrokenStore;
    const Played unbroken = Game{unbrokenStore, shortcuts}.play(joined({toQuestion, after}), after.size());
    MemoryStore store;
    const Played played = Game{store, shortcuts}.play(
        joined({toQuestion, {"/save death\r", "y", "x", "/restore death\r"}, after}), after.size());
    EXPECT_NE(played.bytes.find("play again?(y/n)/save death\nSaved as death.\nplay again?(y/n)"), std::string::npos)
        << played.bytes;
    EXPECT_EQ(played.fromMark, unbroken.fromMark);
    EXPECT_EQ(played.kept, unbroken.kept);
    EXPECT_TRUE(lastScreen(played.bytes.substr(0, played.bytes.size() - played.fromMark.size()))
                    .ends_with("play again?(y/n)"))
        << "the question asked again";
}

// --restore: the game starts from the place; the kept game, saved first as
// before-restore; the kept game is the place from then on. A place that
// cannot be gone to is said and nothing is played.
TEST(SavedPlaces, AGameStartsFromAPlace) {
    MemoryStore store;
    Game{store}.play({"k", "d\r", "/save one\r", "e\r", "1 6\r"});
    const std::string keptBefore = store.journals.at(kept).text;
    Game restoring{store};
    restoring.restore = "one";
    const Played restored = restoring.play({"e\r", "1 6\r"}, 2);
    MemoryStore unbrokenStore;
    const Played unbroken = Game{unbrokenStore}.play({"k", "d\r", "e\r", "1 6\r"}, 2);
    EXPECT_EQ(restored.fromMark, unbroken.fromMark);
    EXPECT_EQ(restored.kept, unbroken.kept);
    EXPECT_EQ(store.journals.at(kept + "@before-restore").text, keptBefore);

    restoring.restore = "two";
    const Played missing = restoring.play({"e\r"});
    EXPECT_EQ(missing.status, exitJournalFault);
    EXPECT_EQ(missing.said, "There is no saved place two; /saves lists them.\n");
    EXPECT_EQ(missing.bytes, "") << "nothing played";
    EXPECT_EQ(missing.kept, unbroken.kept) << "the kept game as it was";
}

TEST(SavedPlaces, NamesAndDeletingThem) {
    MemoryStore store;
    const Played played = Game{store}.play({"k", "/save Trap-1_b\r", "/save ../x\r", "/save " + std::string(41, 'a') + "\r",
                                            "/save " + std::string(40, 'a') + "\r", "/restore\r", "/delete\r",
                                            "/delete trap-1_b\r", "/delete trap-1_b\r", "/restore trap-1_b\r",
                                            "/restore a.b\r"});
    EXPECT_EQ(answerTo(played, "/save Trap-1_b"), "Saved as trap-1_b.\n") << "in lower case";
    const std::string noName = "A saved place's name is letters, digits, '-' and '_', at most 40 of them.\n";
    EXPECT_EQ(answerTo(played, "/save ../x"), noName);
    EXPECT_EQ(answerTo(played, "/save " + std::string(41, 'a')), noName);
    EXPECT_EQ(answerTo(played, "/save " + std::string(40, 'a')), "Saved as " + std::string(40, 'a') + ".\n");
    EXPECT_EQ(answerTo(played, "/restore"), "/restore needs the name of a saved place; /saves lists them.\n");
    EXPECT_EQ(answerTo(played, "/delete"), "/delete needs the name of a saved place; /saves lists them.\n");
    const std::size_t deleted = played.bytes.find("? /delete trap-1_b\n");
    EXPECT_EQ(answerTo(played, "/delete trap-1_b"), "Deleted trap-1_b.\n");
    EXPECT_EQ(answerTo(played, "/delete trap-1_b", deleted + 1), "There is no saved place trap-1_b; /saves lists them.\n");
    EXPECT_EQ(answerTo(played, "/restore trap-1_b"), "There is no saved place trap-1_b; /saves lists them.\n");
    EXPECT_EQ(answerTo(played, "/restore a.b"), "There is no saved place a.b; /saves lists them.\n");
    EXPECT_EQ(store.journals.count(kept + "@trap-1_b"), 0u);
    EXPECT_EQ(store.journals.count(kept + "@" + std::string(40, 'a')), 1u);
}

// A place that cannot be used: one of another world file stays, for the
// file to come back; a damaged one, or one whose game does not fit, is set
// aside whole and never deleted, and not listed again; the game goes on.
TEST(SavedPlaces, APlaceThatCannotBeUsedIsSaidAndSetAsideUnlessItsWorldMayComeBack) {
    const std::string other = recordedOn(testing::worldWithTheWayOutFromTheStart(3), {"k", "look\r"});
    std::string damaged = recordedOn(shipped, {"k", "look\r"});
    damaged[damaged.find("\nworld ") + 3] ^= 0x20;
    std::string misfit = recordedOn(shipped, {"k", "look\r"});
    const std::string wait = journal::recordLine(journal::Record::ofWait());
    misfit.replace(misfit.find(wait), wait.size(), journal::recordLine(journal::Record::ofKey('k')));
    MemoryStore store;
    store.journals[kept + "@other"] = {other, 1};
    store.journals[kept + "@bad"] = {damaged, 2};
    store.journals[kept + "@odd"] = {misfit, 3};
    store.journals[kept + "@bad.damaged"] = {"an older one", 4};
    const Played played = Game{store}.play({"k", "/restore other\r", "/saves\r", "/saves\r", "help\r"}, 1);
    const std::string otherWorld =
        "The saved place other cannot be used: the world file zelkdata.txt is not the one the game was played on.\n";
    EXPECT_EQ(answerTo(played, "/restore other"), otherWorld);
    const std::size_t first = played.bytes.find("? /saves\n");
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(answerTo(played, "/saves"),
              otherWorld +
                  "The saved place bad cannot be used: line 3 is damaged; it is moved aside to "
                  "/kept/game@bad.damaged-2.\n"
                  "The saved place odd cannot be used: its line 4 holds a key where the game asks for a key wait; it "
                  "is moved aside to /kept/game@odd.damaged.\n");
    EXPECT_EQ(answerTo(played, "/saves", first + 1), otherWorld) << "those set aside are listed no more";
    EXPECT_EQ(store.journals.at(kept + "@other").text, other);
    EXPECT_EQ(store.journals.at(kept + "@bad.damaged-2").text, damaged) << "whole, as it was";
    EXPECT_EQ(store.journals.at(kept + "@bad.damaged").text, "an older one") << "never over another";
    EXPECT_EQ(store.journals.at(kept + "@odd.damaged").text, misfit);
    MemoryStore unbrokenStore;
    EXPECT_EQ(played.fromMark, Game{unbrokenStore}.play({"k", "help\r"}, 1).fromMark) << "the game goes on";
}

// Where the game cannot keep what a command needs, the command says so and
// changes nothing: a store that refuses to write (a place, the game left
// before a restore), a game that keeps nothing, a world file that is no
// longer the one the moves were played on.
TEST(SavedPlaces, WhatCannotBeKeptIsSaidAndTheGameGoesOn) {
    MemoryStore store;
    Game{store}.play({"k", "/save one\r"});
    store.refuseWrites = true;
    const Played refused = Game{store}.play({"d\r", "/save two\r", "/restore one\r", "help\r"}, 1);
    EXPECT_EQ(answerTo(refused, "/save two"), "The place cannot be saved: the disk is full.\n");
    EXPECT_EQ(answerTo(refused, "/restore one"),
              "Nothing is restored: this game cannot be saved as before-restore: the disk is full.\n");
    EXPECT_NE(refused.fromMark.find("NO HELP FOR MORTALS"), std::string::npos);

    MemoryStore unused;
    Game unkept{unused};
    unkept.keeps = false;
    const Played nothing = unkept.play({"k", "/save one\r", "/saves\r", "d\r", "/undo\r"});
    EXPECT_EQ(answerTo(nothing, "/save one"), "Places are not saved in a game that is not kept.\n");
    EXPECT_EQ(answerTo(nothing, "/saves"), "Places are not saved in a game that is not kept.\n");
    EXPECT_EQ(lastScreen(nothing.screen).find("You stumble"), std::string::npos) << "a move is taken back all the same";
    EXPECT_TRUE(unused.journals.empty());

    // The world file changes under the game after its first adventure.
    MemoryStore changingStore;
    Game changing{changingStore};
    auto reads = std::make_shared<int>(0);
    changing.worlds = [reads] {
        WorldFile file = worldOfText(++*reads == 1 ? shipped : testing::worldWithTheWayOutFromTheStart(3))();
        return file;
    };
    const Played changed = changing.play({"k", "d\r", "/undo\r", "help\r"}, 1);
    EXPECT_EQ(answerTo(changed, "/undo"),
              "It cannot be taken back: the world file zelkdata.txt is not the one the game was played on.\n");
    EXPECT_NE(changed.fromMark.find("NO HELP FOR MORTALS"), std::string::npos);
}

}  // namespace
}  // namespace torvak
