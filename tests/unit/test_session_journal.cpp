// The session's journal: what it records of a game, a kept game going on
// after every one of its records (the screen since the last clear drawn,
// then the very game that was interrupted), a recording shown, the
// journals that do not fit the game, and the transcript.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console/journal.h"
#include "console/session.h"
#include "play/turn.h"
#include "support/journal_games.h"
#include "support/program_end.h"
#include "support/world_lines.h"

namespace torvak {
namespace {

using testing::worldOfText;

using journal::Kind;
using journal::Reading;
using journal::Record;
using testing::JournalCapture;
using testing::Moves;
using testing::RecordedGame;

Moves movesOf(const std::string& name) { return testing::readMoves(testing::transcriptsFolder + name + ".in"); }

SessionSettings seededFrom(std::uint32_t seed) {
    SessionSettings settings;
    settings.seed = seed;
    return settings;
}

// The first k records of a journal, as a reading.
Reading firstRecords(const Reading& whole, std::size_t k) {
    Reading part = whole;
    part.records.resize(k);
    return part;
}

// A scripted screen's transcript without the marks of its events (but its
// clears): what the screen showed.
std::string withoutMarks(std::string_view transcript) {
    std::string out;
    for (std::size_t i = 0; i < transcript.size(); ++i) {
        if (transcript[i] == '{') {
            std::string_view rest = transcript.substr(i);
            for (std::string_view mark : {"{pause ", "{wait}", "{key", "{discard "}) {
                if (!rest.starts_with(mark)) continue;
                // "{key}}" is the key '}'; no game text holds a brace.
                std::size_t end = transcript.find('}', i + (mark == "{key" && rest.starts_with("{key }}") ? 6 : 1));
                i = end;
                break;
            }
            if (transcript[i] == '}') continue;
        }
        out += transcript[i];
    }
    return out;
}

TEST(SessionJournal, RecordsTheSeedsTheWorldsAndTheAnswersButNoKeyThrownAway) {
    RecordedGame game(500);
    testing::playRecorded(game, movesOf("ending-quit"));
    const Reading reading = journal::read(game.journal.text);
    ASSERT_FALSE(reading.refused()) << reading.fault;
    const WorldFile world = testing::worldOf(movesOf("ending-quit"))();
    const Record theWorld = Record::ofWorld(journal::worldLinesDigest(world.contents), "shortcuts.txt");
    // The calendar seeds each adventure: 500 and on, as the clock has gone.
    ASSERT_GE(reading.records.size(), 9u);
    const std::uint32_t second = reading.records[8].seed;
    EXPECT_GT(second, 500u);
    const std::vector<Record> expected = {
        Record::ofSeed(500), theWorld,
        Record::ofWait(),  // the welcome's key: its key is thrown away
        Record::ofLine("quit", LineUse::command),
        Record::ofWait(), Record::ofKey('n'), Record::ofWait(), Record::ofKey('y'),
        // The next adventure, until the input ends at its welcome: its
        // world would be kept with the next record.
        Record::ofSeed(second),
    };
    EXPECT_EQ(reading.records, expected);
    EXPECT_EQ(game.status, 0);
}

// A game, recorded; then for every record, a new run that goes on with the
// journal up to it, on a calendar of its own and with settings of its own,
// and the same input from there (the key that passed the last key wait
// pressed again).
struct GoingOn {
    const char* moves;
    SessionSettings played, resumed;
    std::uint32_t resumedCalendar;
};

void PrintTo(const GoingOn& c, std::ostream* out) { *out << c.moves; }

class GoingOnAfterEveryRecord : public ::testing::TestWithParam<GoingOn> {};

TEST_P(GoingOnAfterEveryRecord, DrawsTheScreenSinceItsLastClearAndPlaysTheSameGame) {
    const GoingOn& c = GetParam();
    const Moves moves = movesOf(c.moves);
    RecordedGame full(1);
    testing::playRecorded(full, moves, c.played);
    const Reading whole = journal::read(full.journal.text);
    ASSERT_FALSE(whole.refused()) << whole.fault;
    const std::string fullTranscript = full.screen.transcript();
    const std::vector<std::string> input = testing::inputOf(moves);

    for (std::size_t k = 1; k <= whole.records.size(); ++k) {
        SCOPED_TRACE("going on after record " + std::to_string(k));
        if (!full.journal.marks[k - 1]) continue;  // a world, never a kept game's last record
        const JournalCapture::Mark& mark = *full.journal.marks[k - 1];
        ScriptedScreen screen(c.resumedCalendar);
        for (std::size_t i = input.size() - mark.inputLeft; i < input.size(); ++i) screen.type(input[i]);
        if (whole.records[k - 1].kind == Kind::wait) {
            screen.waitForKey();
            screen.clearRecording();
        }
        JournalCapture more;
        int status = -1;
        {
            Session session(screen, c.resumed, testing::worldOf(moves));
            session.recordTo(more);
            session.playBack(firstRecords(whole, k), Playback::goOn);
            GameState game;
            status = testing::endStatus([&] { playGame(game, session); });
            EXPECT_EQ(session.playbackFault(), PlaybackFault::none) << session.playbackFaultText();
        }
        // The last clear that the screen had shown by then.
        const std::size_t lastClear =
            mark.transcript < 7 ? std::string::npos : fullTranscript.rfind("{clear}", mark.transcript - 7);
        const std::size_t since = lastClear == std::string::npos ? 0 : lastClear + 7;
        const std::string expected = "{clear}" + withoutMarks(fullTranscript.substr(since, mark.transcript - since)) +
                                     fullTranscript.substr(mark.transcript);
        ASSERT_EQ(screen.transcript(), expected);
        EXPECT_EQ(status, full.status);
        // What follows is recorded as it was the first time.
        std::string rest;
        for (std::size_t i = k; i < whole.records.size(); ++i) rest += journal::recordLine(whole.records[i]);
        EXPECT_EQ(more.text, rest);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Games, GoingOnAfterEveryRecord,
    ::testing::Values(
        // One adventure on the calendar's seed, won: the journal's seed, not
        // the new calendar's, makes the game.
        GoingOn{"win", {}, {}, 99},
        // Adventures seeded from 10 on, a death and a quit and their replay
        // questions: the journal's seeds go on after it, whatever the new
        // run's settings say.
        GoingOn{"ending-traps", seededFrom(10), seededFrom(77), 5},
        GoingOn{"ending-quit", seededFrom(3), {}, 5}),
    [](const ::testing::TestParamInfo<GoingOn>& info) {
        std::string name = info.param.moves;
        for (char& ch : name)
            if (ch == '-') ch = '_';
        return name;
    });

// A game, recorded; then for every command of it, a new run that resumes
// at the place before that command (a move taken back): unseen and without
// a pause until the command's prompt, where the screen since its last clear
// is drawn as it showed at that prompt, and then the same game with the
// same input from that command on.
class ResumingBeforeEveryCommand : public ::testing::TestWithParam<const char*> {};

TEST_P(ResumingBeforeEveryCommand, DrawsThePromptsScreenAndPlaysTheSameGameFromThere) {
    const Moves moves = movesOf(GetParam());
    RecordedGame full(1);
    testing::playRecorded(full, moves, seededFrom(4));
    const Reading whole = journal::read(full.journal.text);
    ASSERT_FALSE(whole.refused()) << whole.fault;
    const std::string fullTranscript = full.screen.transcript();
    const std::vector<std::string> input = testing::inputOf(moves);
    std::size_t commands = 0;
    for (std::size_t c = 0; c < whole.records.size(); ++c) {
        const Record& command = whole.records[c];
        if (command.kind != Kind::line || command.use != LineUse::command || command.text.empty()) continue;
        ++commands;
        SCOPED_TRACE("resuming before record " + std::to_string(c + 1) + ", " + command.text);
        const JournalCapture::Mark& mark = *full.journal.marks[c];
        ScriptedScreen screen(99);
        for (std::size_t i = input.size() - mark.inputLeft - 1; i < input.size(); ++i) screen.type(input[i]);
        JournalCapture more;
        int status = -1;
        {
            Session session(screen, {}, testing::worldOf(moves));
            session.recordTo(more);
            session.playBack(firstRecords(whole, c), Playback::resume);
            GameState game;
            status = testing::endStatus([&] { playGame(game, session); });
            EXPECT_EQ(session.playbackFault(), PlaybackFault::none) << session.playbackFaultText();
        }
        // Where the command's echo begins, and the last clear before it.
        const std::size_t echo = mark.transcript - command.text.size() - 1;
        const std::size_t lastClear = fullTranscript.rfind("{clear}", echo);
        const std::size_t since = lastClear == std::string::npos ? 0 : lastClear + 7;
        const std::string expected =
            "{clear}" + withoutMarks(fullTranscript.substr(since, echo - since)) + fullTranscript.substr(echo);
        ASSERT_EQ(screen.transcript(), expected);
        EXPECT_EQ(status, full.status);
        std::string rest;
        for (std::size_t i = c; i < whole.records.size(); ++i) rest += journal::recordLine(whole.records[i]);
        EXPECT_EQ(more.text, rest);
    }
    EXPECT_GT(commands, 3u);
}

INSTANTIATE_TEST_SUITE_P(Games, ResumingBeforeEveryCommand,
                         // A fight and its answers, a death, a replay and the next
                         // adventure, the escape.
                         ::testing::Values("fight-weapons", "replay", "win"), [](const auto& info) {
                             std::string name = info.param;
                             for (char& ch : name)
                                 if (ch == '-') ch = '_';
                             return name;
                         });

// A console that notes the command lines handed back to it.
class RememberingScreen : public ScriptedScreen {
public:
    using ScriptedScreen::ScriptedScreen;
    void remember(std::string_view line) override { remembered.emplace_back(line); }
    std::vector<std::string> remembered;
};

TEST(SessionJournal, GoingOnGivesTheConsoleBackTheCommandLinesAloneForItsHistory) {
    RecordedGame full(1);
    testing::playRecorded(full, movesOf("win"));
    const Reading whole = journal::read(full.journal.text);
    std::vector<std::string> commands;
    for (const Record& r : whole.records)
        if (r.kind == Kind::line && r.use == LineUse::command) commands.push_back(r.text);
    ASSERT_LT(commands.size(), whole.records.size() - 3) << "answers of fights among the lines";
    RememberingScreen screen(1);
    Session session(screen, {}, testing::worldOf(movesOf("win")));
    session.playBack(whole, Playback::goOn);
    GameState game;
    testing::endStatus([&] { playGame(game, session); });
    EXPECT_EQ(screen.remembered, commands);
    // A game that resumes at a place of this run: the history has its
    // commands already.
    RememberingScreen resumed(1);
    Session again(resumed, {}, testing::worldOf(movesOf("win")));
    again.playBack(whole, Playback::resume);
    testing::endStatus([&] { playGame(game, again); });
    EXPECT_TRUE(resumed.remembered.empty());
    EXPECT_GT(resumed.screen().size(), 100u) << "the screen drawn";
}

TEST(SessionJournal, GoingOnSkipsThePausesAndShowingKeepsThemAtThePace) {
    const Moves moves = movesOf("win");
    RecordedGame full(1);
    testing::playRecorded(full, moves);
    const Reading whole = journal::read(full.journal.text);
    {
        // The last record is the command that wins: what follows it is seen,
        // with its pauses.
        ScriptedScreen screen(1);
        Session session(screen, {}, testing::worldOf(moves));
        session.playBack(whole, Playback::goOn);
        GameState game;
        EXPECT_EQ(testing::endStatus([&] { playGame(game, session); }), 1);
        EXPECT_LT(screen.pauses().size(), 6u);
        EXPECT_FALSE(screen.pauses().empty());
        const std::vector<int>& all = full.screen.pauses();
        EXPECT_TRUE(std::equal(screen.pauses().rbegin(), screen.pauses().rend(), all.rbegin()));
    }
    ScriptedScreen screen(1);
    SessionSettings half;
    half.pacePercent = 50;
    Session paced(screen, half, testing::worldOf(moves));
    paced.playBack(whole, Playback::show);
    GameState game;
    EXPECT_EQ(testing::endStatus([&] { playGame(game, paced); }), 1);
    std::vector<int> halved;
    for (int ms : full.screen.pauses()) halved.push_back(ms / 2);
    EXPECT_EQ(screen.pauses(), halved);
}

TEST(SessionJournal, ARecordingShownIsTheGameAsItWasSeenAndEndsAsItEnded) {
    for (const char* name : {"win", "ending-quit", "dwarf-amulet"}) {
        SCOPED_TRACE(name);
        const Moves moves = movesOf(name);
        RecordedGame full(1);
        testing::playRecorded(full, moves);
        ScriptedScreen screen(321);  // another calendar, and no input at all
        Session session(screen, {}, testing::worldOf(moves));
        session.playBack(journal::read(full.journal.text), Playback::show);
        GameState game;
        const int status = testing::endStatus([&] { playGame(game, session); });
        // The escape ends it with 1; a recording that stops before an end,
        // with the end of its input (0), where the game ended when played.
        EXPECT_EQ(status, full.status);
        EXPECT_EQ(screen.screen(), full.screen.screen());
        EXPECT_EQ(screen.clears(), full.screen.clears());
        EXPECT_EQ(session.playbackFault(), PlaybackFault::none);
    }
}

// A journal changed so that it no longer fits the game.
struct Misfit {
    const char* what;
    std::size_t at;  // the record changed (0: the first)
    Record record;   // what it becomes
    PlaybackFault fault;
    const char* words;
};

TEST(SessionJournal, AJournalThatDoesNotFitTheGameStopsItWithStatusTwoAndNothingDrawn) {
    const Moves moves = movesOf("win");
    RecordedGame full(1);
    testing::playRecorded(full, moves);
    const Reading whole = journal::read(full.journal.text);
    ASSERT_EQ(whole.records[3].kind, Kind::line);
    const Misfit cases[] = {
        {"a key for a command", 3, Record::ofKey('d'), PlaybackFault::misfit,
         "its line 5 holds a key where the game asks for a command line"},
        {"an answer for a command", 3, Record::ofLine("d", LineUse::answer), PlaybackFault::misfit,
         "its line 5 holds an answer line where the game asks for a command line"},
        {"a line for the welcome's key", 2, Record::ofLine("x", LineUse::command), PlaybackFault::misfit,
         "its line 4 holds a command line where the game asks for a key wait"},
        {"a world for a seed", 0, whole.records[1], PlaybackFault::misfit,
         "its line 2 holds the world file where the game asks for an adventure's seed"},
        {"another world", 1, Record::ofWorld(whole.records[1].digest ^ 1, "zelkdata.txt"),
         PlaybackFault::worldChanged, "the world file zelkdata.txt is not the one the game was played on"},
    };
    for (const Misfit& c : cases) {
        SCOPED_TRACE(c.what);
        Reading changed = whole;
        changed.records[c.at] = c.record;
        ScriptedScreen screen(1);
        Session session(screen, {}, testing::worldOf(moves));
        session.playBack(changed, Playback::goOn);
        GameState game;
        EXPECT_EQ(testing::endStatus([&] { playGame(game, session); }), exitInputFault);
        EXPECT_EQ(session.playbackFault(), c.fault);
        EXPECT_EQ(session.playbackFaultText(), c.words);
        EXPECT_EQ(screen.transcript(), "") << "nothing of the game is drawn";
    }
}

TEST(SessionJournal, AWorldFileThatWentAwayStopsTheGameAndSaysWhy) {
    const Moves moves = movesOf("win");
    RecordedGame full(1);
    testing::playRecorded(full, moves);
    ScriptedScreen screen(1);
    Session session(screen, {}, [] {
        WorldFile none;
        none.name = "zelkdata.txt";
        none.fault = "permission denied";
        return none;
    });
    session.playBack(journal::read(full.journal.text), Playback::goOn);
    GameState game;
    EXPECT_EQ(testing::endStatus([&] { playGame(game, session); }), exitInputFault);
    EXPECT_EQ(session.playbackFault(), PlaybackFault::worldChanged);
    EXPECT_EQ(session.playbackFaultText(), "the world file zelkdata.txt cannot be read (permission denied)");
}

// A journal damaged after its first records, or whose text cannot be read
// on, is met as it is played back: the game stops there with its words,
// and nothing of it is drawn.
TEST(SessionJournal, AJournalThatFailsFurtherOnStopsTheGameWhereItIsMet) {
    const Moves moves = movesOf("win");
    RecordedGame full(1);
    testing::playRecorded(full, moves);
    const std::string& text = full.journal.text;
    std::size_t line10 = 0;
    for (int n = 1; n < 10; ++n) line10 = text.find('\n', line10) + 1;
    std::string damaged = text;
    damaged[line10 + 1] ^= 0x20;
    struct Case {
        const char* what;
        std::string text;
        std::size_t failAt;
        PlaybackFault fault;
        std::string words;
    } cases[] = {
        {"a line damaged", damaged, std::string::npos, PlaybackFault::damaged, "line 10 is damaged"},
        {"a text that cannot be read on", text, line10 + 3, PlaybackFault::unreadable,
         "the journal cannot be read to its end: the disk failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::PiecesOf source(c.text, 100);
        source.failAt = c.failAt;
        journal::Reader reader(source);
        ASSERT_TRUE(reader.header());
        ScriptedScreen screen(1);
        Session session(screen, {}, testing::worldOf(moves));
        session.playBack(*reader.header(), reader, Playback::goOn);
        GameState game;
        EXPECT_EQ(testing::endStatus([&] { playGame(game, session); }), exitInputFault);
        EXPECT_EQ(session.playbackFault(), c.fault);
        EXPECT_EQ(session.playbackFaultText(), c.words);
        EXPECT_EQ(screen.transcript(), "") << "nothing of the game is drawn";
        EXPECT_LT(source.handed, text.size()) << "stopped where it was met";
    }
}

// A recording joined to a game that goes on gets the kept records as they
// are played back, then the new ones: the whole game, as it was kept; a
// recording shown passes nothing of itself on.
TEST(SessionJournal, ARecordingOfAGameThatGoesOnGetsItsRecordsAsTheyArePlayedBack) {
    const Moves moves = movesOf("win");
    RecordedGame full(1);
    testing::playRecorded(full, moves);
    const Reading whole = journal::read(full.journal.text);
    const std::vector<std::string> input = testing::inputOf(moves);
    const std::size_t k = whole.records.size() / 2;
    ASSERT_TRUE(full.journal.marks[k - 1]);
    std::string first = journal::headerLine(*whole.header);
    for (std::size_t i = 0; i < k; ++i) first += journal::recordLine(whole.records[i]);
    for (Playback how : {Playback::goOn, Playback::show}) {
        SCOPED_TRACE(how == Playback::goOn ? "going on" : "shown");
        ScriptedScreen screen(1);
        for (std::size_t i = input.size() - full.journal.marks[k - 1]->inputLeft; i < input.size(); ++i)
            screen.type(input[i]);
        JournalCapture recording;
        recording.text = journal::headerLine(*whole.header);
        {
            Session session(screen, {}, testing::worldOf(moves));
            session.recordTo(recording, true);
            testing::PiecesOf source(first, 1000);
            journal::Reader reader(source);
            session.playBack(*reader.header(), reader, how);
            GameState game;
            testing::endStatus([&] { playGame(game, session); });
        }
        if (how == Playback::goOn) {
            EXPECT_EQ(recording.text, full.journal.text);
        } else {
            EXPECT_EQ(recording.text, journal::headerLine(*whole.header));
        }
    }
}

// The shipped world with CR LF line ends, as the Windows packages ship it,
// and without its last line end.
std::string withCrLf(const std::string& text) {
    std::string out;
    for (char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

// A game recorded on a world with one kind of line ends plays back on the
// same world with the other: a recording made on Windows is shown, and a
// kept game goes on, on Linux and the page, and the other way round.
TEST(SessionJournal, AWorldIsTheSameWorldWhateverItsLineEnds) {
    const std::string lf = shippedWorldText();
    ASSERT_TRUE(lf.ends_with("\n"));
    const struct {
        const char* name;
        std::string text;
    } worlds[] = {{"LF", lf}, {"CR LF", withCrLf(lf)}, {"no last line end", lf.substr(0, lf.size() - 1)}};
    const Moves moves = movesOf("win");
    std::string firstJournal;
    for (const auto& recordedOn : worlds) {
        RecordedGame full(1);
        for (const auto& [random, line] : moves.steps)
            if (!random) full.screen.type(line);
        full.journal.text = journal::headerLine({});
        {
            Session session(full.screen, {}, worldOfText(recordedOn.text));
            session.recordTo(full.journal);
            GameState game;
            full.status = testing::endStatus([&] { playGame(game, session); });
        }
        ASSERT_EQ(full.status, 1) << recordedOn.name << ": the game escapes";
        // The journal is the same, byte for byte, whatever the line ends.
        if (firstJournal.empty()) firstJournal = full.journal.text;
        EXPECT_EQ(full.journal.text, firstJournal) << recordedOn.name;
        for (const auto& playedOn : worlds) {
            for (Playback how : {Playback::show, Playback::goOn}) {
                SCOPED_TRACE(std::string("recorded on ") + recordedOn.name + ", played on " + playedOn.name +
                             (how == Playback::show ? ", shown" : ", gone on with"));
                ScriptedScreen screen(321);
                Session session(screen, {}, worldOfText(playedOn.text));
                session.playBack(journal::read(full.journal.text), how);
                GameState game;
                EXPECT_EQ(testing::endStatus([&] { playGame(game, session); }), 1);
                EXPECT_EQ(session.playbackFault(), PlaybackFault::none) << session.playbackFaultText();
                // Shown, the whole game; gone on with, its last screen.
                if (how == Playback::show) {
                    EXPECT_TRUE(screen.screen() == full.screen.screen());
                } else {
                    EXPECT_TRUE(full.screen.screen().ends_with(screen.screen()) &&
                                screen.screen().find("BRAVO!") != std::string::npos);
                }
            }
        }
    }
}

// A journal written before a world was its lines holds the digest of the
// file's bytes: it goes on, on the very file it was played on.
TEST(SessionJournal, AJournalThatNamesItsWorldByTheFilesBytesStillFits) {
    const std::string crLf = withCrLf(shippedWorldText());
    const Moves moves = movesOf("win");
    RecordedGame full(1);
    for (const auto& [random, line] : moves.steps)
        if (!random) full.screen.type(line);
    {
        Session session(full.screen, {}, worldOfText(crLf));
        session.recordTo(full.journal);
        GameState game;
        full.status = testing::endStatus([&] { playGame(game, session); });
    }
    Reading old = journal::read(journal::headerLine({}) + full.journal.text);
    ASSERT_FALSE(old.refused()) << old.fault;
    std::size_t worlds = 0;
    for (Record& r : old.records) {
        if (r.kind != Kind::world) continue;
        ASSERT_NE(r.digest, journal::worldDigest(crLf)) << "the bytes' digest is not the lines'";
        r.digest = journal::worldDigest(crLf);
        ++worlds;
    }
    ASSERT_GT(worlds, 0u);
    {
        ScriptedScreen screen(321);
        Session session(screen, {}, worldOfText(crLf));
        session.playBack(old, Playback::goOn);
        GameState game;
        EXPECT_EQ(testing::endStatus([&] { playGame(game, session); }), 1);
        EXPECT_EQ(session.playbackFault(), PlaybackFault::none) << session.playbackFaultText();
        EXPECT_TRUE(full.screen.screen().ends_with(screen.screen()) &&
                    screen.screen().find("BRAVO!") != std::string::npos);
    }
    // Its digest names those bytes alone: the same world with LF line ends
    // is another file to it.
    ScriptedScreen screen(321);
    Session session(screen, {}, worldOfText(shippedWorldText()));
    session.playBack(old, Playback::goOn);
    GameState game;
    EXPECT_EQ(testing::endStatus([&] { playGame(game, session); }), exitInputFault);
    EXPECT_EQ(session.playbackFaultText(), "the world file zelkdata.txt is not the one the game was played on");
}

// A transcript as a file would take it.
struct TextCapture : TranscriptSink {
    std::string text;
    void append(std::string_view more) override { text.append(more); }
};

TEST(SessionTranscript, IsThePlainTextShownWithTheTypedLinesAndAFormFeedForEachClear) {
    ScriptedScreen screen(1);
    TextCapture transcript;
    {
        Session session(screen, {}, [] { return WorldFile{}; });
        session.transcribeTo(transcript);
        session.write("row one\nhalf a row");
        session.clearScreen();
        session.write("after \x1b-free text\n");
        session.clearScreen();
        session.write("What do you want to do? ");
        screen.type("go \x1b[2Jnorth");
        EXPECT_EQ(session.readLine(), "go \x1b[2Jnorth");
        session.write("Which? ");
        screen.type("y");
        session.waitForKey();
        EXPECT_EQ(session.readKey(), 'y');
        session.write("done\n");
    }
    EXPECT_EQ(transcript.text,
              "row one\nhalf a row\n\f\nafter \x1b-free text\n\f\nWhat do you want to do? go ^[[2Jnorth\nWhich? done\n");
}

TEST(SessionTranscript, OfAKeptGameGoingOnIsWhatTheScreenShowsFromWhereItIsDrawn) {
    const Moves moves = movesOf("win");
    RecordedGame full(1);
    testing::playRecorded(full, moves);
    Reading first = journal::read(full.journal.text);
    first.records.resize(5);
    ScriptedScreen screen(1);
    TextCapture transcript;
    {
        Session session(screen, {}, testing::worldOf(moves));
        session.transcribeTo(transcript);
        session.playBack(first, Playback::goOn);
        GameState game;
        testing::endStatus([&] { playGame(game, session); });
    }
    std::string shown = withoutMarks(screen.transcript());
    for (std::size_t at = 0; (at = shown.find("{clear}")) != std::string::npos;) shown.replace(at, 7, "\f\n");
    EXPECT_EQ(transcript.text, shown);
    EXPECT_TRUE(transcript.text.starts_with("\f\n")) << "the screen drawn at once";
}

// The page's transcript: a kept game that goes on is transcribed whole, as
// the game played unbroken to the same point is, at points of the winning
// game and after a long game (passed on in pieces while it is played back);
// a playback that does not fit leaves nothing.
TEST(SessionTranscript, OfAKeptGameGoingOnWithItsPlaybackIsTheWholeGame) {
    const Moves moves = movesOf("win");
    const std::vector<std::string> input = testing::inputOf(moves);
    std::vector<std::string> longGame = {"x", "d"};
    longGame.resize(402, "take rope");
    const struct {
        const std::vector<std::string>& input;
        std::size_t lines;
    } games[] = {{input, 1}, {input, 2}, {input, 9}, {input, input.size() / 2}, {input, input.size() - 1},
                 {longGame, longGame.size()}};
    for (const auto& [input, lines] : games) {
        SCOPED_TRACE(lines);
        ScriptedScreen unbroken(1);
        TextCapture whole;
        JournalCapture journal;
        journal.text = journal::headerLine({});
        {
            for (std::size_t i = 0; i < lines; ++i) unbroken.type(input[i]);
            Session session(unbroken, {}, testing::worldOf(moves));
            session.transcribeTo(whole);
            session.recordTo(journal);
            GameState game;
            testing::endStatus([&] { playGame(game, session); });
        }
        ScriptedScreen screen(1);
        TextCapture transcript;
        {
            Session session(screen, {}, testing::worldOf(moves));
            session.transcribeTo(transcript, true);
            session.playBack(journal::read(journal.text), Playback::goOn);
            GameState game;
            testing::endStatus([&] { playGame(game, session); });
        }
        EXPECT_EQ(transcript.text, whole.text);
        EXPECT_GT(whole.text.size(), lines > 100 ? 128 * 1024 : 500u);
    }
    ScriptedScreen screen(1);
    TextCapture transcript;
    {
        Session session(screen, {}, [] { WorldFile other;
            other.found = true;
            other.name = "zelkdata.txt";
            other.contents = "another castle";
            return other; });
        session.transcribeTo(transcript, true);
        RecordedGame full(1);
        testing::playRecorded(full, moves);
        session.playBack(journal::read(full.journal.text), Playback::goOn);
        GameState game;
        EXPECT_EQ(testing::endStatus([&] { playGame(game, session); }), exitInputFault);
    }
    EXPECT_EQ(transcript.text, "");
}

}  // namespace
}  // namespace torvak
