#include "program/options.h"

#include <cstdint>
#include <string_view>

#include <getopt.h>

#include "console/shown_text.h"
#include "system/program_session.h"

namespace torvak {

namespace {

enum LongOnly : int {
    checkOption = 256,
    mapOption,
    plainOption,
    holdOption,
    newOption,
    noSaveOption,
    recordOption,
    replayOption,
    transcriptOption,
};

const option longOptions[] = {
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {"world", required_argument, nullptr, 'w'},
    {"seed", required_argument, nullptr, 's'},
    {"pace", required_argument, nullptr, 'p'},
    {"check", optional_argument, nullptr, checkOption},
    {"map", optional_argument, nullptr, mapOption},
    {"plain", no_argument, nullptr, plainOption},
    {"hold", no_argument, nullptr, holdOption},
    {"new", no_argument, nullptr, newOption},
    {"no-save", no_argument, nullptr, noSaveOption},
    {"record", required_argument, nullptr, recordOption},
    {"replay", required_argument, nullptr, replayOption},
    {"transcript", required_argument, nullptr, transcriptOption},
    {nullptr, 0, nullptr, 0},
};

// The options that name a file of the game, and where each goes.
struct FileOption {
    int code;
    const char* name;
    std::optional<std::string> Options::*file;
};
constexpr FileOption fileOptions[] = {
    {recordOption, "record", &Options::record},
    {replayOption, "replay", &Options::replay},
    {transcriptOption, "transcript", &Options::transcript},
};

// The option as it was typed, for a message: "--name" without its value,
// or "-x", in the form a message shows an argument.
std::string typedOption(const char* argument, int letter) {
    std::string_view typed = argument != nullptr ? argument : "";
    if (typed.starts_with("--")) return shownName(typed.substr(0, typed.find('=')));
    if (letter > 0 && letter < 256) return shownName(std::string("-") + static_cast<char>(letter));
    return shownName(typed);
}

}  // namespace

bool parseOptions(int argc, char* argv[], Options& options, std::string& error) {
    options = Options{};
    optind = 0;  // start afresh, whatever an earlier reading left
    opterr = 0;  // the messages are the game's own
    bool modeGiven = false;
    auto setMode = [&](ProgramMode mode, const char* name) {
        if (modeGiven && options.mode != mode) {
            error = std::string("--") + name + " cannot be combined with --" +
                    (options.mode == ProgramMode::check ? "check" : "map");
            return false;
        }
        modeGiven = true;
        options.mode = mode;
        return true;
    };
    // Options may stand before and after the world file; ':': a missing
    // value is told apart from an unknown option.
    for (;;) {
        int at = optind == 0 ? 1 : optind;
        int c = getopt_long(argc, argv, ":hVw:s:p:", longOptions, nullptr);
        if (c == -1) break;
        const char* typed = at < argc ? argv[at] : nullptr;
        switch (c) {
            case 'h':
                options.mode = ProgramMode::help;
                return true;
            case 'V':
                options.mode = ProgramMode::version;
                return true;
            case 'w':
                if (*optarg == '\0') {
                    error = "the world file's name is empty";
                    return false;
                }
                options.session.world = optarg;
                break;
            case 's':
                if (!setSeed(options.session, optarg)) {
                    error = "the seed must be a whole number from 0 to 4294967295, not '" + shownName(optarg) + "'";
                    return false;
                }
                break;
            case 'p':
                if (!setPace(options.session, optarg)) {
                    error = "the pace must be a whole number from 0 to 400 (percent), not '" + shownName(optarg) +
                            "'";
                    return false;
                }
                break;
            case checkOption:
            case mapOption: {
                if (!setMode(c == checkOption ? ProgramMode::check : ProgramMode::map,
                             c == checkOption ? "check" : "map")) {
                    return false;
                }
                // The file may follow as the next argument, not only after '='.
                if (optarg == nullptr && optind < argc && argv[optind][0] != '-') optarg = argv[optind++];
                if (optarg != nullptr) {
                    if (*optarg == '\0') {
                        error = "the world file's name is empty";
                        return false;
                    }
                    options.examined = optarg;
                }
                break;
            }
            case plainOption:
                options.plain = true;
                break;
            case holdOption:
                options.hold = true;
                break;
            case newOption:
                options.newGame = true;
                break;
            case noSaveOption:
                options.noSave = true;
                break;
            case recordOption:
            case replayOption:
            case transcriptOption:
                for (const FileOption& f : fileOptions) {
                    if (f.code != c) continue;
                    if (*optarg == '\0') {
                        error = std::string("the file name of --") + f.name + " is empty";
                        return false;
                    }
                    options.*f.file = optarg;
                }
                break;
            case ':':
                error = "option '" + typedOption(typed, optopt) + "' needs a value";
                return false;
            default:
                // -? asks for the help, as /? does on Windows.
                if (optopt == '?' && typed != nullptr && std::string_view(typed) == "-?") {
                    options.mode = ProgramMode::help;
                    return true;
                }
                if (typed != nullptr && std::string_view(typed).starts_with("--") && optopt != 0) {
                    error = "option '" + typedOption(typed, 0) + "' takes no value";
                } else {
                    error = "unknown option '" + typedOption(typed, optopt) + "'";
                }
                return false;
        }
    }
    // The world file to play, given bare.
    if (optind < argc && options.mode == ProgramMode::play) {
        if (options.session.world) {
            error = "the world file is given twice, as '" + shownName(*options.session.world) + "' and as '" +
                    shownName(argv[optind]) + "'";
            return false;
        }
        if (*argv[optind] == '\0') {
            error = "the world file's name is empty";
            return false;
        }
        options.session.world = argv[optind++];
    }
    if (optind < argc) {
        error = "unexpected argument '" + shownName(argv[optind]) + "'";
        return false;
    }
    if (options.record && options.replay) {
        error = "--record cannot be combined with --replay";
        return false;
    }
    return true;
}

std::optional<std::string> examinedWorld(const Options& options) {
    return options.examined ? options.examined : options.session.world;
}

std::string usageText() {
    return "Usage: torvak [--seed N] [--pace PERCENT] [--plain] [[--world] FILE]\n"
           "              [--new | --no-save] [--record FILE] [--transcript FILE]\n"
           "       torvak --replay FILE [--world FILE] [--pace PERCENT] [--transcript FILE]\n"
           "       torvak --check [FILE]\n"
           "       torvak --map [FILE]\n"
           "Play a text adventure in a haunted castle, on the world file zelkdata.txt of\n"
           "the working directory, or on the world that comes with the game.\n"
           "\n"
           "  -w, --world FILE      play on this world file\n"
           "  -s, --seed N          seed the first adventure with N, the next with N + 1,\n"
           "                        and so on, instead of the clock\n"
           "  -p, --pace PERCENT    scale every pause: 100 as written, 50 twice as fast,\n"
           "                        0 no pauses, up to 400\n"
           "      --check [FILE]    report the faults and warnings of a world file\n"
           "      --map [FILE]      write the castle of a world file as a Graphviz graph\n"
           "      --plain           plain text for screen readers and braille displays: no\n"
           "                        control sequences, the terminal's own line input, and\n"
           "                        a line '-- new screen --' where the screen would clear\n"
           "      --hold            at the end, wait for a key before the window closes\n"
           "      --new             start a new game, although one is kept for the world\n"
           "                        file (it is replaced at the new game's first answer)\n"
           "      --no-save         keep nothing of this game\n"
           "      --record FILE     write the game's journal to FILE too, whatever the input\n"
           "      --replay FILE     show the game recorded in FILE, at the pace; no input\n"
           "      --transcript FILE add the plain text of the game to the end of FILE\n"
           "  -h, -?, --help        show this help\n"
           "  -V, --version         show the version\n"
           "\n" +
           std::string(helpClosingText);
}

std::string versionText() { return "torvak " TORVAK_VERSION "\n"; }

}  // namespace torvak
