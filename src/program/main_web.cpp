// citadel in a web page: the game on the page's terminal, until the escape
// or the end of input; then the page offers a new game.
#include "console/browser_console.h"
#include "system/web_page.h"
#include "core/adventure.h"

#include <string>

int main() {
    static citadel::WebPage page;
    static citadel::GameState game;
    std::string notices;
    citadel::ConsoleSettings settings = citadel::parsePageOptions(page.query(), &notices);
    if (!notices.empty()) page.notice(notices);
    citadel::BrowserConsole con(page, settings, citadel::shippedWorld());
    int status = citadel::exitInputEnded;
    try {
        citadel::playGame(game, con);
    } catch (const citadel::ProgramEnd& end) {
        status = end.status;
    }
    con.flush();
    page.ended(status);
    return status;
}
