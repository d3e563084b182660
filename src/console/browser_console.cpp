#include "console/browser_console.h"

#include <climits>
#include <optional>
#include <utility>

namespace torvak {

namespace {

constexpr char endOfFileKey = '\x04';  // Ctrl-D

}  // namespace

std::string terminalLineEnds(std::string_view text) {
    std::string out;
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
    followWidth();
    page_.show(screen_.write(text, page_.columns()));
    page_.said(text);
}

void BrowserConsole::show(std::string_view bytes) {
    page_.show(terminalLineEnds(bytes));
    page_.editing(reading_.line(), reading_.cursor());
}

void BrowserConsole::followWidth() {
    const std::size_t width = page_.columns();
    if (width == screen_.width() || screen_.width() == 0) return;
    std::string bytes = screen_.redraw(width);
    if (inLine_) {
        // The editor is told the new width first, so that it does not draw
        // the line again where the terminal would have rewrapped it.
        reading_.resize(width);
        bytes += reading_.redraw();
    }
    page_.show(bytes);
}

void BrowserConsole::clearScreen() { write(clearScreenSequence); }

void BrowserConsole::pause(long long ms) {
    flush();
    page_.sleep(static_cast<int>(ms < 0 ? 0 : ms > INT_MAX ? INT_MAX : ms));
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
        followWidth();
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

std::string BrowserConsole::readLine(LineUse use) {
    flush();
    page_.expecting(use == LineUse::command ? PageInput::command : PageInput::answer);
    const std::string prompt = screen_.row();  // the screen's row changes when it is drawn again
    inLine_ = true;
    std::optional<std::string> line = reading_.read(use, prompt, *this);
    inLine_ = false;
    // The line end left the cursor on a new row.
    screen_.entered(line ? *line : std::string_view{});
    if (line) page_.entered(*line);
    page_.expecting(PageInput::none);
    if (!line) inputEnded();
    return std::move(*line);
}

// What is typed, or, when nothing is, a wait for the page: it wakes at a
// key and at a new width of the terminal, which draws the screen again.
KeyBatch BrowserConsole::awaitKeys(bool escapeWait, std::string_view) {
    KeyBatch batch;
    followWidth();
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
        followWidth();
        gather();
    }
    batch.bytes.assign(typed_.begin(), typed_.end());
    typed_.clear();
    return batch;
}

void BrowserConsole::reportError(std::string_view message) {
    flush();
    page_.reportError(message);
}

}  // namespace torvak
