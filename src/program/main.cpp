// torvak: a text adventure in a haunted castle.
#include "console/kept_game.h"
#include "console/shown_text.h"
#include "program/game_run.h"
#include "program/keeping_words.h"
#include "program/place_commands.h"
#include "program/saved_places.h"
#include "program/program_output.h"
#include "system/program_session.h"
#include "system/console_choice.h"
#include "system/file_store.h"
#include "system/journal_file.h"
#include "system/leaving_notice.h"
#include "system/recording.h"
#include "system/world_finder.h"
#include "core/adventure.h"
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

// The words of the command line for what becomes of a kept game: on
// standard error, or prepared for the end of a game that stops unfinished
// (system/leaving_notice.h), which a signal's handler may write; and the
// files the player named, made as the game begins.
class CommandLineFront : public GameFront {
public:
    CommandLineFront(const Options& options, std::string world) : options_(options), world_(std::move(world)) {}

    // Whether the game is kept is said at its end, or by a signal's
    // handler; the rest at once.
    void told(const KeepingNews& news) override {
        using What = KeepingNews::What;
        const std::string last = commandLineLastWords(news, world_);
        if (!last.empty() || news.what == What::gone) prepareLeavingNotice(last);
        if (news.what != What::kept && news.what != What::unkept && news.what != What::gone) {
            printError(commandLineWords(news, world_, options_.replay.value_or("")));
        }
    }

    // Keeping that fails, or works again, or a journal written anew, is
    // said between two screens of the game; the end says it again.
    void toldDuringGame(const KeepingNews& news, Session& session) override {
        using What = KeepingNews::What;
        if (news.what != What::failing && news.what != What::keptAgain && news.what != What::writtenAnew) {
            told(news);
            return;
        }
        const std::string last = commandLineLastWords(news, world_);
        if (!last.empty()) prepareLeavingNotice(last);
        session.reportBetweenScreens(commandLineWords(news, world_, {}));
    }

    // A recording is the game as it now stands.
    void goesOnFrom(std::string_view journal) override {
        if (options_.record) recording_.emplace(*options_.record, journal);
    }

    void says(std::string_view words) override { printError(commandLineForm(words)); }

    bool begins(std::string_view journal) override {
        if (options_.record) {
            recording_.emplace(*options_.record, journal);
            if (!recording_->opened()) return cannotWrite("recording", *options_.record, recording_);
        }
        if (options_.transcript) {
            transcript_.emplace(*options_.transcript);
            if (!transcript_->opened()) return cannotWrite("transcript", *options_.transcript, transcript_);
        }
        return true;
    }

    std::unique_ptr<Console> console() override { return makeSystemConsole(options_.plain); }

    void joins(Session& session) override {
        if (recording_) session.recordTo(*recording_, true);
        if (transcript_) session.transcribeTo(*transcript_);
    }

    // What became of the unfinished game.
    void ended(int status) override {
        if (status != exitEscaped) writeLeavingNotice(false);
    }

    // The files named that could not be written to the end.
    void saysWhatFailed() const {
        if (recording_ && !recording_->fault().empty()) {
            printError("torvak: the recording " + shownName(*options_.record) + " could not be written to the end: " +
                       recording_->fault() + "\n");
        }
        if (transcript_ && !transcript_->fault().empty()) {
            printError("torvak: the transcript " + shownName(*options_.transcript) +
                       " could not be written to the end: " + transcript_->fault() + "\n");
        }
    }

private:
    template <typename File>
    static bool cannotWrite(const char* what, const std::string& path, std::optional<File>& file) {
        printError(std::string("torvak: cannot write the ") + what + " " + shownName(path) + ": " + file->fault() +
                   "\n");
        file.reset();
        return false;
    }

    const Options& options_;
    std::string world_;
    std::optional<RecordingFile> recording_;
    std::optional<TranscriptFile> transcript_;
};

// The world file of the game, read and checked: none, and the fault said,
// when it cannot be used.
std::optional<WorldFile> usableWorld(const Options& options) {
    World world;
    std::string message;
    WorldFile found = findWorldFile(options.session.world);
    if (!readWorld(found, world, message)) {
        printError("torvak: " + message + "\n");
        return std::nullopt;
    }
    return found;
}

WorldSource worldSource(const Options& options) {
    return [worldFile = options.session.world] { return findWorldFile(worldFile); };
}

// The folder of kept games, where the saved places are too.
FileJournalStore& stateStore(std::optional<FileJournalStore>& store) {
    std::string fault;
    std::string folder = stateFolder(fault);
    return store.emplace(std::move(folder), std::move(fault));
}

