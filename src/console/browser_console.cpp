#include "console/browser_console.h"

#include <climits>
#include <iterator>
#include <memory>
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

namespace {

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
    // the page until something is typed or the terminal is fitted to a new
    // width. The page sets no timer for a wait: one with a limit only
    // looks.
    PortInput wait(std::optional<long long> ms, std::string_view) override {
        std::string typed = page_.takeTyped();
        if (!typed.empty()) return PortInput::typedBytes(std::move(typed));
        if (ms) return PortInput::of(PortInput::Kind::timedOut);
        if (!page_.awaitTyped()) return PortInput::of(PortInput::Kind::ended);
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
    BrowserPage& page_;
};

}  // namespace

BrowserConsole::BrowserConsole(BrowserPage& page) : InteractiveConsole(std::make_unique<PagePort>(page)) {}

WorldFile builtInWorld(std::string_view text) {
    WorldFile file;
    file.found = true;
    file.name = "zelkdata.txt";
    file.contents = std::string(text.substr(0, maxWorldFileBytes));
    file.cut = text.size() > maxWorldFileBytes;
    return file;
}

}  // namespace torvak
