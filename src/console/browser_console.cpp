#include "console/browser_console.h"

#include <utility>

namespace torvak {

namespace {

constexpr char endOfFileKey = '\x04';  // Ctrl-D

}  // namespace

ConsoleSettings parsePageOptions(std::string_view query, std::string* notices) {
    ConsoleSettings options;
    // The value as typed goes into the notice only as plain text, shortened.
    auto refuse = [notices](std::string_view pair, std::string_view range) {
        if (notices == nullptr) return;
        std::string shown(pair.substr(0, 40));
        if (pair.size() > 40) shown += "...";
        *notices += shown;
        *notices += " was not taken: ";
        notices->append(range);
        *notices += '\n';
    };
    if (!query.empty() && query.front() == '?') query.remove_prefix(1);
    while (!query.empty()) {
        std::size_t amp = query.find('&');
        std::string_view pair = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
        std::size_t eq = pair.find('=');
        if (eq == std::string_view::npos) continue;
        std::string_view name = pair.substr(0, eq);
        std::string_view value = pair.substr(eq + 1);
        if (name == "seed" && !setSeed(options, value))
            refuse(pair, "the seed is a whole number from 0 to 4294967295; the clock seeds the game.");
        if (name == "pace" && !setPace(options, value))
            refuse(pair, "the pace is a whole number from 0 to 400 (percent); the game keeps its own pace.");
    }
    return options;
}

std::string terminalLineEnds(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

BrowserConsole::BrowserConsole(BrowserPage& page, ConsoleSettings settings, std::string_view world)
    : page_(page), settings_(std::move(settings)), world_(world.substr(0, maxWorldFileBytes)) {}

// What is still queued reaches the terminal.
BrowserConsole::~BrowserConsole() { flush(); }

void BrowserConsole::emit(std::string_view text) {
    row_ = rowAfter(row_, text);
    page_.show(terminalLineEnds(text));
}

void BrowserConsole::clearScreen() { write(clearScreenSequence); }

void BrowserConsole::pause(int ms) {
    flush();
    page_.sleep(static_cast<int>(pacedMs(settings_, ms)));
}

void BrowserConsole::gather() {
    std::string bytes = page_.takeTyped();
    typed_.insert(typed_.end(), bytes.begin(), bytes.end());
}

void BrowserConsole::awaitByte() {
    gather();
    while (typed_.empty()) {
        flush();
        if (!page_.awaitTyped()) inputEnded();
        gather();
    }
}

bool BrowserConsole::keyPending() {
    flush();
    gather();
    return !typed_.empty();
}

// The keys go first, then the queued prompt.
void BrowserConsole::flushKeys() {
    gather();
    typed_.clear();
    reading_.forgetPartialKey();
    flush();
}

void BrowserConsole::waitForKey() {
    flush();
    page_.expecting(PageInput::key);
    awaitByte();
    page_.expecting(PageInput::none);
    if (typed_.front() == endOfFileKey) inputEnded();
}

char BrowserConsole::readKey() {
    waitForKey();
    char key = typed_.front();
    typed_.pop_front();
    return enterAsLineFeed(key);
}

// Bytes go to the line reading, whose screen changes are the echo, sent
// whenever the typed bytes run out. An ESC with nothing after it is the
// Escape key on its own: the page hands over a key's whole sequence at once.
// A new width of the terminal draws prompt and line again.
std::string BrowserConsole::readLine(LineUse use) {
    flush();
    const std::string prompt = row_;  // the echo that follows is not prompt
    reading_.begin(use, columnsOf(prompt), page_.columns());
    page_.expecting(use == LineUse::command ? PageInput::command : PageInput::answer);
    for (;;) {
        gather();
        write(reading_.resize(page_.columns(), prompt));
        while (typed_.empty()) {
            flush();
            if (!page_.awaitTyped()) inputEnded();
            write(reading_.resize(page_.columns(), prompt));
            gather();
        }
        unsigned char byte = static_cast<unsigned char>(typed_.front());
        typed_.pop_front();
        std::string screen;
        LineEditor::Outcome outcome = reading_.feed(byte, screen);
        write(screen);
        if (outcome == LineEditor::Outcome::done) {
            std::string line = reading_.finish();
            flush();
            page_.expecting(PageInput::none);
            row_.clear();  // the line end left the cursor on a new row
            return line;
        }
        if (outcome == LineEditor::Outcome::endOfInput) inputEnded();
        if (reading_.afterEscape()) {
            gather();
            if (typed_.empty()) reading_.escapeAlone();
        }
    }
}

void BrowserConsole::seedRandom() {
    random_.seedAdventure(settings_.seed, [this] { return page_.calendarSeconds(); });
}

int BrowserConsole::random() { return random_.next(); }

WorldFile BrowserConsole::loadWorld() {
    WorldFile file;
    file.found = true;
    file.name = "zelkdata.txt";
    file.contents = world_;
    return file;
}

void BrowserConsole::reportError(std::string_view message) {
    flush();
    page_.reportError(message);
}

}  // namespace torvak
