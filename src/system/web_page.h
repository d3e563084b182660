// The page the web build runs in: its terminal, the keys typed into it, its
// timers, and what it shows when the program ends. Built only for the web.
#pragma once

#include <string>
#include <string_view>

#include "console/browser_console.h"

namespace torvak {

class WebPage : public BrowserPage {
public:
    void show(std::string_view bytes) override;
    std::string takeTyped() override;
    bool awaitTyped() override;
    void sleep(int ms) override;
    std::int64_t calendarSeconds() override;
    void reportError(std::string_view message) override;
    std::size_t columns() override;
    std::optional<std::size_t> cursorColumn() override;
    void expecting(PageInput what) override;

    // The query of the page's address ("?seed=7"), empty when it has none.
    std::string query();
    // Lines for the player beside the terminal (settings not taken).
    void notice(std::string_view text);
    // The program has ended with this exit status: the page says how and
    // offers a new game.
    void ended(int status);
};

// The shipped world file, built into the program.
std::string_view shippedWorld();

}  // namespace torvak
