// fuzz_check: any bytes as a world file for its author's tools, the check
// (--check) and the map (--map). The report must be one finding a line, each
// "NAME:LINE: KIND: what" with the file's name in its shown form, a line
// within the file (1 for an empty one) and a kind among error, warning and
// note; errors exactly when the game refuses the world, a status of 1
// exactly when there is an error or a warning; and no byte that a terminal
// acts on, nor a character that turns text around or hides in it. An
// accepted world's map must be the graph of its 44 rooms, every line of it
// printable, every string closed on its own line.
//
// The input:
//   byte 1       bit 0: the file is longer than what is read (cut)
//   up to a NUL  the file's name (none: "w.txt")
//   the rest     the file's contents, up to the size that is read
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/shown_text.h"
#include "core/world_check.h"
#include "core/world_map.h"
#include "core/world_parser.h"
#include "fuzz_console.h"

namespace {

using namespace torvak;

// Whether text holds a byte that a terminal acts on (a C0 control other
// than the line end, DEL, a C1 control in UTF-8) or a hidden character.
bool safeForATerminal(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned char b = static_cast<unsigned char>(text[i]);
        if ((b < 0x20 && b != '\n') || b == 0x7f) return false;
        if (b == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xa0) return false;
    }
    return hiddenCharacters(text).empty();
}

std::size_t lineCount(std::string_view text) {
    std::size_t lines = 0;
    for (char c : text) lines += c == '\n';
    if (!text.empty() && text.back() != '\n') ++lines;
    return lines;
}

void checkReport(const CheckReport& report, const std::string& shownFile, std::size_t lines, bool refused) {
    if (!safeForATerminal(report.text)) fuzz::fail("the report holds what a terminal acts on");
    if (!report.text.empty() && report.text.back() != '\n') fuzz::fail("the report's last line has no line end");
    bool errors = false, warnings = false;
    std::string_view rest = report.text;
    while (!rest.empty()) {
        std::string_view line = rest.substr(0, rest.find('\n'));
        rest.remove_prefix(line.size() + 1);
        if (!line.starts_with(shownFile + ":")) fuzz::fail("a finding that does not begin with the file's name");
        line.remove_prefix(shownFile.size() + 1);
        std::size_t digits = line.find_first_not_of("0123456789");
        if (digits == 0 || digits == std::string_view::npos || digits > 9 || line[0] == '0')
            fuzz::fail("a finding without its line");
        std::size_t at = std::stoul(std::string(line.substr(0, digits)));
        if (at > (lines == 0 ? 1 : lines)) fuzz::fail("a finding at a line past the file's end");
        line.remove_prefix(digits);
        if (line.starts_with(": error: ")) errors = true;
        else if (line.starts_with(": warning: ")) warnings = true;
        else if (!line.starts_with(": note: ")) fuzz::fail("a finding of no known kind");
        if (line.ends_with(": ") || line.find(": ", 2) == std::string_view::npos) fuzz::fail("a finding that says nothing");
    }
    if (errors != refused) fuzz::fail("the report's errors and the game's refusal disagree");
    if (report.status != ((errors || warnings) ? 1 : 0)) fuzz::fail("the status does not follow the findings");
}

void checkMap(const std::string& dot) {
    if (!safeForATerminal(dot)) fuzz::fail("the map holds what a terminal acts on");
    if (!dot.starts_with("digraph castle {\n") || !dot.ends_with("}\n")) fuzz::fail("the map is no digraph");
    std::size_t rooms = 0;
    std::string_view rest = dot;
    while (!rest.empty()) {
        std::string_view line = rest.substr(0, rest.find('\n'));
        rest.remove_prefix(line.size() + 1);
        // Every string closes on its line: a quote counts unless a
        // backslash escapes it.
        bool open = false;
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '\\' && open) ++i;
            else if (line[i] == '"') open = !open;
        }
        if (open) fuzz::fail("a string of the map runs past its line");
        // A room's node, "    rN [label=...": its name may hold " -> " too.
        if (line.starts_with("    r")) {
            std::size_t digits = line.find_first_not_of("0123456789", 5);
            if (digits > 5 && digits != std::string_view::npos && line.substr(digits).starts_with(" [label=")) ++rooms;
        }
    }
    if (rooms != roomCount) fuzz::fail("the map does not draw each room once");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const bool cut = (data[0] & 1) != 0;
    std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string name = "w.txt";
    if (std::size_t nul = rest.find('\0'); nul != std::string_view::npos) {
        if (nul > 0) name = std::string(rest.substr(0, nul));
        rest.remove_prefix(nul + 1);
    }
    const std::string_view contents = rest.substr(0, maxWorldFileBytes);

    World world;
    std::string fault;
    const bool accepted = parseWorld(contents, world, fault);
    CheckReport report = checkWorld(contents, name, cut);
    checkReport(report, shownName(name), lineCount(contents), !accepted);
    if (checkWorld(contents, name, cut).text != report.text) fuzz::fail("the same file gave another report");
    if (cut && report.text.find("the file is longer than") == std::string::npos) fuzz::fail("a cut file not told");
    if (accepted) checkMap(worldMap(world));
    return 0;
}
