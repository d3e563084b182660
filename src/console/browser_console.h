// The console of the game in a web page: the screen is a terminal drawn in
// the page, the keys are the bytes typed into it, and every wait (a pause, a
// key wait, a line read) hands control back to the browser until a timer
// fires or a key arrives, so the page stays idle and responsive meanwhile.
//
// It is the interactive console (interactive_console.h) on the page's port,
// which the console lays out (page_screen.h). The port holds no browser
// calls either: it talks to a BrowserPage, which the web build implements
// on the page's terminal and timers, and the tests implement with a script
// of keys.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/interactive_console.h"

namespace torvak {

// What the game waits for from the player, so that the page can say what
// its input is for and tell the game's own text from the echo of a line.
using PageInput = Awaited;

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
    // Hand control to the page until something has been typed (or a
    // control sent a command). Returns false when nothing more will ever be
    // typed (a page that plays a script of keys, once the script is done).
    virtual bool awaitTyped() = 0;
    // The first line of the program's that a control of the page sent and
    // the game has not taken (Undo: "/undo"), or none.
    virtual std::optional<std::string> takeCommand() { return std::nullopt; }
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

// The interactive console on a page. A pause is a timer of the page; keys
// typed meanwhile wait for the game to take or discard them. Ctrl-D at a
// key wait or a key read ends the input, as at a terminal; Ctrl-L draws
// prompt and line again. The page hands over a key's whole sequence at
// once, so an ESC with nothing after it is the Escape key alone.
class BrowserConsole : public InteractiveConsole {
public:
    // The game on page.
    explicit BrowserConsole(BrowserPage& page);
};

}  // namespace torvak
