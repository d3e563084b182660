// The line input of the interactive consoles: decoder, editor and history
// together, one line after another.
#include <gtest/gtest.h>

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

TEST(EditedLineInput, AKeyCountsOnItsLastByteAndARefusedKeyRings) {
    EditedLineInput r;
    r.begin(LineUse::answer);
    Feed f = feed(r, "7" + up + "\r");
    EXPECT_EQ(f.outcomes, (std::vector<Outcome>{Outcome::goOn, Outcome::goOn, Outcome::goOn, Outcome::bell,
                                                Outcome::done}));
    EXPECT_EQ(f.screen, "7\a\n");
    EXPECT_EQ(r.finish(), "7");

    // A key event, as a console without a terminal's bytes gives it.
    r.begin(LineUse::answer);
    std::string screen;
    EXPECT_EQ(r.feed(key(Kind::down), screen), Outcome::bell);
    EXPECT_EQ(r.feed(ch("x"), screen), Outcome::goOn);
    EXPECT_EQ(r.feed(key(Kind::enter), screen), Outcome::done);
    EXPECT_EQ(screen, "\ax\n");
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
    r.begin(LineUse::command);
    feed(r, "look" + left);
    EXPECT_EQ(r.redraw("> "), "\r\x1b[K> look\b");
}

}  // namespace
}  // namespace torvak
