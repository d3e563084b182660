// citadel: a text adventure in a haunted castle.
#include "console/system_console.h"
#include "core/adventure.h"

int main() {
    std::unique_ptr<citadel::Console> con = citadel::makeSystemConsole();
    citadel::GameState game;
    int status = 0;
    try {
        citadel::playGame(game, *con);
    } catch (const citadel::ProgramEnd& end) {
        status = end.status;
    }
    con.reset();  // gives the terminal back as it was
    return status;
}
