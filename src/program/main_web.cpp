// torvak in a web page: the game on the page's terminal, until the escape
// or the end of input; then the page offers a new game.
#include "console/browser_console.h"
#include "console/session.h"
#include "system/web_page.h"
#include "core/adventure.h"
#include "core/turn.h"

#include <string>

int main() {
    static torvak::WebPage page;
    static torvak::GameState game;
    std::string notices;
    torvak::SessionSettings settings = torvak::parsePageOptions(page.query(), &notices);
    if (!notices.empty()) page.notice(notices);
    torvak::BrowserConsole con(page);
    torvak::Session session(con, settings, [] { return torvak::builtInWorld(torvak::shippedWorld()); });
    int status = torvak::exitInputEnded;
    try {
        torvak::playGame(game, session);
    } catch (const torvak::ProgramEnd& end) {
        status = end.status;
    }
    con.flush();
    page.ended(status);
    return status;
}
