#include "console/browser_console.h"

#include <climits>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

#include "console/shown_text.h"
#include "console/utf8.h"

namespace torvak {

namespace {

constexpr char endOfFileKey = '\x04';  // Ctrl-D

// A setting of the address: its name, how its value is taken, what values
// it takes, and what the game does without one.
struct PageSetting {
    std::string_view name;
    bool (*set)(SessionSettings&, std::string_view);
    std::string_view range;
    std::string_view otherwise;
};

constexpr PageSetting pageSettings[] = {
    {"seed", setSeed, "the seed is a whole number from 0 to 4294967295", "the clock seeds the game"},
    {"pace", setPace, "the pace is a whole number from 0 to 400 (percent)", "the game keeps its own pace"},
};

// A name=value pair of the address as a notice shows it: in its safe form,
// cut between two characters.
std::string shownPair(std::string_view pair) {
    std::string shown = shownText(pair.substr(0, utf8::cutLength(pair, 40)));
    if (pair.size() > 40) shown += "...";
    return shown;
}

// The pairs of a list, "a", "a and b", "a, b and c".
std::string listed(const std::vector<std::string>& pairs) {
    std::string out;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        if (i > 0) out += i + 1 == pairs.size() ? " and " : ", ";
        out += pairs[i];
    }
    return out;
}

}  // namespace

SessionSettings parsePageOptions(std::string_view query, std::string* notices) {
    SessionSettings options;
    // For each setting: how often it is given, the value taken last, and
    // the values not taken; and the settings in the order they first come.
    struct Given {
        int times = 0;
        std::string taken;
        std::vector<std::string> refused;
    } given[std::size(pageSettings)];
    std::vector<std::size_t> order;
    if (!query.empty() && query.front() == '?') query.remove_prefix(1);
    while (!query.empty()) {
        std::size_t amp = query.find('&');
        std::string_view pair = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
        std::size_t eq = pair.find('=');
        if (eq == std::string_view::npos) continue;
        for (std::size_t k = 0; k < std::size(pageSettings); ++k) {
            if (pair.substr(0, eq) != pageSettings[k].name) continue;
            if (given[k].times++ == 0) order.push_back(k);
            if (pageSettings[k].set(options, pair.substr(eq + 1))) given[k].taken = shownPair(pair);
            else given[k].refused.push_back(shownPair(pair));
        }
    }
    if (notices == nullptr) return options;
    for (std::size_t k : order) {
        const PageSetting& setting = pageSettings[k];
        const Given& g = given[k];
        if (g.times < 2 && g.refused.empty()) continue;
        std::string used = g.taken.empty() ? std::string(setting.otherwise) : g.taken + " is used";
        std::string refused;
        if (!g.refused.empty()) {
            refused = listed(g.refused) + (g.refused.size() > 1 ? " were" : " was") + " not taken: ";
            refused.append(setting.range);
        }
        if (g.times < 2) {
            *notices += refused + "; " + used + ".\n";
        } else {
            *notices += std::string(setting.name) + " is given " + std::to_string(g.times) + " times: " + used + ".";
            if (!refused.empty()) *notices += " " + refused + ".";
            *notices += '\n';
        }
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

WorldFile builtInWorld(std::string_view text) {
    WorldFile file;
    file.found = true;
    file.name = "zelkdata.txt";
    file.contents = std::string(text.substr(0, maxWorldFileBytes));
    file.cut = text.size() > maxWorldFileBytes;
    return file;
}

}  // namespace torvak
