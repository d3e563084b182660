#include <emscripten.h>

#include <cmath>
#include <ctime>

#include "system/web_page.h"

// The page's side of these calls is the game's module object, which the page
// fills in before the game starts (index.html): `show` writes bytes to the
// terminal, `typed` holds the bytes typed and not yet taken, `awaitTyped`
// calls back when something is typed (or the terminal is fitted to a new
// width), `columns` is the terminal's width, `cursorColumn` the cursor's
// column (the width while it waits to wrap), `expecting` hears what the game
// waits for (0 nothing, 1 a command, 2 an answer, 3 a key), and `ended`,
// `notice` and `reportError` are shown beside the terminal.

// clang-format off
EM_JS(void, torvak_page_show, (const char* bytes, int length), {
    Module["show"](HEAPU8.slice(bytes, bytes + length));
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

EM_JS(int, torvak_page_cursor_column, (), {
    return Module["cursorColumn"]();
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
// clang-format on

namespace torvak {

void WebPage::show(std::string_view bytes) {
    if (!bytes.empty()) torvak_page_show(bytes.data(), static_cast<int>(bytes.size()));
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

std::optional<std::size_t> WebPage::cursorColumn() {
    int n = torvak_page_cursor_column();
    return n >= 0 ? std::optional<std::size_t>(static_cast<std::size_t>(n)) : std::nullopt;
}

void WebPage::expecting(PageInput what) { torvak_page_expecting(static_cast<int>(what)); }

void WebPage::notice(std::string_view text) { torvak_page_notice(text.data(), static_cast<int>(text.size())); }

void WebPage::ended(int status) { torvak_page_ended(status); }

}  // namespace torvak
