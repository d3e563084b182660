#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <ctime>

#include "system/web_page.h"

// The page's side of these calls is the game's module object, which the page
// fills in before the game starts (index.html): `show` writes text to the
// terminal (whole characters: what the console sends never ends within
// one), `said` gets the game's text for the page's log and `entered`
// each typed line, `editing` the line being typed and its cursor (a byte
// offset), `typed` holds the bytes typed and not yet taken, `awaitTyped`
// calls back when something is typed (or the terminal is fitted to a new
// width), `columns` is the terminal's width, `expecting` hears what the game
// waits for (0 nothing, 1 a command, 2 an answer, 3 a key), and `ended`,
// `notice` and `reportError` are shown beside the terminal.
//
// The kept game: `begin` says how the game begins ({how, key, journal}),
// `storageGet`, `storageSet`, `storageRemove` and `storageKeys` are the
// page's storage (storageGet gives {value} or {why}, storageSet and
// storageRemove "" or why, storageKeys an array of the keys with a prefix
// or {why}, each at once or as a promise of it: the game waits with
// ASYNCIFY until a promise is settled), `keeping` and
// `setAside` are shown beside the terminal, `checked` hears whether a
// recording fits, and `recording`, `recorded` and `transcribed` get the
// game's journal and transcript, which the page saves when asked. Text
// coming back from the page waits in Module.torvakHeld until it is taken.

// clang-format off
EM_JS(void, torvak_page_show, (const char* bytes, int length), {
    Module["show"](UTF8ToString(bytes, length));
});

EM_JS(void, torvak_page_said, (const char* text, int length), {
    Module["said"](UTF8ToString(text, length));
});

EM_JS(void, torvak_page_entered, (const char* line, int length), {
    Module["entered"](UTF8ToString(line, length));
});

EM_JS(void, torvak_page_editing, (const char* line, int length, int cursor), {
    Module["editing"](UTF8ToString(line, length), UTF8ToString(line, cursor).length);
});

// Copy up to capacity typed bytes into buffer; the number copied.
EM_JS(int, torvak_page_take_typed, (char* buffer, int capacity), {
    var typed = Module["typed"];
    var n = Math.min(capacity, typed.length);
    for (var i = 0; i < n; i++) HEAPU8[buffer + i] = typed[i];
    typed.splice(0, n);
    return n;
});

// Suspend the game until a byte is typed: 1, or 0 when the page stopped it.
EM_JS(int, torvak_page_await_typed, (), {
    return Asyncify.handleSleep(function(wakeUp) {
        Module["awaitTyped"](function(more) { wakeUp(more ? 1 : 0); });
    });
});

// 1 and the command waiting to be taken, or 0 when the controls sent none.
EM_JS(int, torvak_page_take_command, (), {
    var commands = Module["commands"];
    if (!commands || commands.length === 0) return 0;
    Module.torvakHeld = [String(commands.shift())];
    return 1;
});

EM_JS(void, torvak_page_moves, (int commands, int takenBack), {
    if (Module["moves"]) Module["moves"](commands, takenBack);
});

EM_JS(int, torvak_page_query, (char* buffer, int capacity), {
    var query = typeof location === "object" ? location.search : "";
    return stringToUTF8(query, buffer, capacity);
});

EM_JS(void, torvak_page_ended, (int status), {
    Module["ended"](status);
});

EM_JS(int, torvak_page_columns, (), {
    return Module["columns"]();
});

EM_JS(void, torvak_page_expecting, (int what), {
    Module["expecting"](what);
});

EM_JS(void, torvak_page_notice, (const char* text, int length), {
    Module["notice"](UTF8ToString(text, length));
});

EM_JS(void, torvak_page_report, (const char* text, int length), {
    Module["reportError"](UTF8ToString(text, length));
});

// How the game begins (0 go on, 1 afresh, 2 given, 3 check); the key and
// the journal wait to be taken.
EM_JS(int, torvak_page_begin, (), {
    var begin = Module["begin"] || {};
    Module.torvakHeld = [begin.key || "", begin.journal || ""];
    return Math.max(0, ["goOn", "afresh", "given", "check"].indexOf(begin.how));
});

