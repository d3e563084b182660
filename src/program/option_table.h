// The options of the program, each with its facts in one row: its names,
// what it takes after it, its lines in the help, and for a setting of the
// game (the seed, the pace) the values it takes, the words of its fault and
// what the game does without it. The command line (options.h) reads by
// these rows, the help lists them, and the page's address (page_options.h)
// takes the settings by them, so that the page and the command line word a
// value that does not fit the same way.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "console/session_settings.h"

namespace torvak {

enum class OptionId {
    world,
    seed,
    pace,
    check,
    map,
    plain,
    hold,
    newGame,
    noSave,
    saves,
    restore,
    record,
    replay,
    transcript,
    help,
    version,
};

// What an option takes after it.
enum class Takes {
    nothing,
    worldFile,  // a world file's name: --world, and --check and --map, where it may be left out
    file,       // the name of a file of the game: --record, --replay, --transcript
    setting,    // a setting of the game, which the page's address takes too: --seed, --pace
    place,      // the name of a saved place: --restore
};

struct OptionFacts {
    OptionId id{};
    const char* name = "";           // the long name, after "--"
    char letter = 0;                 // the short name, after "-", or none
    std::string_view alias = {};     // one more name as it is typed ("-?"), or none
    Takes takes = Takes::nothing;
    bool valueLeftOut = false;       // the value may be left out: "--check [FILE]"
    std::string_view argument = {};  // the value's name in the help
    // The option's lines in the help, each after the first following a
    // '\n', without their indent; {most} stands for the greatest value of
    // a setting.
    std::string_view help = {};

    // A setting's value: set takes it from its text as the player wrote
    // it, a whole number from 0 to most; rule says what the value must be
    // ({most} as in help); otherwise, what the game does without it.
    bool (*set)(SessionSettings&, std::string_view) = nullptr;
    std::uint64_t most = 0;
    std::string_view rule = {};
    std::string_view otherwise = {};
};

// Every option, in the order of the help.
std::span<const OptionFacts> optionTable();
const OptionFacts& optionFacts(OptionId id);

// The option's code for getopt_long: its letter, or 256 and more for an
// option with a long name alone.
int optionCode(const OptionFacts& option);

// What a setting's value must be: "the seed must be a whole number from 0
// to 4294967295".
std::string settingRule(const OptionFacts& setting);
// The fault of a value that a setting does not take, as the command line
// says it: the rule and the value in its safe form.
std::string settingFault(const OptionFacts& setting, std::string_view value);
// The fault of an empty file name given to the option.
std::string emptyNameFault(const OptionFacts& option);

// The options' lines of the help: the names and the value in one column,
// what the option does from the 25th column on.
std::string optionsHelp();

}  // namespace torvak
