// The options' table and what is read by it: the help's lines, the
// settings in the page's address, and the page and the command line taking
// and refusing the same values with the same words; and every option in the
// manual and the shells' completions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "program/option_table.h"
#include "program/options.h"
#include "program/page_options.h"

namespace torvak {
namespace {

// ---------------------------------------------------------------------------
// The address's settings.

struct OptionsCase {
    const char* query;
    std::optional<std::uint32_t> seed;
    int pace;
    int notices = 0;  // lines saying a value was not taken or a setting given twice
};

class PageOptionsTest : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(PageOptionsTest, ReadsSeedAndPace) {
    const OptionsCase& c = GetParam();
    std::string notices;
    SessionSettings options = parsePageOptions(c.query, &notices);
    EXPECT_EQ(options.seed, c.seed) << c.query;
    EXPECT_EQ(options.pacePercent, c.pace) << c.query;
    EXPECT_EQ(std::count(notices.begin(), notices.end(), '\n'), c.notices) << notices;
}

TEST(PageOptions, AValueNotTakenIsNamedWithItsRange) {
    std::string notices;
    parsePageOptions("?seed=abc&pace=900&view=big", &notices);
    EXPECT_EQ(notices,
              "seed=abc was not taken: the seed must be a whole number from 0 to 4294967295; the clock seeds the "
              "game.\n"
              "pace=900 was not taken: the pace must be a whole number from 0 to 400 (percent); the game keeps its "
              "own pace.\n");
    notices.clear();
    parsePageOptions("?seed=" + std::string(100, '9'), &notices);
    EXPECT_EQ(notices.substr(0, notices.find(' ')), "seed=" + std::string(35, '9') + "...") << "a long value is cut";
    // A value as typed is shown in its safe form, one notice a line, and is
    // cut between two characters.
    notices.clear();
    parsePageOptions("?pace=1\n2\x1b[2J&seed=" + std::string(34, '9') + "\xc3\xa9", &notices);
    EXPECT_EQ(notices,
              "pace=1^J2^[[2J was not taken: the pace must be a whole number from 0 to 400 (percent); the game "
              "keeps its own pace.\n"
              "seed=" + std::string(34, '9') +
                  "... was not taken: the seed must be a whole number from 0 to 4294967295; the clock seeds the "
                  "game.\n");
}

// Of a setting given more than once the last value taken holds, and the
// notice says so, and which values were not taken.
TEST(PageOptions, ASettingGivenTwiceIsNamedAndTheNoticeSaysWhatIsUsed) {
    struct Case {
        const char* query;
        const char* notices;
    } cases[] = {
        {"?seed=abc&seed=5",
         "seed is given 2 times: seed=5 is used. seed=abc was not taken: the seed must be a whole number from 0 to "
         "4294967295.\n"},
        {"?pace=0&pace=900",
         "pace is given 2 times: pace=0 is used. pace=900 was not taken: the pace must be a whole number from 0 to "
         "400 (percent).\n"},
        {"?seed=3&seed=4&seed=9", "seed is given 3 times: seed=9 is used.\n"},
        {"?pace=900&pace=x&seed=1",
         "pace is given 2 times: the game keeps its own pace. pace=900 and pace=x were not taken: the pace must "
         "be a whole number from 0 to 400 (percent).\n"},
        {"?seed=1&pace=5&seed", ""},
    };
    for (const Case& c : cases) {
        std::string notices;
        parsePageOptions(c.query, &notices);
        EXPECT_EQ(notices, c.notices) << c.query;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Queries, PageOptionsTest,
    ::testing::Values(OptionsCase{"", std::nullopt, 100}, OptionsCase{"?", std::nullopt, 100},
                      OptionsCase{"?seed=7", 7u, 100}, OptionsCase{"seed=7", 7u, 100},
                      OptionsCase{"?seed=0", 0u, 100}, OptionsCase{"?seed=7&pace=0", 7u, 0},
                      OptionsCase{"?pace=250&seed=4294967295", 4294967295u, 250},
                      OptionsCase{"?view=big&seed=3", 3u, 100}, OptionsCase{"?seed=1&seed=2", 2u, 100, 1},
                      OptionsCase{"?seed=abc&seed=5", 5u, 100, 1}, OptionsCase{"?pace=0&pace=900", std::nullopt, 0, 1},
                      OptionsCase{"?pace=400", std::nullopt, 400},
                      // Not a number in range: the setting stays as it was, and a
                      // notice says so.
                      OptionsCase{"?seed=4294967296", std::nullopt, 100, 1}, OptionsCase{"?seed=-1", std::nullopt, 100, 1},
                      OptionsCase{"?seed=+5", std::nullopt, 100, 1}, OptionsCase{"?seed=12x", std::nullopt, 100, 1},
                      OptionsCase{"?seed=", std::nullopt, 100, 1}, OptionsCase{"?seed", std::nullopt, 100},
                      OptionsCase{"?pace=401", std::nullopt, 100, 1}, OptionsCase{"?pace=-5", std::nullopt, 100, 1},
                      OptionsCase{"?pace=50%25", std::nullopt, 100, 1}));


// ---------------------------------------------------------------------------
// The page and the command line.

struct CommandLine {
    bool ok;
    Options options;
    std::string error;
};

CommandLine readCommandLine(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "torvak");
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    CommandLine line;
    line.ok = parseOptions(static_cast<int>(arguments.size()), argv.data(), line.options, line.error);
    return line;
}

// A value that the command line takes, the page takes, to the same setting;
// one that it refuses, the page refuses, and the words of the page's notice
// for what the value must be are those of the command line's fault.
TEST(OptionsOnThePage, ThePageAndTheCommandLineTakeAndRefuseTheSameValuesInTheSameWords) {
    const char* values[] = {"0",  "7",  "007", "400", "401", "4294967295", "4294967296", "99999999999999999999",
                            "-1", "+5", " 5",  "",    "12x", "50%",        "0x10",       "\xc3\xa9"};
    int settings = 0;
    for (const OptionFacts& option : optionTable()) {
        if (option.takes != Takes::setting) continue;
        ++settings;
        for (const char* value : values) {
            const std::string name = option.name;
            CommandLine line = readCommandLine({"--" + name, value});
            std::string notices;
            SessionSettings page = parsePageOptions("?" + name + "=" + value, &notices);
            if (line.ok) {
                EXPECT_EQ(notices, "") << name << "=" << value;
                EXPECT_EQ(page.seed, line.options.session.seed) << name << "=" << value;
                EXPECT_EQ(page.pacePercent, line.options.session.pacePercent) << name << "=" << value;
                continue;
            }
            // "the seed must be ..., not '12x'" and "seed=12x was not taken:
            // the seed must be ...; the clock seeds the game."
            const std::size_t cut = line.error.rfind(", not '");
            ASSERT_NE(cut, std::string::npos) << line.error;
            const std::string rule = line.error.substr(0, cut);
            EXPECT_EQ(notices, name + "=" + value + " was not taken: " + rule + "; " + std::string(option.otherwise) +
                                   ".\n")
                << name << "=" << value;
            EXPECT_EQ(page.seed, std::nullopt) << name << "=" << value;
            EXPECT_EQ(page.pacePercent, 100) << name << "=" << value;
        }
    }
    EXPECT_EQ(settings, 2) << "the seed and the pace";
}

// ---------------------------------------------------------------------------
// The help.

// The lines of the options, as --help shows them: the names and the value
// in one column, what each does from the 25th column on.
TEST(OptionsHelp, EachOptionHasItsLinesInTheHelpsColumns) {
    EXPECT_EQ(optionsHelp(),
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
              "      --saves           list the places saved in the game of the world file\n"
              "      --restore NAME    start from the saved place NAME (the kept game is\n"
              "                        saved first, as the place before-restore)\n"
              "      --record FILE     write the game's journal to FILE too, whatever the input\n"
              "      --replay FILE     show the game recorded in FILE, at the pace; no input\n"
              "      --transcript FILE add the plain text of the game to the end of FILE\n"
              "  -h, -?, --help        show this help\n"
              "  -V, --version         show the version\n");
    const std::string usage = usageText();
    EXPECT_NE(usage.find("\n\n" + optionsHelp() + "\n"), std::string::npos) << usage;
}

// ---------------------------------------------------------------------------
// The manual and the completions, which are written by hand.

std::string sourceFile(const std::string& path) {
    std::ifstream in(std::string(TORVAK_SOURCE_DIR) + "/" + path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Whether text holds word with no letter, digit, '-' or '\\' right after it.
bool holdsWord(std::string_view text, std::string_view word) {
    for (std::size_t at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1)) {
        const std::size_t end = at + word.size();
        if (end == text.size()) return true;
        const unsigned char next = static_cast<unsigned char>(text[end]);
        if (std::isalnum(next) == 0 && next != '-' && next != '\\') return true;
    }
    return false;
}

// A name as the manual writes it, each '-' as "\\-".
std::string inRoff(std::string_view name) {
    std::string out;
    for (char c : name) out += c == '-' ? std::string("\\-") : std::string(1, c);
    return out;
}

TEST(OptionsElsewhere, EveryOptionHasItsParagraphInTheManualAndItsNamesInTheCompletions) {
    const std::string manual = sourceFile("doc/torvak.6");
    const std::string bash = sourceFile("packaging/torvak.bash");
    const std::string zsh = sourceFile("packaging/_torvak");
    ASSERT_FALSE(manual.empty());
    ASSERT_FALSE(bash.empty());
    ASSERT_FALSE(zsh.empty());
    // The first line of each paragraph of the manual's options.
    std::vector<std::string> heads;
    std::istringstream lines(manual);
    for (std::string line, last; std::getline(lines, line); last = line) {
        if (last == ".TP") heads.push_back(line);
    }
    for (const OptionFacts& option : optionTable()) {
        const std::string name = std::string("--") + option.name;
        const std::string letter = option.letter != 0 ? std::string{'-', option.letter} : "";
        const auto head = std::find_if(heads.begin(), heads.end(), [&](const std::string& h) {
            return h.starts_with(".B") && holdsWord(h, inRoff(name)) &&
                   (letter.empty() || holdsWord(h, inRoff(letter))) &&
                   (option.alias.empty() || holdsWord(h, inRoff(option.alias)));
        });
        EXPECT_NE(head, heads.end()) << name << ": no paragraph in the manual names it and its other names";
        EXPECT_TRUE(holdsWord(bash, name)) << name << " in the bash completion";
        EXPECT_TRUE(letter.empty() || holdsWord(bash, letter)) << letter << " in the bash completion";
        EXPECT_TRUE(holdsWord(zsh, name)) << name << " in the zsh completion";
        EXPECT_TRUE(letter.empty() || zsh.find("{" + letter) != std::string::npos) << letter << " in the zsh completion";
    }
}

}  // namespace
}  // namespace torvak
