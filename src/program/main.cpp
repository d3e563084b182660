// torvak: a text adventure in a haunted castle.
#include "program/program_output.h"
#include "system/program_session.h"
#include "system/console_choice.h"
#include "system/world_finder.h"
#include "core/adventure.h"
#include "core/turn.h"
#include "program/options.h"
#include "core/world_check.h"
#include "core/world_parser.h"
#include "core/world_map.h"

namespace {

using namespace torvak;

// --check and --map: the report, or the map, of one world file.
int examine(const Options& options) {
    WorldFile file = findWorldFile(examinedWorld(options));
    World world;
    std::string message;
    if (options.mode == ProgramMode::check && file.found) {
        CheckReport report = checkWorld(file.contents, file.name, file.cut);
        return printOut(report.text) ? report.status : exitWriteFault;
    }
    if (!readWorld(file, world, message)) {
        printError("torvak: " + message + "\n");
        return exitNoWorld;
    }
    return printOut(worldMap(world)) ? 0 : exitWriteFault;
}

// The game, once its world has been read and checked: a faulty world is
// reported before the console touches the terminal or the screen.
int play(const Options& options) {
    World world;
    std::string message;
    if (!readWorld(findWorldFile(options.session.world), world, message)) {
        printError("torvak: " + message + "\n");
        return exitNoWorld;
    }
    std::unique_ptr<Console> con = makeSystemConsole(options.plain);
    const std::optional<std::string> worldFile = options.session.world;
    Session session(*con, options.session, [worldFile] { return findWorldFile(worldFile); });
    GameState game;
    int status = exitInputEnded;
    try {
        playGame(game, session);
    } catch (const ProgramEnd& end) {
        status = end.status;
    }
    con.reset();  // gives the terminal back as it was
    return status;
}

}  // namespace

static int runProgram(ProgramSession& session) {
    Options options;
    std::string error;
    if (!parseOptions(session.argc(), session.argv(), options, error)) {
        printError("torvak: " + error + "\n" + tryHelp);
        return exitCommandLineFault;
    }
    if (options.hold) session.holdAtEnd();
    switch (options.mode) {
        case ProgramMode::help: return printOut(usageText()) ? 0 : exitWriteFault;
        case ProgramMode::version: return printOut(versionText()) ? 0 : exitWriteFault;
        case ProgramMode::check:
        case ProgramMode::map: return examine(options);
        case ProgramMode::play: break;
    }
    return play(options);
}

// Every way out of the program passes here: the command line comes in as
// UTF-8, and a console window of the program's own (or any window, with
// --hold) waits for a key at the end.
int main(int argc, char* argv[]) {
    ProgramSession session(argc, argv);
    return session.end(runProgram(session));
}