// --saves: the places saved in the game of a world file.
int listSaves(const Options& options) {
    const std::optional<WorldFile> found = usableWorld(options);
    if (!found) return exitNoWorld;
    std::optional<FileJournalStore> store;
    SavedPlaces places(stateStore(store), keptGameName(resolvedPath(found->name)), worldSource(options));
    std::string answer;
    if (!listedPlaces(places, answer)) {
        printError(commandLineForm(answer));
        return exitJournalFault;
    }
    return printOut(answer) ? 0 : exitWriteFault;
}

// The files of a game named twice, so that one of them would write over
// another (a recording over the world file, into the kept game's journal,
// over the recording replayed, two of them into one file), as cat refuses
// "input file is output file": the words for the first, or none.
std::string oneFileNamedTwice(const Options& options, const std::string& world, const std::string& journal) {
    const std::optional<std::string> theWorld = world;
    const std::optional<std::string> kept = journal.empty() ? std::nullopt : std::optional<std::string>(journal);
    const struct {
        const std::optional<std::string>& written;
        const std::optional<std::string>& other;
        const char* words;
    } pairs[] = {
        {options.record, theWorld, "--record names the world file"},
        {options.transcript, theWorld, "--transcript names the world file"},
        {options.record, kept, "--record names the kept game's journal"},
        {options.transcript, kept, "--transcript names the kept game's journal"},
        {options.transcript, options.replay, "--transcript names the recording that --replay plays"},
        {options.record, options.transcript, "--record and --transcript name one file"},
    };
    for (const auto& pair : pairs) {
        if (pair.written && pair.other && fileIdentity(*pair.written) == fileIdentity(*pair.other)) {
            return std::string("torvak: ") + pair.words + ": " + shownName(*pair.written) + "\n";
        }
    }
    return {};
}

// A recording or a transcript named in the folder of kept games, whatever
// the input: it would grow or replace a kept game or a saved place (of this
// world file or another's), or make a file that the game takes for one.
// The words for the first, or none.
std::string intoTheKeptGames(const Options& options) {
    std::string fault;
    const std::string folder = stateFolderPath(fault);
    if (folder.empty()) return {};
    const struct {
        const std::optional<std::string>& written;
        const char* words;
    } files[] = {
        {options.record, "--record names a file in the folder of kept games"},
        {options.transcript, "--transcript names a file in the folder of kept games"},
    };
    for (const auto& file : files) {
        if (file.written && isInFolder(*file.written, folder)) {
            return std::string("torvak: ") + file.words + ": " + shownName(*file.written) + "\n";
        }
    }
    return {};
}

// The game, once its world has been read and checked: a faulty world is
// reported before the console touches the terminal or the screen, and so
// is every fault of the kept game and of the files named. A player at the
// keyboard has the game kept in the folder of kept games; a game restored
// from a saved place finds it there, whatever its input.
int play(const Options& options) {
    const std::optional<WorldFile> found = usableWorld(options);
    if (!found) return exitNoWorld;
    if (const std::string twice = oneFileNamedTwice(options, found->name, {}); !twice.empty()) {
        printError(twice);
        return exitCommandLineFault;
    }
    GamePlan plan;
    plan.settings = options.session;
    plan.world = worldSource(options);
    plan.restore = options.restore;
    std::optional<FileJournalStore> store;
    const bool kept = interactiveInput() && !options.noSave && !options.replay;
    if (kept || options.restore) {
        plan.store = &stateStore(store);
        plan.name = keptGameName(resolvedPath(found->name));
        plan.keepsGame = kept;
        plan.start = options.newGame ? KeptGame::Start::afresh : KeptGame::Start::goOn;
        if (const std::string twice = oneFileNamedTwice(options, found->name, plan.store->where(plan.name));
            !twice.empty()) {
            printError(twice);
            return exitCommandLineFault;
        }
    }
    if (const std::string into = intoTheKeptGames(options); !into.empty()) {
        printError(into);
        return exitCommandLineFault;
    }
    if (options.replay) {
        FileRead read = readRegularFile(*options.replay, KeptGame::maxJournalBytes);
        if (read.fault != FileFault::none) {
            printError("torvak: " + shownName(*options.replay) + " cannot be replayed: " + faultReason(read) + "\n");
            return exitJournalFault;
        }
        plan.given = std::move(read.contents);
    }
    CommandLineFront front(options, found->name);
    const int status = playPlanned(plan, front);
    front.saysWhatFailed();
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
        case ProgramMode::saves: return listSaves(options);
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
