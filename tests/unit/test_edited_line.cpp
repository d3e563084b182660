// The line input of the interactive consoles: decoder, editor and history
// together, one line after another.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "console/edited_line.h"
#include "support/keys.h"

namespace torvak {
namespace {

using Kind = EditKey::Kind;
using testing::ch;
using testing::key;
using testing::left;
using testing::up;

// Feed bytes to a line reading; the outcomes of the keys they complete
// (goOn for the bytes that complete none) and the screen bytes, together.
struct Feed {
    std::vector<LineEditor::Outcome> outcomes;
    std::string screen;
};

Feed feed(EditedLineInput& reading, const std::string& bytes) {
    Feed f;
    for (unsigned char b : bytes) f.outcomes.push_back(reading.feed(b, f.screen));
    return f;
}

using Outcome = LineEditor::Outcome;

TEST(EditedLineInput, AKeyCountsOnItsLastByteAndARefusedKeyIsTold) {
    EditedLineInput r;
    r.begin(LineUse::answer);
    Feed f = feed(r, "7" + up + "\r");
    EXPECT_EQ(f.outcomes, (std::vector<Outcome>{Outcome::goOn, Outcome::goOn, Outcome::goOn, Outcome::bell,
                                                Outcome::done}));
    EXPECT_EQ(f.screen, "7\n") << "the loop rings, once for a batch";
    EXPECT_EQ(r.finish(), "7");

    // A key event, as a console without a terminal's bytes gives it.
    r.begin(LineUse::answer);
    std::string screen;
    EXPECT_EQ(r.feed(key(Kind::down), screen), Outcome::bell);
    EXPECT_EQ(r.feed(ch("x"), screen), Outcome::goOn);
    EXPECT_EQ(r.feed(key(Kind::enter), screen), Outcome::done);
    EXPECT_EQ(screen, "x\n");
    EXPECT_EQ(r.finish(), "x");
}

TEST(EditedLineInput, OnlyFinishedCommandsGoIntoTheHistory) {
    EditedLineInput r;
    const struct {
        LineUse use;
        const char* typed;
        bool finished;
    } lines[] = {{LineUse::command, "go north", true},
                 {LineUse::answer, "3 4", true},
                 {LineUse::command, "take sword", true},
                 {LineUse::command, "drop", false}};
    for (const auto& l : lines) {
        r.begin(l.use);
        EXPECT_EQ(feed(r, std::string(l.typed) + "\r").outcomes.back(), Outcome::done) << l.typed;
        if (l.finished) {
            EXPECT_EQ(r.finish(), l.typed);
        }
    }
    // "drop" was typed but never finished; the answer is not a command.
    r.begin(LineUse::command);
    feed(r, up);
    EXPECT_EQ(r.line(), "take sword");
    feed(r, up);
    EXPECT_EQ(r.line(), "go north");
    EXPECT_EQ(feed(r, up).outcomes.back(), Outcome::bell);

    // An answer never walks the history, however long it is.
    r.begin(LineUse::answer);
    Feed f = feed(r, up);
    EXPECT_EQ(f.outcomes.back(), Outcome::bell);
    EXPECT_EQ(r.line(), "");
}

TEST(EditedLineInput, CtrlDOnAnEmptyLineIsTheEndOfInput) {
    EditedLineInput r;
    r.begin(LineUse::command);
    EXPECT_EQ(feed(r, "\x04").outcomes.back(), Outcome::endOfInput);
    r.begin(LineUse::command);
    EXPECT_EQ(feed(r, "ab" + left + "\x04").outcomes.back(), Outcome::goOn);
    EXPECT_EQ(r.line(), "a");
}

TEST(EditedLineInput, ALoneEscapeAndAForgottenPartKeyLeaveTheNextKeyWhole) {
    EditedLineInput r;
    r.begin(LineUse::command);
    feed(r, "ab\x1b");
    EXPECT_TRUE(r.afterEscape());
    r.escapeAlone();
    EXPECT_FALSE(r.afterEscape());
    feed(r, "D");  // a key of its own, not the end of ESC [ D
    EXPECT_EQ(r.line(), "abD");

    feed(r, "\x1b[");
    r.forgetPartialKey();  // the rest of the sequence was thrown away
    feed(r, "C");
    EXPECT_EQ(r.line(), "abDC");
}

TEST(EditedLineInput, RedrawShowsThePromptAndTheLineSoFar) {
    EditedLineInput r;
    r.begin(LineUse::command, "> ");
    feed(r, "look" + left);
    EXPECT_EQ(r.redraw(), "\r\x1b[K> look\b");
}

// ---------------------------------------------------------------------------
// The one line loop of the interactive consoles, on a console of batches
// given in advance: what it waits for, what it shows and what it keeps.

struct Wake {
    KeyBatch batch;
    std::size_t width = 0;  // the screen's width from this wake on (0: as before)
};

class ScriptedKeys : public KeySource {
public:
    std::deque<Wake> wakes;
    std::size_t width = 80;
    std::string shown, kept;
    std::vector<KeyWait> waits;  // what each wait was asked for

