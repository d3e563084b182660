#include "console/interactive_console.h"

#include <utility>

#include "console/line_input.h"
#include "console/program_commands.h"

namespace torvak {

namespace {

using Kind = PortInput::Kind;

// A line of the program's that came from the port while a line was being
// edited: it ends the line's read as Enter would.
struct CommandCame {
    std::string line;
};

// What the port is told at the start of a wait or a read (the console
// waits for a key or a line, the screen marks pastes) and told the other way
// at its end, on every way out of it, or sooner with end().
template <typename Undo>
class UntilEnd {
public:
    explicit UntilEnd(Undo undo) : undo_(std::move(undo)) {}
    ~UntilEnd() { end(); }
    UntilEnd(const UntilEnd&) = delete;
    UntilEnd& operator=(const UntilEnd&) = delete;
    void end() {
        if (ended_) return;
        ended_ = true;
        undo_();
    }

private:
    Undo undo_;
    bool ended_ = false;
};

// The console waits for what, from now until the end.
auto awaitingUntilEnd(ConsolePort& port, Awaited what) {
    port.awaiting(what);
    return UntilEnd([&port] { port.awaiting(Awaited::none); });
}

// The screen marks pastes from now until the end.
auto pastesMarkedUntilEnd(ConsolePort& port) {
    port.markPastes(true);
    return UntilEnd([&port] { port.markPastes(false); });
}

std::optional<PageScreen> screenFor(const PortFacts& facts) {
    return facts.laidOut ? std::optional<PageScreen>(std::in_place) : std::nullopt;
}

}  // namespace

InteractiveConsole::InteractiveConsole(ConsolePort& port)
    : port_(port), facts_(port.facts()), laidOut_(screenFor(facts_)) {}

InteractiveConsole::InteractiveConsole(std::unique_ptr<ConsolePort> port)
    : owned_(std::move(port)), port_(*owned_), facts_(port_.facts()), laidOut_(screenFor(facts_)) {}

InteractiveConsole::~InteractiveConsole() {
    try {
        flush();
    } catch (const ProgramEnd&) {
    }
}

// --- the screen ------------------------------------------------------------

// The cursor's row, the line that the last line end finished, and the
// screen since its last clear, for a screen that the terminal lays out;
// the console's own layout where it lays the screen out.
void InteractiveConsole::emit(std::string_view text) {
    const std::size_t lineEnd = text.rfind('\n');
    if (lineEnd != std::string_view::npos) lastLine_ = rowAfter(prompt_, text.substr(0, lineEnd)) + "\n";
    prompt_ = rowAfter(prompt_, text);
    if (laidOut_) {
        followWidth();
        port_.send(laidOut_->write(text, port_.columns()));
    } else {
        shown_ = screenAfter(shown_, text);
        port_.send(text);
    }
    if (!text.empty()) atRowStart_ = text.back() == '\n';
    port_.gameText(text);
}

// A mark on a line of its own: what is queued goes first, to see where its
// last line ends.
void InteractiveConsole::clearScreen() {
    switch (facts_.clearing) {
    case Clearing::sequence:
        write(clearScreenSequence);
        return;
    case Clearing::mark:
        flush();
        if (!atRowStart_) write("\n");
        write(plainScreenMark);
        return;
    case Clearing::own:
        flush();
        port_.clearOwnWay();
        // What the screen shows begins anew, as after the clear sequence.
        shown_.clear();
        prompt_.clear();
        return;
    case Clearing::none:
        return;
    }
}

void InteractiveConsole::sendDrawn(std::string_view bytes) {
    if (laidOut_) {
        port_.send(terminalLineEnds(bytes));
    } else {
        port_.send(bytes);
    }
}

void InteractiveConsole::followWidth() {
    if (!laidOut_) return;
    const std::size_t width = port_.columns();
    if (width == laidOut_->width() || laidOut_->width() == 0) return;
    std::string bytes = laidOut_->redraw(width);
    if (inLine_) {
        // The editor is told the new width first, so that it does not draw
        // the line again where the terminal would have rewrapped it.
        reading_.resize(width);
        bytes += reading_.redraw();
    }
    port_.send(bytes);
}

void InteractiveConsole::lineEnded(std::string_view line) {
    if (laidOut_) {
        laidOut_->entered(line);
    } else {
        shown_ = screenAfter(shown_, std::string(line) + "\n");
    }
    prompt_.clear();
}

std::optional<std::string> InteractiveConsole::screenAbove() {
    if (laidOut_) return std::nullopt;
    return shown_.substr(0, shown_.size() - prompt_.size());
}

// --- the keys --------------------------------------------------------------

PortInput InteractiveConsole::next(std::optional<long long> ms, std::string_view line) {
    PortInput input = port_.wait(ms, line);
    followWidth();
    return input;
}

void InteractiveConsole::take(PortInput& input) {
    if (input.kind == Kind::ended) ended_ = true;
    if (input.kind != Kind::typed) return;
    typed_ += input.bytes;
    keys_.insert(keys_.end(), input.keys.begin(), input.keys.end());
}

bool InteractiveConsole::haveKey() {
    if (!typed_.empty()) return true;
    while (!keys_.empty() && keys_.front().key == 0) keys_.pop_front();
    return !keys_.empty();
}

char InteractiveConsole::frontKey() const { return typed_.empty() ? keys_.front().key : typed_.front(); }

char InteractiveConsole::popKey() {
    const char key = frontKey();
    if (typed_.empty()) {
        keys_.pop_front();
    } else {
        typed_.erase(0, 1);
    }
    return key;
}

// A look at the port, as long as it brings something; its end counts, as
// the read that follows ends the game.
bool InteractiveConsole::keyPending() {
    flush();
    while (!haveKey() && !ended_) {
        PortInput input = port_.wait(0, {});
        if (input.kind == Kind::timedOut) return false;
        if (input.kind == Kind::typed && input.bytes.empty() && input.keys.empty()) return false;
        take(input);
    }
    return true;
}

// The keys go first, then the queued text (a prompt).
void InteractiveConsole::flushKeys() {
    typed_.clear();
    keys_.clear();
    reading_.forgetPartialKey();
    port_.discardTyped();
    flush();
}

void InteractiveConsole::awaitKey(bool showAgain) {
    while (!haveKey()) {
        if (ended_) inputEnded();
        flush();
        PortInput input = next(std::nullopt);
        if (input.kind == Kind::continued && showAgain) sendDrawn(prompt_.empty() ? lastLine_ : prompt_);
        if (input.kind == Kind::command) commandAtKey(input.bytes);
        take(input);
    }
}

// A line of the program's at a key wait or read: on a row of its own, its
// answer, then the question again (the row, or the line before it where
// the row is empty).
void InteractiveConsole::commandAtKey(const std::string& line) {
    const std::string question = prompt_.empty() ? lastLine_ : prompt_;
    if (!atRowStart_) write("\n");
    if (lineGoes(line, {})) return;
    write(question);
}

// From before the question is on the screen: a continue once it is there
// shows it again. The key stays waiting for readKey or flushKeys.
void InteractiveConsole::waitForKey() {
    auto awaiting = awaitingUntilEnd(port_, Awaited::key);
    flush();
    awaitKey(true);
    awaiting.end();
    if (facts_.endOfFileKey && frontKey() == *facts_.endOfFileKey) inputEnded();
}

char InteractiveConsole::readKey() {
    for (;;) {
        auto awaiting = awaitingUntilEnd(port_, Awaited::key);
        flush();
        awaitKey(false);
        awaiting.end();
        const char key = popKey();
        if (facts_.endOfFileKey && key == *facts_.endOfFileKey) inputEnded();
        if (keyGoes(key)) return enterAsLineFeed(key);
    }
}

// The '/' key begins a line of the program's on the question's row, as
// its first character; a line that no longer begins with it is nothing,
// and the question is asked again.
bool InteractiveConsole::keyGoes(char key) {
    if (key != '/' || commands_ == nullptr) return true;
    typed_.insert(0, 1, key);
    std::string row;
    const std::string line = typedLine(LineUse::command, row);
    if (lineGoes(line, row)) write(row);
    return false;
}

// --- the lines -------------------------------------------------------------

std::string InteractiveConsole::readLine(LineUse use) {
    for (;;) {
        std::string row;
        std::string line = typedLine(use, row);
        if (lineGoes(line, row)) return line;
    }
}

// The prompt is the cursor's row as the screen shows it: on a screen the
// console lays out, the row that its last line began.
std::string InteractiveConsole::typedLine(LineUse use, std::string& row) {
    if (!facts_.editsLines) {
        flush();
        row = prompt_;
        return plainLine();
    }
    auto awaiting = awaitingUntilEnd(port_, use == LineUse::command ? Awaited::command : Awaited::answer);
    flush();
    row = laidOut_ ? laidOut_->row() : prompt_;
    auto marks = pastesMarkedUntilEnd(port_);
    inLine_ = true;
    std::optional<std::string> line;
    try {
        line = reading_.read(use, row, *this);
    } catch (CommandCame& command) {
        // The line typed so far stays on the screen as it is, and the
        // program's line takes its place.
        inLine_ = false;
        sendDrawn(reading_.leave());
        port_.noteLeave({});
        marks.end();
        lineEnded(reading_.line());
        return std::move(command.line);
    }
    inLine_ = false;
    port_.noteLeave({});
    marks.end();
    lineEnded(line ? std::string_view(*line) : std::string_view{});
    if (line) port_.lineEntered(*line);
    awaiting.end();
    if (!line) inputEnded();
    return std::move(*line);
}

// The answer goes out with the row after it, for the line that follows.
bool InteractiveConsole::lineGoes(std::string_view line, std::string_view row) {
    if (commands_ == nullptr || !isProgramLine(line)) return true;
    write(commands_->answer(line));
    write(row);
    return false;
}

// Keys typed ahead begin the line: the '/' that began a line of the
// program's at a key read (the game itself throws the keys typed ahead away
// before it asks for a line). A line end among them ends it; otherwise they
// are shown, and the port's line goes on from them.
std::string InteractiveConsole::plainLine() {
    std::string first;
    first.swap(typed_);
    for (const PortKey& k : keys_)
        if (k.key != 0) first += k.key;
    keys_.clear();
    if (!first.empty()) {
        const std::size_t end = first.find_first_of("\r\n");
        if (end != std::string::npos) {
            std::string line = first.substr(0, end);
            typed_ = first.substr(end + 1);
            write(line + "\n");
            flush();
            cutLine(line);
            prompt_.clear();
            return line;
        }
        write(first);
    }
    flush();
    std::optional<std::string> line;
    if (!ended_) line = port_.readPlainLine();
    prompt_.clear();
    if (!line) inputEnded();
    if (!first.empty()) {
        line->insert(0, first);
        cutLine(*line);
    }
    return std::move(*line);
}

// What the console holds first, then the port: bytes or keys, a continue
// that draws the line again, a new width with where the screen says its
// cursor is, the end of the input, or a wait's limit passed (the end of an
// escape wait, a lull after a burst).
KeyBatch InteractiveConsole::awaitKeys(KeyWait wait, std::string_view line) {
    KeyBatch batch;
    port_.noteLeave(reading_.leave());
    followWidth();
    if (!typed_.empty() || !keys_.empty()) {
        batch.bytes.swap(typed_);
        for (const PortKey& k : keys_) batch.keys.push_back(k.edit);
        keys_.clear();
        return batch;
    }
    if (ended_) {
        batch.ended = true;
        return batch;
    }
    std::optional<long long> limit;
    if (wait == KeyWait::escape) limit = facts_.escapeWaitMs;
    if (wait == KeyWait::burst) limit = burstGapMs;
    PortInput input = next(limit, line);
    switch (input.kind) {
    case Kind::typed:
        batch.bytes = std::move(input.bytes);
        for (const PortKey& k : input.keys) batch.keys.push_back(k.edit);
        break;
    case Kind::timedOut:
        batch.lateEscape = wait == KeyWait::escape;
        batch.lull = true;
        break;
    case Kind::continued:
        batch.redraw = true;
        break;
    case Kind::resized:
        batch.cursorColumn = port_.cursorColumn(batch.bytes);
        break;
    case Kind::ended:
        ended_ = true;
        batch.ended = true;
        break;
    case Kind::command:
        if (commands_ != nullptr) throw CommandCame{std::move(input.bytes)};
        break;
    }
    return batch;
}

// What takes the cursor below the line is noted first: a signal that comes
// once the echo is on the screen finds the line as it shows.
void InteractiveConsole::show(std::string_view bytes) {
    port_.noteLeave(reading_.leave());
    sendDrawn(bytes);
    port_.lineEdited(reading_.line(), reading_.cursor());
}

}  // namespace torvak
