// The console of the game in a web page: the screen is a terminal drawn in
// the page, the keys are the bytes typed into it, and every wait (a pause, a
// key wait, a line read) hands control back to the browser until a timer
// fires or a key arrives, so the page stays idle and responsive meanwhile.
//
// The console itself holds no browser calls: it talks to a BrowserPage,
// which the web build implements on the page's terminal and timers, and the
// tests implement with a script of keys.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/edited_line.h"
#include "console/page_screen.h"

namespace torvak {

// What the game waits for from the player, so that the page can say what
// its input is for and tell the game's own text from the echo of a line.
enum class PageInput { none, command, answer, key };

// What the page offers the game.
class BrowserPage {
public:
    virtual ~BrowserPage() = default;
    // Put bytes on the page's terminal as they are.
    virtual void show(std::string_view bytes) = 0;
    // The game's text as it wrote it, with line feeds and its screen clears
    // (clearScreenSequence), for the page's log; what show() gets is the
    // same text as the terminal draws it, and the echo of typed lines.
    virtual void said(std::string_view) {}
    // The player typed this line and ended it with Enter.
    virtual void entered(std::string_view) {}
    // The line being typed is now line, with the cursor at that byte of it.
    virtual void editing(std::string_view /*line*/, std::size_t /*cursor*/) {}
    // Every byte typed since the last call, at once; empty when nothing was.
    virtual std::string takeTyped() = 0;
    // Hand control to the page until something has been typed. Returns
    // false when nothing more will ever be typed (a page that plays a
    // script of keys, once the script is done).
    virtual bool awaitTyped() = 0;
    // Hand control to the page for ms milliseconds of its timer.
    virtual void sleep(int ms) = 0;
    // The calendar time in seconds.
    virtual std::int64_t calendarSeconds() = 0;
    // A message for the player that is not part of the game's screen.
    virtual void reportError(std::string_view message) = 0;
    // How many columns the terminal has now; 0 when the page does not say.
    // A change of width while a line is read wakes awaitTyped, as typing
    // does.
    virtual std::size_t columns() { return 0; }
    // The game now waits for this (none: it goes on by itself). What the
    // page shows while a command or an answer is read is the line's echo.
    virtual void expecting(PageInput) {}
};

// Text for the terminal: every line feed becomes a carriage return and a
// line feed, as a terminal's output processing would make it.
std::string terminalLineEnds(std::string_view text);

class BrowserConsole : public Console, private KeySource {
public:
    // The game on page.
    explicit BrowserConsole(BrowserPage& page);
    ~BrowserConsole() override;
    BrowserConsole(const BrowserConsole&) = delete;
    BrowserConsole& operator=(const BrowserConsole&) = delete;

    // The console's clear sequence, which the page's screen makes its own
    // (page_screen.h).
    void clearScreen() override;
    // A timer of ms milliseconds; keys typed meanwhile wait for the game to
    // take or discard them.
    void pause(long long ms) override;
    bool keyPending() override;
    void flushKeys() override;
    // Ctrl-D at a key wait or a key read ends the input, as at a terminal.
    void waitForKey() override;
    // Enter gives a line feed, as at a terminal.
    char readKey() override;
    // A line with echo and the line editor's keys; commands go into the
    // history that Up and Down walk through. Ctrl-D on an empty line ends
    // the input.
    std::string readLine(LineUse use) override;
    using Console::readLine;
    void remember(std::string_view line) override { reading_.remember(line); }

    std::int64_t calendarSeconds() override { return page_.calendarSeconds(); }
    void reportError(std::string_view message) override;

protected:
    void emit(std::string_view text) override;

private:
    // Move what the page has typed into the console's own queue.
    void gather();
    // Wait until at least one byte is queued; the end of the page's input
    // ends the game's input.
    void awaitByte();

    // The page's side of the line editor's loop: every byte typed so far
    // (the page hands over a key's whole sequence at once, so an ESC with
    // nothing after it is the Escape key alone), the terminal's columns,
    // the echo shown at once, and the page told of the line as it now is.
    KeyBatch awaitKeys(bool escapeWait, std::string_view line) override;
    std::size_t columns() override { return page_.columns(); }
    void show(std::string_view bytes) override;
    void keep(std::string_view rest) override { typed_.insert(typed_.begin(), rest.begin(), rest.end()); }

    // When the terminal is no longer as wide as the screen was drawn, draw
    // the screen again at its width, and the line being read after it.
    void followWidth();

    BrowserPage& page_;
    std::deque<char> typed_;
    EditedLineInput reading_;
    PageScreen screen_;
    bool inLine_ = false;  // a line is being read
};

}  // namespace torvak
