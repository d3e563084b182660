/*
 * Keeps the facts of every command-line option in one constexpr table and derives the help, the
 * rules, the fault messages and the option codes from it. Rows are found by using an OptionId as
 * the index, which a check at compile time makes sound. Limits are written as {most} in the texts
 * and filled in from the row's own number, so that a text and its limit cannot drift apart.
 */
#include "program/option_table.h"

#include <algorithm>
#include <array>
#include <limits>

#include "console/shown_text.h"

namespace torvak {

namespace {

// A new option needs its row at the place of its id, and the array's size raised. Designators must
// follow the order of OptionFacts' members; those left out take their defaults. A rule has no full
// stop, because settingFault continues the sentence, and a help text breaks its own lines, which
// optionsHelp indents.
constexpr std::array<OptionFacts, 16> options{{
    {.id = OptionId::world, .name = "world", .letter = 'w', .takes = Takes::worldFile, .argument = "FILE",
     .help = "play on this world file"},
    {.id = OptionId::seed, .name = "seed", .letter = 's', .takes = Takes::setting, .argument = "N",
     .help = "seed the first adventure with N, the next with N + 1,\n"
             "and so on, instead of the clock",
     .set = setSeed, .most = std::numeric_limits<std::uint32_t>::max(),
     .rule = "the seed must be a whole number from 0 to {most}", .otherwise = "the clock seeds the game"},
    {.id = OptionId::pace, .name = "pace", .letter = 'p', .takes = Takes::setting, .argument = "PERCENT",
     .help = "scale every pause: 100 as written, 50 twice as fast,\n"
             "0 no pauses, up to {most}",
     .set = setPace, .most = maxPacePercent, .rule = "the pace must be a whole number from 0 to {most} (percent)",
     .otherwise = "the game keeps its own pace"},
    {.id = OptionId::check, .name = "check", .takes = Takes::worldFile, .valueLeftOut = true, .argument = "FILE",
     .help = "report the faults and warnings of a world file"},
    {.id = OptionId::map, .name = "map", .takes = Takes::worldFile, .valueLeftOut = true, .argument = "FILE",
     .help = "write the castle of a world file as a Graphviz graph"},
    {.id = OptionId::plain, .name = "plain",
     .help = "plain text for screen readers and braille displays: no\n"
             "control sequences, the terminal's own line input, and\n"
             "a line '-- new screen --' where the screen would clear"},
    {.id = OptionId::hold, .name = "hold", .help = "at the end, wait for a key before the window closes"},
    {.id = OptionId::newGame, .name = "new",
     .help = "start a new game, although one is kept for the world\n"
             "file (it is replaced at the new game's first answer)"},
    {.id = OptionId::noSave, .name = "no-save", .help = "keep nothing of this game"},
    {.id = OptionId::saves, .name = "saves", .help = "list the places saved in the game of the world file"},
    {.id = OptionId::restore, .name = "restore", .takes = Takes::place, .argument = "NAME",
     .help = "start from the saved place NAME (the kept game is\n"
             "saved first, as the place before-restore)"},
    {.id = OptionId::record, .name = "record", .takes = Takes::file, .argument = "FILE",
     .help = "write the game's journal to FILE too, whatever the input"},
    {.id = OptionId::replay, .name = "replay", .takes = Takes::file, .argument = "FILE",
     .help = "show the game recorded in FILE, at the pace; no input"},
    {.id = OptionId::transcript, .name = "transcript", .takes = Takes::file, .argument = "FILE",
     .help = "add the plain text of the game to the end of FILE"},
    {.id = OptionId::help, .name = "help", .letter = 'h', .alias = "-?", .help = "show this help"},
    {.id = OptionId::version, .name = "version", .letter = 'V', .help = "show the version"},
}};

// The rows stand in the order of their ids, so that an id finds its row.
constexpr bool inOrderOfIds() {
    for (std::size_t i = 0; i < options.size(); ++i) {
        if (static_cast<std::size_t>(options[i].id) != i) return false;
    }
    return true;
}
// Without this, a row out of place would make optionFacts answer with another option's facts. Only
// the rows are compared, so a new id must get its row in the same change.
static_assert(inOrderOfIds());

// The column where the help says what an option does.
constexpr std::size_t helpColumn = 24;

// text with {most} as the setting's greatest value.
std::string withRange(std::string_view text, std::uint64_t most) {
    constexpr std::string_view mark = "{most}";
    std::string out;
    // Each turn copies the text before the mark, adds the number and drops both from the front, so
    // an inserted number is never searched again. "from 0 to {most}" with 50 gives "from 0 to ",
    // then "50".
    for (std::size_t at; (at = text.find(mark)) != std::string_view::npos; text.remove_prefix(at + mark.size())) {
        out.append(text.substr(0, at));
        out += std::to_string(most);
    }
    // What follows the last mark, or the whole text where there is none.
    out.append(text);
    return out;
}

}  // namespace

std::span<const OptionFacts> optionTable() { return options; }

// No bounds check: id must be one that has a row.
const OptionFacts& optionFacts(OptionId id) { return options[static_cast<std::size_t>(id)]; }

// An option without a letter gets a code from 256 up, beyond any one-byte character, so the two
// kinds cannot collide: world is 'w', while check, with id 3, is 259.
int optionCode(const OptionFacts& option) {
    return option.letter != 0 ? option.letter : 256 + static_cast<int>(option.id);
}

std::string settingRule(const OptionFacts& setting) { return withRange(setting.rule, setting.most); }

std::string settingFault(const OptionFacts& setting, std::string_view value) {
    return settingRule(setting) + ", not '" + shownName(value) + "'";
}

std::string emptyNameFault(const OptionFacts& option) {
    // The options that take a world file share these words, which therefore name no option.
    if (option.takes == Takes::worldFile) return "the world file's name is empty";
    if (option.takes == Takes::place) return std::string("the place's name of --") + option.name + " is empty";
    return std::string("the file name of --") + option.name + " is empty";
}

std::string optionsHelp() {
    std::string out;
    for (const OptionFacts& o : options) {
        std::string names = "  ";
        if (o.letter != 0) {
            names.append({'-', o.letter, ',', ' '});
        } else {
            // As wide as "-s, ", so that the long names line up.
            names.append(4, ' ');
        }
        if (!o.alias.empty()) names.append(o.alias).append(", ");
        names.append("--").append(o.name);
        if (!o.argument.empty()) {
            // Brackets mark a value that may be left out, as in "--check [FILE]".
            names.append(o.valueLeftOut ? " [" : " ").append(o.argument).append(o.valueLeftOut ? "]" : "");
        }
        // Pads to the help column but keeps at least one space, and never cuts a long name.
        // "--transcript FILE" with its indent takes 23 characters and just fits in 24; names of 24
        // would push their help one column right.
        names.resize(std::max(names.size() + 1, helpColumn), ' ');
        out += names;
        for (char c : withRange(o.help, o.most)) {
            out += c;
            // A continued line of help starts under the first, at the same column.
            if (c == '\n') out.append(helpColumn, ' ');
        }
        out += '\n';
    }
    return out;
}

}  // namespace torvak
