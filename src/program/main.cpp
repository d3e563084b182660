// torvak: a text adventure in a haunted castle.
#include "console/journal.h"
#include "console/shown_text.h"
#include "program/program_output.h"
#include "system/program_session.h"
#include "system/console_choice.h"
#include "system/kept_game.h"
#include "system/leaving_notice.h"
#include "system/recording.h"
#include "system/world_finder.h"
#include "core/adventure.h"
#include "play/turn.h"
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

// The exit status of a game that cannot start or go on for its journal: a
// kept game that is refused, busy or does not fit, a recording that cannot
// be read or written. It cannot start, as without a world.
constexpr int exitJournalFault = exitNoWorld;

// A recording or a kept journal is far smaller than this.
constexpr std::size_t maxRecordingBytes = 64 * 1024 * 1024;

// A refused kept game goes aside, never away; the next start begins anew.
int moveAside(KeptGame& kept, const std::string& why) {
    const std::string aside = kept.moveAside();
    if (aside.empty()) {
        printError("torvak: the kept game " + shownName(kept.path()) + " cannot be used: " + why +
                   "; nor can it be moved aside: " + kept.fault() + "\n");
    } else {
        printError("torvak: the kept game " + shownName(kept.path()) + " cannot be used: " + why +
                   "; it is moved aside to " + shownName(aside) + ", and the next start begins a new game\n");
    }
    return exitJournalFault;
}

// What a playback's fault comes to, once the terminal is given back.
int playbackFailed(const Session& session, KeptGame* kept, const Options& options) {
    if (kept == nullptr) {
        printError("torvak: " + shownName(*options.replay) + " cannot be replayed: " + session.playbackFaultText() +
                   "\n");
        return exitJournalFault;
    }
    if (session.playbackFault() == PlaybackFault::misfit) return moveAside(*kept, session.playbackFaultText());
    printError("torvak: " + session.playbackFaultText() + "; the game kept in " + shownName(kept->path()) +
               " stays as it was (--new starts a new game)\n");
    return exitJournalFault;
}

// The recording to be shown: a journal with its header, not refused.
std::optional<journal::Reading> recordingToShow(const std::string& file) {
    FileRead read = readRegularFile(file, maxRecordingBytes);
    journal::Reading reading;
    if (read.fault != FileFault::none) {
        reading.fault = faultReason(read);
    } else {
        reading = journal::read(read.contents);
        if (!reading.refused() && !reading.header) reading.fault = "it is empty";
    }
    if (!reading.refused()) return reading;
    printError("torvak: " + shownName(file) + " cannot be replayed: " + reading.fault + "\n");
    return std::nullopt;
}

// A file the player named cannot be written.
int cannotWrite(const char* what, const std::string& file, const std::string& fault) {
    printError(std::string("torvak: cannot write the ") + what + " " + shownName(file) + ": " + fault + "\n");
    return exitJournalFault;
}

// The game, once its world has been read and checked: a faulty world is
// reported before the console touches the terminal or the screen, and so
// is every fault of the kept game and of the files named.
int play(const Options& options) {
    World world;
    std::string message;
    const WorldFile found = findWorldFile(options.session.world);
    if (!readWorld(found, world, message)) {
        printError("torvak: " + message + "\n");
        return exitNoWorld;
    }
    const journal::Header header{options.session.seed};
    std::optional<KeptGame> kept;
    if (interactiveInput() && !options.noSave && !options.replay) {
        kept.emplace(fullPath(found.name), options.newGame, header);
        if (kept->state() == KeptGame::State::busy) {
            printError("torvak: the game kept for " + shownName(found.name) + " is being played already (" +
                       shownName(kept->path()) + ")\n");
            return exitJournalFault;
        }
        if (kept->state() == KeptGame::State::refused) return moveAside(*kept, kept->fault());
    }
    const bool goesOn = kept && kept->state() == KeptGame::State::goesOn;
    std::optional<journal::Reading> shown;
    if (options.replay && !(shown = recordingToShow(*options.replay))) return exitJournalFault;
    std::optional<RecordingFile> recording;
    if (options.record) {
        recording.emplace(*options.record, goesOn ? std::string(kept->keptText()) : journal::headerLine(header));
        if (!recording->opened()) return cannotWrite("recording", *options.record, recording->fault());
    }
    std::optional<TranscriptFile> transcript;
    if (options.transcript) {
        transcript.emplace(*options.transcript);
        if (!transcript->opened()) return cannotWrite("transcript", *options.transcript, transcript->fault());
    }

    std::unique_ptr<Console> con = makeSystemConsole(options.plain);
    const std::optional<std::string> worldFile = options.session.world;
    int status = exitInputEnded;
    bool playbackFault = false;
    {
        Session session(*con, options.session, [worldFile] { return findWorldFile(worldFile); });
        if (kept) session.recordTo(*kept);
        if (recording) session.recordTo(*recording);
        if (transcript) session.transcribeTo(*transcript);
        if (goesOn) session.playBack(kept->reading(), Playback::goOn);
        if (shown) session.playBack(*shown, Playback::show);
        GameState game;
        try {
            playGame(game, session);
        } catch (const ProgramEnd& end) {
            status = end.status;
        }
        con.reset();  // gives the terminal back as it was
        playbackFault = session.playbackFault() != PlaybackFault::none;
        if (playbackFault) status = playbackFailed(session, kept ? &*kept : nullptr, options);
    }
    if (!playbackFault && status != exitEscaped) {
        writeLeavingNotice(false);  // what became of the unfinished game
    } else if (!playbackFault && kept && !kept->remove()) {
        printError("torvak: the game kept in " + shownName(kept->path()) + " cannot be removed: " + kept->fault() +
                   "\n");
    }
    if (recording && !recording->fault().empty()) {
        printError("torvak: the recording " + shownName(*options.record) + " could not be written to the end: " +
                   recording->fault() + "\n");
    }
    if (transcript && !transcript->fault().empty()) {
        printError("torvak: the transcript " + shownName(*options.transcript) +
                   " could not be written to the end: " + transcript->fault() + "\n");
    }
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