// The storage's calls answer at once or with a promise (a database, whose
// write is kept once it completes): the game waits for the answer, and acts
// on an answer only once it is kept.

// 0: a value, 1: none, 2: the storage cannot be read; the value or why waits.
EM_JS(int, torvak_page_storage_get, (const char* key, int length), {
    function took(got) {
        var why = got.why;
        Module.torvakHeld = [why !== undefined ? why : got.value === null ? "" : got.value];
        return why !== undefined ? 2 : got.value === null ? 1 : 0;
    }
    var got = Module["storageGet"](UTF8ToString(key, length));
    if (!got || typeof got.then !== "function") return took(got);
    return Asyncify.handleSleep(function(wakeUp) {
        got.then(function(answer) { wakeUp(took(answer)); });
    });
});

// 1: kept; 0: not, and why waits.
EM_JS(int, torvak_page_storage_set, (const char* key, int keyLength, const char* value, int valueLength), {
    function took(why) {
        Module.torvakHeld = [why];
        return why === "" ? 1 : 0;
    }
    var why = Module["storageSet"](UTF8ToString(key, keyLength), UTF8ToString(value, valueLength));
    if (!why || typeof why.then !== "function") return took(why);
    return Asyncify.handleSleep(function(wakeUp) {
        why.then(function(answer) { wakeUp(took(answer)); });
    });
});

// 1 once removed (or found not to be there); 0: it stays, and why waits.
EM_JS(int, torvak_page_storage_remove, (const char* key, int length), {
    function took(why) {
        Module.torvakHeld = [why || ""];
        return why ? 0 : 1;
    }
    var why = Module["storageRemove"](UTF8ToString(key, length));
    if (!why || typeof why.then !== "function") return took(why);
    return Asyncify.handleSleep(function(wakeUp) {
        why.then(function(answer) { wakeUp(took(answer)); });
    });
});

// 1 and the keys that begin with the prefix, one a line, waiting; 0 and why.
EM_JS(int, torvak_page_storage_keys, (const char* prefix, int length), {
    function took(got) {
        if (!Array.isArray(got)) {
            Module.torvakHeld = [got && got.why !== undefined ? got.why : "the page cannot list its storage"];
            return 0;
        }
        Module.torvakHeld = [got.join("\n")];
        return 1;
    }
    var got = Module["storageKeys"] ? Module["storageKeys"](UTF8ToString(prefix, length)) : [];
    if (!got || typeof got.then !== "function") return took(got);
    return Asyncify.handleSleep(function(wakeUp) {
        got.then(function(answer) { wakeUp(took(answer)); });
    });
});

// The bytes of the text held at index, and the text itself into buffer.
EM_JS(int, torvak_page_held_bytes, (int index), {
    return lengthBytesUTF8(Module.torvakHeld[index]);
});
EM_JS(void, torvak_page_take_held, (int index, char* buffer, int capacity), {
    stringToUTF8(Module.torvakHeld[index], buffer, capacity);
});

// To the page's hook name, the text.
EM_JS(void, torvak_page_tell, (const char* hook, const char* text, int length), {
    Module[UTF8ToString(hook)](UTF8ToString(text, length));
});
// clang-format on

