// The console of the tests: the script of typed lines, the screen and its
// transcript of events, the virtual clock, the random source and the world
// file it hands out.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "support/scripted_console.h"

namespace torvak {
namespace {

// Draws through the session, so forced numbers are used up and the seeded source moves on; a
// second call continues where the first stopped unless the console is seeded again.
std::vector<int> draws(Session& session, int n) {
    std::vector<int> out;
    for (int i = 0; i < n; ++i) out.push_back(session.random());
    return out;
}

// Starts a fresh source at every call, so the expected numbers never depend on what a console has
// drawn before.
std::vector<int> sequence(std::uint32_t seed, int n) {
    RandomSource source;
    source.seed(seed);
    std::vector<int> out;
    for (int i = 0; i < n; ++i) out.push_back(source.next());
    return out;
}

TEST(ScriptedConsole, TheTranscriptMarksEveryEventInOrder) {
    ScriptedConsole con;
    // A key read uses up a whole typed line: "y" gives 'y', and the empty line gives '\n', marked
    // {key} with no letter. "ignored" is looked at by the second wait and then thrown away.
    con.type({"get sword", "y", "", "ignored", "n"});
    con.write("Welcome\n");
    con.pause(1000);
    con.clearScreen();
    con.write({"What do you want to do? ", ""});
    EXPECT_EQ(con.readLine(), "get sword");
    con.write("play again?(y/n)");
    con.waitForKey();
    EXPECT_EQ(con.readKey(), 'y');
    EXPECT_EQ(con.readKey(), '\n');
    con.waitForKey();
    con.flushKeys();
    // "n" is still in the script here, but no wait has looked at it, so flushing leaves it for the
    // next key read.
    con.flushKeys();  // nothing is pending now: nothing more is thrown away
    EXPECT_EQ(con.readKey(), 'n');
    con.write("Thanks\n");
    con.pause(500);

    EXPECT_EQ(con.transcript(),
              "Welcome\n{pause 1000}{clear}What do you want to do? get sword\n"
              "play again?(y/n){wait}{key y}{key}{wait}{discard ignored}{key n}Thanks\n{pause 500}");
    // Typed lines are echoed on the screen; keys are not.
    EXPECT_EQ(con.screen(), "Welcome\nWhat do you want to do? get sword\nplay again?(y/n)Thanks\n");
    EXPECT_EQ(con.pauses(), (std::vector<int>{1000, 500}));
    // The clock is the sum of the pauses asked for, 1000 + 500, not time that really passed.
    EXPECT_EQ(con.clockMs(), 1500);
    EXPECT_EQ(con.clears(), 1);
}

TEST(ScriptedConsole, AKeyWaitLooksAheadWithoutTakingTheLine) {
    ScriptedConsole con;
    con.type({"first line", "second"});
    EXPECT_FALSE(con.keyPending());
    EXPECT_EQ(con.inputLeft(), 2u);
    con.waitForKey();
    con.waitForKey();
    EXPECT_TRUE(con.keyPending());
    // The line looked at still counts as input left until it is read, so two waits in a row leave
    // the count at 2.
    EXPECT_EQ(con.inputLeft(), 2u);
    EXPECT_EQ(con.readLine(), "first line");  // the line looked at is read whole
    EXPECT_FALSE(con.keyPending());
    EXPECT_EQ(con.inputLeft(), 1u);
    EXPECT_EQ(con.transcript(), "{wait}{wait}first line\n");
}

TEST(ScriptedConsole, TypedLinesAreCutTo199Characters) {
    ScriptedConsole con;
    // The 51 characters past the limit are dropped, not kept as the start of the next line; the
    // line of exactly 199 comes through whole.
    con.type(std::string(250, 'a'));
    con.type(std::string(199, 'b'));
    con.type("after");
    EXPECT_EQ(con.readLine(), std::string(199, 'a'));
    EXPECT_EQ(con.readLine(), std::string(199, 'b'));
    EXPECT_EQ(con.readLine(), "after");
}

TEST(ScriptedConsole, RunningOutOfInputFinishesTheLineAndEndsTheProgram) {
    struct Case {
        const char* what;
        void (*read)(ScriptedConsole&);
    } cases[] = {
        {"a line read", [](ScriptedConsole& con) { con.readLine(); }},
        {"a key read", [](ScriptedConsole& con) { con.readKey(); }},
        {"a key wait", [](ScriptedConsole& con) { con.waitForKey(); }},
    };
    for (const Case& c : cases) {
        ScriptedConsole con;
        con.write("play again?(y/n)");
        try {
            c.read(con);
            // Reached if the read returns, since running out of input must leave by throwing
            // ProgramEnd.
            ADD_FAILURE() << c.what << " went on without input";
        } catch (const ProgramEnd& end) {
            EXPECT_EQ(end.status, 0) << c.what;
        }
        // The text stopped in the middle of a row, so ending adds the line end.
        EXPECT_EQ(con.screen(), "play again?(y/n)\n") << c.what;
    }
}

TEST(ScriptedConsole, EndProgramShowsTheLastTextAndCarriesTheStatus) {
    ScriptedConsole con;
    con.write("           BRAVO!\n");
    try {
        con.endProgram(1);
        ADD_FAILURE() << "endProgram returned";
    } catch (const ProgramEnd& end) {
        EXPECT_EQ(end.status, 1);
    }
    // This text already ends its row, so no second line end is added.
    EXPECT_EQ(con.screen(), "           BRAVO!\n");
}

TEST(ScriptedConsole, ForcedNumbersComeFirstThenTheSeededSequenceGoesOn) {
    ScriptedConsole con(7);
    con.forceRandom({0, 32767, 84});
    // Forced numbers use up none of the seeded ones: after the three forced, the fourth draw is
    // the first number of seed 7.
    std::vector<int> expected = {0, 32767, 84};
    std::vector<int> own = sequence(7, 3);
    expected.insert(expected.end(), own.begin(), own.end());
    EXPECT_EQ(draws(con, 6), expected);
    // Forced draws count too: 3 forced + 3 seeded.
    EXPECT_EQ(con.randomDraws(), 6);

    // Both ends of the range, 0 and 32767, were accepted above; one step past either end is
    // refused with an exception.
    EXPECT_THROW(con.forceRandom({-1}), std::invalid_argument);
    EXPECT_THROW(con.forceRandom({32768}), std::invalid_argument);
}

TEST(ScriptedConsole, SeedingUsesTheSeedPlusTheSecondsOfTheVirtualClock) {
    ScriptedConsole con(10);
    con.seedRandom();
    EXPECT_EQ(draws(con, 4), sequence(10, 4));
    // Whole seconds count, rounded down: 2999 ms adds 2 to the seed 10, giving 12. One more
    // millisecond makes 3000 and so 13.
    con.pause(2999);
    con.seedRandom();
    EXPECT_EQ(draws(con, 4), sequence(12, 4));
    con.pause(1);
    con.seedRandom();
    EXPECT_EQ(draws(con, 4), sequence(13, 4));
}

TEST(ScriptedConsole, TheWorldFileIsTheShippedOneUnlessTheTestGivesOne) {
    ScriptedConsole con;
    WorldFile shipped = con.loadWorld();
    EXPECT_TRUE(shipped.found);
    EXPECT_EQ(shipped.name, TORVAK_SOURCE_DATADIR "/zelkdata.txt");
    EXPECT_EQ(shipped.contents, shippedWorldText());
    EXPECT_FALSE(shipped.contents.empty());

    con.setWorld("1\n2\n");
    WorldFile given = con.loadWorld();
    EXPECT_TRUE(given.found);
    EXPECT_EQ(given.name, "zelkdata.txt");
    EXPECT_EQ(given.contents, "1\n2\n");

    // Ten bytes over the limit, so that the contents handed out are seen to be cut to the limit.
    con.setWorld(std::string(maxWorldFileBytes + 10, '9'), "big.txt");
    EXPECT_EQ(con.loadWorld().contents.size(), maxWorldFileBytes);

    // Replaces the world given before; the name looked for is the usual one again, not big.txt.
    con.setNoWorld();
    WorldFile none = con.loadWorld();
    EXPECT_FALSE(none.found);
    EXPECT_EQ(none.looked, "zelkdata.txt");
}

TEST(ScriptedConsole, ErrorsAreKeptApartFromTheScreen) {
    ScriptedConsole con;
    con.write("on screen\n");
    con.reportError("torvak: cannot find the world file\n");
    // Flushing must not move the error text onto the screen.
    con.flush();
    EXPECT_EQ(con.errors(), "torvak: cannot find the world file\n");
    EXPECT_EQ(con.screen(), "on screen\n");
}

TEST(ScriptedConsole, ClearingTheRecordingKeepsTheInputAndTheClock) {
    ScriptedConsole con;
    con.type({"one", "two"});
    con.write("text\n");
    con.pause(300);
    con.clearScreen();
    con.reportError("oops\n");
    EXPECT_EQ(con.readLine(), "one");
    con.clearRecording();
    EXPECT_EQ(con.screen(), "");
    EXPECT_EQ(con.transcript(), "");
    EXPECT_EQ(con.errors(), "");
    EXPECT_TRUE(con.pauses().empty());
    EXPECT_EQ(con.clears(), 0);
    // The clock stands at 300 although the list of pauses is now empty, so later seeding still
    // sees the time gone by.
    EXPECT_EQ(con.clockMs(), 300);
    EXPECT_EQ(con.readLine(), "two");
    // The new transcript starts with the first event after the clearing; the echo of "one" is gone
    // with the old one.
    EXPECT_EQ(con.transcript(), "two\n");
}

}  // namespace
}  // namespace torvak
