// The terminal of the web page as the browser console draws it. The game's
// lines are 40 columns wide but reach 45 (a warning with a long monster's
// name, an attribute line with two numbers of two digits), while a phone's
// terminal may have fewer columns, and more once the player asks for
// larger text. So a line that would overflow its row goes on at the next
// row from its last space, as a word processor wraps it, and no word or
// number is cut in two; a word longer than a whole row is left to the
// terminal, which wraps it at the last column. This is the screen's
// business alone: the game's text, the page's log and every transcript
// keep the lines as the game wrote them.
//
// The screen of the current turn is kept (from the last clear on, with
// the typed lines that its prompts got) so that it can be drawn again whole
// when the terminal gets another width: the rows the terminal would rewrap
// by itself would cut words again. A clear also drops what scrolled off the
// top, so that scrolling back shows only the current screen, never pieces
// of earlier ones, and a terminal that gets more rows (a phone turned back
// from landscape) finds nothing of an earlier screen to bring back.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace torvak {

// The bytes that clear the page's terminal: cursor home, erase the screen,
// erase what scrolled off it.
inline constexpr std::string_view pageClearSequence = "\x1b[H\x1b[2J\x1b[3J";

// Text for the terminal: every line feed becomes a carriage return and a
// line feed, as a terminal's output processing would make it.
std::string terminalLineEnds(std::string_view text);

class PageScreen {
public:
    // The current screen keeps at most this much text; whole lines go from
    // its top beyond it (a screen is cleared every turn, and the terminal
    // keeps no more than a thousand rows anyway).
    static constexpr std::size_t maxKept = 32 * 1024;

    // The bytes that put the game's text on a terminal width columns wide
    // (0: as wide as it takes), with CR LF line ends, wrapped as above. A
    // screen clear in text (the console's clear sequence) is the page's
    // clear and starts a new screen.
    std::string write(std::string_view text, std::size_t width);
    // A line has been typed after the last prompt and ended with Enter: the
    // line editor drew it, and the screen goes on from the next row.
    void entered(std::string_view line);
    // The bytes that clear the terminal and draw the current screen again,
    // width columns wide.
    std::string redraw(std::size_t width);

    // The width the screen was drawn at; 0 before anything was.
    std::size_t width() const { return width_; }
    // What the cursor's row shows: the text since the last line end, clear
    // or row break (a prompt, for the line editor).
    const std::string& row() const { return row_; }
    // The current screen's text as the game wrote it, with the typed lines.
    const std::string& text() const { return text_; }

private:
    // Bytes for text (no clear in it) at width_, from the row as it is.
    std::string draw(std::string_view text);
    void newRow();
    void keep(std::string_view text);

    std::string text_;
    std::size_t width_ = 0;
    // The row being written: its text, the columns it fills, its last word
    // (the characters after its last space) and whether a space comes
    // before that word on this row, so that the word can move to the next.
    std::string row_;
    std::size_t columns_ = 0;
    std::string word_;
    std::size_t wordColumns_ = 0;
    bool spaceBefore_ = false;
    // The row began where a space ended a full one, and holds nothing yet.
    bool atBreak_ = false;
};

}  // namespace torvak