namespace torvak {

void WebPage::show(std::string_view bytes) {
    if (!bytes.empty()) torvak_page_show(bytes.data(), static_cast<int>(bytes.size()));
}

void WebPage::said(std::string_view text) { torvak_page_said(text.data(), static_cast<int>(text.size())); }

void WebPage::entered(std::string_view line) { torvak_page_entered(line.data(), static_cast<int>(line.size())); }

void WebPage::editing(std::string_view line, std::size_t cursor) {
    torvak_page_editing(line.data(), static_cast<int>(line.size()), static_cast<int>(cursor));
}

std::string WebPage::takeTyped() {
    std::string bytes;
    char chunk[256];
    int got;
    while ((got = torvak_page_take_typed(chunk, sizeof chunk)) > 0) bytes.append(chunk, static_cast<std::size_t>(got));
    return bytes;
}

bool WebPage::awaitTyped() { return torvak_page_await_typed() != 0; }

// One timer, and another for what is left should it fire early by the
// page's clock; a pause of 0 still lets the page draw.
void WebPage::sleep(int ms) {
    double deadline = emscripten_get_now() + ms;
    do {
        double left = std::ceil(deadline - emscripten_get_now());
        emscripten_sleep(left > 0 ? static_cast<unsigned>(left) : 0u);
    } while (emscripten_get_now() < deadline);
}

std::int64_t WebPage::calendarSeconds() { return static_cast<std::int64_t>(std::time(nullptr)); }

void WebPage::reportError(std::string_view message) {
    torvak_page_report(message.data(), static_cast<int>(message.size()));
}

std::string WebPage::query() {
    char buffer[512];
    int length = torvak_page_query(buffer, sizeof buffer);
    return std::string(buffer, static_cast<std::size_t>(length));
}

std::size_t WebPage::columns() {
    int n = torvak_page_columns();
    return n > 0 ? static_cast<std::size_t>(n) : 0;
}

void WebPage::expecting(PageInput what) { torvak_page_expecting(static_cast<int>(what)); }

void WebPage::moves(std::size_t commands, std::size_t takenBack) {
    torvak_page_moves(static_cast<int>(commands), static_cast<int>(takenBack));
}

void WebPage::notice(std::string_view text) { torvak_page_notice(text.data(), static_cast<int>(text.size())); }

void WebPage::ended(int status) { torvak_page_ended(status); }

namespace {

std::string held(int index) {
    const int bytes = torvak_page_held_bytes(index);
    std::string text(static_cast<std::size_t>(bytes) + 1, '\0');
    torvak_page_take_held(index, text.data(), bytes + 1);
    text.resize(static_cast<std::size_t>(bytes));
    return text;
}

void tell(const char* hook, std::string_view text) {
    torvak_page_tell(hook, text.data(), static_cast<int>(text.size()));
}

}  // namespace

PageBegin WebPage::begin() {
    PageBegin begin;
    begin.how = static_cast<PageBegin::How>(torvak_page_begin());
    begin.key = held(0);
    begin.journal = held(1);
    return begin;
}

void WebPage::keepingNotice(std::string_view text) { tell("keeping", text); }

void WebPage::setAside(std::string_view key) { tell("setAside", key); }

void WebPage::checked(std::string_view fault) { tell("checked", fault); }

bool WebPage::get(const std::string& key, std::optional<std::string>& value, std::string& why) {
    const int got = torvak_page_storage_get(key.data(), static_cast<int>(key.size()));
    if (got == 2) {
        why = held(0);
        return false;
    }
    value = got == 0 ? std::optional<std::string>(held(0)) : std::nullopt;
    return true;
}

bool WebPage::set(const std::string& key, std::string_view value, std::string& why) {
    if (torvak_page_storage_set(key.data(), static_cast<int>(key.size()), value.data(), static_cast<int>(value.size())))
        return true;
    why = held(0);
    return false;
}

bool WebPage::remove(const std::string& key, std::string& why) {
    if (torvak_page_storage_remove(key.data(), static_cast<int>(key.size()))) return true;
    why = held(0);
    return false;
}

bool WebPage::keys(const std::string& prefix, std::vector<std::string>& found, std::string& why) {
    found.clear();
    if (!torvak_page_storage_keys(prefix.data(), static_cast<int>(prefix.size()))) {
        why = held(0);
        return false;
    }
    const std::string all = held(0);
    for (std::size_t at = 0; at < all.size();) {
        const std::size_t end = std::min(all.find('\n', at), all.size());
        found.push_back(all.substr(at, end - at));
        at = end + 1;
    }
    return true;
}

std::optional<std::string> WebPage::takeCommand() {
    if (!torvak_page_take_command()) return std::nullopt;
    return held(0);
}

void WebPage::recordingBegins(std::string_view text) { tell("recording", text); }

void WebPage::keep(std::string_view lines, bool) { tell("recorded", lines); }

void WebPage::playedBack(std::string_view lines) { tell("playedBack", lines); }

void WebPage::append(std::string_view text) { tell("transcribed", text); }

}  // namespace torvak
