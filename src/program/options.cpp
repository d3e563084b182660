/*
 * Turns argv into an Options value and words the texts of --help and --version. parseOptions
 * leaves the splitting to getopt_long, with letters and long names built once from the option
 * table, and looks up the row for each code that comes back; a switch on the row's id then fills
 * the fields of Options. Bare arguments and options that exclude each other are dealt with after
 * the loop, since options may come in any order. getopt_long keeps its place in globals (optind,
 * optarg, optopt), so two readings must not run at once.
 */
#include "program/options.h"

#include <string_view>
#include <utility>
#include <vector>

#include <getopt.h>

#include "console/shown_text.h"
#include "program/option_table.h"
#include "system/program_session.h"

namespace torvak {

namespace {

// The options as getopt_long reads them, from the table.
struct GetoptTable {
    std::string letters = ":";  // ':': a missing value is told apart from an unknown option
    // The names point into the rows of the option table, so those rows must outlive this vector.
    std::vector<option> longOptions;
};

// Built on the first call and kept until the program ends, so the pointers handed to getopt_long
// stay valid through the whole reading.
const GetoptTable& getoptTable() {
    static const GetoptTable table = [] {
        GetoptTable t;
        for (const OptionFacts& o : optionTable()) {
            const int value = o.takes == Takes::nothing ? no_argument
                              : o.valueLeftOut         ? optional_argument
                                                       : required_argument;
            // A letter alone takes no value, 'x:' needs one, and 'x::' may have one, which then
            // has to stand in the same argument ('-xFILE'). A row without a letter is reached by
            // its long name.
            if (o.letter != 0) {
                t.letters += o.letter;
                if (value == required_argument) t.letters += ':';
                if (value == optional_argument) t.letters += "::";
            }
            // With a null flag, getopt_long returns the last member, so the long name and the
            // letter of an option give the same code.
            t.longOptions.push_back({o.name, value, nullptr, optionCode(o)});
        }
        // getopt_long is told no length; it stops at this row of zeros.
        t.longOptions.push_back({nullptr, 0, nullptr, 0});
        return t;
    }();
    return table;
}

// The row of the option that getopt_long gave as code; for '?', the row
// whose other name was typed ("-?"), if any.
const OptionFacts* optionOf(int code, const char* typed) {
    // The code '?' also stands for an option that getopt_long refuses, so it is not compared with
    // the rows' codes: only an alias equal to the whole typed argument counts, and '-?x' finds no
    // row.
    for (const OptionFacts& o : optionTable()) {
        if (code == '?' ? typed != nullptr && !o.alias.empty() && o.alias == typed : optionCode(o) == code) return &o;
    }
    return nullptr;
}

// The option as it was typed, for a message: "--name" without its value,
// or "-x", in the form a message shows an argument.
std::string typedOption(const char* argument, int letter) {
    std::string_view typed = argument != nullptr ? argument : "";
    // '--sede=7' is shown as '--sede'; without a '=', find gives npos and the whole text stays.
    if (typed.starts_with("--")) return shownName(typed.substr(0, typed.find('=')));
    // In a group such as '-px' only the letter at fault is named, '-x'. Codes from 256 on belong
    // to long names and have no letter to show.
    if (letter > 0 && letter < 256) return shownName(std::string("-") + static_cast<char>(letter));
    return shownName(typed);
}

// Names both options in their long form, even where the player typed letters.
std::string cannotCombine(OptionId given, OptionId with) {
    return std::string("--") + optionFacts(given).name + " cannot be combined with --" + optionFacts(with).name;
}

}  // namespace

// options is reset and then filled as the arguments are read, so after a false return it holds
// only part of the command line and should not be used. error is written on a fault alone.
bool parseOptions(int argc, char* argv[], Options& options, std::string& error) {
    options = Options{};
    optind = 0;  // start afresh, whatever an earlier reading left
    opterr = 0;  // the messages are the game's own
    auto fault = [&](std::string message) {
        error = std::move(message);
        return false;
    };
    bool modeGiven = false;
    // Only --check, --map and --saves come through here, which is why the mode already set is
    // enough to name the earlier option: '--check --map' answers that --map cannot be combined
    // with --check. The same mode given twice is let through.
    auto setMode = [&](ProgramMode mode, OptionId id) {
        if (modeGiven && options.mode != mode) {
            const OptionId given = options.mode == ProgramMode::check ? OptionId::check
                                   : options.mode == ProgramMode::map ? OptionId::map
                                                                      : OptionId::saves;
            return fault(cannotCombine(id, given));
        }
        modeGiven = true;
        options.mode = mode;
        return true;
    };
    const GetoptTable& table = getoptTable();
    // Options may stand before and after the world file.
    for (;;) {
        int at = optind == 0 ? 1 : optind;
        int c = getopt_long(argc, argv, table.letters.c_str(), table.longOptions.data(), nullptr);
        if (c == -1) break;
        const char* typed = at < argc ? argv[at] : nullptr;
        if (c == ':') return fault("option '" + typedOption(typed, optopt) + "' needs a value");
        const OptionFacts* o = optionOf(c, typed);
        if (o == nullptr) {
            // For a known long option given a value it does not take, getopt_long sets optopt to
            // that option's code; for an unknown long name it leaves 0.
            if (typed != nullptr && std::string_view(typed).starts_with("--") && optopt != 0) {
                return fault("option '" + typedOption(typed, 0) + "' takes no value");
            }
            return fault("unknown option '" + typedOption(typed, optopt) + "'");
        }
        // There is no default: a new OptionId without a case here would be accepted and do
        // nothing.
        switch (o->id) {
            // Returns past setMode and the checks after the loop, so '--check --help' shows the
            // help.
            case OptionId::help:
                options.mode = ProgramMode::help;
                return true;
            case OptionId::version:
                options.mode = ProgramMode::version;
                return true;
            case OptionId::world:
                // optarg needs no null check in the cases that require a value: a missing one has
                // already come back as ':', provided the option's row does not set valueLeftOut.
                if (*optarg == '\0') return fault(emptyNameFault(*o));
                // A second --world replaces the first; it is a bare file beside --world that
                // counts as given twice.
                options.session.world = optarg;
                break;
            case OptionId::seed:
            case OptionId::pace:
                if (!o->set(options.session, optarg)) return fault(settingFault(*o, optarg));
                break;
            case OptionId::check:
            case OptionId::map:
                if (!setMode(o->id == OptionId::check ? ProgramMode::check : ProgramMode::map, o->id)) return false;
                // The file may follow as the next argument, not only after '='.
                if (optarg == nullptr && optind < argc && argv[optind][0] != '-') optarg = argv[optind++];
                // For '--check a.txt' getopt_long leaves optarg null, as it takes an optional
                // value only from the same argument. The step above fetches a.txt and moves optind
                // past it; otherwise it would end as an unexpected argument. An empty argument is
                // fetched too, and refused here.
                if (optarg != nullptr) {
                    if (*optarg == '\0') return fault(emptyNameFault(*o));
                    options.examined = optarg;
                }
                break;
            case OptionId::plain:
                options.plain = true;
                break;
            case OptionId::hold:
                options.hold = true;
                break;
            case OptionId::newGame:
                options.newGame = true;
                break;
            case OptionId::noSave:
                options.noSave = true;
                break;
            case OptionId::saves:
                if (!setMode(ProgramMode::saves, o->id)) return false;
                break;
            case OptionId::restore:
                if (*optarg == '\0') return fault(emptyNameFault(*o));
                options.restore = optarg;
                break;
            case OptionId::record:
            case OptionId::replay:
            case OptionId::transcript:
                if (*optarg == '\0') return fault(emptyNameFault(*o));
                (o->id == OptionId::record   ? options.record
                 : o->id == OptionId::replay ? options.replay
                                             : options.transcript) = optarg;
                break;
        }
    }
    // The world file to play, or whose saved places to list, given bare.
    if (optind < argc && (options.mode == ProgramMode::play || options.mode == ProgramMode::saves)) {
        // Relies on getopt_long having moved the bare arguments behind the options, so that optind
        // stands at the first of them.
        if (options.session.world) {
            return fault("the world file is given twice, as '" + shownName(*options.session.world) + "' and as '" +
                         shownName(argv[optind]) + "'");
        }
        if (*argv[optind] == '\0') return fault(emptyNameFault(optionFacts(OptionId::world)));
        // One bare name is taken: with 'a.txt b.txt' the first becomes the world and the second is
        // the unexpected argument below.
        options.session.world = argv[optind++];
    }
    if (optind < argc) return fault("unexpected argument '" + shownName(argv[optind]) + "'");
    if (options.record && options.replay) return fault(cannotCombine(OptionId::record, OptionId::replay));
    if (options.restore) {
        for (auto [given, with] : {std::pair{options.newGame, OptionId::newGame}, std::pair{options.noSave, OptionId::noSave},
                                   std::pair{options.replay.has_value(), OptionId::replay}})
            if (given) return fault(cannotCombine(OptionId::restore, with));
    }
    return true;
}

std::optional<std::string> examinedWorld(const Options& options) {
    return options.examined ? options.examined : options.session.world;
}

std::string usageText() {
    // Kept by hand, unlike the list of options, which comes from the table: a new option needs its
    // place here too.
    constexpr std::string_view synopsis =
        "Usage: torvak [--seed N] [--pace PERCENT] [--plain] [[--world] FILE]\n"
        "              [--new | --no-save | --restore NAME] [--record FILE]\n"
        "              [--transcript FILE]\n"
        "       torvak --replay FILE [--world FILE] [--pace PERCENT] [--transcript FILE]\n"
        "       torvak --saves [[--world] FILE]\n"
        "       torvak --check [FILE]\n"
        "       torvak --map [FILE]\n"
        "Play a text adventure in a haunted castle, on the world file zelkdata.txt of\n"
        "the working directory, or on the world that comes with the game.\n"
        "\n";
    // The last paragraphs, where the game is kept and the exit statuses, in
    // the platform's own words; appended one piece at a time, as MinGW's g++
    // warns falsely of overlapping copies in joined temporaries.
    std::string text(synopsis);
    text += optionsHelp();
    text += '\n';
    text += helpClosingText;
    return text;
}

// The literals are joined at compile time, so TORVAK_VERSION must be defined as a string literal.
std::string versionText() { return "torvak " TORVAK_VERSION "\n"; }

}  // namespace torvak
