#include "console/browser_console.h"

#include <climits>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace torvak {

namespace {

constexpr char endOfFileKey = '\x04';  // Ctrl-D

// The page's port: its terminal, the bytes typed into it, its columns and
// its timers, each a call of the page; and what the page hears of the game
// (its text for the log, the line as it is edited and as Enter sends it,
// what the game waits for).
class PagePort : public ConsolePort {
public:
    explicit PagePort(BrowserPage& page) : page_(page) {}

    // The page hands over a key's whole sequence at once; the console lays
    // its screen out.
    PortFacts facts() const override {
        PortFacts facts;
        facts.endOfFileKey = endOfFileKey;
        facts.laidOut = true;
        return facts;
    }
    // What is typed, or else, for a wait without a limit, control handed to
    // the page until something is typed, a control sends a command or the
    // terminal is fitted to a new width. The page sets no timer for a wait:
    // one with a limit only looks, and leaves a command for the wait that
    // follows.
    PortInput wait(std::optional<long long> ms, std::string_view) override {
        if (!ms) {
            if (std::optional<std::string> command = page_.takeCommand()) return commandInput(std::move(*command));
        }
        std::string typed = page_.takeTyped();
        if (!typed.empty()) return PortInput::typedBytes(std::move(typed));
        if (ms) return PortInput::of(PortInput::Kind::timedOut);
        if (!page_.awaitTyped()) return PortInput::of(PortInput::Kind::ended);
        if (std::optional<std::string> command = page_.takeCommand()) return commandInput(std::move(*command));
        return PortInput::typedBytes(page_.takeTyped());
    }
    void send(std::string_view bytes) override { page_.show(bytes); }
    std::size_t columns() override { return page_.columns(); }
    void discardTyped() override { page_.takeTyped(); }
    void sleep(long long ms) override { page_.sleep(static_cast<int>(ms < 0 ? 0 : ms > INT_MAX ? INT_MAX : ms)); }
    std::int64_t calendarSeconds() override { return page_.calendarSeconds(); }
    void reportError(std::string_view message) override { page_.reportError(message); }
    void awaiting(Awaited what) override { page_.expecting(what); }
    void gameText(std::string_view text) override { page_.said(text); }
    void lineEdited(std::string_view line, std::size_t cursor) override { page_.editing(line, cursor); }
    void lineEntered(std::string_view line) override { page_.entered(line); }

private:
    static PortInput commandInput(std::string line) {
        return PortInput{PortInput::Kind::command, std::move(line), {}};
    }
    BrowserPage& page_;
};

}  // namespace

BrowserConsole::BrowserConsole(BrowserPage& page) : InteractiveConsole(std::make_unique<PagePort>(page)) {}

}  // namespace torvak
