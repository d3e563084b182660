// The page the web build runs in: its terminal, the keys typed into it, its
// timers, and what it shows when the program ends. Built only for the web.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/browser_console.h"
#include "console/page_journal.h"
#include "console/session.h"

namespace torvak {

// How the page begins its game (the page says, index.html): going on with
// the game kept, with a new one (New game), with a recording loaded, or
// only checking that a recording fits the game. key names the kept game
// in the page's storage, empty when the page does not keep it (it is open
// in another tab, or the player chose a game not kept).
struct PageBegin {
    enum class How { goOn, afresh, given, check } how = How::goOn;
    std::string key;
    std::string journal;  // given, check: the recording
};

// The page, and its storage for the kept game; the journal and the
// transcript of the game on the page also go to the page, which saves them
// when the player asks.
class WebPage : public BrowserPage, public PageStorage, public JournalSink, public TranscriptSink {
public:
    void show(std::string_view bytes) override;
    void said(std::string_view text) override;
    void entered(std::string_view line) override;
    void editing(std::string_view line, std::size_t cursor) override;
    std::string takeTyped() override;
    bool awaitTyped() override;
    void sleep(int ms) override;
    std::int64_t calendarSeconds() override;
    void reportError(std::string_view message) override;
    std::size_t columns() override;
    void expecting(PageInput what) override;
    std::optional<std::string> takeCommand() override;

    // The query of the page's address ("?seed=7"), empty when it has none.
    std::string query();
    // Lines for the player beside the terminal (settings not taken).
    void notice(std::string_view text);
    // The program has ended with this exit status: the page says how and
    // offers a new game.
    void ended(int status);

    PageBegin begin();
    // The words of the notice about keeping the game (empty: none).
    void keepingNotice(std::string_view text);
    // The kept game that could not be used is now under key.
    void setAside(std::string_view key);
    // A recording checked: why it does not fit, empty when it does.
    void checked(std::string_view fault);

    bool get(const std::string& key, std::optional<std::string>& value, std::string& why) override;
    bool set(const std::string& key, std::string_view value, std::string& why) override;
    bool remove(const std::string& key, std::string& why) override;
    bool keys(const std::string& prefix, std::vector<std::string>& found, std::string& why) override;

    // How many commands can be taken back now, and put back: the page's
    // Undo and Redo controls.
    void moves(std::size_t commands, std::size_t takenBack);

    // A game begins on the page: its journal with its header, and the
    // records follow (those of a game that goes on as they are played back,
    // then those kept); its transcript anew.
    void recordingBegins(std::string_view text);
    void keep(std::string_view lines, bool answer) override;
    // The records of a game that goes on, as they are played back.
    void playedBack(std::string_view lines) override;
    void append(std::string_view text) override;
};

// The shipped world file, built into the program.
std::string_view shippedWorld();

}  // namespace torvak
