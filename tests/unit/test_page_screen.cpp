// The page's terminal as the browser console draws it: lines wider than the
// terminal wrapped at their last space (the game's longest lines on a
// phone's 40 columns, words longer than a row, text that arrives in pieces),
// the page's clear, the screen drawn again at another width with the lines
// typed at its prompts, the row a prompt is on, and the limit on what is
// kept. The bytes are played on the model terminal and its rows compared.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/page_screen.h"
#include "support/model_screen.h"

namespace torvak {
namespace {

using testing::ModelScreen;

// The rows that the bytes show on a terminal width columns wide.
std::string rowsOf(const std::string& bytes, std::size_t width) {
    ModelScreen screen(width);
    EXPECT_TRUE(screen.play(bytes)) << screen.why();
    return screen.text();
}

std::vector<std::string> wordsOf(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// The game's lines that are wider than a phone's 40 columns, and others.
const char* const bearLine = "          Look out! There is a cave bear here!\n";
const char* const attributeLine = "        Dexterity - 12  Intelligence - 10\n";

struct WrapCase {
    const char* name;
    std::string text;
    std::size_t width;
    std::string rows;
};

TEST(PageScreen, ALineWiderThanTheTerminalGoesOnFromItsLastSpace) {
    const std::string forty(40, 'x');
    const WrapCase cases[] = {
        {"the warning of a long monster's name", bearLine, 40, "          Look out! There is a cave bear\nhere!"},
        {"an attribute line of 41 columns", attributeLine, 40, "        Dexterity - 12  Intelligence -\n10"},
        {"the same lines at a desktop's width", std::string(bearLine) + attributeLine, 94,
         "          Look out! There is a cave bear here!\n        Dexterity - 12  Intelligence - 10"},
        {"a line exactly as wide as the row", forty + "\nnext\n", 40, forty + "\nnext"},
        {"a space right after a full row ends the row", forty + " word\n", 40, forty + "\nword"},
        {"the spaces at a break are the row's end, not the next row's start", "aaaa   bbbb\n", 5, "aaaa\nbbbb"},
        {"an attribute line on a phone with larger text", "        Strength - 7  Charisma - 6\n", 28,
         "        Strength - 7\nCharisma - 6"},
        {"wide characters count two columns", "aaaa \xe6\x97\xa5\xe6\x9c\xac\n", 7, "aaaa\n\xe6\x97\xa5\xe6\x9c\xac"},
        {"a mark takes no column", "aaaa e\xcc\x81\xcc\x81 b\n", 8, "aaaa e\xcc\x81\xcc\x81 b"},
        {"a space that a mark stands on is no place to break", "aaaa \xcc\x81" "bb\n", 5, "aaaa \xcc\x81\nbb"},
        {"a line over three rows", "one two three four five six seven eight nine ten\n", 12,
         "one two\nthree four\nfive six\nseven eight\nnine ten"},
        {"a word longer than a row begins one, and the terminal wraps it", "a " + std::string(50, 'y') + " b\n", 40,
         "a\n" + std::string(40, 'y') + "\n" + std::string(10, 'y') + " b"},
        {"a word longer than a whole row at its start", std::string(50, 'y') + " b\n", 40,
         std::string(40, 'y') + "\n" + std::string(10, 'y') + " b"},
        {"a terminal of no given width wraps nothing", bearLine, 0, "          Look out! There is a cave bear here!"},
        {"a text without a line end", "What do you want to do? ", 20, "What do you want to\ndo?"},
    };
    for (const WrapCase& c : cases) {
        PageScreen screen;
        const std::string bytes = screen.write(c.text, c.width);
        EXPECT_EQ(rowsOf(bytes, c.width == 0 ? 200 : c.width), c.rows) << c.name;
        for (std::size_t at = bytes.find('\n'); at != std::string::npos; at = bytes.find('\n', at + 1))
            EXPECT_TRUE(at > 0 && bytes[at - 1] == '\r') << c.name << ": a bare line feed";
    }
}

// Text may reach the screen in pieces, with pauses between them: wherever
// it is cut, the rows are those of the whole.
TEST(PageScreen, TextInPiecesWrapsAsTheWhole) {
    const std::string text = std::string(bearLine) + attributeLine + "one two three four five six\n";
    for (std::size_t width : {12u, 38u, 40u, 44u}) {
        PageScreen whole;
        const std::string rows = rowsOf(whole.write(text, width), width);
        for (std::size_t cut = 0; cut <= text.size(); ++cut) {
            PageScreen pieces;
            std::string bytes = pieces.write(text.substr(0, cut), width);
            bytes += pieces.write(text.substr(cut), width);
            EXPECT_EQ(rowsOf(bytes, width), rows) << "cut at " << cut << ", " << width << " columns";
        }
    }
}

// At every width from a small phone's to a desktop's, no word of the game's
// widest lines is cut across rows, and no row is wider than the terminal.
TEST(PageScreen, NoWordIsCutAtAnyWidth) {
    const std::string text = std::string(bearLine) + attributeLine +
                             "Your dagger is useful against \nghouls\nThe ghoul has the following \nattributes:\n";
    for (std::size_t width = 16; width <= 60; ++width) {
        PageScreen screen;
        ModelScreen model(width);
        ASSERT_TRUE(model.play(screen.write(text, width))) << model.why();
        EXPECT_EQ(wordsOf(model.text()), wordsOf(text)) << width << " columns:\n" << model.text();
        for (std::size_t r = 0; r < model.rows(); ++r) EXPECT_LE(model.rowText(r).size(), width) << width;
    }
}

TEST(PageScreen, AClearIsThePagesClearAndStartsANewScreen) {
    PageScreen screen;
    const std::string bytes = screen.write("old room\n" + std::string(clearScreenSequence) + "new room\n", 40);
    EXPECT_NE(bytes.find(pageClearSequence), std::string::npos);
    EXPECT_EQ(bytes.find(clearScreenSequence), bytes.find(pageClearSequence)) << "one clear, the page's";
    EXPECT_EQ(rowsOf(bytes, 40), "new room");
    EXPECT_EQ(screen.text(), "new room\n");
}

// The screen of a turn, its prompt and the line typed there, and the next
// prompt: drawn again at another width, it is what writing it afresh at that
// width shows.
TEST(PageScreen, DrawnAgainAtANewWidthTheScreenIsWholeWithItsTypedLines) {
    const std::string before = std::string(clearScreenSequence) + bearLine + attributeLine + "What do you want to do? ";
    const std::string after = "I see nothing to pick up\nWhat do you want to do? ";
    for (std::size_t width : {30u, 40u, 60u}) {
        PageScreen screen;
        screen.write(before, 44);
        screen.entered("take rope");
        screen.write(after, 44);
        const std::string redrawn = screen.redraw(width);
        EXPECT_EQ(redrawn.rfind(pageClearSequence, 0), 0u) << "it begins with a clear";
        PageScreen fresh;
        const std::string expected = rowsOf(fresh.write(std::string(bearLine) + attributeLine +
                                                            "What do you want to do? take rope\n" + after,
                                                        width),
                                            width);
        EXPECT_EQ(rowsOf(redrawn, width), expected) << width;
        EXPECT_EQ(screen.width(), width);
        EXPECT_EQ(screen.row(), "What do you want to do? ") << "the cursor's row is the prompt's";
    }
}

TEST(PageScreen, TheCursorsRowIsTheTextSinceTheLastLineEndOrRowBreak) {
    struct Case {
        const char* text;
        std::size_t width;
        const char* row;
    } cases[] = {
        {"a line\nWhat do you want to do? ", 40, "What do you want to do? "},
        {"aaaa bbbb", 7, "bbbb"},
        {"aaaa bbbb ", 7, "bbbb "},
        {"done\n", 40, ""},
        {"before\x1b[H\x1b[2Jafter", 40, "after"},
    };
    for (const Case& c : cases) {
        PageScreen screen;
        screen.write(c.text, c.width);
        EXPECT_EQ(screen.row(), c.row) << c.text;
    }
    PageScreen screen;
    screen.write("What do you want to do? ", 40);
    screen.entered("north");
    EXPECT_EQ(screen.row(), "") << "a typed line leaves the cursor on a new row";
}

TEST(PageScreen, TheScreenKeepsItsLastLinesWithinItsLimit) {
    PageScreen screen;
    const std::string line = std::string(99, 'z') + "\n";
    for (std::size_t i = 0; i < PageScreen::maxKept / line.size() + 50; ++i) screen.write(line, 40);
    screen.write("last\n", 40);
    EXPECT_LE(screen.text().size(), PageScreen::maxKept);
    EXPECT_GT(screen.text().size(), PageScreen::maxKept - line.size());
    EXPECT_EQ(screen.text().substr(0, line.size()), line) << "whole lines go";
    EXPECT_TRUE(screen.text().ends_with("last\n"));
}

}  // namespace
}  // namespace torvak
