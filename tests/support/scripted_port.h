// A port for the interactive console's tests (console/interactive_console.h):
// the player's doings as a script, on a virtual clock, and a record of all
// that the console asked of the port.
//
// The script: what comes when the console waits (steps: bytes or key
// events typed, a new width, a continue, a line of the program's that a
// control sends, the end of the input), each a
// number of milliseconds after the wait begins; what is typed during each
// of the next pauses; and what is typed already. A wait without a limit
// takes the next step and moves the clock on to it; a wait with a limit
// takes it when it comes in time, and otherwise times out at the limit; a
// look (a wait of 0) sees only what is typed already. The end of the steps
// is the end of the input. discardTyped throws away what is typed already,
// never a step to come.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "console/console_port.h"

namespace torvak::testing {

// What a terminal's port says it is: Ctrl-D its end-of-file key, the line
// editor on its screen, 100 ms for a key's sequence, the clear sequence.
inline PortFacts terminalFacts() {
    PortFacts facts;
    facts.endOfFileKey = '\x04';
    facts.escapeWaitMs = 100;
    return facts;
}

class ScriptedPort : public ConsolePort {
public:
    struct Step {
        PortInput input;
        long long after = 0;    // ms after the wait begins
        std::size_t width = 0;  // a new width: the screen's width from now on
    };

    explicit ScriptedPort(PortFacts facts = terminalFacts()) : facts_(facts) {}

    // --- the script --------------------------------------------------------
    void type(std::string bytes, long long after = 0) {
        steps.push_back({PortInput::typedBytes(std::move(bytes)), after, 0});
    }
    void press(std::vector<PortKey> keys) {
        PortInput input;
        input.keys = std::move(keys);
        steps.push_back({std::move(input), 0, 0});
    }
    void resize(std::size_t newWidth) { steps.push_back({PortInput::of(PortInput::Kind::resized), 0, newWidth}); }
    void continueGame() { steps.push_back({PortInput::of(PortInput::Kind::continued), 0, 0}); }
    // A line of the program's, as a control of the page sends it.
    void command(std::string line) { steps.push_back({PortInput{PortInput::Kind::command, std::move(line), {}}, 0, 0}); }
    void endInput() { steps.push_back({PortInput::of(PortInput::Kind::ended), 0, 0}); }

    std::deque<Step> steps;
    std::deque<std::string> inPause;  // typed during each of the next pauses
    std::string typedAlready;
    std::deque<std::string> plainLines;   // the port's own line reads
    std::optional<std::size_t> reported;  // the cursor's column, when asked
    std::string typedDuringReport;
    std::size_t width = 80;

    // --- the record --------------------------------------------------------
    std::string screen;            // every byte sent
    std::vector<std::string> log;  // every call, in order
    long long now = 0;             // the clock, in ms
    std::string leave;             // the leave bytes noted last
    std::vector<std::string> leaveAtSend;  // the leave bytes in place at each send
    std::string said;              // the game's text, as the port hears it
    std::vector<std::string> entered;
    std::string errors;
    std::vector<std::size_t> shownAtReport;  // how much was sent when the cursor's place was asked

    // --- the port ----------------------------------------------------------
    PortFacts facts() const override { return facts_; }

    PortInput wait(std::optional<long long> ms, std::string_view) override {
        log.push_back(ms ? "wait " + std::to_string(*ms) : "wait");
        if (!typedAlready.empty()) {
            std::string bytes;
            bytes.swap(typedAlready);
            return PortInput::typedBytes(std::move(bytes));
        }
        if (ms && *ms == 0) return PortInput::of(PortInput::Kind::timedOut);
        if (steps.empty()) {
            if (ms) {
                now += *ms;
                return PortInput::of(PortInput::Kind::timedOut);
            }
            return PortInput::of(PortInput::Kind::ended);
        }
        if (ms && steps.front().after > *ms) {
            now += *ms;
            return PortInput::of(PortInput::Kind::timedOut);
        }
        Step step = std::move(steps.front());
        steps.pop_front();
        now += step.after;
        if (step.width != 0) width = step.width;
        return std::move(step.input);
    }
    void send(std::string_view bytes) override {
        screen.append(bytes);
        log.push_back("send " + std::string(bytes));
        leaveAtSend.push_back(leave);
    }
    std::size_t columns() override { return width; }
    std::optional<std::size_t> cursorColumn(std::string& typed) override {
        log.push_back("report");
        shownAtReport.push_back(screen.size());
        typed += typedDuringReport;
        typedDuringReport.clear();
        return reported;
    }
    void discardTyped() override {
        log.push_back("discard");
        typedAlready.clear();
    }
    void sleep(long long ms) override {
        log.push_back("sleep " + std::to_string(ms));
        if (ms > 0) now += ms;
        if (!inPause.empty()) {
            typedAlready += inPause.front();
            inPause.pop_front();
        }
    }
    std::int64_t calendarSeconds() override { return 1000 + now / 1000; }
    void reportError(std::string_view message) override { errors.append(message); }
    std::optional<std::string> readPlainLine() override {
        log.push_back("plain");
        if (plainLines.empty()) return std::nullopt;
        std::string line = plainLines.front();
        plainLines.pop_front();
        return line;
    }
    void clearOwnWay() override { log.push_back("clear"); }
    void noteLeave(std::string_view bytes) override { leave = bytes; }
    void awaiting(Awaited what) override { log.push_back("awaiting " + std::string(awaitedNames[static_cast<int>(what)])); }
    void markPastes(bool on) override { log.push_back(on ? "marks on" : "marks off"); }
    void gameText(std::string_view text) override { said.append(text); }
    void lineEntered(std::string_view line) override { entered.emplace_back(line); }

private:
    static constexpr const char* awaitedNames[] = {"none", "command", "answer", "key"};
    PortFacts facts_;
};

}  // namespace torvak::testing