    KeyBatch awaitKeys(KeyWait wait, std::string_view) override {
        waits.push_back(wait);
        if (wakes.empty()) {
            KeyBatch end;
            end.ended = true;
            return end;
        }
        Wake wake = wakes.front();
        wakes.pop_front();
        if (wake.width != 0) width = wake.width;
        return wake.batch;
    }
    std::size_t columns() override { return width; }
    void show(std::string_view bytes) override { shown.append(bytes); }
    void keep(std::string_view rest) override { kept.append(rest); }
    std::optional<std::string> above;  // what the screen keeps above the prompt, if anything
    std::optional<std::string> screenAbove() override { return above; }
};

Wake bytes(std::string text) {
    Wake w;
    w.batch.bytes = std::move(text);
    return w;
}

TEST(LineLoop, ReadsTheLineAndKeepsTheBytesAfterItsEnter) {
    ScriptedKeys keys;
    keys.wakes = {bytes("ta"), bytes("ke\rnorth")};
    EditedLineInput r;
    EXPECT_EQ(r.read(LineUse::command, "> ", keys), std::optional<std::string>("take"));
    EXPECT_EQ(keys.shown, "take\n");
    EXPECT_EQ(keys.kept, "north");
    EXPECT_EQ(keys.waits, (std::vector<KeyWait>{KeyWait::keys, KeyWait::keys}));
}

TEST(LineLoop, TheEndOfTheInputOrCtrlDOnAnEmptyLineGiveNoLine) {
    ScriptedKeys ended;
    ended.wakes = {bytes("half")};
    EditedLineInput r;
    EXPECT_EQ(r.read(LineUse::command, "", ended), std::nullopt);
    EXPECT_EQ(ended.shown, "half");

    ScriptedKeys ctrlD;
    ctrlD.wakes = {bytes("\x04more")};
    EXPECT_EQ(r.read(LineUse::command, "", ctrlD), std::nullopt);
    EXPECT_EQ(ctrlD.kept, "more");
}

TEST(LineLoop, AnEscThatNothingFollowsIsTheEscapeKeyAlone) {
    ScriptedKeys keys;
    Wake late;
    late.batch.lateEscape = true;
    // ESC, the wait for the rest of a sequence, then D: a letter, not Left.
    keys.wakes = {bytes("ab\x1b"), late, bytes("D\r")};
    EditedLineInput r;
    EXPECT_EQ(r.read(LineUse::command, "", keys), std::optional<std::string>("abD"));
    EXPECT_EQ(keys.waits, (std::vector<KeyWait>{KeyWait::keys, KeyWait::escape, KeyWait::keys}));

    // Where the rest comes within the wait, it is the key it begins.
    ScriptedKeys sequence;
    sequence.wakes = {bytes("ab\x1b"), bytes("[DX\r")};
    EXPECT_EQ(r.read(LineUse::command, "", sequence), std::optional<std::string>("aXb"));
}

TEST(LineLoop, ANewWidthAndARedrawDrawPromptAndLineAgain) {
    ScriptedKeys keys;
    Wake narrower;
    narrower.width = 40;
    Wake redraw;
    redraw.batch.redraw = true;
    keys.wakes = {bytes("look"), narrower, redraw, bytes("\r")};
    EditedLineInput r;
    EXPECT_EQ(r.read(LineUse::command, "> ", keys), std::optional<std::string>("look"));
    EXPECT_EQ(r.width(), 40u);
    EditedLineInput expected;
    expected.begin(LineUse::command, "> ", 80);
    std::string screen;
    for (unsigned char b : std::string("look")) expected.feed(b, screen);
    screen += expected.resize(40);
    screen += expected.redraw();
    EXPECT_EQ(keys.shown, screen + "\n");
    EXPECT_NE(screen.find("\r\x1b[K> look"), std::string::npos) << "the redraw is there";
}

// A paste far too long for the line, or a burst of refused keys, rings
// once however many batches bring it: once a bell rang the loop waits only
// for more of the same burst, and a lull ends it; a marked paste is one
// burst to its end mark, lulls and all.
TEST(LineLoop, ARefusedBurstRingsOnceHoweverManyBatchesBringIt) {
    Wake events;
    events.batch.keys = {key(Kind::up), key(Kind::down), ch("x")};
    Wake lull;
    lull.batch.lull = true;
    const std::string paste = "\x1b[200~", pasted = "\x1b[201~";
    const auto w = KeyWait::keys, b = KeyWait::burst;
    struct Case {
        const char* what;
        std::vector<Wake> wakes;
        std::size_t bells;
        std::vector<KeyWait> waits;
    } cases[] = {
        {"a burst in three batches, a lull, then refused keys again",
         {bytes(std::string(1000, 'a')), bytes("b"), bytes(std::string(50, 'c') + up), lull, events, bytes("\r")},
         2, {w, b, b, b, w, b}},
        {"a marked paste with a lull inside it, then a refused key after a lull",
         {bytes(paste + std::string(250, 'a')), lull, bytes("bb" + pasted), lull, bytes("c"), bytes("\r")},
         2, {w, w, w, b, w, b}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedKeys keys;
        keys.wakes.assign(c.wakes.begin(), c.wakes.end());
        EditedLineInput r;
        std::optional<std::string> line = r.read(LineUse::answer, "", keys);
        ASSERT_TRUE(line);
        EXPECT_EQ(*line, std::string(maxLineLength, 'a'));
        EXPECT_EQ(static_cast<std::size_t>(std::count(keys.shown.begin(), keys.shown.end(), '\a')), c.bells);
        EXPECT_EQ(keys.shown.find('\a'), 0u) << "before the echo of the batch";
        EXPECT_EQ(keys.waits, c.waits);
    }
}

// A new width with the cursor's column reported: the line is drawn again
// from the row where the prompt really is.
TEST(LineLoop, TheReportedColumnPlacesTheRedrawAtANewWidth) {
    ScriptedKeys keys;
    Wake narrower;
    narrower.width = 76;
    narrower.batch.cursorColumn = 76;  // tmux: past the last column of the prompt's row
    keys.wakes = {bytes(std::string(52, 'a')), narrower, bytes("\r")};
    EditedLineInput r;
    EXPECT_EQ(r.read(LineUse::command, "What do you want to do? ", keys),
              std::optional<std::string>(std::string(52, 'a')));
    const std::string redraw = keys.shown.substr(52);
    EXPECT_TRUE(redraw.starts_with("\r\x1b[JWhat do you want to do? ")) << ::testing::PrintToString(redraw);
}

TEST(LineLoop, KeyEventsAreFedAfterTheBytesAndAnswersStayOutOfTheHistory) {
    ScriptedKeys keys;
    Wake events;
    events.batch.bytes = "7";
    events.batch.keys = {key(Kind::left), ch("1"), key(Kind::enter), ch("lost")};
    keys.wakes = {events};
    EditedLineInput r;
    EXPECT_EQ(r.read(LineUse::answer, "", keys), std::optional<std::string>("17"));

    // The history holds only the command.
    ScriptedKeys command;
    command.wakes = {bytes("go n\r")};
    EXPECT_EQ(r.read(LineUse::command, "", command), std::optional<std::string>("go n"));
    ScriptedKeys recall;
    recall.wakes = {bytes(up + up + "\r")};
    EXPECT_EQ(r.read(LineUse::command, "", recall), std::optional<std::string>("go n"));
}

TEST(LineLoop, CtrlLDrawsTheWholeScreenAgainWhereTheConsoleKeepsIt) {
    // Where it keeps the screen: cleared, the text above the prompt, then
    // prompt and line with the cursor in place.
    ScriptedKeys kept;
    kept.above = "IN THE HALL\nA sword lies here.\n";
    kept.wakes = {bytes("look" + left + "\x0c"), bytes("\r")};
    EditedLineInput r;
    EXPECT_EQ(r.read(LineUse::command, "> ", kept), std::optional<std::string>("look"));
    EditedLineInput same;
    same.begin(LineUse::command, "> ", 80);
    std::string typed;
    for (unsigned char b : "look" + left) same.feed(b, typed);
    EXPECT_EQ(kept.shown, typed + "\x1b[H\x1b[2JIN THE HALL\nA sword lies here.\n" + same.redraw() + "\n");

    // Where it keeps nothing: prompt and line drawn again from the prompt's row.
    ScriptedKeys none;
    none.wakes = {bytes("look\x0c\r")};
    EXPECT_EQ(r.read(LineUse::command, "> ", none), std::optional<std::string>("look"));
    EXPECT_EQ(none.shown.find("\x1b[2J"), std::string::npos) << "no clear";
    EXPECT_NE(none.shown.find("\r\x1b[J> look"), std::string::npos) << none.shown;
}

TEST(ScreenAfter, KeepsWhatFollowsTheLastClearFromTheStartOfALine) {
    EXPECT_EQ(screenAfter("old\n", "more"), "old\nmore");
    EXPECT_EQ(screenAfter("old\n", "gone\x1b[H\x1b[2Jnew\n? "), "new\n? ");
    const std::string rows = std::string(screenKeptBytes, 'x') + "\nlast row\n";
    EXPECT_EQ(screenAfter("", rows), "last row\n");
}

}  // namespace
}  // namespace torvak
