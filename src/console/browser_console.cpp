/*
 * Runs a game console on a web page through the page's interface, and reads session settings from
 * a page address's query. Output goes through emit, which notes the cursor's row and hands the
 * text over with terminal line ends. Input is drawn by gather into typed_, one queue that key
 * waits, key reads and line reads share, so keys typed ahead of one serve the next. Queued text is
 * flushed before a wait, so that the player sees the prompt being waited on.
 */
#include "console/browser_console.h"

#include <climits>
#include <optional>
#include <utility>

#include "console/shown_text.h"
#include "console/utf8.h"

namespace torvak {

namespace {

constexpr char endOfFileKey = '\x04';  // Ctrl-D

}  // namespace

SessionSettings parsePageOptions(std::string_view query, std::string* notices) {
    SessionSettings options;
    // The value as typed goes into the notice only in its safe form, cut
    // between two characters.
    auto refuse = [notices](std::string_view pair, std::string_view range) {
        if (notices == nullptr) return;
        std::string shown = shownText(pair.substr(0, utf8::cutLength(pair, 40)));
        if (pair.size() > 40) shown += "...";
        *notices += shown;
        *notices += " was not taken: ";
        notices->append(range);
        *notices += '\n';
    };
    // For "?seed=7&pace=0" the loop takes "seed=7", then "pace=0"; with no '&' left the query
    // becomes empty and the loop ends.
    if (!query.empty() && query.front() == '?') query.remove_prefix(1);
    while (!query.empty()) {
        std::size_t amp = query.find('&');
        std::string_view pair = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
        std::size_t eq = pair.find('=');
        // A pair without '=' is passed over with no notice, as is the empty one that "&&" leaves.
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
    // The extra sixteenth is room for the added carriage returns; text with more line feeds only
    // makes the string grow.
    out.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

BrowserConsole::BrowserConsole(BrowserPage& page) : page_(page) {}

// What is still queued reaches the terminal.
BrowserConsole::~BrowserConsole() { flush(); }

void BrowserConsole::emit(std::string_view text) {
    // The row is kept because readLine gives it to the line editor as the prompt, to be drawn
    // again with the line. Echo goes through show instead and leaves the row alone.
    row_ = rowAfter(row_, text);
    page_.show(terminalLineEnds(text));
}

void BrowserConsole::show(std::string_view bytes) { page_.show(terminalLineEnds(bytes)); }

void BrowserConsole::clearScreen() { write(clearScreenSequence); }

void BrowserConsole::pause(long long ms) {
    flush();
    // The page's timer takes an int, so a longer pause is held to INT_MAX and a negative one
    // becomes 0.
    page_.sleep(static_cast<int>(ms < 0 ? 0 : ms > INT_MAX ? INT_MAX : ms));
}

void BrowserConsole::gather() {
    std::string bytes = page_.takeTyped();
    typed_.insert(typed_.end(), bytes.begin(), bytes.end());
}

void BrowserConsole::awaitByte() {
    gather();
    // A loop, because the page also wakes at a change of width, with nothing typed.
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
    // Bytes still held by the page are fetched first, or they would survive the clearing and
    // answer the next prompt.
    gather();
    typed_.clear();
    // The decoder may hold the start of a sequence whose remaining bytes were just thrown away;
    // the next key must not be read as its end.
    reading_.forgetPartialKey();
    flush();
}

void BrowserConsole::waitForKey() {
    flush();
    page_.expecting(PageInput::key);
    awaitByte();
    page_.expecting(PageInput::none);
    // The key is only looked at, not taken, so readKey can rely on a non-empty queue whose front
    // is not Ctrl-D.
    if (typed_.front() == endOfFileKey) inputEnded();
}

char BrowserConsole::readKey() {
    waitForKey();
    char key = typed_.front();
    typed_.pop_front();
    return enterAsLineFeed(key);
}

std::string BrowserConsole::readLine(LineUse use) {
    flush();
    page_.expecting(use == LineUse::command ? PageInput::command : PageInput::answer);
    std::optional<std::string> line = reading_.read(use, row_, *this);
    page_.expecting(PageInput::none);
    row_.clear();  // the line end left the cursor on a new row
    if (!line) inputEnded();
    return std::move(*line);
}

// What is typed, or, when nothing is, a wait for the page: it wakes at a
// key and at a new width of the terminal.
KeyBatch BrowserConsole::awaitKeys(bool escapeWait, std::string_view) {
    KeyBatch batch;
    gather();
    if (typed_.empty()) {
        if (escapeWait) {
            batch.lateEscape = true;
            return batch;
        }
        if (!page_.awaitTyped()) {
            batch.ended = true;
            return batch;
        }
        gather();
    }
    batch.bytes.assign(typed_.begin(), typed_.end());
    typed_.clear();
    // The cursor's column is asked for only when the width differs from the one the editor last
    // drew at.
    if (page_.columns() != reading_.width()) batch.cursorColumn = page_.cursorColumn();
    return batch;
}

void BrowserConsole::reportError(std::string_view message) {
    flush();
    page_.reportError(message);
}

WorldFile builtInWorld(std::string_view text) {
    WorldFile file;
    file.found = true;
    file.name = "zelkdata.txt";
    file.contents = std::string(text.substr(0, maxWorldFileBytes));
    // Exactly maxWorldFileBytes still counts as whole; one byte more sets cut.
    file.cut = text.size() > maxWorldFileBytes;
    return file;
}

}  // namespace torvak
